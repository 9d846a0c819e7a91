/*
 * Lets the user browse the customers in a grid and delete, search, sort or print them, working on
 * the caller's own open dataset rather than on a copy. CustomerTable must therefore be set before
 * the window is shown, since showing it is what attaches the grid. The actions move or change that
 * shared dataset first and then bring the grid's selection or colours back in line with it, so an
 * order or position set here is also the caller's.
 */
#include "customers/windows/TFormANGuestAll.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>

#include "customers/logic/CustomerSave.h"
#include "customers/reports/CustomerReports.h"
#include "customers/windows/RunCustomerSeek.h"
#include "customers/windows/TFormANGuestSort.h"
#include "library/data/Dataset.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/Message.h"
#include "shell/dialogs/PickGrid.h"

namespace {

const QString kKey = QStringLiteral("ANGuestAllX2");

}  // namespace

TFormANGuestAll::TFormANGuestAll(QWidget* parent)
    : BrowseAllWindow(parent,
                      {QStringLiteral("FormANGuestAll"), QStringLiteral(" 전체보기"), QSize(820, 560),
                       QStringLiteral("LabelPosition"), QStringLiteral("BitBtnClose"), kKey, kKey},
                      NewPickGrid) {
  delete_ = xButton(this, "BitBtnDelete", "고객삭제[F4]");
  auto* seek = xButton(this, "BitBtnSeek", "고객검색[F5]");
  auto* sort = xButton(this, "BitBtnSort", "정렬순서[F6]");
  print_ = xButton(this, "BitBtnPrint", "고객신상카드[F7]");
  connect(delete_, &QPushButton::clicked, this, &TFormANGuestAll::DeleteCustomer);
  connect(seek, &QPushButton::clicked, this, &TFormANGuestAll::SeekCustomer);
  connect(sort, &QPushButton::clicked, this, &TFormANGuestAll::SortCustomers);
  connect(print_, &QPushButton::clicked, this, &TFormANGuestAll::PrintCards);
  AddPickGridPopup(this, grid_, kKey);
  xBindKey(this, QKeySequence(Qt::Key_F4), delete_);
  xBindKey(this, QKeySequence(Qt::Key_F5), seek);
  xBindKey(this, QKeySequence(Qt::Key_F6), sort);
  xBindKey(this, QKeySequence(Qt::Key_F9), print_);
  Finish({delete_, seek, sort, print_, close_}, false);
}

// The columns are attached here and not in the constructor, because the caller sets CustomerTable
// only after construction. The rights are read at each showing. Colouring comes after Attach
// because it does nothing without a model.
void TFormANGuestAll::showEvent(QShowEvent* event) {
  Attach({{"SLM05", "고객번호", 80, 'R'}, {"SLM07", "등록일자", 90, 'C'}, {"SLM04", "고객분류", 80, 'L'},
          {"SLM01", "고객성명", 110, 'L'}, {"SLM02", "소개처", 110, 'L'}, {"SLM03", "성별", 40, 'C'},
          {"ANM01", "생년월일", 90, 'C'}, {"ANM02", "양음", 40, 'C'}});
  delete_->setEnabled(xCanDelete());
  print_->setEnabled(xCanPrint());
  ModalDialog::showEvent(event);
  ColourSortColumn();
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormANGuestAll::Reload() {
  if (!model_) return;
  // The customer is remembered by record number, since a deletion or a new order shifts the rows:
  // record 57 may move from row 3 to row 40 and is still found. If it is no longer listed, RowOf
  // is negative and nothing is selected here.
  const quint32 at = CustomerTable->recNo();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  model_->Reload();
  QApplication::restoreOverrideCursor();
  const int row = model_->RowOf(at);
  if (row >= 0) {
    grid_->selectRow(row);
    grid_->scrollTo(model_->index(row, 0));
  }
  ShowCounter();
}

void TFormANGuestAll::Navigate(int step) {
  if (!model_ || model_->rowCount() == 0) return;
  if (step == GridStep::kRefresh) {
    Reload();
    return;
  }
  grid_->selectRow(xSteppedRow(grid_->currentIndex().row(), model_->rowCount(), step));
}

void TFormANGuestAll::ColourSortColumn() {
  if (!model_) return;
  // All columns are whitened first, otherwise the column of the previous order would stay yellow.
  // An order that matches no column leaves them all white.
  for (int c = 0; c < model_->columnCount(); ++c) model_->SetColumnBackground(c, QColor(Qt::white));
  const int sorted = model_->ColumnOf(CustomerTable->orderName());
  if (sorted >= 0) model_->SetColumnBackground(sorted, QColor(Qt::yellow));
}

void TFormANGuestAll::DeleteCustomer() {
  if (!model_ || !xCanDelete() || CustomerTable->eof()) return;
  if (!xMessageYN(QStringLiteral(
          "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객신상과 포인트 적립,공제사항등\r과거의 거래내역도 같이 "
          "삭제됩니다.\r\r고객에게 제공되었던 제품의 재고수량은\r변동이 없는점에 유의 바랍니다.\r")))
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // No record number is passed, so the table's current position decides which customer goes. The
  // grid is reloaded afterwards whether or not a message came back.
  const CustomerSave::Outcome o = CustomerSave::Delete(*CustomerTable, *EventTable, DataFolder);
  QApplication::restoreOverrideCursor();
  if (!o.message.isEmpty()) xMessage(o.message);
  Reload();
}

void TFormANGuestAll::SeekCustomer() {
  quint32 recNo = 0;
  QString number, name, phone1, phone2, mobile, zip, address1, address2;
  if (!RunCustomerSeek(0, QString(), recNo, number, name, phone1, phone2, mobile, zip, address1, address2)) return;
  CustomerTable->go(recNo);
  const int row = model_ ? model_->RowOf(recNo) : -1;
  if (row >= 0) {
    grid_->selectRow(row);
    grid_->scrollTo(model_->index(row, 0));
  }
  ShowCounter();
}

void TFormANGuestAll::SortCustomers() {
  TFormANGuestSort sort(this);
  sort.Table = CustomerTable;
  sort.exec();
  // The dialog's result is not looked at: it works on the shared table, so rereading the rows and
  // the order name is right after a cancel too.
  Reload();
  ColourSortColumn();
}

void TFormANGuestAll::PrintCards() {
  if (!xCanPrint() || !CustomerTable) return;
  // The run walks the table; the grid's row stays the current record.
  const quint32 at = CustomerTable->recNo();
  RunCustomerCards(*CustomerTable, true);
  // Record number 0 means there was no current record to return to.
  if (at > 0) CustomerTable->go(at);
}
