// The schedule of a year: slot order, the memo summary, yearly events
// copied onto their solar days (lunar ones through the calendar), monthly
// events on every month's day and the days added by hand.
#include <gtest/gtest.h>

#include <QDate>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/dates/LunarCalendar.h"
#include "library/text/Cp949.h"
#include "tools/schedule/YearSchedule.h"

namespace {

using namespace YearSchedule;

// Memo lines are separated by CR and LF together. Tests that split or build MEMO1 need the same
// pair, because a split on LF alone would leave a CR on the lines and break the whole-line
// comparisons.
const QString kCrLf = QStringLiteral("\r\n");

// Marks every slot unused first and then overwrites from the front, so a case names only the slots
// it needs. The list must not hold more entries than Slots has.
Slots MakeSlots(std::initializer_list<std::pair<const char*, const char*>> used) {
  Slots s;
  for (Slot& slot : s) slot = {kEmptyTime, QString()};
  int i = 0;
  for (const auto& [time, text] : used) s[size_t(i++)] = {QString::fromUtf8(time), QString::fromUtf8(text)};
  return s;
}

// Each case is sorted, its leading slots are compared one by one, and then the time just edited is
// looked up again. In the first case 10:15 ends up second, so the focus index is 1.
TEST(YearScheduleSlots, UsedTimesAscendAsTextAndEmptySlotsGoLast) {
  struct Case {
    Slots in;
    std::vector<std::pair<QString, QString>> expected;  // leading slotList after the sort
    QString left;                                     // the time just left
    int focus;                                        // slot index its text edit gets
  };
  const std::vector<Case> cases = {
      {MakeSlots({{"14:00", "검안"}, {"  :  ", ""}, {"09:30", "안경 수령"}, {"10:15", "보청기 점검"}}),
       {{"09:30", "안경 수령"}, {"10:15", "보청기 점검"}, {"14:00", "검안"}, {"  :  ", ""}},
       "10:15",
       1},
      // Without the leading zero a time sorts after 14:00, as text.
      {MakeSlots({{"9:30", "아침"}, {"14:00", "오후"}}), {{"14:00", "오후"}, {"9:30", "아침"}}, "9:30", 1},
      // A text in an unused slot moves behind the used ones with its slot.
      {MakeSlots({{"  :  ", "메모만"}, {"08:00", "개점"}}), {{"08:00", "개점"}, {"  :  ", "메모만"}}, "08:00", 0},
  };
  for (const Case& c : cases) {
    const Slots sorted = SortSlots(c.in);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(sorted[i].time, c.expected[i].first) << i;
      EXPECT_EQ(sorted[i].text, c.expected[i].second) << i;
    }
    // Behind the listed slots there must be only empty times. A slot duplicated or left behind by
    // the sort would show up here.
    for (size_t i = c.expected.size(); i < sorted.size(); ++i) EXPECT_EQ(sorted[i].time, kEmptyTime);
    EXPECT_EQ(SlotOfTime(sorted, c.left), c.focus);
  }
  // A time that no slot holds gives -1, so the result has to be checked before it is used as an
  // index.
  EXPECT_EQ(SlotOfTime(MakeSlots({{"10:00", "a"}}), "11:00"), -1);
}

// The parts are trimmed first. With an empty second part the first stands alone and the third is
// dropped, so " 설날 " with "음력" gives just "설날". Otherwise the first part, with the third behind a
// slash if there is one, goes in brackets before the second.
TEST(YearScheduleLines, EventLineFormsAndLinesMoveToTheEnd) {
  EXPECT_EQ(EventLine(" 설날 ", "", "음력"), "설날");
  EXPECT_EQ(EventLine("A", "B", ""), "(A)B");
  EXPECT_EQ(EventLine("A ", " B", " C"), "(A/C)B");
  EXPECT_EQ(MoveLineToEnd("설날" + kCrLf + "회의", "설날"), "회의" + kCrLf + "설날");
  // Only whole lines count: a longer line that holds the text stays.
  EXPECT_EQ(MoveLineToEnd("설날연휴 준비", "설날"), "설날연휴 준비" + kCrLf + "설날");
  // An empty memo gives the line alone, without a CR LF in front of it.
  EXPECT_EQ(MoveLineToEnd("", "설날"), "설날");
}

class YearScheduleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenYear(data.data(), year, 2024).ok); }

  // Memos of the days of `table` that hold `line`, by date.
  static QStringList DaysWith(Dataset& table, const QString& line) {
    // The walk moves the table's current record and leaves it at the end. A day is listed once
    // even if its memo holds the line twice, so repeated lines are checked by comparing whole
    // memos.
    QStringList days;
    for (table.first(); !table.eof(); table.next())
      if (table.memo("MEMO1").split(kCrLf).contains(line)) days << table.text("DATE");
    return days;
  }
  // Counts by walking, which also leaves the table at its end. A test has to seek again before it
  // reads a field.
  static int Records(Dataset& table) {
    int n = 0;
    for (table.first(); !table.eof(); table.next()) ++n;
    return n;
  }
  // Gives an empty string when the calendar has no such lunar day. The expected list is filtered
  // by the year as prefix, so such a day drops out by itself.
  static QString Solar(int year, int month, int day) {
    const auto d = LunarCalendar::LunarToSolar(year, month, day);
    return d ? d->toString("yyyy.MM.dd") : QString();
  }
  // A failed ASSERT leaves only this helper, not the calling test, and it compiles only because
  // the function returns void. The default "Y" marks a yearly event; a blank in its place makes
  // the row a customer's anniversary.
  void AddEvent(const char* monthDay, const char* kind, const char* content, const char* remark = "",
                const char* note = "", const char* yearly = "Y") {
    ASSERT_TRUE(events.appendBlank().ok);
    events.setText("SLMS02M", monthDay);
    events.setText("SLMS03", QString::fromUtf8(kind));
    events.setText("SLMS04", QString::fromUtf8(content));
    events.setText("SLMS05", yearly);
    events.setText("SLMS06", QString::fromUtf8(remark));
    events.setText("SLMS08", QString::fromUtf8(note));
    ASSERT_TRUE(events.unlockRecord().ok);
    ASSERT_TRUE(events.commit().ok);
  }

  // Declared before the tables because members are destroyed in reverse order: the tables go
  // first, the folder object last.
  TempDataFolder data;
  Dataset year;
  Dataset events;
};

TEST_F(YearScheduleTest, TheMemoSummaryJoinsLinesAndNeverCutsACharacter) {
  ASSERT_TRUE(GoToOrAddDay(year, "2024.03.05").ok);
  ASSERT_TRUE(WriteMemo(year, " 검안 예약 " + kCrLf + kCrLf + "거래처 방문" + kCrLf).ok);
  // Lines are trimmed, empty ones are left out and the rest are joined with commas, so no stray
  // comma appears for the blank line or the trailing CR LF.
  EXPECT_EQ(year.text("STR1"), "검안 예약,거래처 방문");
  // 47 bytes of text: the field keeps 45, never half a character.
  const QString longLine = "A" + QString(23, QChar(0xAC00));
  // The A takes one byte and each Hangul syllable two, so 1 + 23 × 2 = 47. Without the last
  // syllable it is 1 + 22 × 2 = 45, which just fits.
  ASSERT_TRUE(WriteMemo(year, longLine).ok);
  EXPECT_EQ(year.text("STR1"), "A" + QString(22, QChar(0xAC00)));
  // Only the summary is shortened; the memo keeps the full text.
  EXPECT_EQ(year.memo("MEMO1"), longLine);
}

