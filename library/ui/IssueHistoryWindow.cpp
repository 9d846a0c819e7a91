#include "library/ui/IssueHistoryWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

IssueHistoryWindow::IssueHistoryWindow(Shape shape, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), shape_(std::move(shape)) {
  setObjectName(shape_.objectName);
  setWindowTitle(QStringLiteral(" 개별 발행이력"));
  setFont(UiFonts::Fixed(10));
  resize(900, 460);
  model_ = shape_.model(table_, this);
  grid_ = xRecordGrid(this, model_);
  model_->ApplyWidths(grid_);
  xAddGridMenu(
      this, grid_, shape_.key, [this] { shape_.changeFont(this, grid_); }, [this] { SaveToSheet(); });

  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextCount"));
  counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* top = new QHBoxLayout;
  xAddNavigator(this, top, true, [this](int step) {
    if (!table_.isOpen()) return;
    if (!xStepTable(table_, step)) {
      table_.refresh();
      model_->Reload();
    }
    xSelectGridRow(grid_, table_.eof() ? -1 : model_->RowOf(table_.recNo()));
  });
  top->addStretch();
  top->addWidget(counter_);
  auto* exit = xButton(this, QStringLiteral("BitBtnExit"), QStringLiteral("확인[Esc]"));
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  xBindKey(this, QKeySequence(Qt::Key_Escape), exit);
  xLayOutGridWindow(this, top, grid_, {exit});
  WindowStateKeeper::Install(this, shape_.key, 120, 120)->addGrid(grid_, shape_.key);
}

IssueHistoryWindow::~IssueHistoryWindow() {
  if (table_.isOpen()) table_.close();
}

void IssueHistoryWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (table_.isOpen()) return;
  DbResult r = shape_.open(xDataPath(), table_);
  if (r) r = table_.setOrder(shape_.order);
  if (!r) {
    xMessage(r.message);
    if (table_.isOpen()) table_.close();
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  model_->SetOrderField(shape_.order);
  model_->Reload();
}

void IssueHistoryWindow::closeEvent(QCloseEvent* event) {
  if (table_.isOpen()) {
    table_.close();
    model_->Reload();
  }
  QWidget::closeEvent(event);
}

void IssueHistoryWindow::Select(const QString& holderName, const QString& query) {
  if (!table_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle(QStringLiteral(" 개별발행이력 : ") + holderName.trimmed());
  const DbResult r = table_.setQuery(query);
  count_ = r ? table_.queryCount() : 0;
  table_.first();
  model_->Reload();
  xSelectGridRow(grid_, table_.eof() ? -1 : model_->RowOf(table_.recNo()));
  counter_->setText(QString::number(count_));
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
}

void IssueHistoryWindow::SaveToSheet(const QString& outputFile) {
  if (!table_.isOpen()) return;
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  {
    DbfSheetTable sheet(table_.table());
    TFormDBF2Excel dialog(this);
    dialog.Mode = QStringLiteral("DBF");
    dialog.SaveName = shape_.key;
    dialog.Table = &sheet;
    dialog.OutputFile = outputFile;
    for (const auto& [field, caption] : shape_.sheet) dialog.Fields.append({field, caption});
    if (outputFile.isEmpty()) {
      dialog.exec();
    } else {
      dialog.show();
      dialog.saveToSheet();
    }
  }
  if (at) table_.go(at);
}
