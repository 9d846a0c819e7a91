/*
 * Shows the documents of one company, chosen by business number, in a read-through list that can
 * be saved as a sheet. The caller sets CompanyName and BizNo, calls show(), which opens the table
 * in date order, and then ShowHistory(), which narrows it to that number. The window has its own
 * table object, so its query and position are separate from those of the main list. Closing the
 * window closes the table, and the next show opens it afresh.
 */
#include "etax/TFormSLTaxPri.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Buttons.h"
#include "library/ui/GridLayout.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "library/text/TextFill.h"
#include "shell/dialogs/TFormFontChange.h"

TFormSLTaxPri* FormSLTaxPri = nullptr;

namespace {

// Shared by the window state, the grid layout and the name handed to the export dialog; changing
// it affects all three.
const QString kKey = QStringLiteral("SLTaxPri2");

// The 13 exported columns; the grid shows the management key as well.
const std::pair<const char*, const char*> kSheet[] = {
    {"SLTAX01", "문서번호"}, {"SLTAX02", "발행일자"}, {"SLTAX29", "발행상태"}, {"SLTAX13", "공급가"},
    {"SLTAX14", "부가세"},   {"SLTAX15", "합계금액"}, {"SLTAX05", "업체상호"}, {"SLTAX06", "대표자명"},
    {"SLTAX07", "주소1"},    {"SLTAX08", "주소2"},    {"SLTAX24", "담당자명"}, {"SLTAX25", "휴대폰"},
    {"SLTAX26", "이메일"}};

QList<ListColumn> Columns() {
  QList<ListColumn> out;
  for (const auto& [field, title] : kSheet) {
    const QString f = QLatin1String(field);
    // The three amounts are right-aligned with thousands separators; the other fields are plain
    // text columns of the same width.
    const bool amount = f == QLatin1String("SLTAX13") || f == QLatin1String("SLTAX14") || f == QLatin1String("SLTAX15");
    if (amount)
      out.append({f, QString::fromUtf8(title), 90, QLatin1Char('R'), QStringLiteral("###,###,##0")});
    else
      out.append({f, QString::fromUtf8(title), 90});
  }
  // Appended outside kSheet because SaveToSheet takes its field list from that array; an entry
  // there would show up in the export too.
  out.append({QStringLiteral("SLTAX28"), QStringLiteral("관리번호"), 120});
  return out;
}

}  // namespace

TFormSLTaxPri::TFormSLTaxPri(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSLTaxPri"));
  setWindowTitle(QStringLiteral(" 개별 발행이력"));
  setFont(UiFonts::Fixed(10));
  resize(900, 460);
  model_ = new ListGridModel(tax_, Columns(), this);
  grid_ = xRecordGrid(this, model_);
  model_->ApplyWidths(grid_);
  auto* popup = new QMenu(this);
  popup->addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), this,
                   [this] { SaveToSheet(); })
      ->setObjectName(QStringLiteral("N11"));
  popup->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                   [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  popup->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                   [] { xResetGrid(kKey); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [popup](const QPoint&) { popup->exec(QCursor::pos()); });

  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextCount"));
  counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* top = new QHBoxLayout;
  xAddNavigator(this, top, true, [this](int step) {
    if (!tax_.isOpen()) return;
    // When the step helper returns false, the table is read again. In both cases the grid then
    // follows the table, and -1 stands for no row at its end.
    if (!xStepTable(tax_, step)) {
      tax_.refresh();
      model_->Reload();
    }
    xSelectGridRow(grid_, tax_.eof() ? -1 : model_->RowOf(tax_.recNo()));
  });
  top->addStretch();
  top->addWidget(counter_);
  auto* exit = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("확인[Esc]"));
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  xBindKey(this, QKeySequence(Qt::Key_Escape), exit);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(exit);
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(grid_, 1);
  outer->addLayout(bottom);
  WindowStateKeeper::Install(this, kKey, 120, 120)->addGrid(grid_, kKey);
}

TFormSLTaxPri::~TFormSLTaxPri() {
  if (tax_.isOpen()) tax_.close();
}

void TFormSLTaxPri::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (tax_.isOpen()) return;
  DbResult r = OpenSLTAXTable(xDataPath(), tax_, false, false);
  if (r) r = tax_.setOrder(QStringLiteral("SLTAX02"));
  if (!r) {
    xMessage(r.message);
    // Setting the order can fail with the table already open. It has to be closed, or the next
    // show would take the early return above and never finish the setup.
    if (tax_.isOpen()) tax_.close();
    // Hiding is put off to the event loop because the show event is still being handled.
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  model_->SetOrderField(QStringLiteral("SLTAX02"));
  // No query is set yet at this point; ShowHistory() narrows the rows to one company.
  model_->Reload();
}

void TFormSLTaxPri::closeEvent(QCloseEvent* event) {
  if (tax_.isOpen()) {
    tax_.close();
    // Reloaded after the close so that the grid drops the rows of the closed table.
    model_->Reload();
  }
  QWidget::closeEvent(event);
}

// May be called again while the window is open: title, query, rows and count are all replaced for
// the new company.
void TFormSLTaxPri::ShowHistory() {
  if (!tax_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle(QStringLiteral(" 개별발행이력 : ") + CompanyName.trimmed());
  // The number over the field's whole width: a blank number selects the
  // blank ones only, and "211-83" not the numbers beginning with it.
  const DbResult r = tax_.setQuery(QStringLiteral("(SLTAX04=%1)").arg(xQuote(xPadRight(BizNo, 12))));
  // A failed query shows a count of 0; its message waits until the wait cursor has been taken off.
  count_ = r ? tax_.queryCount() : 0;
  tax_.first();
  model_->Reload();
  xSelectGridRow(grid_, tax_.eof() ? -1 : model_->RowOf(tax_.recNo()));
  counter_->setText(QString::number(count_));
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
}

// With an empty outputFile the dialog runs modally and the user decides. With a path it is shown
// and the save starts at once.
void TFormSLTaxPri::SaveToSheet(const QString& outputFile) {
  if (!tax_.isOpen()) return;
  // The export reads through the same table, so the current record is noted here and restored at
  // the end; 0 means there was none.
  const quint32 at = tax_.eof() ? 0 : tax_.recNo();
  {
    // Declared before the dialog, which keeps a pointer to it: locals are destroyed in reverse
    // order, so the sheet outlives the dialog.
    DbfSheetTable sheet(tax_.table());
    TFormDBF2Excel dialog(this);
    dialog.Mode = QStringLiteral("DBF");
    dialog.SaveName = kKey;
    dialog.Table = &sheet;
    dialog.OutputFile = outputFile;
    // The exported columns follow the order of kSheet, whatever order the user has given the
    // grid's columns.
    for (const auto& [field, caption] : kSheet) dialog.Fields.append({QLatin1String(field), QString::fromUtf8(caption)});
    if (outputFile.isEmpty()) {
      dialog.exec();
    } else {
      dialog.show();
      dialog.saveToSheet();
    }
  }
  if (at) tax_.go(at);
}
