/*
 * Shows one customer's visits in a grid above the running totals, and carries out the operations
 * on a visit. Showing the window opens visits_, scopes it to CustomerNo and attaches it to the
 * grid model; done() detaches and closes it again. The grid's current row and the record position
 * of visits_ are kept together by syncDataset, because the operations work on the dataset's
 * current record. A button handler passes visits_ and the current receipt number to an operation,
 * then reloads the grid and the totals. The operations take their dataset as a parameter, so they
 * also work on one owned by another window.
 */
#include "customers/windows/TFormANSales.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "customers/logic/VisitStore.h"
#include "customers/reports/CustomerReports.h"
#include "customers/windows/TFormANSalesGet.h"
#include "customers/windows/TFormANScope01.h"
#include "customers/windows/VisitGridModel.h"
#include "customers/windows/VisitNotify.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/TFormFontChange.h"

namespace {

// One key serves the window position, the grid layout, the sheet export and the layout reset, so a
// change here must suit all four.
const QString kGridKey = QStringLiteral("ANSalesX8");

QString CustomerCondition(const QString& customerNo) { return QStringLiteral("ANS01 = ") + xQuote(customerNo); }

// Holds the wait cursor for the length of a block and gives it back on every way out. Qt stacks
// override cursors, so each set needs exactly one restore.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TFormANSales::TFormANSales(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormANSales"));
  setWindowTitle(QStringLiteral(" 접수현황"));
  setFont(UiFonts::Fixed(10));
  resize(980, 560);

  model_ = new VisitGridModel(VisitGridModel::HistoryColumns(), this);
  model_->setMarkedField(QStringLiteral("ANS02"));
  grid_ = NewVisitGrid(this, QStringLiteral("DBGridANSales"), model_);

  auto* panel = new QGroupBox(QStringLiteral("누계현황"), this);
  panel->setObjectName(QStringLiteral("GroupBoxTotals"));
  buildTotals(panel);

