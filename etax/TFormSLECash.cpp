/*
 * Shows the cash receipts in a grid over one open table and starts the dialogs and reports that
 * work on them. The table is opened when the window is shown and closed with it. The cursor of
 * cash_ and the grid's current row are to stand on the same record: GoToRecord moves both,
 * OnRowChanged lets the table follow the user, and syncing_ keeps the one from setting off the
 * other. Handlers whose dialog or call may move the table note a record number first and go back
 * by it, since row numbers change on a reload. Rights are held as the enabled state of buttons and
 * menu items, which the handlers they concern test again.
 */
#include "etax/TFormSLECash.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "etax/CashGrid.h"
#include "etax/CashReceiptLists.h"
#include "etax/TFormSLECashCancel.h"
#include "etax/TFormSLECashData.h"
#include "etax/TFormSLECashKT.h"
#include "etax/TFormSLECashPri.h"
#include "etax/TFormSLECashPrint.h"
#include "etax/TFormSLECashSeek.h"
#include "etax/TFormSLECashSet.h"
#include "etax/TFormSLECashSort.h"
#include "etax/TFormSLScope46.h"
#include "library/data/Openers.h"
#include "library/marks/SelectionMarks.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/TFormFontChange.h"
#include "library/ui/WorkWindow.h"

TFormSLECash* FormSLECash = nullptr;

namespace {

// Settings are stored under this key: the sort order, the window state and the grid's layout. With
// another value, what users have saved would no longer be found.
const QString kKey = QStringLiteral("SLECash7");
const QString kMarkField = QStringLiteral("SLEC99");

}  // namespace

