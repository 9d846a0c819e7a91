/*
 * Lists customers with their visit count and amount for a chosen period. The period dialog
 * supplies dates and limits to CountGoodCustomers, which drops the old filter, counts into the
 * customer table and then filters on the fresh counts. The title label holds the current period,
 * and PrintReport uses its text as the heading of the printed list. The public operations that
 * touch anm_ directly return at once while that dataset is closed.
 */
#include "customers/windows/TFormANGuestWooSu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "customers/dialogs/TFormANScope06.h"
#include "customers/logic/CustomerLists.h"
#include "customers/windows/ListServices.h"
#include "library/settings/Rights.h"

TFormANGuestWooSu* FormANGuestWooSu = nullptr;

namespace {

QList<ListColumn> GoodColumns() {
  const QString money = QStringLiteral("###,###,##0");
  const QString points = QStringLiteral("###,###,###");
  // The field names tie each column to the customer record: ANM14 and ANM15 hold the period's
  // count and amount, while ANM05 and ANM06 next to them are separate sales fields that the period
  // does not choose.
  return {
      {"ANM14", "실적횟수", 70, 'R', "###,##0"}, {"ANM15", "실적금액", 100, 'R', money},
      {"SLM05", "고객번호", 90, 'R', {}},   {"SLM07", "등록일자", 90, 'L', {}},
      {"SLM04", "고객분류", 90, 'L', {}},   {"SLM01", "고객성명", 120, 'L', {}},
      {"SLM02", "소개처", 100, 'L', {}},    {"SLM03", "성별", 40, 'C', {}},
      {"ANM06", "판매금액", 100, 'R', money}, {"ANM07", "미수금액", 100, 'R', money},
      {"ANM08", "최근거래일", 90, 'L', {}}, {"ANM05", "판매", 50, 'R', {}},
      {"ANM03", "누적포인트", 90, 'R', points}, {"ANM04", "잔여포인트", 90, 'R', points},
      {"ANM01", "생년월일", 90, 'L', {}},   {"ANM02", "양", 30, 'C', {}},
      {"SLM31", "우편번호", 70, 'L', {}},   {"SLM32", "주소(시,구,동)", 200, 'L', {}},
      {"SLM33", "주소(번지,호)", 200, 'L', {}}, {"SLM27", "전화번호1", 110, 'L', {}},
      {"SLM49_N", "문자", 40, 'C', {}},     {"SLM12", "휴대폰1", 110, 'L', {}},
      {"SLM18", "e-Mail", 180, 'L', {}},
  };
}

}  // namespace

TFormANGuestWooSu::TFormANGuestWooSu(QWidget* parent)
    : CustomerListWindow(QStringLiteral("FormANGuestWooSu"), QStringLiteral(" 우수고객/기간별실적통계"),
                         QStringLiteral("AnWoosuX3"), 100, 2, GoodColumns(), parent) {
  startAtLast_ = true;
  searchInFilter_ = false;
  title_ = new QLabel(CustomerLists::NoPeriodTitle(), this);
  title_->setObjectName(QStringLiteral("LabelTitle"));
  TopBar()->addWidget(title_);
  TopBar()->addStretch();

  // The returned button is kept because AfterShow sets its state by the user's print right.
  report_ = AddSummaryButtons([this] { PrintReport(); }, QKeySequence(), [this] { SendText(); });
  AddButton(QStringLiteral("BitBtnScope"), QStringLiteral("범위설정[F11]"), QKeySequence(Qt::Key_F11),
            [this] { SetPeriod(); });
  AddButton(QStringLiteral("BitBtnScopeClear"), QStringLiteral("전체범위[F12]"), QKeySequence(Qt::Key_F12),
            [this] { ClearPeriod(); });
  AddCloseAndPopup();
}

void TFormANGuestWooSu::AfterShow() { report_->setEnabled(xCanPrint()); }

QString TFormANGuestWooSu::TitleText() const { return title_->text(); }

void TFormANGuestWooSu::SetPeriod() {
  if (!anm_.isOpen()) return;
  TFormANScope06 period(this);
  // Any result other than Ok leaves the title, the counts and the filter as they were.
  if ((RunDialog ? RunDialog(period) : period.exec()) != ModalResult::Ok) return;
  CountGoodCustomers(period.FromDate, period.ToDate, period.Mode, period.Amount, period.Count, period.CountFrom,
                     period.CountTo);
}

void TFormANGuestWooSu::CountGoodCustomers(const QString& from, const QString& to, int option, qint64 amount,
                                           qint64 count, qint64 countFrom, qint64 countTo) {
  if (!anm_.isOpen()) return;
  title_->setText(CustomerLists::PeriodTitle(from, to));
  // The old limit has to go before counting, because the new figures are meant for every customer
  // and not just for those who passed the last filter.
  anm_.clearQuery();
  SetFilterState(QString(), 0);
  // The filter tests the counted figures, so it is applied only after a successful count;
  // otherwise the grid is reloaded without a limit.
  if (CountPeriod(from, to, true, true))
    ApplyFilter(CustomerLists::GoodFilter(option, amount, count, countFrom, countTo));
  else
    ReloadGrid();
}

void TFormANGuestWooSu::ClearPeriod() {
  if (!anm_.isOpen()) return;
  title_->setText(CustomerLists::NoPeriodTitle());
  ClearFilter();
}

void TFormANGuestWooSu::PrintReport() {
  if (!anm_.isOpen()) return;
  ListServices::PrintGoodList(anm_, title_->text());
  // The report runs on anm_ itself, the dataset behind the grid, so the grid is loaded again
  // afterwards.
  ReloadGrid();
}

void TFormANGuestWooSu::SendText() { SendTextToList(QString()); }