  new_ = xButton(this, QStringLiteral("BitBtnNew"), QStringLiteral("신규등록[F2]"), QStringLiteral("신규거래를 등록합니다"));
  change_ = xButton(this, QStringLiteral("BitBtnEdit"), QStringLiteral("거래수정[F3]"),
                   QStringLiteral("현재위치의 거래내역을 변경합니다"));
  cancel_ = xButton(this, QStringLiteral("BitBtnDelete"), QStringLiteral("거래취소[F4]"),
                   QStringLiteral("현재 위치의 거래내역을 취소합니다"));
  receipt_ = xButton(this, QStringLiteral("BitBtnPrint"), QStringLiteral("접수증[F8]"),
                    QStringLiteral("현재위치의 거래내역에 대하여 접수증을 출력합니다."));
  report_ = xButton(this, QStringLiteral("BitBtnReport"), QStringLiteral("기간별 보고서[F9]"),
                   QStringLiteral("특정기간의 거래내역에 대하여 보고서를 출력합니다."));
  close_ = xButton(this, QStringLiteral("BitBtnClose"), QStringLiteral("완료[Esc]"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {new_, change_, cancel_, receipt_, report_}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(close_);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addWidget(panel);
  outer->addLayout(buttons);

  connect(new_, &QPushButton::clicked, this, &TFormANSales::buttonNew);
  connect(change_, &QPushButton::clicked, this, &TFormANSales::buttonChange);
  connect(cancel_, &QPushButton::clicked, this, &TFormANSales::buttonCancel);
  connect(receipt_, &QPushButton::clicked, this, [this] { PrintVisitReceipt(visits_, CustomerNo, CurrentReceipt()); });
  connect(report_, &QPushButton::clicked, this, [this] { PrintPeriodReport(visits_, CustomerNo, CurrentReceipt()); });
  connect(close_, &QPushButton::clicked, this, [this] { done(ModalResult::Cancel); });
  // A double-click does not pass through the button, so the right to change is tested here by way
  // of the button's enabled state.
  connect(grid_, &QTableView::doubleClicked, this, [this] {
    if (change_->isEnabled()) buttonChange();
  });
  connect(grid_, &QWidget::customContextMenuRequested, this, &TFormANSales::gridMenu);
  // The selection model belongs to the model that NewVisitGrid was given. Setting another model on
  // the view later would replace it and lose this connection.
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { syncDataset(); });
  xBindKey(this, QKeySequence(Qt::Key_F2), new_);
  xBindKey(this, QKeySequence(Qt::Key_F3), change_);
  xBindKey(this, QKeySequence(Qt::Key_F4), cancel_);
  xBindKey(this, QKeySequence(Qt::Key_F8), receipt_);
  xBindKey(this, QKeySequence(Qt::Key_F9), report_);

  WindowStateKeeper* keeper = WindowStateKeeper::Install(this, kGridKey, 190, 180);
  keeper->addGrid(grid_, kGridKey);
}

// model_ is a child object and is deleted by the base class only after the member visits_ is gone,
// so it must let go of the dataset first.
TFormANSales::~TFormANSales() { model_->setDataset(nullptr); }

void TFormANSales::buildTotals(QWidget* panel) {
  auto total = [panel](const char* name, const char* format, int width) {
    auto* e = new TxEdit(panel);
    e->setObjectName(QLatin1String(name));
    e->setTextFormat(QLatin1String(format));
    e->setReadOnly(true);
    // The totals are display only; without focus they stay out of the Tab order between the grid
    // and the buttons.
    e->setFocusPolicy(Qt::NoFocus);
    e->setFixedWidth(width);
    return e;
  };
  earned_ = total("xEditANM03", "99,999,999", 110);
  left_ = total("xEditANM04", "99,999,999", 110);
  unpaid_ = total("xEditANM07", "999,999,999", 120);
  count_ = total("xEditANM05", "9,999", 70);
  sales_ = total("xEditANM06", "999,999,999", 120);
  recount_ = xButton(panel, QStringLiteral("BitBtnCalc"), QStringLiteral("계산"),
                    QStringLiteral("총판매액,판매횟수,미수잔액 등을 다시 계산합니다."));
  connect(recount_, &QPushButton::clicked, this, &TFormANSales::Recount);
  auto* row = new QHBoxLayout(panel);
  const QList<QPair<QString, TxEdit*>> items = {{QStringLiteral("누적포인트"), earned_},
                                                {QStringLiteral("잔여포인트"), left_},
                                                {QStringLiteral(" 미수금"), unpaid_},
                                                {QStringLiteral("판매"), count_},
                                                {QStringLiteral(" 총판매액"), sales_}};
  for (const auto& [caption, edit] : items) {
    row->addWidget(new QLabel(caption, panel));
    row->addWidget(edit);
  }
  row->addStretch();
  row->addWidget(recount_);
}

// ---- Showing and closing ------------------------------------------------------------------------

DbResult TFormANSales::openVisits() {
  // Each step runs only if the one before succeeded, so r carries the first failure to showEvent.
  // The order on ANS01 must be set before the scope, which is a range of that order's keys.
  DbResult r = OpenVisitTable(xDataPath(), visits_, true, false);
  // The customer's visits are the keys of ANS01 that begin with the number:
  // a scope reads only those, where a condition would test every visit of
  // the shop.
  if (r) r = visits_.setOrder(QStringLiteral("ANS01"));
  if (r) r = visits_.setScope(CustomerNo, CustomerNo);
  if (r) r = visits_.last();
  return r;
}

void TFormANSales::showEvent(QShowEvent* event) {
  setWindowTitle(QStringLiteral(" 거래내역 ( %1 )").arg(CustomerName.trimmed()));
  const DbResult r = openVisits();
  if (!r) xMessage(r.message);
  // After a failure visits_ may still be open or not; the model gets the dataset only when it is
  // open, and otherwise shows an empty list.
  model_->setDataset(visits_.isOpen() ? &visits_ : nullptr);
  SetVisitGridCaptions(grid_);
  EnableButtons();
  ShowTotals();
  // Record number 0 matches no row, so the last row, the latest visit, is selected.
  SelectVisit(0);
  ModalDialog::showEvent(event);
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormANSales::done(int result) {
  ModalDialog::done(result);  // the keeper saves position and grid layout
  // The model reads through a pointer to visits_, so it is detached before the dataset closes.
  model_->setDataset(nullptr);
  visits_.close();
}

void TFormANSales::EnableButtons() {
  new_->setEnabled(xCanAdd());
  change_->setEnabled(xCanChange());
  cancel_->setEnabled(xCanDelete());
  receipt_->setEnabled(xCanPrint());
  report_->setEnabled(xCanPrint());
}

// Takes the totals from the caller's customer table if that stands on this customer, and otherwise
// looks the customer up in a table opened just for this call. If neither gives a record, the
// default CustomerTotals are shown.
void TFormANSales::ShowTotals() {
  CustomerTotals t;
  // Declared outside the branch because anm may point to it until ReadTotals has run.
  Dataset own;
  Dataset* anm = CustomerTable;
  // The caller's dataset may have moved to another customer, so the number is compared as well. It
  // is compared with the raw field, so CustomerNo must keep its full width.
  if (!anm || !anm->isOpen() || anm->eof() || anm->raw(QStringLiteral("SLM05")) != CustomerNo) {
    bool found = false;
    anm = nullptr;
    if (OpenCustomerTable(xDataPath(), own, false, false) && own.seekExact(CustomerNo, &found) && found) anm = &own;
  } else {
    // The visit operations update the totals by way of the data folder and not through this
    // dataset, so its copy of the record is read again.
    anm->refresh();
  }
  if (anm) t = VisitTotals::ReadTotals(*anm);
  earned_->setText(QString::number(t.earned));
  left_->setText(QString::number(t.left));
  unpaid_->setText(QString::number(t.unpaid));
  count_->setText(QString::number(t.count));
  sales_->setText(QString::number(t.sales));
}

// ---- The grid -----------------------------------------------------------------------------------

void TFormANSales::reloadGrid(quint32 recno) {
  model_->reload();  // new visits lie in the customer's scope
  SelectVisit(recno);
}

void TFormANSales::SelectVisit(quint32 recno) {
  if (model_->rowCount() == 0) return;
  // A visit that is not in the list, like number 0, falls back to the last row. With 12 rows that
  // is row 11.
  int row = recno ? model_->rowOf(recno) : -1;
  if (row < 0) row = model_->rowCount() - 1;
  grid_->setCurrentIndex(model_->index(row, 0));
  grid_->scrollTo(model_->index(row, 0));
  // The row signal fires only when the current row changes. Called here as well, the dataset is
  // right even if the same row is selected again.
  syncDataset();
}

// Moves visits_ to the record of the grid's current row. Record number 0 means no row and leaves
// the dataset where it is.
void TFormANSales::syncDataset() {
  const quint32 recno = model_->recNoAt(grid_->currentIndex().row());
  if (recno && visits_.isOpen() && visits_.recNo() != recno) visits_.go(recno);
}

QString TFormANSales::CurrentReceipt() {
  if (!visits_.isOpen() || visits_.eof() || model_->rowCount() == 0) return QString();
  // The grid may have moved on while the dataset stood elsewhere; without this the receipt number
  // could belong to another visit.
  syncDataset();
  return visits_.raw(QStringLiteral("ANS60"));
}

void TFormANSales::buttonNew() {
  // NewVisit works on visits_ itself, so the record it leaves current is the one to select after
  // the reload.
  if (NewVisit(visits_, CustomerNo)) reloadGrid(visits_.recNo());
  ShowTotals();
}

void TFormANSales::buttonChange() {
  if (ChangeVisit(visits_, CustomerNo, CurrentReceipt())) {
    model_->refreshRow(grid_->currentIndex().row());
    reloadGrid(visits_.recNo());
  }
  ShowTotals();
}

void TFormANSales::buttonCancel() {
  // The row is noted before the cancel, since it decides which neighbour is selected afterwards.
  const int row = grid_->currentIndex().row();
  if (CancelVisit(visits_, CustomerNo, CurrentReceipt())) {
    // Selects the visit above the cancelled one: from row 4 that is row 3's record. From row 0 it
    // is row 1's, which moves up to the top. The argument is evaluated before reloadGrid reloads
    // the model, so these are row numbers of the list before the reload.
    reloadGrid(model_->recNoAt(row > 0 ? row - 1 : 1));
  }
  if (CustomerTable && CustomerTable->isOpen()) CustomerTable->refresh();
  ShowTotals();
}

void TFormANSales::gridMenu(const QPoint& at) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("PopupMenuGrid"));
  QAction* excel = menu.addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
  excel->setObjectName(QStringLiteral("PopUpExcel"));
  excel->setEnabled(xCanPrint());
  QAction* font = menu.addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  QAction* reset =
      menu.addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
  // The position arrives in viewport coordinates, as Qt sends it for scrolling views. A menu
  // closed without a choice returns null, which matches none of the branches below.
  QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(at));
  if (chosen == excel && visits_.isOpen()) {
    ExportVisitsToSheet(this, visits_, kGridKey);
  } else if (chosen == font) {
    TFormFontChange::ChangeGridFont(this, grid_);
  } else if (chosen == reset) {
    xResetGrid(kGridKey);
  }
}

