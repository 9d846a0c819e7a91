#include "etax/cash/TFormSLECash.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "etax/cash/CashGrid.h"
#include "etax/cash/CashReceiptLists.h"
#include "etax/cash/TFormSLECashCancel.h"
#include "etax/cash/TFormSLECashData.h"
#include "etax/cash/TFormSLECashKT.h"
#include "etax/cash/TFormSLECashPri.h"
#include "etax/cash/TFormSLECashPrint.h"
#include "etax/cash/TFormSLECashSeek.h"
#include "etax/cash/TFormSLECashSet.h"
#include "etax/cash/TFormSLECashSort.h"
#include "etax/cash/TFormSLScope46.h"
#include "library/data/Openers.h"
#include "library/marks/SelectionMarks.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "shell/dialogs/TFormFontChange.h"
#include "library/ui/WorkWindow.h"

TFormSLECash* FormSLECash = nullptr;

namespace {

const QString kKey = QStringLiteral("SLECash7");
const QString kMarkField = QStringLiteral("SLEC99");

MarkedListWindow::Shape CashShape() {
  MarkedListWindow::Shape s;
  s.objectName = QStringLiteral("FormSLECash");
  s.caption = QStringLiteral(" 현금영수증 관리");
  s.key = kKey;
  s.markField = kMarkField;
  s.orders = 4;
  s.model = [](Dataset& cash, QObject* parent) {
    return new CashGridModel(cash,
                             xCashColumns({"SLEC99_N", "SLEC18", "SLEC01", "SLEC02", "SLEC14", "SLEC15", "SLEC03",
                                           "SLEC04", "SLEC10", "SLEC05", "SLEC06", "SLEC07", "SLEC09", "SLEC13",
                                           "SLEC17", "SLEC21", "SLEC22", "SLEC23", "SLEC11", "SLEC12", "SLEC24"}),
                             parent);
  };
  s.changeFont = [](QWidget* owner, QTableView* grid) { TFormFontChange::ChangeGridFont(owner, grid); };
  return s;
}

}  // namespace

TFormSLECash::TFormSLECash(QWidget* parent) : MarkedListWindow(CashShape(), parent) {
  cancelItem_ = AddPopupItem("PopUpCancel",
                             QStringLiteral("&1. 승인취소 - 현재위치의 자료를 승인취소합니다 ( 승인자료만 해당 )"),
                             [this] { CancelApproval(); }, QKeySequence(Qt::CTRL | Qt::Key_A));
  deleteItem_ = AddPopupItem("PopUpDelete", QStringLiteral("&2. 자료삭제 - 현재위치의 현금영수증 자료를 삭제합니다"),
                             [this] { DeleteCurrent(); }, QKeySequence(Qt::CTRL | Qt::Key_D));
  periodItem_ = AddPopupItem("PopUpPeriod",
                             QStringLiteral("&3. 기간별 발행내역 - 일별,월별,기간별 발행내역을 보고서로 인쇄합니다"),
                             [this] { PeriodList(); });
  customerItem_ = AddPopupItem("PopUpCustomer",
                               QStringLiteral("&4. 고객별 발행내역 - 고객별로 발행내역 소계를 보고서로 인쇄합니다"),
                               [this] { CustomerList(); });
  AddGridItems(4);

  QHBoxLayout* row = AddButtonRow();
  auto add = [&](const char* name, const char* caption, QKeySequence key, void (TFormSLECash::*action)()) {
    AddButton(row, name, caption, key, [this, action] { (this->*action)(); });
  };
  add("BitBtnNew", "신규입력[F2]", QKeySequence(Qt::Key_F2), &TFormSLECash::NewReceipt);
  add("BitBtnEdit", "자료수정[F3]", QKeySequence(Qt::Key_F3), &TFormSLECash::ChangeReceipt);
  add("BitBtnSeek", "검색[F5]", QKeySequence(Qt::Key_F5), &TFormSLECash::SeekReceipt);
  add("BitBtnSort", "정렬[F6]", QKeySequence(Qt::Key_F6), &TFormSLECash::SortReceipts);
  add("BitBtnPrint", "현금영수증 인쇄[F7]", QKeySequence(Qt::Key_F7), &TFormSLECash::PrintReceipts);
  add("BitBtnHistory", "개인이력", {}, &TFormSLECash::OpenHistory);
  add("BitBtnKT", "KT 현금영수증", {}, &TFormSLECash::OpenSendWindow);
  add("BitBtnSet", "환경설정", {}, &TFormSLECash::OpenSettings);
  add("BitBtnClose", "완료[Esc]", QKeySequence(Qt::Key_Escape), &TFormSLECash::CloseWindow);

  RequestCancel = [this](const CashReceipts::CancelRequest& q, CashReceipts::CancelAnswer* a) {
    TFormSLECashKT hidden(this);
    return hidden.RequestCashCancel(q.approvalNo, q.issueDate, q.identity, q.use, static_cast<int>(q.supply),
                                    static_cast<int>(q.vat), q.reason, &a->approvalNo, &a->message, &a->moment,
                                    &a->unknown);
  };
}

