// A company's employees and the persons they are registered as: numbers,
// search texts, the update of a person already on file, "안함" and the
// refused numbers.
#include <gtest/gtest.h>

#include <QHash>

#include "../../../library/support/TempDataFolder.h"
#include "companies/side/logic/CorpMembers.h"
#include "library/data/Openers.h"

namespace {

using namespace CorpMembers;

// The values are given by position, so their order matters. The tests below find the third in
// SLM21 and the last two in SLM27 and SLM28, while the two address parts end up in the address
// search text.
const Company kCompany{QStringLiteral("         7"), QStringLiteral("대한상사"), QStringLiteral("135-080"),
                       QStringLiteral("서울 강남구 역삼동"), QStringLiteral("12-3"), QStringLiteral("02-555-0198"),
                       QStringLiteral("02-555-0199")};

class CorpMembersTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works on a book that did
  // not open.
  void SetUp() override { ASSERT_TRUE(book_.Open(folder_.data(), kCompany.number).ok); }
  void TearDown() override { book_.Close(); }

  // The live persons as "number|name|workplace|department|position|SLM21|SLM27|SLM28|SLM39".
  QStringList Persons() {
    Dataset slm;
    EXPECT_TRUE(OpenSLMTable(folder_.data(), slm, false, false).ok);
    // Numbers are right-aligned, so the text order of this index is also the numeric one: 5 comes
    // before 41.
    slm.setOrder(QStringLiteral("SLM05"));
    QStringList rows;
    for (slm.first(); !slm.eof(); slm.next()) {
      QStringList row;
      for (const char* f : {"SLM05", "SLM01", "SLM24", "SLM25", "SLM26", "SLM21", "SLM27", "SLM28", "SLM39"})
        row << slm.text(QLatin1String(f)).trimmed();
      rows << row.join(QLatin1Char('|'));
    }
    return rows;
  }
  QString PersonField(const QString& number, const char* field) {
    Dataset slm;
    EXPECT_TRUE(OpenSLMTable(folder_.data(), slm, false, false).ok);
    slm.setOrder(QStringLiteral("SLM05"));
    bool found = false;
    slm.seekExact(number, &found);
    return found ? slm.text(QLatin1String(field)) : QStringLiteral("<none>");
  }
  // Saves as a new employee: the true after the texts asks for a new record, while false changes
  // the employee the book currently stands on.
  Outcome Add(const QString& number, const QString& name, const QString& choice = kRegistered) {
    return book_.SaveEmployee({number, QStringLiteral("영업부"), QStringLiteral("과장"), name, choice}, true, kCompany,
                              QStringLiteral("2026.03.05"));
  }

  TempDataFolder folder_;
  Book book_;
};

TEST_F(CorpMembersTest, TheFirstPersonNumberIsOneAndLaterOnesFollowTheLast) {
  QString last;
  EXPECT_EQ(book_.ProposeNumber(&last), "         1");
  EXPECT_EQ(last, "         0");
  ASSERT_TRUE(Add(book_.ProposeNumber(), "홍길동").ok);
  ASSERT_TRUE(Add(QStringLiteral("41"), "김철수").ok);  // typed, right-aligned on save
  // The proposal follows the highest number, 41 + 1 = 42, and does not fill the gap from 2 to 40.
  EXPECT_EQ(book_.ProposeNumber(&last), "        42");
  EXPECT_EQ(last, "        41");
  EXPECT_EQ(Persons().join("/").toStdString(),
            "1|홍길동|대한상사|영업부|과장|135-080|02-555-0198|02-555-0199|1/"
            "41|김철수|대한상사|영업부|과장|135-080|02-555-0198|02-555-0199|1");
  EXPECT_EQ(book_.Count(), 2);
}

TEST_F(CorpMembersTest, PersonSearchTextsOnATableOfCases) {
  struct Case {
    QHash<QString, QString> fields;
    QString search;
    QString address;
  } cases[] = {
      {{{"SLM07", "2024.05.01"}, {"SLM01", "홍 길동"}, {"SLM24", "대한상사"}, {"SLM27", "02-555-0198"}},
       "2024.05.01홍길동대한상사025550198,,,,,,,",
       ""},
      {{}, ",,,,,,,", ""},
      {{{"SLM12", "010-1234-5678"}, {"SLM35", "031 - 1"}, {"SLM22", "서울 강남구"}, {"SLM33", " 101호 "}},
       ",,,,01012345678,,,0311",
       "서울강남구101호"},
  };
  for (const Case& c : cases) {
    // PersonSearchText and PersonAddressText read their fields through this function, so they can
    // be checked without a table. A field missing from the hash comes back as an empty string.
    auto f = [&c](const QString& name) { return c.fields.value(name); };
    // The first part joins date, name, workplace and phone without commas; seven more parts
    // follow, and an empty one still leaves its comma. Blanks and dashes go, so "031 - 1" becomes
    // 0311, but the dots of the date stay.
    EXPECT_EQ(PersonSearchText(f), c.search);
    EXPECT_EQ(PersonAddressText(f), c.address);
  }
}

