// Checks the lunar table day by day against ICU's Korean ("dangi") calendar,
// an independent astronomical computation. ICU is close to the official
// calendar but not identical; the days where they are known to differ are
// listed below with their official dates, and any other difference fails.
#include "library/dates/LunarCalendar.h"

#include <gtest/gtest.h>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace LunarCalendar;

// A run of consecutive solar days on which ICU's lunar date differs from the
// official one; the official lunar date of the first day is given and the
// run stays within one lunar month.
struct KnownDifference {
  QDate firstSolar;
  int days;
  LunarDate firstOfficial;
};

const KnownDifference kKnownDifferences[] = {
    // The official second month of 2017 begins on 26 February (new moon at
    // 23:58 Korean time); ICU begins it a day later and lengthens the first
    // month to 30 days.
    {QDate(2017, 2, 26), 30, {2017, 2, 1, false}},
};

std::optional<LunarDate> Official(const QDate& solar) {
  for (const auto& k : kKnownDifferences) {
    const qint64 offset = k.firstSolar.daysTo(solar);
    if (offset >= 0 && offset < k.days) {
      LunarDate d = k.firstOfficial;
      d.day += static_cast<int>(offset);
      return d;
    }
  }
  return std::nullopt;
}

std::string Text(const LunarDate& d) {
  return QStringLiteral("%1.%2.%3%4")
      .arg(d.year)
      .arg(d.month, 2, 10, QLatin1Char('0'))
      .arg(d.day, 2, 10, QLatin1Char('0'))
      .arg(d.leap ? QStringLiteral(" (leap)") : QString())
      .toStdString();
}

class IcuDangi {
 public:
  IcuDangi() {
    UErrorCode status = U_ZERO_ERROR;
    calendar_.reset(icu::Calendar::createInstance(icu::TimeZone::createTimeZone("Asia/Seoul"),
                                                  icu::Locale("ko_KR@calendar=dangi"), status));
    ok_ = U_SUCCESS(status) && calendar_ && std::string(calendar_->getType()) == "dangi";
  }
  bool ok() const { return ok_; }

  LunarDate LunarOf(const QDate& solar) {
    UErrorCode status = U_ZERO_ERROR;
    // Noon in Korea (03:00 UTC) of the solar day.
    const UDate noon = static_cast<UDate>(QDate(1970, 1, 1).daysTo(solar)) * 86400000.0 +
                       3 * 3600000.0;
    calendar_->setTime(noon, status);
    LunarDate d;
    // The dangi era counts from 2333 BC.
    d.year = calendar_->get(UCAL_EXTENDED_YEAR, status) - 2333;
    d.month = calendar_->get(UCAL_MONTH, status) + 1;
    d.day = calendar_->get(UCAL_DATE, status);
    d.leap = calendar_->get(UCAL_IS_LEAP_MONTH, status) != 0;
    EXPECT_TRUE(U_SUCCESS(status));
    return d;
  }

 private:
  std::unique_ptr<icu::Calendar> calendar_;
  bool ok_ = false;
};

bool Same(const LunarDate& a, const LunarDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.leap == b.leap;
}

TEST(LunarIcu, EveryDayMatchesIcuExceptTheKnownDifferences) {
  IcuDangi icu;
  ASSERT_TRUE(icu.ok()) << "ICU's dangi calendar is not available";
  std::vector<std::string> unexpected;
  int knownSeen = 0;
  for (QDate d(kFirstYear, 1, 1); d.year() <= kLastYear; d = d.addDays(1)) {
    const auto ours = SolarToLunar(d);
    ASSERT_TRUE(ours);
    const LunarDate theirs = icu.LunarOf(d);
    if (const auto official = Official(d)) {
      ++knownSeen;
      EXPECT_TRUE(Same(*ours, *official)) << d.toString(Qt::ISODate).toStdString() << ": "
                                          << Text(*ours) << ", officially " << Text(*official);
      EXPECT_FALSE(Same(theirs, *official))
          << d.toString(Qt::ISODate).toStdString() << ": ICU now agrees; drop it from the list";
      continue;
    }
    if (!Same(*ours, theirs)) {
      unexpected.push_back(d.toString(Qt::ISODate).toStdString() + ": table " + Text(*ours) +
                           ", ICU " + Text(theirs));
    }
  }
  int listed = 0;
  for (const auto& k : kKnownDifferences) listed += k.days;
  EXPECT_EQ(knownSeen, listed);
  EXPECT_TRUE(unexpected.empty()) << unexpected.size() << " unexpected differences, first "
                                  << (unexpected.empty() ? "" : unexpected.front());
}

}  // namespace