CashGridModel* TFormSLECash::Model() const { return static_cast<CashGridModel*>(model_); }

void TFormSLECash::CloseWindow() { close(); }

DbResult TFormSLECash::OpenTables(Dataset& cash) { return OpenSLECASHTable(DataFolder, cash, false, false); }

// ---- Grid ------------------------------------------------------------------------------------------

void TFormSLECash::ApplyRights() {
  Button(QStringLiteral("BitBtnNew"))->setEnabled(xCanAdd());
  Button(QStringLiteral("BitBtnEdit"))->setEnabled(xCanChange());
  Button(QStringLiteral("BitBtnPrint"))->setEnabled(xCanPrint());
  cancelItem_->setEnabled(xCanChange());
  deleteItem_->setEnabled(xCanDelete());
  periodItem_->setEnabled(xCanPrint());
  customerItem_->setEnabled(xCanPrint());
}

// ---- Buttons ---------------------------------------------------------------------------------------

void TFormSLECash::NewReceipt() {
  if (Button(QStringLiteral("BitBtnNew"))->isEnabled()) EditReceipt(QStringLiteral("신규"));
}

void TFormSLECash::ChangeReceipt() {
  if (!Button(QStringLiteral("BitBtnEdit"))->isEnabled() || !table_.isOpen() || table_.eof() || model_->rowCount() == 0)
    return;
  EditReceipt(QStringLiteral("수정"));
}

void TFormSLECash::EditReceipt(const QString& mode) {
  if (!table_.isOpen()) return;
  const quint32 before = table_.eof() ? 0 : table_.recNo();
  int result = ModalResult::Cancel;
  {
    TFormSLECashData data(this);
    data.Mode = mode;
    data.Table = &table_;
    result = data.exec();
  }
  if (!table_.isOpen()) return;
  Reload(result == ModalResult::Ok && !table_.eof() ? table_.recNo() : before);
  grid_->setFocus();
}

void TFormSLECash::SeekReceipt() {
  if (!table_.isOpen()) return;
  TFormSLECashSeek seek(this);
  if (seek.exec() == ModalResult::Ok) GoToRecord(seek.FoundRecNo);
  grid_->setFocus();
}

void TFormSLECash::SortReceipts() {
  if (!table_.isOpen()) return;
  const quint32 at = table_.eof() ? 0 : table_.recNo();
  {
    TFormSLECashSort sort(this);
    sort.Table = &table_;
    sort.exec();
  }
  Reload(at);
  MarkOrderColumn();
}

void TFormSLECash::PrintReceipts() {
  if (!Button(QStringLiteral("BitBtnPrint"))->isEnabled() || !table_.isOpen()) return;
  quint32 saved = 0;
  Report(xShowMarked(table_, kMarkField, Mark, MarkedCount, QString(), saved));
  model_->Reload();
  {
    TFormSLECashPrint print(this);
    print.PrintReceipts(&table_, false, true);
  }
  Report(xRestoreFilter(table_, QString(), 0, saved));
  Reload(saved);
  grid_->setFocus();
}

