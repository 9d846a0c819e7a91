#include "tools/calls/TFormSLTel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "platform/Paths.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/WaitCursor.h"
#include "library/ui/WindowState.h"
#include "tools/calls/ReceivedCalls.h"

namespace {

const QString kFormKey = QStringLiteral("SLTel");

QStringList Titles() {
  return {QStringLiteral("순번"),   QStringLiteral("수신일시"), QStringLiteral("전화번호"),
          QStringLiteral("회선구분"), QStringLiteral("고객명"),   QStringLiteral("고객주소")};
}

}  // namespace

TFormSLTel::TFormSLTel(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLTel"));
  setWindowTitle(QStringLiteral(" 수신내역"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("StringGrid1"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(19);
  grid_->setColumnCount(6);
  grid_->setHorizontalHeaderLabels(Titles());
  grid_->setMinimumSize(760, 420);

  auto* excel = xButton(this, QStringLiteral("BtnExcel"), QStringLiteral(" 엑셀로 저장[F5]"));
  auto* close = xButton(this, QStringLiteral("BtnClose"), QStringLiteral("    닫기[Esc]     "));
  connect(excel, &QPushButton::clicked, this, [this] { ExportClick(); });
  connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  excel_ = excel;

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(excel);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addLayout(buttons);

  RunExport = [](TFormDBF2Excel& form) { form.exec(); };
}

void TFormSLTel::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  dataPath_ = xDataPath();
  // An export hands the calls out as a print does.
  excel_->setEnabled(xCanPrint());
  LoadCalls();
  xReadPosition(this, kFormKey, 100, 280);
}

void TFormSLTel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
    excel_->click();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    done(QDialog::Accepted);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TFormSLTel::done(int result) {
  if (shown_) {
    const QPoint corner = xKeptCorner(this);
    xWritePosition(this, kFormKey, corner.y(), corner.x());
  }
  QDialog::done(result);
}

void TFormSLTel::LoadCalls() {
  WaitCursor wait;
  if (dataPath_.isEmpty()) dataPath_ = xDataPath();
  std::vector<ReceivedCall> calls;
  const DbResult r = ReceivedCalls::Read(dataPath_, OwnerKind, OwnerNo, ReceivedCalls::kCap, &calls);
  grid_->setRowCount(0);
  grid_->setRowCount(static_cast<int>(calls.size()));
  for (int i = 0; i < static_cast<int>(calls.size()); ++i) {
    const ReceivedCall& c = calls[static_cast<size_t>(i)];
    const QString cells[] = {QString::number(i + 1).rightJustified(4, QLatin1Char(' ')), c.dateTime, c.phone,
                             c.line, c.name, c.address};
    for (int col = 0; col < 6; ++col) {
      auto* item = new QTableWidgetItem(cells[col]);
      if (col == 0) {
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        item->setBackground(palette().button());
      }
      if (col == 2 && c.buffered) item->setBackground(QColor(Qt::yellow));
      grid_->setItem(i, col, item);
    }
  }
  grid_->resizeColumnsToContents();
  for (int col = 0; col < 6; ++col) grid_->setColumnWidth(col, grid_->columnWidth(col) + 4);
  if (!calls.empty()) {
    grid_->selectRow(grid_->rowCount() - 1);
    grid_->scrollToBottom();
    grid_->setFocus();
  }
  if (!r) xMessage(r.message);
}

QString TFormSLTel::ExportFile() const {
  return Paths::Join(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")),
                     QStringLiteral("VORNIK-수신내역-") + OwnerNo.trimmed() + QStringLiteral(".xlsx"));
}

void TFormSLTel::ExportClick() {
  if (!xRequireRight(Right::Print)) return;
  QDir().mkpath(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")));
  TFormDBF2Excel form(this);
  form.Mode = QStringLiteral("ADV");
  form.SaveName = QStringLiteral("SLTEL");
  form.OutputFile = ExportFile();
  SheetRows rows;
  rows.append(Titles());
  for (int i = 0; i < grid_->rowCount(); ++i) {
    QStringList row;
    for (int col = 0; col < 6; ++col) row.append(grid_->item(i, col)->text());
    rows.append(row);
  }
  form.Grid = rows;
  if (RunExport) RunExport(form);
}