TFormSLECash::TFormSLECash(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("FormSLECash"));
  setWindowTitle(QStringLiteral(" 현금영수증 관리"));
  setFont(UiFonts::Fixed(10));
  resize(1180, 640);

  // The model works on cash_ itself, which is still closed here; rows come with the Reload in
  // showEvent. The columns are listed in the order they are handed to the grid.
  model_ = new CashGridModel(cash_,
                             xCashColumns({"SLEC99_N", "SLEC18", "SLEC01", "SLEC02", "SLEC14", "SLEC15", "SLEC03",
                                           "SLEC04", "SLEC10", "SLEC05", "SLEC06", "SLEC07", "SLEC09", "SLEC13",
                                           "SLEC17", "SLEC21", "SLEC22", "SLEC23", "SLEC11", "SLEC12", "SLEC24"}),
                             this);
  grid_ = xRecordGrid(this, model_);
  // Brings the grid's key presses to eventFilter, where Space sets the mark.
  grid_->installEventFilter(this);
  model_->ApplyWidths(grid_);
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormSLECash::OnRowChanged);
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    if (Button(QStringLiteral("BitBtnEdit"))->isEnabled()) ChangeReceipt();
  });

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("PopupMenu1"));
  auto item = [this](const char* name, const char* caption, void (TFormSLECash::*action)(), QKeySequence key = {}) {
    QAction* a = popup_->addAction(QString::fromUtf8(caption), this, action);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
      a->setShortcut(key);
      a->setShortcutContext(Qt::WindowShortcut);
      // The window gets the action too: a shortcut of an action that sits only in a closed popup
      // menu would not fire.
      addAction(a);
    }
    return a;
  };
  cancelItem_ = item("PopUpCancel", "&1. 승인취소 - 현재위치의 자료를 승인취소합니다 ( 승인자료만 해당 )",
                     &TFormSLECash::CancelApproval, QKeySequence(Qt::CTRL | Qt::Key_A));
  deleteItem_ = item("PopUpDelete", "&2. 자료삭제 - 현재위치의 현금영수증 자료를 삭제합니다", &TFormSLECash::DeleteCurrent,
                     QKeySequence(Qt::CTRL | Qt::Key_D));
  periodItem_ = item("PopUpPeriod", "&3. 기간별 발행내역 - 일별,월별,기간별 발행내역을 보고서로 인쇄합니다",
                     &TFormSLECash::PeriodList);
  customerItem_ = item("PopUpCustomer", "&4. 고객별 발행내역 - 고객별로 발행내역 소계를 보고서로 인쇄합니다",
                       &TFormSLECash::CustomerList);
  popup_->addAction(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { TFormFontChange::ChangeGridFont(this, grid_); });
  popup_->addAction(QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                    [] { xResetGrid(kKey); });
  connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint&) { popup_->exec(QCursor::pos()); });

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("StaticTextRec"));
  status_->setMinimumWidth(140);
  auto* top = new QHBoxLayout;
  const QList<QToolButton*> nav = xAddNavigator(this, top, true, [this](int step) {
    if (!cash_.isOpen()) return;
    // The table moves first and the grid follows. When the step fails, the list is read again
    // instead of relying on the old position.
    if (!xStepTable(cash_, step)) {
      RefreshList();
      return;
    }
    GoToRecord(cash_.eof() ? 0 : cash_.recNo());
  });
  const char* const hints[] = {"맨처음", "이전", "다음", "마지막"};
  for (int i = 0; i < 4 && i < nav.size(); ++i) nav[i]->setToolTip(QString::fromUtf8(hints[i]));
  top->addWidget(status_);
  top->addStretch();
  top->addWidget(new QLabel(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"), this));

  auto* row = new QHBoxLayout;
  auto* outer = new QVBoxLayout(this);
  outer->addLayout(top);
  outer->addWidget(grid_, 1);
  outer->addLayout(row);
  auto add = [&](const char* name, const char* caption, QKeySequence key, void (TFormSLECash::*action)()) {
    row->addWidget(AddButton(QLatin1String(name), QString::fromUtf8(caption), key, action));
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

  // CashReceipts::CancelApproval calls this to make the request, so the table work there needs no
  // window. The KT window is built for the one request without being shown and is gone when the
  // lambda returns.
  RequestCancel = [this](const CashReceipts::CancelRequest& q, CashReceipts::CancelAnswer* a) {
    TFormSLECashKT hidden(this);
    return hidden.RequestCashCancel(q.approvalNo, q.issueDate, q.identity, q.use, static_cast<int>(q.supply),
                                    static_cast<int>(q.vat), q.reason, &a->approvalNo, &a->message, &a->moment);
  };
  WindowStateKeeper::Install(this, kKey, 130, 12)->addGrid(grid_, kKey);
}

// A window can be destroyed without a close event. The model is still alive here, as QWidget
// deletes its children after this body.
TFormSLECash::~TFormSLECash() { CloseTable(); }

void TFormSLECash::CloseWindow() { close(); }

void TFormSLECash::Report(const DbResult& r) {
  // Success is silent, and so is a failure without a text, so results can be passed in unchecked.
  if (!r && !r.message.isEmpty()) xMessage(r.message);
}

QPushButton* TFormSLECash::AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                                     void (TFormSLECash::*action)()) {
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setAutoDefault(false);
  // Without focus on the buttons the keyboard stays with the grid, so Space still marks a row
  // after a click.
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
  if (!key.isEmpty()) xBindKey(this, key, button);
  // The name is the key of this map as well as the object name; the literals used to look a button
  // up must match it.
  buttons_.insert(name, button);
  return button;
}

// ---- Showing and closing --------------------------------------------------------------------------

void TFormSLECash::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events come again, for instance when a minimised window is restored. An open table means
  // all is set up, and the marks and position must stay.
  if (cash_.isOpen()) return;
  DataPath = xDataPath();
  DbResult r = OpenSLECASHTable(DataPath, cash_, false, false);
  if (r) r = xDrawMark(cash_, kMarkField, &Mark);
  if (!r) {
    Report(r);
    CloseTable();
    // The window is still being shown at this point, so hiding it waits for the event loop.
    QTimer::singleShot(0, this, [this] { hide(); });
    return;
  }
  MarkedCount = 0;
  // A text that is no number gives 0, and like any value outside 1 to 4 it falls back to 1.
  int order = xReadString(kKey, QStringLiteral("SORT"), QStringLiteral("1")).toInt();
  if (order < 1 || order > 4) order = 1;
  // The order comes before last(), so that the window opens on the last record of that order. The
  // mark is handed to the model before the rows are read.
  cash_.setOrder(order);
  cash_.last();
  model_->SetMark(Mark);
  Reload(cash_.eof() ? 0 : cash_.recNo());
  MarkOrderColumn();
  ApplyRights();
  grid_->setFocus();
}

void TFormSLECash::closeEvent(QCloseEvent* event) {
  // Must run before CloseTable, while the order can still be asked for. Values below 1 are stored
  // as 1, the lowest showEvent accepts.
  if (cash_.isOpen()) xWriteString(kKey, QStringLiteral("SORT"), QString::number(qMax(1, cash_.order())));
  CloseTable();
  QWidget::closeEvent(event);
}

void TFormSLECash::CloseTable() {
  if (!cash_.isOpen()) return;
  cash_.close();
  // Read again after the close, so that the model does not keep rows of a closed table.
  model_->Reload();
}

bool TFormSLECash::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
      ToggleMark();
      // The key ends here; passed on, the grid would also take Space as its own selection key.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Grid ------------------------------------------------------------------------------------------

void TFormSLECash::ApplyRights() {
  // Runs when showEvent opens the table, so changed rights take effect at the next opening.
  // Buttons not named here keep their state.
  Button(QStringLiteral("BitBtnNew"))->setEnabled(xCanAdd());
  Button(QStringLiteral("BitBtnEdit"))->setEnabled(xCanChange());
  Button(QStringLiteral("BitBtnPrint"))->setEnabled(xCanPrint());
  cancelItem_->setEnabled(xCanChange());
  deleteItem_->setEnabled(xCanDelete());
  periodItem_->setEnabled(xCanPrint());
  customerItem_->setEnabled(xCanPrint());
}

