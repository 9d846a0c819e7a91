/*
 * Supplies the shared buttons and actions of the customer lists on top of RecordListWindow. The
 * actions work on anm_, the same dataset the grid shows, so a search, sort or count moves or
 * changes what the list stands on, and those that reorder or use the whole list reload the grid
 * afterwards. Customer windows and reports are reached through ListServices, while period counts
 * and text messages are run from here.
 */
#include "customers/windows/CustomerListWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "customers/logic/CustomerLists.h"
#include "customers/windows/ListServices.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/GridLayout.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "messaging/TxSMS.h"
#include "shell/dialogs/TFormFontChange.h"

// anm_ is a reference to the base class's table_, not a second dataset: opening, filtering or
// moving one does the same to the other.
CustomerListWindow::CustomerListWindow(const QString& objectName, const QString& caption, const QString& formKey,
                                       int defaultTop, int defaultLeft, const QList<ListColumn>& columns,
                                       QWidget* parent)
    : RecordListWindow(objectName, caption, formKey, defaultTop, defaultLeft, columns, parent), anm_(table_) {}

CustomerListWindow::~CustomerListWindow() = default;

DbResult CustomerListWindow::OpenListTable(const QString& folder, Dataset& table, bool fullCommit) {
  return OpenCustomerTable(folder, table, fullCommit, false);
}

QPushButton* CustomerListWindow::AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                                           void (CustomerListWindow::*action)()) {
  // The member pointer is wrapped in a lambda so that both kinds of action go through the one base
  // AddButton.
  return AddButton(name, caption, key, [this, action] { (this->*action)(); });
}

QPushButton* CustomerListWindow::AddSummaryButtons(const std::function<void()>& report, const QKeySequence& textKey,
                                                   const std::function<void()>& sendText) {
  AddButton(QStringLiteral("BitBtnSeek"), QStringLiteral("검색[F5]"), QKeySequence(Qt::Key_F5),
            &CustomerListWindow::SearchCustomer);
  AddButton(QStringLiteral("BitBtnSort"), QStringLiteral("정렬[F6]"), QKeySequence(Qt::Key_F6),
            &CustomerListWindow::SortCustomers);
  AddButton(QStringLiteral("BitBtnInfo"), QStringLiteral("고객정보[F7]"), QKeySequence(Qt::Key_F7),
            &CustomerListWindow::ShowCustomerInfo);
  QPushButton* reportButton =
      AddButton(QStringLiteral("BitBtnRep"), QStringLiteral("보고서[F9]"), QKeySequence(Qt::Key_F9), report);
  AddButton(QStringLiteral("BitBtnSMS"), QStringLiteral("문자메시지"), textKey, sendText);
  return reportButton;
}

void CustomerListWindow::AddCloseAndPopup() {
  AddButton(QStringLiteral("BitBtnClose"), QStringLiteral("완료[Esc]"), QKeySequence(Qt::Key_Escape), [this] { close(); });
  AddFontItem(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"));
  AddResetItem(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"));
}

void CustomerListWindow::AddFontItem(const QString& caption) {
  // The base method is named in full because this overload hides it; a plain call would look for a
  // one-argument AddFontItem taking a callback and not compile.
  RecordListWindow::AddFontItem(caption, [this] { TFormFontChange::ChangeGridFont(this, grid_); });
}

// ---- Shared actions ----------------------------------------------------------------------------------

void CustomerListWindow::SearchCustomer() {
  if (!anm_.isOpen()) return;
  quint32 recno = 0;
  // With searchInFilter_ off, 0 and an empty filter are passed, which makes the search cover the
  // whole table instead of the listed customers. The list moves only when a customer was chosen.
  if (ListServices::QuickSearch(searchInFilter_ ? hits_ : 0, searchInFilter_ ? filter_ : QString(), &recno))
    GoToRecord(recno);
}

void CustomerListWindow::SortCustomers() {
  if (!anm_.isOpen()) return;
  ListServices::PickSort(this, anm_);
  // The picker may have changed the order of anm_, so the marked column and the rows are both
  // brought up to date.
  ColourSortColumn();
  ReloadGrid();
}

void CustomerListWindow::ShowCustomerInfo() {
  // At the end of the table there is no current record whose number could be passed on.
  if (!anm_.isOpen() || anm_.eof()) return;
  ListServices::ShowCustomer(this, anm_.raw(QStringLiteral("SLM05")));
}

// ---- Period counts and text messages ---------------------------------------------------------------

bool CustomerListWindow::CountPeriod(const QString& from, const QString& to, bool amounts, bool showProgress) {
  Dataset ans;
  DbResult r = OpenVisitTable(DataFolder, ans, false, false);
  if (!r) {
    Report(r);
    return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The count walks the grid's own dataset, so the grid is disabled until the walk is over.
  grid_->setEnabled(false);
  CustomerLists::CountProgress progress;
  QElapsedTimer shown;
  shown.start();
  if (showProgress)
    progress = [this, &shown](qint64 done, qint64 count) {
      // The counter follows the walk a few times a second: drawing it for
      // every customer took longer than the count itself.
      if (done != 1 && done != count && shown.elapsed() < 50) return;
      // Restarting the timer here measures the 50 ms from the last drawn value: after a draw at
      // 200 ms, a call at 230 ms is skipped and one at 251 ms is drawn. The first and last
      // customers are drawn regardless.
      shown.restart();
      counter_->setText(QStringLiteral("%1 / %2").arg(done).arg(count));
      // Lets the counter repaint during the loop while keys and clicks wait, so no other action
      // can start on the table in mid-count.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
  r = CustomerLists::CountPeriod(anm_, ans, from, to, amounts, progress);
  ans.close();
  // The grid and the cursor are restored before the result is reported, so a message does not
  // appear under the wait cursor. The override cursor is a stack: each set needs exactly one
  // restore.
  grid_->setEnabled(true);
  QApplication::restoreOverrideCursor();
  Report(r);
  return r.ok;
}

void CustomerListWindow::SendTextToList(const QString& keyField) {
  if (!anm_.isOpen()) return;
  TxSMS sms;
  // The sender works on the list's own dataset rather than a copy, which is why the grid is
  // reloaded once Send returns.
  sms.SourceTable = &anm_;
  sms.Mode = QStringLiteral("A");
  sms.ConsentField = QStringLiteral("SLM49");
  sms.KeyField = keyField;
  sms.Name = QStringLiteral("SLM01");
  sms.Phone = QStringLiteral("SLM12");
  sms.Send();
  ReloadGrid();
}
