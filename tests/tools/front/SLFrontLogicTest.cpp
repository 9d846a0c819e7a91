/*
 * Tests the consultation log's logic without a window. The first tests feed tables of cases to
 * functions for the search text, the window width, the preset telephones, the seek query and the
 * scope expression, and compare exact results. The criteria test writes settings into a temporary
 * data folder and reads them back. The remaining tests open a consultation table in such a folder
 * and check what bulk delete and row import leave in it. Their cases share that one table, so
 * either each case rebuilds its records or the order of the cases counts.
 */
#include "tools/front/SLFrontLogic.h"

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/KoreanText.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

TEST(SLFrontSearchText, DropsBlanksAndDashesAndKeepsTheComma) {
  // The inner blank of the subject goes as well as the trailing padding. Dashes vanish from both
  // numbers, and the comma stands between telephone and mobile, so the two cannot run together
  // into one false match.
  EXPECT_EQ(xSLFrontSearchText(U("홍길동    "), U("보청기 상담  "), U("02-555-1234   "), U("010-1234-5678")),
            U("홍길동보청기상담025551234,01012345678"));
  // The comma is written even when all four texts are empty, so the result is never an empty
  // string.
  EXPECT_EQ(xSLFrontSearchText("", "", "", ""), QStringLiteral(","));
}

TEST(SLFrontWidth, HeldBetweenTheNarrowestAndTheWidestWindow) {
  // The bounds are 1022 and 1154. 800 rises to 1022, 2000 falls to 1154, and 1100 stays even with
  // blanks around it. A missing or non-numeric value ends at the lower bound.
  const struct {
    const char* stored;
    int width;
  } cases[] = {{"800", 1022}, {"1100", 1100}, {" 1100 ", 1100}, {"2000", 1154},
               {"", 1022},    {"abc", 1022},  {"1022", 1022},   {"1154", 1154}};
  for (const auto& c : cases) EXPECT_EQ(xSLFrontWidth(QString::fromLatin1(c.stored)), c.width) << c.stored;
}

TEST(SLFrontPresetPhones, MobileNumbersGoToTheMobile) {
  const struct {
    const char* preset;
    const char* phone;
    // "01" is the start offered for a mobile when the preset is empty or a landline. A 010 number
    // takes the mobile's place and leaves the telephone empty.
    const char* mobile;
  } cases[] = {{"02-555-1234", "02-555-1234", "01"}, {"010-1234-5678", "", "010-1234-5678"}, {"", "", "01"},
               {"031-222-3333", "031-222-3333", "01"}};
  for (const auto& c : cases) {
    const SLFrontPhones p = xSLFrontPresetPhones(QString::fromLatin1(c.preset));
    EXPECT_EQ(p.phone, QString::fromLatin1(c.phone)) << c.preset;
    EXPECT_EQ(p.mobile, QString::fromLatin1(c.mobile)) << c.preset;
  }
}

TEST(SLFrontSeekQuery, EachScopeSearchesItsFieldWithItsText) {
  // In these queries "x" $ FIELD asks whether the field contains x. Blanks inside the typed text
  // are dropped, and the Info scope loses its dashes too, to match the stored search text, while a
  // date keeps its dots. Text holding double quotes is wrapped in single quotes, otherwise its own
  // quotes would end the literal early.
  const struct {
    SLFrontSeekScope scope;
    const char* typed;
    qint64 outerCount;
    const char* query;
  } cases[] = {
      {SLFrontSeekScope::Info, "010- 1234 -5678", 0, "\"01012345678\" $ SLFRONT65"},
      {SLFrontSeekScope::Info, "홍 길동", 0, "\"홍길동\" $ SLFRONT65"},
      {SLFrontSeekScope::Date, " 2026.12 ", 0, "\"2026.12\" $ SLFRONT01"},
      {SLFrontSeekScope::Consultant, "김 철수", 0, "\"김철수\" $ SLFRONT03"},
      {SLFrontSeekScope::Memo, " 건전지 ", 0, "\"건전지\" $ SLFRONT88"},
      {SLFrontSeekScope::Memo, "say \"hi\"", 0, "'say\"hi\"' $ SLFRONT88"},
      {SLFrontSeekScope::Consultant, "김", 3, "\"김\" $ SLFRONT03 .and. SLFRONT77 = \"완료\""},
  };
  // Each case passes the same outer filter, but it is joined with .and. only where outerCount is
  // above zero, which here is the last case with 3.
  for (const auto& c : cases)
    EXPECT_EQ(xSLFrontSeekQuery(c.scope, U(c.typed), c.outerCount, U("SLFRONT77 = \"완료\"")), U(c.query)) << c.typed;
}

