// The condition filter: the condition built for each criterion and for
// combinations, its memory in ANSCOPE.INI, and the customers it selects.
#include <gtest/gtest.h>

#include <QSet>

#include "../support/CustomerFixture.h"
#include "customers/logic/GuestScope.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"

namespace {

using namespace GuestScope;
using CustomerFixture::Number;

// Builds criteria as a user would type them and follows them through Stored, which tidies the
// values, and Filter, which turns them into a condition. The first tests compare that condition as
// text, the file tests send the criteria through the settings file, and the last fixture runs the
// condition on a real table. None is the starting point with nothing ticked, and With adds one
// ticked criterion to it. Filter expects values that have been through Stored, and the year is
// passed in so that birthdays do not depend on the clock.
Criteria None() {
  Criteria c;
  for (int i = 0; i < kCount; ++i) c.from[i] = c.to[i] = QStringLiteral("_");
  return c;
}

// Takes the criteria to extend as its last argument, so calls can be nested to tick several. A
// missing `to` replaces the underscore with an empty text.
Criteria With(Criterion k, const QString& from, const QString& to = QString(), Criteria c = None()) {
  c.ticked[k] = true;
  c.from[k] = from;
  c.to[k] = to;
  return c;
}

struct FilterCase {
  const char* label;
  Criteria typed;
  const char* expected;
};

TEST(GuestScopeFilter, BuildsTheClauseOfEachCriterionAndTheirCombinations) {
  const Criteria worked = With(kVisitCount, "3", "0", With(kName, " 김 ", {}, With(kNumber, "1", "100")));
  // Numbers are compared as text, so they are padded to ten characters; unpadded, "9" would sort
  // after "10". An upper limit of 0 or blank on a count or amount drops the upper clause. A text
  // with a double quote is put in single quotes, and one with both kinds is joined from pieces:
  // 1"2'3 becomes "1", '"2' and "'3".
  const FilterCase cases[] = {
      {"nothing ticked", None(), ".T."},
      {"number range right-aligned", With(kNumber, "  9", "10"), R"( ( SLM05 >= "         9" ) .and. ( SLM05 <= "        10"))"},
      {"registration dates", With(kRegDate, "2024.01.01", "2024.12.31"),
       R"( ( SLM07 >= "2024.01.01" ) .and. ( SLM07 <= "2024.12.31"))"},
      {"part of the name, trimmed", With(kName, "  민수 "), R"( ( "민수" $ SLM01 ))"},
      {"last visit", With(kLastVisit, "2023.05.01", "2023.05.31"),
       R"( ( ANM08 >= "2023.05.01" ) .and. ( ANM08 <= "2023.05.31"))"},
      {"sex quoted on the left", With(kSex, "여"), R"( ( "여" = SLM03 ))"},
      {"class", With(kClass, "VIP"), R"( ( SLM04 = "VIP" ))"},
      {"post codes", With(kZip, "100-000", "199-999"), R"( ( SLM31 >= "100-000" ) .and. ( SLM31 <= "199-999"))"},
      {"part of the address", With(kAddress, "강남구"), R"( ( "강남구" $ SLM32 ))"},
      {"visit count with an upper limit", With(kVisitCount, "2", "5"), " ( ANM05 >= 2 ) .and. ( ANM05 <= 5)"},
      {"visit count without an upper limit", With(kVisitCount, "0", "0"), " ( ANM05 >= 0 )"},
      {"sales typed with separators", With(kSales, "1,000,000", ""), " ( ANM06 >= 1000000 )"},
      {"birthdays of this year", With(kBirthday, "01.01", "12.31"),
       R"( ( ANM09 >= "2024.01.01" ) .and. ( ANM09 <= "2024.12.31"))"},
      {"age", With(kAge, "20", "39"), " ( ANM10 >= 20 ) .and. ( ANM10 <= 39)"},
      {"the worked example", worked,
       R"( ( SLM05 >= "         1" ) .and. ( SLM05 <= "       100") .and. ( "김" $ SLM01 ) .and. ( ANM05 >= 3 ))"},
      {"an empty name matches everyone", With(kName, ""), R"( ( "" $ SLM01 ))"},
      {"a typed double quote stays inside the literal", With(kName, "A\"B"), R"( ( 'A"B' $ SLM01 ))"},
      {"both kinds of quotes", With(kAddress, "1\"2'3"), R"( ( ("1"+'"2'+"'3") $ SLM32 ))"},
  };
  for (const FilterCase& c : cases)
    EXPECT_EQ(Filter(Stored(c.typed), 2024), QString::fromUtf8(c.expected)) << c.label;
}

TEST(GuestScopeFilter, StoredValuesFollowTheirEditRules) {
  // The criteria stay unticked: values are tidied whether or not they are in use.
  Criteria typed = None();
  typed.from[kNumber] = " 12 ";
  typed.to[kNumber] = "3456";
  typed.from[kName] = "  홍길동  ";
  typed.from[kVisitCount] = " 1,234";
  // A blank upper limit is stored as "0", which Filter then reads as no limit.
  typed.to[kVisitCount] = "   ";
  // The sign survives, so a negative age is not turned into 5 or 0.
  typed.from[kAge] = "-5";
  typed.from[kBirthday] = "03.01";
  const Criteria s = Stored(typed);
  EXPECT_EQ(s.from[kNumber], "        12");
  EXPECT_EQ(s.to[kNumber], "      3456");
  EXPECT_EQ(s.from[kName], "홍길동");
  EXPECT_EQ(s.from[kVisitCount], "1234");
  EXPECT_EQ(s.to[kVisitCount], "0");
  EXPECT_EQ(s.from[kAge], "-5");
  EXPECT_EQ(s.from[kBirthday], "03.01");  // the year is added only in the condition
}

// Load and Save take no path, and this folder is the whole set-up. gtest builds a new fixture for
// each test, so the first-use test does not meet the settings saved by the other.
class GuestScopeFileTest : public ::testing::Test {
 protected:
  TempDataFolder folder_;
};

TEST_F(GuestScopeFileTest, FirstUseHasNothingTickedAndEveryValueUnderscore) {
  const Criteria c = Load();
  for (int i = 0; i < kCount; ++i) {
    EXPECT_FALSE(c.ticked[i]) << i;
    // The number is left out here because its underscore comes back padded to ten characters, as
    // checked after the loop.
    if (i != kNumber) EXPECT_EQ(c.from[i], "_") << i;
  }
  EXPECT_EQ(c.from[kNumber], "         _");  // numbers come back right-aligned
}

TEST_F(GuestScopeFileTest, SavesThirtyTwoKeysInOrderAndReadsThemBack) {
  Criteria typed = With(kName, "김", {}, With(kNumber, "7", "70"));
  // Birthday gets values but no tick; they must be saved all the same, so that a criterion
  // switched off keeps what was typed.
  typed.from[kBirthday] = "12.01";
  typed.to[kBirthday] = "12.31";
  ASSERT_TRUE(Save(Stored(typed)));
  const IniFile ini(SettingsFile());
  const QStringList keys = ini.keys(QStringLiteral("ANGuestScope"));
  // Eight ranges with a tick, a from and a to, and four single values with a tick and a from: 8 *
  // 3 + 4 * 2 = 32. It is an ASSERT because the slice from index 29 below relies on this count.
  ASSERT_EQ(keys.size(), 32);
  EXPECT_EQ(keys.mid(0, 6), QStringList({"CSLM05", "FSLM05", "TSLM05", "CSLM07", "FSLM07", "TSLM07"}));
  EXPECT_EQ(keys.mid(29), QStringList({"CANM10", "FANM10", "TANM10"}));
  EXPECT_EQ(ini.readString("ANGuestScope", "CSLM01"), "Y");
  EXPECT_EQ(ini.readString("ANGuestScope", "CSLM07"), "N");
  EXPECT_EQ(ini.readString("ANGuestScope", "FANM09"), "12.01");  // the bare month and day

  const Criteria back = Load();
  EXPECT_TRUE(back.ticked[kNumber]);
  EXPECT_TRUE(back.ticked[kName]);
  EXPECT_FALSE(back.ticked[kSex]);
  EXPECT_EQ(back.from[kNumber], "         7");
  EXPECT_EQ(back.to[kNumber], "        70");
  EXPECT_EQ(back.from[kName], "김");
}

// The customers a condition selects.
class GuestScopeSelectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    // The four differ where the conditions have edges: numbers of one, two and three digits, zero
    // visits, a blank birthday and a name containing a double quote.
    Add(9, "김민수", "남", 3, "2024.03.05", "서울 강남구 역삼동");
    Add(10, "이영희", "여", 0, "", "부산 해운대구");
    Add(100, "김영자", "여", 7, "2024.12.24", "서울 종로구");
    Add(101, "박\"철수", "남", 1, "2024.07.01", "대구 중구");
  }
  void Add(int number, const QString& name, const QString& sex, qint64 visits, const QString& birthday,
           const QString& address) {
    CustomerFixture::Person p;
    p.number = number;
    p.name = name;
    p.address1 = address;
    CustomerFixture::AddCustomer(anm_, p);
    // AddCustomer takes just the Person fields, so the others are written afterwards. This relies
    // on the dataset still standing on the new record, which must be locked before it is changed.
    ASSERT_TRUE(anm_.lockRecord().ok);
    ASSERT_TRUE(anm_.setText("SLM03", sex).ok);
    ASSERT_TRUE(anm_.setInteger("ANM05", visits).ok);
    ASSERT_TRUE(anm_.setText("ANM09", birthday).ok);
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
  }
  QSet<int> Selected(const Criteria& typed) {
    const QString filter = Filter(Stored(typed), 2024);
    // Lets the table evaluate the condition, which catches a clause that looks right as text but
    // cannot be run; the message then shows the filter.
    const DbResult r = anm_.setQuery(filter);
    EXPECT_TRUE(r.ok) << filter.toStdString() << " " << r.message.toStdString();
    QSet<int> numbers;
    for (anm_.first(); !anm_.eof(); anm_.next()) numbers.insert(anm_.text("SLM05").trimmed().toInt());
    // Removes the condition so that the next case starts from all customers again.
    anm_.clearQuery();
    return numbers;
  }
  TempDataFolder folder_;
  Dataset anm_;
};

