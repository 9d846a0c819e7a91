/*
 * Narrows the shared customer list window to customers without a visit in a chosen period, and
 * supplies its columns, title line and buttons. SetPeriod asks for the dates and passes them to
 * CountVisits, which has the visits counted and then filters the list by the result. ClearPeriod
 * takes back the title and the filter. The report gets the same table and title as the screen. The
 * period and print commands do nothing while anm_ is not open.
 */
#include "customers/windows/TFormANGuestHuMan.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "customers/dialogs/TFormANScope11.h"
#include "customers/logic/CustomerLists.h"
#include "customers/windows/ListServices.h"
#include "library/settings/Rights.h"

TFormANGuestHuMan* FormANGuestHuMan = nullptr;

namespace {

QList<ListColumn> DormantColumns() {
  const QString money = QStringLiteral("###,###,##0");
  const QString points = QStringLiteral("###,###,###");
  return {
      {"SLM05", "고객번호", 90, 'R', {}},   {"SLM07", "등록일자", 90, 'L', {}},
      {"SLM04", "고객분류", 90, 'L', {}},   {"SLM01", "고객성명", 120, 'L', {}},
      {"SLM02", "소개처", 100, 'L', {}},    {"SLM03", "성별", 40, 'C', {}},
      {"ANM06", "판매금액", 100, 'R', money}, {"ANM07", "미수금액", 100, 'R', money},
      {"ANM08", "최근거래일", 90, 'L', {}}, {"ANM05", "판매", 50, 'R', {}},
      {"ANM03", "누적포인트", 90, 'R', points}, {"ANM01", "생년월일", 90, 'L', {}},
      {"ANM04", "잔여포인트", 90, 'R', points}, {"ANM02", "양", 30, 'C', {}},
      {"SLM31", "우편번호", 70, 'L', {}},   {"SLM32", "주소(시,구,동)", 200, 'L', {}},
      {"SLM33", "주소(번지,호)", 200, 'L', {}}, {"SLM27", "전화번호1", 110, 'L', {}},
      {"SLM49_N", "문자", 40, 'C', {}},     {"SLM12", "휴대폰1", 110, 'L', {}},
      {"SLM18", "e-Mail", 180, 'L', {}},
  };
}

}  // namespace

TFormANGuestHuMan::TFormANGuestHuMan(QWidget* parent)
    : CustomerListWindow(QStringLiteral("FormANGuestHuMan"), QStringLiteral(" 휴면고객명단-거래가 중단된 고객"),
                         QStringLiteral("ANHumanX2"), 90, 2, DormantColumns(), parent) {
  startAtLast_ = false;
  searchInFilter_ = false;
  title_ = new QLabel(CustomerLists::NoPeriodTitle(), this);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  TopBar()->addWidget(title_);
  TopBar()->addStretch();

  // Kept so that AfterShow can switch the report button by whether printing is possible.
  report_ = AddSummaryButtons([this] { PrintReport(); }, QKeySequence(Qt::Key_F10), [this] { SendText(); });
  AddButton(QStringLiteral("BitBtnScope"), QStringLiteral("범위설정[F11]"), QKeySequence(Qt::Key_F11),
            [this] { SetPeriod(); });
  AddButton(QStringLiteral("BitBtnScopeClear"), QStringLiteral("전체범위[F12]"), QKeySequence(Qt::Key_F12),
            [this] { ClearPeriod(); });
  AddCloseAndPopup();
}

void TFormANGuestHuMan::AfterShow() { report_->setEnabled(xCanPrint()); }

QString TFormANGuestHuMan::TitleText() const { return title_->text(); }

void TFormANGuestHuMan::SetPeriod() {
  if (!anm_.isOpen()) return;
  TFormANScope11 period(this);
  if ((RunDialog ? RunDialog(period) : period.exec()) != ModalResult::Ok) return;
  // Paints at once, because the count that follows keeps the event loop from clearing the place
  // where the dialog stood.
  repaint();
  CountVisits(period.FromDate, period.ToDate);
}

void TFormANGuestHuMan::CountVisits(const QString& from, const QString& to) {
  if (!anm_.isOpen()) return;
  title_->setText(CustomerLists::PeriodTitle(from, to));
  // The former period's query and filter state go first, so the new count does not start from an
  // already narrowed list.
  anm_.clearQuery();
  SetFilterState(QString(), 0);
  // The filter needs just the end date, as the start date has done its part in the count. If the
  // count fails, the list is reloaded without a filter.
  if (CountPeriod(from, to, false, false))
    ApplyFilter(CustomerLists::DormantFilter(to));
  else
    ReloadGrid();
  grid_->setFocus();
}

void TFormANGuestHuMan::ClearPeriod() {
  if (!anm_.isOpen()) return;
  title_->setText(CustomerLists::NoPeriodTitle());
  ClearFilter();
  grid_->setFocus();
}

void TFormANGuestHuMan::PrintReport() {
  if (!anm_.isOpen()) return;
  ListServices::PrintDormantList(anm_, title_->text());
  // The report works on the list's own table, so the grid is loaded from it again afterwards.
  ReloadGrid();
}

void TFormANGuestHuMan::SendText() { SendTextToList(QStringLiteral("SLM05")); }
