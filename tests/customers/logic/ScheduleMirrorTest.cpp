// Memorial days mirrored into the schedule's day memos: lines added and
// removed as whole lines, days removed only when nothing is left on them,
// lunar dates on their solar day.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "../support/ScheduleDays.h"
#include "customers/logic/ScheduleMirror.h"

namespace {

using ScheduleMirror::Op;

const QString kCrLf = QStringLiteral("\r\n");

class ScheduleMirrorTest : public ::testing::Test {
 protected:
  DbResult add(const QString& date, const QString& flag, const QString& content, const QString& ref = QString()) {
    return ScheduleMirror::Update(data.data(), Op::Add, date, flag, QStringLiteral("홍길동"), ref, content);
  }
  DbResult remove(const QString& date, const QString& flag, const QString& content, const QString& ref = QString()) {
    return ScheduleMirror::Update(data.data(), Op::Remove, date, flag, QStringLiteral("홍길동"), ref, content);
  }
  ScheduleDays::Day day(const QString& date) { return ScheduleDays::Read(data.data(), date); }

  TempDataFolder data;
};

TEST_F(ScheduleMirrorTest, LinesGatherOnTheirDayWithTheSummary) {
  ASSERT_TRUE(add("2024.05.20", "양", "결혼기념", "10주년").ok);
  ScheduleDays::Day d = day("2024.05.20");
  ASSERT_TRUE(d.exists);
  EXPECT_EQ(d.memo, "(결혼기념/10주년)홍길동");
  EXPECT_EQ(d.lunar, "2024.04.13");
  ASSERT_TRUE(add("2024.05.20", "양", "생일기념", "본인").ok);
  d = day("2024.05.20");
  EXPECT_EQ(d.memo, "(결혼기념/10주년)홍길동" + kCrLf + "(생일기념/본인)홍길동");
  EXPECT_EQ(d.str1, "(결혼기념/10주년)홍길동,(생일기념/본인)홍길동");
  // The same line twice stands once.
  ASSERT_TRUE(add("2024.05.20", "양", "생일기념", "본인").ok);
  EXPECT_EQ(day("2024.05.20").memo, d.memo);
}

TEST_F(ScheduleMirrorTest, AnEmptiedDayGoesAwayUnlessItHoldsAppointments) {
  ASSERT_TRUE(add("2024.05.20", "양", "결혼기념").ok);
  ASSERT_TRUE(remove("2024.05.20", "양", "결혼기념").ok);
  EXPECT_FALSE(day("2024.05.20").exists);

  ScheduleDays::AddAppointment(data.data(), "2024.06.01", "10:30", "안경 찾으러 옴");
  ASSERT_TRUE(add("2024.06.01", "양", "결혼기념").ok);
  ASSERT_TRUE(remove("2024.06.01", "양", "결혼기념").ok);
  const ScheduleDays::Day d = day("2024.06.01");
  ASSERT_TRUE(d.exists);
  EXPECT_TRUE(d.memo.isEmpty());
  EXPECT_TRUE(d.str1.isEmpty());
  EXPECT_EQ(d.slotTime, "10:30");
  EXPECT_EQ(d.slotText, "안경 찾으러 옴");
}

TEST_F(ScheduleMirrorTest, RemovalTakesWholeLinesOnly) {
  const QString typed = "(결혼기념)홍길동 선물 준비" + kCrLf + "(결혼기념)홍길동" + kCrLf + "(결혼기념)홍길동2";
  ScheduleDays::WriteMemo(data.data(), "2024.07.07", typed);
  ASSERT_TRUE(remove("2024.07.07", "양", "결혼기념").ok);
  const ScheduleDays::Day d = day("2024.07.07");
  EXPECT_EQ(d.memo, "(결혼기념)홍길동 선물 준비" + kCrLf + "(결혼기념)홍길동2");
  EXPECT_EQ(d.str1, "(결혼기념)홍길동 선물 준비,(결혼기념)홍길동2");
  // A line that is not there changes nothing.
  ASSERT_TRUE(remove("2024.07.07", "양", "회갑").ok);
  EXPECT_EQ(day("2024.07.07").memo, d.memo);
}

TEST_F(ScheduleMirrorTest, LunarDatesLandOnTheirSolarDayInThatDaysYear) {
  ASSERT_TRUE(add("2024.08.15", "음", "생일기념", "부친").ok);
  EXPECT_EQ(day("2024.09.17").memo, "(생일기념/부친)홍길동");
  EXPECT_FALSE(day("2024.08.15").exists);
  // Lunar 2024.12.20 is 19 January 2025: it goes into the 2025 table.
  ASSERT_TRUE(add("2024.12.20", "음", "제사").ok);
  EXPECT_EQ(day("2025.01.19").memo, "(제사)홍길동");
  ASSERT_TRUE(remove("2024.12.20", "음", "제사").ok);
  EXPECT_FALSE(day("2025.01.19").exists);
}

TEST_F(ScheduleMirrorTest, ADayPastItsMonthsEndIsNotedOnTheMonthsLastDay) {
  ASSERT_TRUE(add("2025.02.29", "양", "생일기념", "본인").ok);
  EXPECT_EQ(day("2025.02.28").memo, "(생일기념/본인)홍길동");
  ASSERT_TRUE(remove("2025.02.29", "양", "생일기념", "본인").ok);
  EXPECT_FALSE(day("2025.02.28").exists);
}

TEST_F(ScheduleMirrorTest, ALunarDateOutsideTheCalendarIsToldNotNoted) {
  const DbResult r = add("1890.03.15", "음", "생일기념", "본인");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains("1890.03.15")) << r.message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(data.dataFile("TIME/SL1890.DBF")));
  EXPECT_FALSE(QFileInfo::exists(data.dataFile("TIME/SL0000.DBF")));
  EXPECT_TRUE(remove("1890.03.15", "음", "생일기념", "본인").ok);
}

TEST_F(ScheduleMirrorTest, DatesThatNameNoDayChangeNothing) {
  for (const char* date : {"    .  .  ", "2024.02.32", "0000.00.00"}) {
    EXPECT_TRUE(add(date, "양", "결혼기념").ok) << date;
    EXPECT_TRUE(remove(date, "양", "결혼기념").ok) << date;
  }
  EXPECT_FALSE(QFileInfo::exists(data.dataFile("TIME/SL0.DBF")));
  EXPECT_FALSE(QFileInfo::exists(data.dataFile("TIME/SL0000.DBF")));
}

}  // namespace