TEST(SLFrontScopeExpression, EachCriterionGivesItsExactText) {
  // Every text is filled and no flag is set. Each case copies this and sets one flag, so a
  // condition in the result can come only from that flag.
  SLFrontCriteria all;
  all.dateFrom = "2026.01.01", all.dateTo = "2026.12.31";
  // The trailing blank must not reach the expression, which expects "김철수" without it.
  all.consultantText = U("김철수 ");
  all.customerText = U("홍길동");
  all.phoneText = "5678";
  all.subjectText = U("보청기");
  all.note1Text = U("재방문");
  all.memoText = U("건전지");
  all.handledFrom = "2026.02.01", all.handledTo = "2026.02.28";
  all.handlerText = U("이영희");
  const struct {
    const char* what;
    // A pointer to member lets one loop set a different flag in each case.
    bool SLFrontCriteria::*flag;
    const char* expression;
  } cases[] = {
      {"date", &SLFrontCriteria::date, " ( SLFRONT01 >= \"2026.01.01\" ) .and. ( SLFRONT01 <= \"2026.12.31\")"},
      {"consultant", &SLFrontCriteria::consultant, " ( SLFRONT03 = \"김철수\" )"},
      {"customer", &SLFrontCriteria::customer, " ( \"홍길동\" $ SLFRONT04 )"},
      {"phone", &SLFrontCriteria::phone, " ( \"5678\" $ SLFRONT05 )"},
      {"subject", &SLFrontCriteria::subject, " ( \"보청기\" $ SLFRONT06 )"},
      {"note1", &SLFrontCriteria::note1, " ( \"재방문\" $ SLFRONT11 )"},
      {"memo", &SLFrontCriteria::memo, " ( \"건전지\" $ SLFRONT88 )"},
      {"handled", &SLFrontCriteria::handled, " ( SLFRONT07 >= \"2026.02.01\" ) .and. ( SLFRONT07 <= \"2026.02.28\")"},
      {"handler", &SLFrontCriteria::handler, " ( SLFRONT09 = \"이영희\" )"},
  };
  // Filled texts without a flag add no condition, and the expression is then the constant true.
  EXPECT_EQ(xSLFrontScopeExpression(all), QStringLiteral(".T."));
  QString joined;
  SLFrontCriteria ticked = all;
  for (const auto& c : cases) {
    SLFrontCriteria one = all;
    one.*c.flag = true;
    EXPECT_EQ(xSLFrontScopeExpression(one), U(c.expression)) << c.what;
    ticked.*c.flag = true;
    // The expected text for all flags together is built from the single ones in case order, so the
    // rows above must stay in the order in which the function writes its conditions. Each piece
    // starts with its own blank, which is why .and. has none after it.
    joined += (joined.isEmpty() ? QString() : QStringLiteral(" .and.")) + U(c.expression);
  }
  EXPECT_EQ(xSLFrontScopeExpression(ticked), joined);
}