// ---- The visit operations -----------------------------------------------------------------------

bool TFormANSales::findVisit(Dataset& visits, const QString& customerNo, const QString& receipt,
                             const QString& emptyMessage) {
  // Puts the dataset on the visit with this customer and receipt number, which the calling
  // operation then reads, changes or prints as the current record. It tells the user about each
  // failure itself: the caller's sentence for an empty table, the store's message for a failed
  // search, and the database error for a visit that is not there. Callers need only return false.
  if (!visits.isOpen() || visits.isEmpty()) {
    xMessage(emptyMessage);
    return false;
  }
  bool found = false;
  const DbResult r = VisitStore::FindVisit(visits, customerNo, receipt, &found);
  if (!r) {
    xMessage(r.message);
    return false;
  }
  if (!found) xDatabaseError(false);
  return found;
}

bool TFormANSales::NewVisit(Dataset& visits, const QString& customerNo, const QString&) {
  if (!xRequireRight(Right::Add)) return false;
  TFormANSalesGet entry(this);
  // Mode "N" enters a new visit and "R", in ChangeVisit, edits the record findVisit has just made
  // current.
  entry.Mode = QStringLiteral("N");
  entry.CustomerNo = customerNo;
  entry.VisitTable = &visits;
  return entry.exec() == ModalResult::Ok;
}

