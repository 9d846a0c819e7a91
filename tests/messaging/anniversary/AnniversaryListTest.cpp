// The anniversary list's logic: this year's dates of every row, the range
// filter, and the quick search.
#include "AnniversaryFixture.h"
#include "library/dates/Dates.h"

namespace {

using AnniversaryListTest = AnniversaryTable;

// Owners 1 and 2 exist; any other number is not found.
void ReadOwner(Dataset&, const QString& number, aDMRecord& r) {
  // The number is trimmed before comparing, so one padded with blanks finds its owner just like
  // the bare one.
  if (number.trimmed() == QLatin1String("1") || number.trimmed() == QLatin1String("2")) {
    r.name = U8("홍길동") + number.trimmed();
    r.sex = U8("남");
    r.mobile = QStringLiteral("010-1234-000") + number.trimmed();
    r.kind = U8("VIP");
    r.homeZip = QStringLiteral("123-456");
    r.homeAddress1 = U8("서울 종로구");
    r.mailFlag = QStringLiteral("2");
    r.smsFlag = QStringLiteral("1");
  } else {
    // Owner "7" of the recompute test ends here. The row keeps its dates and age, but must get an
    // empty name and "0" in both flags.
    r = aDMRecord::NotFound();
  }
}

// Each case becomes one record, the recompute runs once for 2024, and the written fields are read
// back by record number. Ages count the first year as one: 2024 - 1990 + 1 = 35, and a first year
// still to come goes negative, 2024 - 2051 + 1 = -26.
TEST_F(AnniversaryListTest, TheRecomputeFillsThisYearsDatesAgesAndOwners) {
  struct Case {
    AnniversaryRow row;
    const char* solar;
    const char* lunar;
    // Three characters, filled with blanks on the left, so an age of 1 is expected as "  1".
    const char* age;
  } cases[] = {
      {{"1", "1990.09.17", "양"}, "2024.09.17", "2024.08.15", " 35"},  // yearly solar (추석 of 2024)
      {{"2", "1980.12.20", "음"}, "2024.01.30", "2023.12.20", " 45"},  // 2024's 12.20 falls in 2025
      {{"2", "2000.01.01", "  "}, "2024.02.10", "2024.01.01", " 25"},  // unknown mark: lunar
      {{"1", "2024.05.05", "양", "개업", "N"}, "2024.05.05", "2024.03.27", "  1"},  // one-time solar
      {{"1", "2023.02.15", "음", "결혼", "N"}, "2023.03.06", "2023.02.15", "  2"},  // one-time lunar, leap year
      {{"7", "2051.01.01", "음", "제사", "N"}, "0000.00.00", "2051.01.01", "-26"},  // no conversion: kept as returned
  };
  // Rows are added in the order of the cases, so case i is record i + 1 in the checks below.
  for (const Case& c : cases) Add(c.row);
  // This one becomes record 7. The count given to the progress callback stays at 6, and its SLDM05
  // stays blank.
  Add({"", "1999.01.01", "양"});  // no owner: outside the list
  Dataset master;
  QList<qint64> seen;
  ASSERT_TRUE(AnniversaryList::Recompute(slms_, master, &ReadOwner, 2024, [&](qint64 n, qint64 count) {
                seen << n << count;
              }).ok);
  // Each call appends two numbers, so the first call sits at 0 and 1, and the sixth at 10 and 11,
  // after five pairs.
  EXPECT_EQ(seen.mid(0, 2), (QList<qint64>{1, 6}));
  EXPECT_EQ(seen.mid(10, 2), (QList<qint64>{6, 6}));
  for (quint32 i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].row.date);
    EXPECT_EQ(At(i + 1, "SLDM05"), cases[i].solar);
    EXPECT_EQ(At(i + 1, "SLDM06"), cases[i].lunar);
    EXPECT_EQ(At(i + 1, "SLDM04"), cases[i].age);
    // The owner's number is copied right-justified to ten characters, the form that the search by
    // number is tested with below.
    EXPECT_EQ(At(i + 1, "SLMS00"), QString(cases[i].row.number).rightJustified(10));
    EXPECT_EQ(At(i + 1, "SLDM13"), "M");
  }
  // Lunar rows: the solar day converts back to the lunar day of the row.
  for (quint32 recno : {2u, 3u}) {
    bool leap = false;
    QString converted;
    // Record 2 shows why the year must not be assumed equal: solar 2024.01.30 has to give lunar
    // 2023.12.20.
    EXPECT_EQ(xLunarConvert(At(recno, "SLDM05"), leap, QStringLiteral("N"), converted), At(recno, "SLDM06"));
  }
  // The owner's data, and a missing owner with empty texts and flags "0".
  EXPECT_EQ(At(1, "SLMS06").trimmed(), U8("홍길동1"));
  EXPECT_EQ(At(1, "SLDM11").trimmed(), "010-1234-0001");
  EXPECT_EQ(At(1, "SLDM32").trimmed(), U8("서울 종로구"));
  EXPECT_EQ(At(1, "SLDM39"), "2");
  EXPECT_EQ(At(6, "SLMS06").trimmed(), "");
  EXPECT_EQ(At(6, "SLDM39"), "0");
  EXPECT_EQ(At(6, "SLDM49"), "0");
  EXPECT_EQ(At(7, "SLDM05").trimmed(), "");  // untouched
  // The recompute leaves its query on the table, so six of the seven records are counted.
  EXPECT_EQ(slms_.queryCount(), 6);
}