void TFormSLECash::OpenHistory() {
  if (!xWorkWindow(FormSLECashPri) || !table_.isOpen() || table_.eof()) return;
  FormSLECashPri->CustomerName = table_.text(QStringLiteral("SLEC15"));
  FormSLECashPri->CustomerNo = table_.raw(QStringLiteral("SLEC14"));
  FormSLECashPri->show();
  FormSLECashPri->ShowCustomer();
}

void TFormSLECash::OpenSendWindow() {
  {
    TFormSLECashKT send(this);
    send.Mark = Mark;
    send.MarkedCount = MarkedCount;
    send.exec();
  }
  RefreshList();
}

void TFormSLECash::OpenSettings() {
  TFormSLECashSet settings(this);
  settings.exec();
}

// ---- Popup -----------------------------------------------------------------------------------------

void TFormSLECash::CancelApproval() {
  if (!cancelItem_->isEnabled() || !table_.isOpen()) return;
  if (table_.eof() || table_.text(QStringLiteral("SLEC10")) != CashReceipts::Approved()) {
    xMessage(CashReceipts::CancelRefusalText());
    return;
  }
  QString reason;
  {
    TFormSLECashCancel dialog(this);
    if (dialog.exec() != ModalResult::Ok) return;
    reason = dialog.Reason;
  }
  const quint32 at = table_.recNo();
  bool cancelled = false;
  QString message;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DbResult r = CashReceipts::CancelApproval(table_, reason, RequestCancel, &cancelled, &message);
  QApplication::restoreOverrideCursor();
  Report(r);
  if (!message.isEmpty()) xMessage(message);
  table_.refresh();
  Reload(at);
}

void TFormSLECash::DeleteCurrent() {
  if (!deleteItem_->isEnabled() || !table_.isOpen()) return;
  if (table_.eof() || model_->rowCount() == 0) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 발행정보도 모두 삭제됩니다.\r"
                                 "삭제를 하더라도 승인완료된 자료가 승인취소가 되는것은 아닙니다")))
    return;
  const int row = model_->RowOf(table_.recNo());
  const quint32 next = model_->RecNoAt(row + 1) ? model_->RecNoAt(row + 1) : model_->RecNoAt(row - 1);
  const DbResult r = CashReceipts::DeleteCurrent(table_);
  Report(r);
  Reload(r ? next : table_.recNo());
}

void TFormSLECash::PeriodList() {
  if (periodItem_->isEnabled()) RunList(false);
}

void TFormSLECash::CustomerList() {
  if (customerItem_->isEnabled()) RunList(true);
}

void TFormSLECash::RunList(bool perCustomer) {
  if (!table_.isOpen()) return;
  CashReceipts::ListRange range;
  {
    TFormSLScope46 scope(this);
    if (!table_.eof()) {
      scope.PresetIdentity = table_.text(QStringLiteral("SLEC04"));
      scope.PresetItem = table_.text(QStringLiteral("SLEC17"));
      scope.PresetCustomerNo = table_.text(QStringLiteral("SLEC14"));
    }
    scope.exec();
    if (scope.Period == 0) return;
    range.period = scope.Period;
    range.from = scope.FromDate;
    range.to = scope.ToDate;
    range.approval = scope.ApprovalChoice;
    range.identity = scope.IdentityFilter;
    range.item = scope.ItemFilter;
    range.customerNo = scope.CustomerFilter;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString title = CashReceipts::ListTitle(perCustomer, range);
  const QString condition = CashReceipts::ListCondition(range);
  QApplication::restoreOverrideCursor();
  if (perCustomer) {
    TSLPrt55 list;
    list.Condition = condition;
    list.Execute(title);
  } else {
    TSLPrt54 list;
    list.IndexOrder = table_.order();
    list.Condition = condition;
    list.Execute(title);
  }
  grid_->setFocus();
}
