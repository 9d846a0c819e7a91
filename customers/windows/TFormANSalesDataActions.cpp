// The actions of the all-visits list: search, marks, the bulk actions over
// the marked visits, the visit operations and the grid's menu.
#include <QApplication>
#include <QMenu>
#include <QTableView>

#include "customers/reports/CustomerReports.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormANSales.h"
#include "customers/windows/TFormANSalesData.h"
#include "customers/windows/TFormANSalesSort.h"
#include "customers/windows/VisitGridModel.h"
#include "library/marks/SelectionMarks.h"
#include "library/settings/Rights.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "messaging/TxSMS.h"
#include "shell/dialogs/TFormFontChange.h"
#include "library/ui/WorkWindow.h"

namespace {

// Field in which a mark is stored. ToggleMark and overMarked must name the same field, or the bulk
// actions would look for marks where none are written.
const QString kMarkField = QStringLiteral("ANS99");
const QString kFormKey = QStringLiteral("ANSalesDataX4");

}  // namespace

// Brings the dataset in step with the grid before the search, since ▷ continues from the current
// visit. The wait cursor is taken off before a message can appear. The grid then goes to the
// record the dataset stands on, after a hit, a miss or an error alike.
void TFormANSalesData::FindVisit(const QString& text, bool fromTop) {
  if (!visits_.isOpen()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  syncDataset();
  bool found = false;
  const DbResult r = AllVisits::Find(visits_, facts_, text, fromTop, &found);
  QApplication::restoreOverrideCursor();
  if (!r) xMessage(r.message);
  else if (!found) xMessage(AllVisits::NotFoundMessage());
  SelectRecord(visits_.recNo());
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormANSalesData::ToggleMark() {
  if (!visits_.isOpen() || model_->rowCount() == 0) return;
  syncDataset();
  const int row = grid_->currentIndex().row();
  const DbResult r = xToggleMark(visits_, kMarkField, MarkToken, MarkedCount);
  if (!r) {
    xMessage(r.message);
    return;
  }
  // Only this row is redrawn, so marking stays quick in a long list. Selection then moves down
  // one: in a list of 5, row 3 goes to row 4, while row 4 selects itself again because 4 + 1 is
  // not below 5.
  model_->refreshRow(row);
  // On to the next visit of the list (the last one stays current).
  if (row + 1 < model_->rowCount()) SelectRecord(model_->recNoAt(row + 1));
  else SelectRecord(model_->recNoAt(row));
}

// Wraps a bulk action: xShowMarked narrows visits_ to the marked visits, the action runs, then the
// filter of the chosen state comes back and the grid returns to the saved record. If narrowing
// fails, the action is not run at all. The action has finished when this returns, so callers may
// let it capture their locals by reference.
void TFormANSalesData::overMarked(const std::function<void()>& action) {
  if (!visits_.isOpen()) return;
  syncDataset();
  quint32 saved = 0;
  DbResult r = xShowMarked(visits_, kMarkField, MarkToken, MarkedCount, QString(), saved);
  if (!r) {
    xMessage(r.message);
    return;
  }
  // Without marks the rows on screen already are the ones the action works on, so the model is
  // read again only when marks narrowed the list.
  if (MarkedCount > 0) model_->reload();
  action();
  const QString filter = AllVisits::FilterOf(CurrentState());
  r = xRestoreFilter(visits_, filter, filter.isEmpty() ? 0 : 1, saved);
  if (!r) xMessage(r.message);
  reloadGrid(saved);
}

void TFormANSalesData::SendSms() {
  bool sent = false;
  overMarked([this, &sent] {
    TxSMS sms;
    sms.SourceTable = &visits_;
    sms.Mode = QStringLiteral("A");
    sms.ConsentField = QStringLiteral("ANS01_SLM49");
    sms.Name = QStringLiteral("ANS01_SLM01");
    sms.Phone = QStringLiteral("ANS01_SLM12");
    sms.MessageText = QString();
    sms.ReadField = [this](const Dataset& record, const QString& field) { return calculated(field, record); };
    sent = sms.Send();
  });
  // Waits until overMarked has put the list back. If overMarked gave up early, sent is still false
  // and the provider form stays closed.
  if (sent) {
    TxSMS again;
    again.ShowProviderForm();
  }
}

void TFormANSalesData::PrintReceipts() {
  // Asked before overMarked, so a refusal leaves the filter and the current row untouched.
  if (!xRequireRight(Right::Print)) return;
  overMarked([this] { RunVisitReceipt(visits_, true, QStringLiteral("접수증 인쇄")); });
}

void TFormANSalesData::PrintReport() {
  if (!xRequireRight(Right::Print)) return;
  // Taken before the list is narrowed and captured by value; it tells the report whether it covers
  // marked visits or the whole list.
  const bool marked = MarkedCount > 0;
  overMarked([this, marked] { RunVisitListReport(true, marked, visits_); });
}

void TFormANSalesData::ShowCustomer() {
  if (!visits_.isOpen() || model_->rowCount() == 0) return;
  syncDataset();
  const QString number = visits_.raw(QStringLiteral("ANS01"));
  // Without the customer window the message names the customer number, so that the user can look
  // the customer up by hand.
  if (!xWorkWindow(FormANGuest)) {
    xMessage(QStringLiteral("고객정보 창을 열 수 없습니다. 고객관리 메뉴에서 고객번호 %1을(를) 찾으십시오.")
                 .arg(number.trimmed()));
    return;
  }
  FormANGuest->show();
  FormANGuest->raise();
  FormANGuest->activateWindow();
  FormANGuest->GoToCustomer(this, QString(), number, QString());
}

void TFormANSalesData::ChangeCurrentVisit() {
  if (!visits_.isOpen()) return;
  syncDataset();
  const int row = grid_->currentIndex().row();
  TFormANSales history(this);
  if (history.ChangeVisit(visits_, visits_.raw(QStringLiteral("ANS01")), visits_.raw(QStringLiteral("ANS60"))))
    model_->refreshRow(row);
  SelectRecord(visits_.recNo());
}

void TFormANSalesData::CancelCurrentVisit() {
  if (!visits_.isOpen()) return;
  syncDataset();
  const int row = grid_->currentIndex().row();
  TFormANSales history(this);
  if (history.CancelVisit(visits_, visits_.raw(QStringLiteral("ANS01")), visits_.raw(QStringLiteral("ANS60")))) {
    // Picks the neighbour before reloadGrid renumbers the rows: cancelling row 2 of 0 to 4 selects
    // the visit of row 3, cancelling row 4 falls back to row 3. If neither neighbour exists the
    // result is 0, which stands for the first row.
    const quint32 next = model_->recNoAt(row + 1) ? model_->recNoAt(row + 1) : model_->recNoAt(row - 1);
    reloadGrid(next);
  }
}

void TFormANSalesData::ExportToSheet() {
  if (!visits_.isOpen()) return;
  syncDataset();
  ExportVisitsToSheet(this, visits_, kFormKey);
  SelectRecord(visits_.recNo());
}

void TFormANSalesData::ChooseSort() {
  if (!visits_.isOpen()) return;
  syncDataset();
  TFormANSalesSort sort(this);
  sort.VisitTable = &visits_;
  sort.exec();
  // The dialog works on visits_ itself and its result is not looked at, so the grid is reloaded
  // after a cancel as well, staying on the dataset's record.
  reloadGrid(visits_.recNo());
}

void TFormANSalesData::notOffered(const QString& what) {
  xMessage(QStringLiteral("%1 기능은 전체 접수현황에서 아직 제공되지 않습니다.").arg(what));
}

void TFormANSalesData::gridMenu(const QPoint& at) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("PopupMenuGrid"));
  QAction* change = menu.addAction(QStringLiteral("&1. 거래내역 - 자료수정"));
  QAction* cancel = menu.addAction(QStringLiteral("&2. 거래내역 - 자료삭제"));
  QAction* excel = menu.addAction(QStringLiteral("&3. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
  // Each entry asks the right of the history window's button for the same
  // operation; an export hands the visits out as a print does.
  change->setObjectName(QStringLiteral("PopUpChange"));
  change->setEnabled(xCanChange());
  cancel->setObjectName(QStringLiteral("PopUpDelete"));
  cancel->setEnabled(xCanDelete());
  excel->setObjectName(QStringLiteral("PopUpExcel"));
  excel->setEnabled(xCanPrint());
  QAction* font = menu.addAction(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  QAction* reset = menu.addAction(
      QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 프로그램을 다시 실행하면 설정한 셀순서가 무시됩니다"));
  // The click position is relative to the viewport and exec wants screen coordinates. Closing the
  // menu without a choice gives null, which matches no entry, so nothing runs.
  QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(at));
  if (chosen == change) ChangeCurrentVisit();
  else if (chosen == cancel) CancelCurrentVisit();
  else if (chosen == excel) ExportToSheet();
  else if (chosen == font) TFormFontChange::ChangeGridFont(this, grid_);
  else if (chosen == reset) xResetGrid(kFormKey);
}