TEST(SLFrontCriteriaStore, NineCriteriaSurviveAWriteAndARead) {
  TempDataFolder folder;
  SLFrontCriteria fresh = xReadSLFrontCriteria();
  EXPECT_FALSE(fresh.date);
  // "_" marks a text that was never stored. A stored empty text comes back empty, as the last
  // check of this test shows, so the two can be told apart.
  EXPECT_EQ(fresh.consultantText, QStringLiteral("_"));
  SLFrontCriteria c;
  c.memo = true, c.memoText = U(" 건전지 ");
  c.handled = true, c.handledFrom = "2026.02.01", c.handledTo = "    .  .  ";
  ASSERT_TRUE(xWriteSLFrontCriteria(c));
  const SLFrontCriteria back = xReadSLFrontCriteria();
  EXPECT_TRUE(back.memo);
  EXPECT_EQ(back.memoText, U("건전지"));
  EXPECT_TRUE(back.handled);
  EXPECT_EQ(back.handledFrom, QStringLiteral("2026.02.01"));
  EXPECT_FALSE(back.consultant);
  EXPECT_EQ(back.consultantText, QString());
}

// A consultation log with records of the given dates, times and consultants.
class SLFrontTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenSLFRONTTable(folder.data(), table, true, false)); }
  // The record is unlocked and committed before returning, so the next step works on stored data.
  // A failed ASSERT leaves only this helper, and the calling test goes on.
  void Add(const QString& date, const QString& time, const QString& consultant, const QString& memo = {}) {
    ASSERT_TRUE(table.appendBlank());
    ASSERT_TRUE(table.setText("SLFRONT01", date));
    ASSERT_TRUE(table.setText("SLFRONT02", time));
    ASSERT_TRUE(table.setText("SLFRONT03", consultant));
    if (!memo.isEmpty()) ASSERT_TRUE(table.setMemo("SLFRONT88", memo));
    ASSERT_TRUE(table.unlockRecord());
    ASSERT_TRUE(table.commit());
  }
  // Lists the dates in date order, duplicates included. It changes the table's order and leaves it
  // at the end, so callers must check orderName before calling it.
  QStringList Dates() {
    QStringList out;
    table.setOrder("SLFRONT01");
    for (table.first(); !table.eof(); table.next()) out << table.text("SLFRONT01");
    return out;
  }
  // Members are destroyed in reverse order, so the table goes before the folder that holds its
  // files.
  TempDataFolder folder;
  Dataset table;
};