TEST_F(YearScheduleTest, SlotsAreWrittenSortedAndReadBack) {
  ASSERT_TRUE(GoToOrAddDay(year, "2024.03.05").ok);
  ASSERT_TRUE(WriteSlots(year, SortSlots(MakeSlots({{"14:00", "검안"}, {"09:30", "안경 수령"}}))).ok);
  // A second table on the same year reads what was stored, not what the first table still holds in
  // memory.
  Dataset other;
  ASSERT_TRUE(OpenYear(data.data(), other, 2024).ok);
  bool found = false;
  // A seek that finds nothing still succeeds, so both the result and the flag have to be checked.
  ASSERT_TRUE(other.seekExact("2024.03.05", &found).ok && found);
  const Slots s = ReadSlots(other);
  EXPECT_EQ(s[0].time, "09:30");
  EXPECT_EQ(s[0].text, "안경 수령");
  EXPECT_EQ(s[1].time, "14:00");
  EXPECT_EQ(s[2].time, kEmptyTime);
  EXPECT_EQ(other.raw("H03").trimmed(), QString()) << "an empty time is stored blank";
}

// Exactly one of the two outputs is filled: the date when the day exists in that year, the refusal
// text when it does not. 02.29 therefore passes for 2024 and is refused for 2025.
TEST_F(YearScheduleTest, DaysAddedByHandMustExistAndStandOnce) {
  struct Case {
    int year;
    const char* monthDay;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{2024, "02.29", true}, {2025, "02.29", false}, {2024, "02.30", false},
                                         {2024, "04.31", false}, {2024, "13.01", false}, {2024, "12.31", true},
                                         {2024, "  .  ", false}}) {
    QString refusal;
    const QString date = DayOfYear(c.year, c.monthDay, &refusal);
    EXPECT_EQ(!date.isEmpty(), c.ok) << c.year << c.monthDay;
    EXPECT_EQ(refusal.isEmpty(), c.ok) << c.year << c.monthDay;
  }
  bool made = false;
  // The first call adds the day and fills its lunar date. The second finds that record, reports
  // false and leaves one record in the table.
  ASSERT_TRUE(GoToOrAddDay(year, "2024.02.29", &made).ok);
  EXPECT_TRUE(made);
  EXPECT_EQ(year.text("LUNAR"), LunarCalendar::ConvertDate("2024.02.29", nullptr, "N"));
  ASSERT_TRUE(GoToOrAddDay(year, "2024.02.29", &made).ok);
  EXPECT_FALSE(made);
  EXPECT_EQ(year.text("DATE"), "2024.02.29");
  EXPECT_EQ(Records(year), 1);
}