void TFormSLECash::MarkOrderColumn() {
  model_->SetOrderField(cash_.isOpen() ? cash_.orderName() : QString());
  ShowPosition();
}

QString TFormSLECash::StatusText() const { return status_->text(); }

void TFormSLECash::ShowPosition() {
  const bool open = cash_.isOpen();
  // Without a current record the position is 0, as in "0 / 120"; a closed table shows "0 / 0".
  status_->setText(QStringLiteral("%1 / %2").arg(open && !cash_.eof() ? cash_.position() : 0)
                       .arg(open ? cash_.recordCount() : 0));
}

// Takes a record number, not a row, because a reload can move the record to another row. 0 stands
// for no record.
void TFormSLECash::Reload(quint32 recno) {
  model_->Reload();
  GoToRecord(recno);
}

void TFormSLECash::GoToRecord(quint32 recno) {
  if (cash_.isOpen() && recno > 0) cash_.go(recno);
  // Selecting a row fires currentRowChanged; without the flag OnRowChanged would move the table in
  // the middle of this.
  syncing_ = true;
  xSelectGridRow(grid_, recno > 0 ? model_->RowOf(recno) : -1);
  // A record can be in the table and yet have no row in the list. The current index is then
  // cleared, so that no other row looks chosen.
  if (recno == 0 || model_->RowOf(recno) < 0) grid_->setCurrentIndex(QModelIndex());
  syncing_ = false;
  ShowPosition();
}

void TFormSLECash::OnRowChanged() {
  if (syncing_ || !cash_.isOpen()) return;
  const quint32 recno = model_->RecNoAt(grid_->currentIndex().row());
  // 0 means the grid has no record at that row; the table then stays where it is.
  if (recno > 0) cash_.go(recno);
  ShowPosition();
}

void TFormSLECash::RefreshList() {
  if (!cash_.isOpen()) return;
  // Noted before the refresh, so that the same record can be selected after it.
  const quint32 at = cash_.eof() ? 0 : cash_.recNo();
  cash_.refresh();
  Reload(at);
}

// ---- Buttons ---------------------------------------------------------------------------------------

void TFormSLECash::NewReceipt() {
  // The state is tested here too, so a call that does not come from a click keeps to the rights as
  // well.
  if (Button(QStringLiteral("BitBtnNew"))->isEnabled()) EditReceipt(QStringLiteral("신규"));
}

void TFormSLECash::ChangeReceipt() {
  if (!Button(QStringLiteral("BitBtnEdit"))->isEnabled() || !cash_.isOpen() || cash_.eof() || model_->rowCount() == 0)
    return;
  EditReceipt(QStringLiteral("수정"));
}

void TFormSLECash::EditReceipt(const QString& mode) {
  if (!cash_.isOpen()) return;
  const quint32 before = cash_.eof() ? 0 : cash_.recNo();
  int result = ModalResult::Cancel;
  {
    TFormSLECashData data(this);
    data.Mode = mode;
    // The dialog works on this window's own table, not on a second opening, so it can move the
    // cursor.
    data.Table = &cash_;
    result = data.exec();
  }
  // exec() runs an event loop in which this window may have been closed, and the table with it.
  if (!cash_.isOpen()) return;
  // If the user was on record 12 and the dialog ends with Ok on record 58, 58 is selected; after a
  // cancel it is 12 again.
  Reload(result == ModalResult::Ok && !cash_.eof() ? cash_.recNo() : before);
  grid_->setFocus();
}

void TFormSLECash::SeekReceipt() {
  if (!cash_.isOpen()) return;
  TFormSLECashSeek seek(this);
  // The dialog hands back a record number and is not given cash_, so after a cancel the position
  // is unchanged.
  if (seek.exec() == ModalResult::Ok) GoToRecord(seek.FoundRecNo);
  grid_->setFocus();
}

void TFormSLECash::SortReceipts() {
  if (!cash_.isOpen()) return;
  const quint32 at = cash_.eof() ? 0 : cash_.recNo();
  {
    TFormSLECashSort sort(this);
    sort.Table = &cash_;
    sort.exec();
  }
  // Reloads whatever the dialog returned: the record stays current, though its row may be another
  // in the new order.
  Reload(at);
  MarkOrderColumn();
}

void TFormSLECash::PrintReceipts() {
  if (!Button(QStringLiteral("BitBtnPrint"))->isEnabled() || !cash_.isOpen()) return;
  quint32 saved = 0;
  // Pairs with xRestoreFilter below, which needs the number put in saved. A return between the two
  // would leave the table without its restore.
  Report(xShowMarked(cash_, kMarkField, Mark, MarkedCount, QString(), saved));
  model_->Reload();
  {
    TFormSLECashPrint print(this);
    print.PrintReceipts(&cash_, false, true);
  }
  Report(xRestoreFilter(cash_, QString(), 0, saved));
  Reload(saved);
  grid_->setFocus();
}

