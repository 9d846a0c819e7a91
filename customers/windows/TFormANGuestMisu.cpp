/*
 * Shows the customers who still owe money and keeps that list current. The constructor hands the
 * columns to the base list window; AfterShow and the customersChanged signal both lead to
 * ShowUnpaid, which filters anm_, records filter and count together, updates the total label and
 * reloads the grid. Filtering, refreshing and printing do nothing while anm_ is closed.
 */
#include "customers/windows/TFormANGuestMisu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "customers/logic/CustomerLists.h"
#include "customers/windows/ListServices.h"
#include "customers/windows/TFormANGuest.h"
#include "library/settings/Rights.h"
#include "library/ui/WorkWindow.h"

TFormANGuestMisu* FormANGuestMisu = nullptr;

namespace {

QList<ListColumn> UnpaidColumns() {
  const QString money = QStringLiteral("###,###,##0");
  const QString points = QStringLiteral("###,###,###");
  return {
      {"SLM05", "고객번호", 90, 'R', {}},   {"SLM07", "등록일자", 90, 'L', {}},
      {"SLM04", "고객분류", 90, 'L', {}},   {"SLM01", "고객성명", 120, 'L', {}},
      {"SLM02", "소개처", 100, 'L', {}},    {"SLM03", "성별", 40, 'C', {}},
      {"ANM06", "판매금액", 100, 'R', money}, {"ANM07", "미수금액", 100, 'R', money},
      {"ANM08", "최근거래일", 90, 'L', {}}, {"ANM05", "판매", 50, 'R', {}},
      {"ANM03", "누적포인트", 90, 'R', points}, {"ANM04", "잔여포인트", 90, 'R', points},
      {"ANM01", "생년월일", 90, 'L', {}},   {"ANM02", "양", 30, 'C', {}},
      {"SLM31", "우편번호", 70, 'L', {}},   {"SLM32", "주소(시,구,동)", 200, 'L', {}},
      {"SLM33", "주소(번지,호)", 200, 'L', {}}, {"SLM27", "전화번호1", 110, 'L', {}},
      {"SLM28", "전화번호2", 110, 'L', {}}, {"SLM49_N", "문자", 40, 'C', {}},
      {"SLM12", "휴대폰1", 110, 'L', {}},   {"SLM13", "휴대폰2", 110, 'L', {}},
      {"SLM18", "e-Mail", 180, 'L', {}},
  };
}

}  // namespace

TFormANGuestMisu::TFormANGuestMisu(QWidget* parent)
    : CustomerListWindow(QStringLiteral("FormANGuestMisu"), QStringLiteral(" 미수고객명단"),
                         QStringLiteral("ANMisuX3"), 100, 2, UnpaidColumns(), parent) {
  fullCommit_ = true;
  startAtLast_ = false;
  searchInFilter_ = true;
  total_ = new QLabel(this);
  total_->setObjectName(QStringLiteral("LabelMisu"));
  TopBar()->addStretch();
  TopBar()->addWidget(total_);

  report_ = AddSummaryButtons([this] { PrintReport(); }, QKeySequence(Qt::Key_F10), [this] { SendText(); });
  AddCloseAndPopup();

  // The customer window may not exist yet here, so AfterShow makes the same connection again.
  // Qt::UniqueConnection refuses a duplicate, so one save does not run RefreshList twice.
  if (FormANGuest)
    connect(FormANGuest, &TFormANGuest::customersChanged, this, &TFormANGuestMisu::RefreshList, Qt::UniqueConnection);
}

void TFormANGuestMisu::AfterShow() {
  if (xWorkWindow(FormANGuest))
    connect(FormANGuest, &TFormANGuest::customersChanged, this, &TFormANGuestMisu::RefreshList, Qt::UniqueConnection);
  // The print right is read when the window is shown, because the constructor runs only once.
  report_->setEnabled(xCanPrint());
  ShowUnpaid();
}

QString TFormANGuestMisu::CounterText() const { return QString::number(hits_); }

QString TFormANGuestMisu::TotalText() const { return total_->text(); }

// With two unpaid balances of 30000 and 20000, hits becomes 2 and total 50000; the first feeds the
// filter state, the second the label.
void TFormANGuestMisu::ShowUnpaid() {
  if (!anm_.isOpen()) return;
  // Qt stacks override cursors, so this call must be matched by the restore below; do not return
  // between them.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  grid_->setEnabled(false);
  qint64 hits = 0, total = 0;
  const DbResult r = CustomerLists::ShowUnpaid(anm_, &hits, &total);
  grid_->setEnabled(true);
  QApplication::restoreOverrideCursor();
  Report(r);
  SetFilterState(CustomerLists::kUnpaidFilter, hits);
  total_->setText(CustomerLists::UnpaidLabel(total));
  ReloadGrid();
}

// A saved customer may have gained or cleared a balance, so rereading the record is not enough:
// the filter, count and total are worked out again.
void TFormANGuestMisu::RefreshList() {
  if (!anm_.isOpen()) return;
  RereadInPlace();
  ShowUnpaid();
}

void TFormANGuestMisu::PrintReport() {
  if (!anm_.isOpen()) return;
  ListServices::PrintUnpaidList(anm_);
  ReloadGrid();
  grid_->setFocus();
}

void TFormANGuestMisu::SendText() { SendTextToList(QString()); }