TEST_F(YearScheduleTest, YearlyEventsLandOnTheirSolarDaysOverSeveralYears) {
  ASSERT_TRUE(OpenSLMSTable(data.data(), events, true, false).ok);
  AddEvent("05.05", "양", "어린이날");
  AddEvent("01.01", "음", "설날");
  // Content, remark and note become "(동지제사/큰댁)본가": content and note in the brackets, the remark
  // behind them.
  AddEvent("12.20", "음", "동지제사", "본가", "큰댁");
  AddEvent("06.15", "음", "유두");      // 2025 has a leap sixth month: the regular one counts
  AddEvent("02.29", "양", "윤일기념");  // only leap years have it
  AddEvent("07.07", "  ", "칠석");      // a blank kind counts as lunar
  AddEvent("03.03", "양", "", "", "");  // nothing to write
  AddEvent("08.08", "양", "결혼기념", "홍길동", "", " ");  // a customer's anniversary

  // 2024 has a 29 February while 2025 and 2026 do not, so both outcomes of the 02.29 event are
  // covered.
  for (int y : {2024, 2025, 2026}) {
    Dataset table;
    ASSERT_TRUE(OpenYear(data.data(), table, y).ok);
    // A customer's memorial day mirrored into the day stays.
    if (y == 2025) {
      ASSERT_TRUE(GoToOrAddDay(table, "2025.05.05").ok);
      ASSERT_TRUE(WriteMemo(table, "(생일기념/본인)홍길동").ok);
    }
    // The second run works on the result of the first. It must not add a line again, which the
    // exact memo of 2025.05.05 confirms below.
    for (int run = 0; run < 2; ++run) {
      CopyReport report;
      ASSERT_TRUE(CopyYearlyEvents(table, events, y, &report).ok);
      const bool leap = QDate::isLeapYear(y);
      // Only a date the year lacks is reported as skipped. The event without text and the
      // customer's anniversary are passed over without a report.
      EXPECT_EQ(report.skipped.size(), leap ? 0 : 1) << y;
      if (!leap) {
        EXPECT_EQ(report.skipped.value(0), "02.29 윤일기념");
        EXPECT_TRUE(CopyMessage(report).contains("02.29 윤일기념"));
      }
    }
    const QString ys = QString::number(y);
    EXPECT_EQ(DaysWith(table, "어린이날"), QStringList{ys + ".05.05"});
    EXPECT_EQ(DaysWith(table, "윤일기념"), QDate::isLeapYear(y) ? QStringList{ys + ".02.29"} : QStringList{});
    // Each lunar event on every solar day of the year it falls on.
    const std::vector<std::tuple<QString, int, int>> lunar = {
        {"설날", 1, 1}, {"(동지제사/큰댁)본가", 12, 20}, {"유두", 6, 15}, {"칠석", 7, 7}};
    for (const auto& [line, m, d] : lunar) {
      QStringList expected;
      // A solar year overlaps two lunar years, so the last lunar months of y - 1 can fall in y.
      // Both are converted and only the dates inside y are kept.
      for (int ly : {y - 1, y})
        if (Solar(ly, m, d).startsWith(ys)) expected << Solar(ly, m, d);
      // Guards the next comparison, which two empty lists would also pass.
      EXPECT_FALSE(expected.isEmpty());
      EXPECT_EQ(DaysWith(table, line), expected) << y << line.toStdString();
    }
    EXPECT_TRUE(DaysWith(table, "(결혼기념)홍길동").isEmpty());
    // The grid's lunar dates are the calendar's own.
    for (table.first(); !table.eof(); table.next()) {
      bool leap = false;
      EXPECT_EQ(table.text("LUNAR"), LunarCalendar::ConvertDate(table.text("DATE"), &leap, "N"));
      EXPECT_NE(table.text("LUNAR"), "0000.00.00");
      // Also shows that the 03.03 event, having nothing to write, did not leave an empty day
      // behind.
      EXPECT_FALSE(table.memo("MEMO1").isEmpty());
    }
    if (y == 2025) {
      bool found = false;
      ASSERT_TRUE(table.seekExact("2025.05.05", &found).ok && found);
      EXPECT_EQ(table.memo("MEMO1"), "(생일기념/본인)홍길동" + kCrLf + "어린이날");
      EXPECT_EQ(table.text("STR1"), "(생일기념/본인)홍길동,어린이날");
    }
  }
  // 2024: lunar 2023.12.20 is 30 January 2024 and lunar 2024.12.20 falls in 2025.
  Dataset y2024;
  ASSERT_TRUE(OpenYear(data.data(), y2024, 2024).ok);
  EXPECT_EQ(DaysWith(y2024, "(동지제사/큰댁)본가"), QStringList{"2024.01.30"});
  EXPECT_EQ(DaysWith(y2024, "설날"), QStringList{"2024.02.10"});
}