void TFormSLECash::OpenHistory() {
  if (!xWorkWindow(FormSLECashPri) || !cash_.isOpen() || cash_.eof()) return;
  FormSLECashPri->CustomerName = cash_.text(QStringLiteral("SLEC15"));
  FormSLECashPri->CustomerNo = cash_.raw(QStringLiteral("SLEC14"));
  // Shown with show(), not exec(): this handler does not wait for the history window, and nothing
  // is reloaded afterwards.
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
  // The send window gets the marks but not cash_, so what it wrote shows here only after a
  // refresh.
  RefreshList();
}

void TFormSLECash::OpenSettings() {
  TFormSLECashSet settings(this);
  settings.exec();
}

void TFormSLECash::ToggleMark() {
  if (!cash_.isOpen() || cash_.eof()) return;
  const quint32 at = cash_.recNo();
  Report(xToggleMark(cash_, kMarkField, Mark, MarkedCount));
  model_->Refresh();
  // Follows the table to where the toggle left it. If that is past the last record, the record
  // just toggled is selected again.
  GoToRecord(cash_.eof() ? at : cash_.recNo());
}

// ---- Popup -----------------------------------------------------------------------------------------

void TFormSLECash::CancelApproval() {
  if (!cancelItem_->isEnabled() || !cash_.isOpen()) return;
  // Compares the status text of the current record; one that is not approved gets the refusal
  // before a reason is asked for.
  if (cash_.eof() || cash_.text(QStringLiteral("SLEC10")) != CashReceipts::Approved()) {
    xMessage(CashReceipts::CancelRefusalText());
    return;
  }
  QString reason;
  {
    TFormSLECashCancel dialog(this);
    if (dialog.exec() != ModalResult::Ok) return;
    reason = dialog.Reason;
  }
  const quint32 at = cash_.recNo();
  bool cancelled = false;
  QString message;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const DbResult r = CashReceipts::CancelApproval(cash_, reason, RequestCancel, &cancelled, &message);
  // Override cursors stack, so this one is taken off before the messages, which would otherwise
  // appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  Report(r);
  if (!message.isEmpty()) xMessage(message);
  // Done after a failure too, so that the grid shows what the table holds now and not what was
  // expected.
  cash_.refresh();
  Reload(at);
}

void TFormSLECash::DeleteCurrent() {
  if (!deleteItem_->isEnabled() || !cash_.isOpen()) return;
  if (cash_.eof() || model_->rowCount() == 0) {
    xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    return;
  }
  if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 발행정보도 모두 삭제됩니다.\r"
                                 "삭제를 하더라도 승인완료된 자료가 승인취소가 되는것은 아닙니다")))
    return;
  const int row = model_->RowOf(cash_.recNo());
  // Chosen before the deletion, while the row still exists: the one below, else the one above.
  // With records 5, 9, 12 listed, deleting 9 goes to 12 and deleting 12 goes to 9. For a single
  // record the result is 0, and nothing is selected.
  const quint32 next = model_->RecNoAt(row + 1) ? model_->RecNoAt(row + 1) : model_->RecNoAt(row - 1);
  const DbResult r = CashReceipts::DeleteCurrent(cash_);
  Report(r);
  // After a failed deletion the selection stays with the table's current record.
  Reload(r ? next : cash_.recNo());
}

void TFormSLECash::PeriodList() {
  if (periodItem_->isEnabled()) RunList(false);
}

void TFormSLECash::CustomerList() {
  if (customerItem_->isEnabled()) RunList(true);
}

// Asks for the range, then prints the list per customer or per period. The choices are copied out,
// so the dialog is gone before the report runs.
void TFormSLECash::RunList(bool perCustomer) {
  if (!cash_.isOpen()) return;
  CashReceipts::ListRange range;
  {
    TFormSLScope46 scope(this);
    if (!cash_.eof()) {
      // The current record's values are offered as presets; at the end of the table the dialog
      // starts without them.
      scope.PresetIdentity = cash_.text(QStringLiteral("SLEC04"));
      scope.PresetItem = cash_.text(QStringLiteral("SLEC17"));
      scope.PresetCustomerNo = cash_.text(QStringLiteral("SLEC14"));
    }
    scope.exec();
    // The result of exec() is not used: a period of 0 tells that no range was chosen.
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
    // The period list is given the window's current sort order; the customer list gets the
    // condition alone.
    list.IndexOrder = cash_.order();
    list.Condition = condition;
    list.Execute(title);
  }
  grid_->setFocus();
}