bool TFormANSales::ChangeVisit(Dataset& visits, const QString& customerNo, const QString& receipt) {
  if (!xRequireRight(Right::Change)) return false;
  if (!findVisit(visits, customerNo, receipt, QStringLiteral("수정 할 자료가 없습니다"))) return false;
  TFormANSalesGet entry(this);
  entry.Mode = QStringLiteral("R");
  entry.CustomerNo = customerNo;
  entry.VisitTable = &visits;
  return entry.exec() == ModalResult::Ok;
}

QString TFormANSales::CancelQuestion(const QString& date, const QString& product) {
  // The lines are joined by carriage returns, and the empty strings become blank lines that set
  // the date and product apart.
  return QStringList{QStringLiteral("확실히 거래내역을 취소하겠습니까 ?"),
                     QString(),
                     date,
                     product,
                     QStringLiteral("거래취소시 거래정보가 삭제됨과 동시에"),
                     QStringLiteral("해당제품의 재고가 원상태로 복귀됩니다."),
                     QStringLiteral("해당거래의 미수금이 있었다면 미수금도 공제됩니다."),
                     QStringLiteral("고객정보의 판매횟수,판매총액도 감소합니다."),
                     QString()}
      .join(QLatin1Char('\r'));
}

bool TFormANSales::CancelVisit(Dataset& visits, const QString& customerNo, const QString& receipt) {
  if (!xRequireRight(Right::Delete)) return false;
  // The position set here matters twice: the question shows the date and product of the current
  // record, and VisitStore::CancelVisit is given no receipt number, so it works on that record
  // too.
  if (!findVisit(visits, customerNo, receipt, QStringLiteral("삭제 할 자료가 없습니다"))) return false;
  if (!xMessageYN(CancelQuestion(visits.text(QStringLiteral("ANS02")), visits.text(QStringLiteral("ANS11")))))
    return false;
  DbResult r;
  {
    // The block ends before the result is tested, so a failure message appears with the normal
    // cursor.
    WaitCursor wait;
    r = VisitStore::CancelVisit(visits, xDataPath(), customerNo);
  }
  if (!r) {
    xMessage(r.message);
    return false;
  }
  VisitNotify::TotalsChanged(customerNo);
  return true;
}