TEST_F(CorpMembersTest, ANumberOnlyAPersonHoldsUpdatesThatPerson) {
  // A person on file (entered elsewhere) under number 5.
  {
    // The person is written straight to the table without an employee, so the number is taken
    // among persons but free among employees.
    Dataset slm;
    ASSERT_TRUE(OpenSLMTable(folder_.data(), slm, true, false).ok);
    ASSERT_TRUE(slm.appendBlank().ok);
    for (auto [f, v] : {std::pair{"SLM05", "         5"}, {"SLM01", "옛이름"}, {"SLM07", "2020.01.02"},
                        {"SLM12", "010-9999-0000"}})
      ASSERT_TRUE(slm.setText(QLatin1String(f), QString::fromUtf8(v)).ok);
    ASSERT_TRUE(slm.commit().ok);
  }
  // "5" is padded before the search and so meets the person on file. As no employee holds it, the
  // save updates that person and does not refuse the number or add a second one.
  ASSERT_TRUE(Add(QStringLiteral("5"), "새이름").ok);
  EXPECT_EQ(Persons(), QStringList({"5|새이름|대한상사|영업부|과장|135-080|02-555-0198|02-555-0199|1"}));
  // The entry date and the mobile stay; the search text is built from what
  // the record holds after the update.
  EXPECT_EQ(PersonField("         5", "SLM07"), "2020.01.02");
  // The old date and mobile stand beside the new name and the company's phones. The mobile is the
  // fifth part and SLM28 the seventh; the last is empty.
  EXPECT_EQ(PersonField("         5", "SLM65").trimmed(), "2020.01.02새이름대한상사025550198,,,,01099990000,,025550199,");
  // The address text drops blanks but keeps the dash of "12-3", unlike the phone numbers above.
  EXPECT_EQ(PersonField("         5", "SLM66").trimmed(), "서울강남구역삼동12-3");
}

TEST_F(CorpMembersTest, AnotherEmployeesNumberAndAnEmptyNumberAreRefused) {
  ASSERT_TRUE(Add(QStringLiteral("3"), "홍길동").ok);
  const Outcome taken = Add(QStringLiteral("3"), "김철수");
  EXPECT_FALSE(taken.ok);
  // The outcome names the field at fault as well as the message, so the caller can tell which
  // entry is meant.
  EXPECT_EQ(taken.field, "SLCMEM01");
  EXPECT_EQ(taken.message, "관리번호는\r중복되어서는 안됩니다.!");
  // An empty number is refused only because the choice is kRegistered; the next test saves one
  // with kNotRegistered.
  const Outcome empty = Add(QString(), "김철수");
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.message, "관리번호는 공백이서는 안됩니다");
  // Changing the employee who holds the number keeps it.
  book_.employees().first();
  // The duplicate check must leave out the employee being changed, or no one could be saved again
  // under the same number.
  EXPECT_TRUE(book_.SaveEmployee({QStringLiteral("         3"), "총무부", "부장", "홍길동", kRegistered}, false, kCompany,
                                 QStringLiteral("2026.03.05"))
                  .ok);
  EXPECT_EQ(book_.Count(), 1);
  EXPECT_EQ(Persons(), QStringList({"3|홍길동|대한상사|총무부|부장|135-080|02-555-0198|02-555-0199|1"}));
}

TEST_F(CorpMembersTest, NotRegisteredStoresNoPersonAndRemovesTheOneTheEmployeeWas) {
  ASSERT_TRUE(Add(QString(), "이영희", kNotRegistered).ok);
  EXPECT_TRUE(Persons().isEmpty());
  EXPECT_EQ(book_.Current().number.trimmed(), "");
  EXPECT_EQ(book_.Current().choice, kNotRegistered);

  ASSERT_TRUE(Add(QStringLiteral("8"), "박민수").ok);
  ASSERT_EQ(Persons().size(), 1);
  // The window clears the number when "안함" is chosen; the person goes all the same.
  ASSERT_EQ(book_.Current().name, "박민수");
  // The number passed in is already empty, so the person to remove has to be found by the number
  // still stored in the employee's record.
  EXPECT_TRUE(book_.SaveEmployee({QString(), "영업부", "과장", "박민수", kNotRegistered}, false, kCompany,
                                 QStringLiteral("2026.03.05"))
                  .ok);
  EXPECT_TRUE(Persons().isEmpty());
  EXPECT_EQ(book_.Current().number.trimmed(), "");
}

TEST_F(CorpMembersTest, DeletingAnEmployeeKeepsThePersonAndOtherCompaniesEmployeesStayApart) {
  ASSERT_TRUE(Add(QStringLiteral("2"), "홍길동").ok);
  Book other;
  ASSERT_TRUE(other.Open(folder_.data(), QStringLiteral("         9")).ok);
  // A book shows only the employees of the number it was opened with, though both books work in
  // the same folder.
  EXPECT_EQ(other.Count(), 0);
  ASSERT_TRUE(book_.DeleteEmployee().ok);
  EXPECT_EQ(book_.Count(), 0);
  // Deleting an employee leaves the person on file, whereas a change to kNotRegistered removes it.
  EXPECT_EQ(Persons().size(), 1);
  // With no employee left the call returns a failed outcome with a message, and the caller need
  // not check the count first.
  const Outcome none = book_.DeleteEmployee();
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.message, "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
}

TEST_F(CorpMembersTest, ATextTheTableCannotHoldIsNamedAndNothingIsSaved) {
  const Outcome wide = Add(QStringLiteral("4"), "아주아주긴이름입니다");
  EXPECT_FALSE(wide.ok);
  EXPECT_EQ(wide.field, "SLCMEM04");
  // The emoji is short enough but cannot be stored in the table, so characters are checked as well
  // as widths.
  const Outcome odd = book_.SaveEmployee({QStringLiteral("4"), QString::fromUtf8("😀"), "", "홍", kRegistered}, true,
                                         kCompany, QStringLiteral("2026.03.05"));
  EXPECT_FALSE(odd.ok);
  EXPECT_EQ(odd.field, "SLCMEM02");
  // Neither table was touched: both checks come before the first write, so no person is left
  // without an employee.
  EXPECT_TRUE(Persons().isEmpty());
  EXPECT_EQ(book_.Count(), 0);
}

}  // namespace