TEST_F(GuestScopeSelectTest, SelectsTheCustomersMeetingEveryTickedCondition) {
  struct Case {
    const char* label;
    Criteria typed;
    QSet<int> expected;
  };
  // Each expected set can be traced from SetUp. "9" to "10" leaves out 100 because the padded
  // texts sort like numbers. Visits from 2 to 5 fit the 3 of customer 9 but not 0, 7 or 1. The
  // blank birthday of 10 sorts before "2024.01.01". In the last case the address gives 9 and 100,
  // the sex gives 10 and 100, and both together leave 100.
  const Case cases[] = {
      {"nothing ticked takes everyone", None(), {9, 10, 100, 101}},
      {"\"9\" lies below \"10\"", With(kNumber, "9", "10"), {9, 10}},
      {"part of the name", With(kName, "김"), {9, 100}},
      {"a name with a quote", With(kName, "박\"철"), {101}},
      {"sex", With(kSex, "여"), {10, 100}},
      {"0 to 0 visits has no upper limit", With(kVisitCount, "0", "0"), {9, 10, 100, 101}},
      {"visits from 2 to 5", With(kVisitCount, "2", "5"), {9}},
      {"blank birthdays stay out", With(kBirthday, "01.01", "12.31"), {9, 100, 101}},
      {"combined", With(kAddress, "서울", {}, With(kSex, "여")), {100}},
  };
  for (const Case& c : cases) EXPECT_EQ(Selected(c.typed), c.expected) << c.label;
}

}  // namespace