TEST_F(SLFrontTable, BulkDeleteTakesTheRangeFromTheFirstDayOnOrAfterTheStart) {
  // The six records hold 03.01, 03.02, 03.03 twice, 03.04 and 03.05. The first case removes 02,
  // 03, 03 and 04 and leaves two. An empty end, or one showing only the date mask, limits the
  // delete to the start day. A start after the last record deletes nothing.
  const struct {
    const char* start;
    const char* end;
    QStringList left;
  } cases[] = {
      {"2026.03.02", "2026.03.04", {"2026.03.01", "2026.03.05"}},
      {"2026.03.02", "", {"2026.03.01", "2026.03.03", "2026.03.03", "2026.03.04", "2026.03.05"}},
      {"2026.03.02", "    .  .  ", {"2026.03.01", "2026.03.03", "2026.03.03", "2026.03.04", "2026.03.05"}},
      // no consultation on the start day: the later days of the range still go
      {"2026.02.15", "2026.03.03", {"2026.03.04", "2026.03.05"}},
      {"2026.04.01", "2026.05.01", {"2026.03.01", "2026.03.02", "2026.03.03", "2026.03.03", "2026.03.04", "2026.03.05"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    // The cases share the fixture's table, so the records left by the case before are removed
    // first.
    table.setOrder(0);
    for (table.first(); !table.eof(); table.next()) {
      ASSERT_TRUE(table.deleteRecord());
      ASSERT_TRUE(table.commit());
    }
    // The dates go in unsorted, so a delete that followed entry order instead of date order would
    // leave the wrong records.
    for (const char* d : {"2026.03.05", "2026.03.01", "2026.03.03", "2026.03.02", "2026.03.04", "2026.03.03"})
      Add(d, "10:00", U("김"));
    // An order other than the date order is chosen on purpose, to show that the delete puts the
    // caller's order back.
    table.setOrder("SLFRONT04");
    int deleted = 0;
    ASSERT_TRUE(xSLFrontBulkDelete(table, c.start, c.end, &deleted));
    EXPECT_EQ(table.orderName(), QStringLiteral("SLFRONT04"));
    EXPECT_EQ(deleted, 6 - c.left.size());
    EXPECT_EQ(Dates(), c.left);
  }
}

QStringList Row(const char* date, const char* time, const char* consultant, const char* memo = "") {
  // The position of a cell is not its field number: cell 3 ends in SLFRONT10, cell 5 in SLFRONT05
  // and cell 17 in the memo SLFRONT88.
  QStringList cells(18);
  cells[0] = U(date), cells[1] = U(time), cells[2] = U(consultant), cells[17] = U(memo);
  cells[3] = "17", cells[5] = "025551234";
  return cells;
}

TEST_F(SLFrontTable, ImportKnowsAConsultationByItsWholeKey) {
  Add("2026.03.01", "10:00", U("김철수"), U("원래"));
  // The cases build on each other and must keep their order. A row without date and time gives E,
  // and a known key gives D under skip and init. "김" and "김철" are only beginnings of "김철수", so
  // each becomes a record of its own, raising the count to 2 and then 3. Over on the full key also
  // answers N but replaces the record, so the count stays at 3.
  const struct {
    const char* what;
    const char* mode;
    QStringList cells;
    const char* answer;
    int records;
  } cases[] = {
      {"blank", "skip", Row("", "", "김"), "E", 1},
      {"same key, skip", "skip", Row("2026.03.01", "10:00", "김철수"), "D", 1},
      {"same key, init", "init", Row("2026.03.01", "10:00", "김철수"), "D", 1},
      {"prefix consultant, skip", "skip", Row("2026.03.01", "10:00", "김"), "N", 2},
      {"prefix consultant, over", "over", Row("2026.03.01", "10:00", "김철", "새것"), "N", 3},
      {"same key, over", "over", Row("2026.03.01", "\"10:00", "김철수", "바뀜\n둘째"), "N", 3},
  };
  for (const auto& c : cases) {
    QString reason;
    EXPECT_EQ(xSLFrontImportRow(table, QLatin1String(c.mode), c.cells, &reason), QLatin1String(c.answer))
        << c.what << " " << reason.toStdString();
    table.setOrder(0);
    EXPECT_EQ(table.countVisible(), c.records) << c.what;
  }
  bool found = false;
  table.setOrder("SLFRONT01");
  // The key is date, time and consultant run together without separators.
  ASSERT_TRUE(table.seekExact(U("2026.03.0110:00김철수"), &found));
  ASSERT_TRUE(found);
  // A bare line feed in the cell is stored as carriage return and line feed.
  EXPECT_EQ(table.memo("SLFRONT88"), U("바뀜\r\n둘째"));
  // The number is set right-aligned in ten places, so "17" gets eight blanks before it.
  EXPECT_EQ(table.text("SLFRONT10"), QStringLiteral("        17"));
  EXPECT_EQ(table.text("SLFRONT05"), xPhoneFormat("025551234"));
  // The shorter name must find its own record, whose memo is still empty. A match by prefix could
  // stop at one of the longer names instead.
  ASSERT_TRUE(table.seekExact(U("2026.03.0110:00김"), &found));
  ASSERT_TRUE(found);
  EXPECT_EQ(table.memo("SLFRONT88"), QString());
}

TEST_F(SLFrontTable, ImportTakesATimeCellBeginningWithAQuote) {
  // The leading quote is dropped from the time, and the date is padded from 2026.3.7 to
  // 2026.03.07. The reason pointer may be null.
  EXPECT_EQ(xSLFrontImportRow(table, "skip", Row("2026.3.7", "\"09:30", "박"), nullptr), QStringLiteral("N"));
  table.setOrder(0);
  table.first();
  EXPECT_EQ(table.text("SLFRONT02"), QStringLiteral("09:30"));
  EXPECT_EQ(table.text("SLFRONT01"), QStringLiteral("2026.03.07"));
}

}  // namespace