TEST_F(YearScheduleTest, MonthlyEventsFallOnEveryMonthsDayOrItsLastDay) {
  // March gets the line beforehand, above another one. The monthly event then has to move it to
  // the end instead of adding a second copy.
  ASSERT_TRUE(GoToOrAddDay(year, "2024.03.15").ok);
  ASSERT_TRUE(WriteMemo(year, "정기 점검" + kCrLf + "(생일기념/본인)홍길동").ok);
  for (int run = 0; run < 2; ++run) ASSERT_TRUE(AddMonthlyEvent(year, 2024, "15", "정기 점검").ok);
  // The call leaves the table standing on the day of the last month.
  EXPECT_EQ(year.text("DATE"), "2024.12.15");
  QStringList fifteenths;
  for (int m = 1; m <= 12; ++m) fifteenths << QStringLiteral("2024.%1.15").arg(m, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(DaysWith(year, "정기 점검"), fifteenths);
  bool found = false;
  ASSERT_TRUE(year.seekExact("2024.03.15", &found).ok && found);
  EXPECT_EQ(year.memo("MEMO1"), "(생일기념/본인)홍길동" + kCrLf + "정기 점검");
  // July had no record before, so this one was made by the call and must have its lunar date as
  // well.
  ASSERT_TRUE(year.seekExact("2024.07.15", &found).ok && found);
  EXPECT_EQ(year.text("LUNAR"), LunarCalendar::ConvertDate("2024.07.15", nullptr, "N"));

  const QStringList lastDays = {"2024.01.31", "2024.02.29", "2024.03.31", "2024.04.30", "2024.05.31", "2024.06.30",
                                "2024.07.31", "2024.08.31", "2024.09.30", "2024.10.31", "2024.11.30", "2024.12.31"};
  // Day 32 gives the last day of each month, 29 February included.
  ASSERT_TRUE(AddMonthlyEvent(year, 2024, "32", "월말 결산").ok);
  EXPECT_EQ(DaysWith(year, "월말 결산"), lastDays);
  // Day 31 lands on the last day of the shorter months too.
  ASSERT_TRUE(AddMonthlyEvent(year, 2024, "31", "재고 조사").ok);
  EXPECT_EQ(DaysWith(year, "재고 조사"), lastDays);
  // Twelve fifteenths and twelve last days make 24. Day 31 fell on the same last days as 32, so it
  // added no records.
  EXPECT_EQ(Records(year), 24);

  // Blank, above 32, zero, not a number, and a valid day with blank text: each is refused with a
  // message, and the unchanged count of 24 shows that no record was added first.
  for (const auto& [day, text] : std::vector<std::pair<QString, QString>>{
           {"  ", "빈 날짜"}, {"33", "큰 날짜"}, {"0", "영일"}, {"ab", "글자"}, {"10", "  "}}) {
    const DbResult r = AddMonthlyEvent(year, 2024, day, text);
    EXPECT_FALSE(r.ok) << day.toStdString();
    EXPECT_FALSE(r.message.isEmpty());
  }
  EXPECT_EQ(Records(year), 24);
}

TEST_F(YearScheduleTest, DeletedDaysGoAndLunarDatesAreRecomputed) {
  ASSERT_TRUE(GoToOrAddDay(year, "2024.06.10").ok);
  // The existing record is locked for the change, then unlocked and committed so that the wrong
  // date is really stored.
  ASSERT_TRUE(year.lockRecord().ok);
  ASSERT_TRUE(year.setText("LUNAR", "0000.00.00").ok);
  ASSERT_TRUE(year.unlockRecord().ok && year.commit().ok);
  // Moves the table to another day, so the repair of 2024.06.10 proves that the whole table is
  // recomputed and not just the current record.
  ASSERT_TRUE(GoToOrAddDay(year, "2024.06.11").ok);
  ASSERT_TRUE(RecomputeLunar(year).ok);
  bool found = false;
  // DeleteDay removes the current record, so this seek also decides which day goes. Only
  // 2024.06.11 is left.
  ASSERT_TRUE(year.seekExact("2024.06.10", &found).ok && found);
  EXPECT_EQ(year.text("LUNAR"), LunarCalendar::ConvertDate("2024.06.10", nullptr, "N"));
  ASSERT_TRUE(DeleteDay(year).ok);
  EXPECT_EQ(Records(year), 1);
}

}  // namespace