bool TFormANSales::PrintVisitReceipt(Dataset& visits, const QString& customerNo, const QString& receipt) {
  if (!xRequireRight(Right::Print)) return false;
  if (!findVisit(visits, customerNo, receipt, QStringLiteral("인쇄 할 자료가 없습니다"))) return false;
  RunVisitReceipt(visits, false, QStringLiteral("접수증인쇄"));
  return true;
}

bool TFormANSales::PrintPeriodReport(Dataset& visits, const QString& customerNo, const QString&) {
  if (!xRequireRight(Right::Print)) return false;
  TFormANScope01 scope(this);
  // Leaving the dialog without Ok prints nothing and touches neither the query nor the position.
  if (scope.exec() != ModalResult::Ok || !visits.isOpen()) return false;
  QString title, filter;
  switch (scope.ScopeKind) {
    case 1:
      title = QStringLiteral("일별 접수이력 ( %1 )").arg(scope.FromDate);
      filter = QStringLiteral("ANS02 = ") + xQuote(scope.FromDate);
      break;
    case 2:
      title = QStringLiteral("월별 접수이력 ( %1 )").arg(scope.FromDate);
      // Only the first seven characters of the visit date are compared, so for a month FromDate
      // must hold just that year and month part; a full date would match nothing.
      filter = QStringLiteral("substr(ANS02,1,7) = ") + xQuote(scope.FromDate);
      break;
    default:
      title = QStringLiteral("기간별 접수이력 ( %1 ~ %2 )").arg(scope.FromDate, scope.ToDate);
      // Both ends count, so visits dated exactly FromDate or ToDate are in the report. Dates are
      // compared as text.
      filter = QStringLiteral("( ANS02 >= %1 ) .and. ( ANS02 <= %2 )").arg(xQuote(scope.FromDate), xQuote(scope.ToDate));
      break;
  }
  // Keeps the report to this customer by the condition itself, whichever dataset the caller
  // passes.
  filter += QStringLiteral(" .and. ") + CustomerCondition(customerNo);
  const quint32 recno = visits.recNo();
  DbResult r = visits.setQuery(filter);
  if (r) RunVisitPeriodReport(visits, customerNo, title);
  // Both callers hold the customer's visits by a scope on ANS01: the
  // report's condition goes again, so that the list (and the customer
  // window, on its next customer) shows every visit of its own customer.
  visits.clearQuery();
  // Goes back to the caller's visit only once the condition is off, since that visit may lie
  // outside the reported period.
  visits.go(recno);
  if (!r) xMessage(r.message);
  return r.ok;
}

// Has VisitStore count the totals again and then shows them. It uses the caller's customer table
// if that stands on this customer, as ShowTotals does, or else opens and positions one of its own.
void TFormANSales::Recount() {
  DbResult r;
  {
    WaitCursor wait;
    Dataset own;
    Dataset* anm = CustomerTable;
    if (!anm || !anm->isOpen() || anm->eof() || anm->raw(QStringLiteral("SLM05")) != CustomerNo) {
      bool found = false;
      anm = &own;
      r = OpenCustomerTable(xDataPath(), own, true, false);
      if (r) r = own.setOrder(QStringLiteral("SLM05"));
      if (r) r = own.seekExact(CustomerNo, &found);
      // A search that works but finds nobody is turned into a failure, so that the recount below
      // never runs on some other customer's record.
      if (r && !found) r = DbResult::Fail(QStringLiteral("고객 자료를 찾을 수 없어 누계를 계산하지 못했습니다."));
    }
    if (r) r = VisitStore::Recount(*anm, xDataPath(), CustomerNo);
  }
  if (!r) xMessage(r.message);
  else VisitNotify::TotalsChanged(CustomerNo);
  // Runs after a failure too, so the panel shows what the customer record holds at that point.
  ShowTotals();
}