// The base dates all lie in 1990, while the ranges are in 2024: the bounds apply to SLDM05, this
// year's date. Both ends belong to the range, as the rows on 2024.03.31 and 2024.04.01 show.
TEST_F(AnniversaryListTest, TheRangeFilterNarrowsByDatesDescriptionAndClass) {
  Add({"1", "1990.03.02", "양", "생일기념", "Y", {{"SLDM05", "2024.03.02"}, {"SLDM12", "VIP"}}});
  Add({"2", "1990.03.31", "양", "_", "Y", {{"SLDM05", "2024.03.31"}, {"SLDM12", "VIP"}}});
  Add({"3", "1990.04.01", "양", "_", "Y", {{"SLDM05", "2024.04.01"}, {"SLDM12", "VIP"}}});
  Add({"4", "1990.03.15", "양", "_", "Y", {{"SLDM05", "2024.03.15"}, {"SLDM12", "일반"}}});
  // The UTF-8 bytes belong to a temporary that lives until the end of this statement, so the
  // pointer may not be kept after Add returns.
  Add({"5", "1990.03.20", "양", U8("결혼\"기념").toUtf8().constData(), "Y", {{"SLDM05", "2024.03.20"}}});
  struct Case {
    AnniversaryList::Range range;
    QStringList numbers;
  } cases[] = {
      {AnniversaryList::DefaultRange(QDate(2024, 3, 9)), {"2", "4"}},  // "_" is a description like any other
      {{"2024.03.01", "2024.03.31", "", ""}, {"1", "2", "4", "5"}},
      {{"2024.03.01", "2024.03.31", "_", U8("VIP")}, {"2"}},
      {{"2024.03.01", "2024.03.31", U8("결혼\"기념"), ""}, {"5"}},  // a quote in a typed text
      {{"2024.04.01", "2024.04.31", "", ""}, {"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AnniversaryList::RangeFilter(c.range).toStdString());
    ASSERT_TRUE(slms_.setQuery(AnniversaryList::RangeFilter(c.range)).ok);
    QStringList numbers;
    // SLMS01 holds one character ahead of the number, which mid(1) skips before the blanks are
    // trimmed.
    for (slms_.first(); !slms_.eof(); slms_.next()) numbers << slms_.raw("SLMS01").mid(1).trimmed();
    // Only membership is compared, not the order of the table, so the numbers are sorted first.
    numbers.sort();
    EXPECT_EQ(numbers, c.numbers);
  }
  // The end of the month is written as day 31 even in February. As fixed-width text it still
  // stands after 2024.02.29, so no day is lost.
  EXPECT_EQ(AnniversaryList::DefaultRange(QDate(2024, 2, 9)).to, "2024.02.31");
  EXPECT_EQ(AnniversaryList::RangeTitle({"2024.03.01", "2024.03.31", " 생일 ", ""}), U8("2024.03.01~2024.03.31 / 생일"));
  // An empty answer means the range is accepted. The day is held to 31 whatever the month, which
  // the default range relies on.
  EXPECT_EQ(AnniversaryList::CheckRange({"2024.02.31", "2024.03.31", "", ""}), "");
  for (const char* wrong : {"2024.13.01", "2024.3.1", "", "2024.00.10", "2024.03.32"})
    EXPECT_NE(AnniversaryList::CheckRange({U8(wrong), "2024.03.31", "", ""}), "") << wrong;
}

// A single hit returns its record number for the caller to go to. Several hits return 0 and a
// message with their count, and no hit returns 0 with a message of its own.
TEST_F(AnniversaryListTest, SearchKindsChooseOneHitAndListSeveral) {
  Add({"7", "1990.03.02", "양", "생일기념", "Y", {{"SLMS00", "         7"}, {"SLMS06", "김철수"}, {"SLMS08", "단골"}}});
  Add({"17", "1990.03.02", "양", "생일기념", "Y",
       {{"SLMS00", "        17"}, {"SLMS06", "김영희"}, {"SLMS08", "김씨 소개"}, {"SLDM05", "2024.03.02"}}});
  Add({"27", "1990.03.02", "양", "생일기념", "Y",
       {{"SLMS00", "        27"}, {"SLMS06", "박김수"}, {"SLDM05", "2024.03.02"}}});
  Add({"37", "1990.03.02", "양", "생일기념", "Y",
       {{"SLMS00", "        37"}, {"SLMS06", "이민호"}, {"SLDM05", "2024.03.02"}}});
  using K = AnniversaryList::SearchKind;
  const QString none = U8("해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
  struct Case {
    K kind;
    const char* text;
    qint64 hits;
    quint32 recNo;
    QString message;
  } cases[] = {
      {K::kByNumber, "7", 1, 1, ""},
      {K::kByNumber, "3", 0, 0, none},  // no partial numbers
      {K::kByName, "영희", 1, 2, ""},
      {K::kByName, "김", 3, 0, U8("해당자료가 3개 존재합니다.")},
      {K::kByName, "최", 0, 0, none},
      {K::kByRemarks, "김", 1, 2, ""},  // remarks only, not names
      {K::kBySolarDate, "2024.03.02", 3, 0, U8("해당자료가 3개 존재합니다.")},
      {K::kBySolarDate, "2024.03", 0, 0, none},
      {K::kByName, "  ", 0, 0, U8("찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요")},
      {K::kByName, "\"", 0, 0, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // The lone quote among the cases must count as ordinary text: it finds nothing and gives the
    // usual message, just as an unknown name does.
    const AnniversaryList::SearchAnswer a = AnniversaryList::Search(slms_, c.kind, U8(c.text));
    EXPECT_EQ(a.hits, c.hits);
    EXPECT_EQ(a.recNo, c.recNo);
    EXPECT_EQ(a.message, c.message);
  }
}

}  // namespace
