// The register's birthday recalculation and range delete.
#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "../../support/NumberSidesFixture.h"
#include "companies/data/CompanySides.h"
#include "customers/data/CustomerSides.h"
#include "customers/data/CustomerTables.h"
#include "customers/logic/RegisterMaintenance.h"
#include "library/data/Openers.h"

namespace {

using CustomerFixture::Number;

class RegisterMaintenanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenCustomerTable(data(), anm_, true, false).ok);
    ASSERT_TRUE(OpenSLEVENTTable(data(), events_, true, false).ok);
  }
  QString data() const { return folder_.data(); }
  quint32 Add(int number, const QString& birth = QString(), const QString& calendar = QString()) {
    CustomerFixture::Person p;
    p.number = number;
    p.name = QStringLiteral("고객%1").arg(number);
    p.birth = birth;
    const quint32 recno = CustomerFixture::AddCustomer(anm_, p);
    EXPECT_TRUE(anm_.lockRecord().ok);
    EXPECT_TRUE(anm_.setText("ANM02", calendar).ok);
    EXPECT_TRUE(anm_.setText("ANM09", "1999.09.09").ok);  // an old value
    EXPECT_TRUE(anm_.setInteger("ANM10", 77).ok);
    EXPECT_TRUE(anm_.unlockRecord().ok);
    EXPECT_TRUE(anm_.commit().ok);
    return recno;
  }
  void Side(TableOpener opener, const char* field, const QString& key) {
    Dataset ds;
    ASSERT_TRUE(opener(data(), ds, true, false).ok);
    ASSERT_TRUE(ds.appendBlank().ok);
    ASSERT_TRUE(ds.setText(QLatin1String(field), key).ok);
    ASSERT_TRUE(ds.unlockRecord().ok);
    ASSERT_TRUE(ds.commit().ok);
  }
  static QStringList Keys(TableOpener opener, const QString& folder, const char* field) {
    Dataset ds;
    EXPECT_TRUE(opener(folder, ds, false, false).ok);
    ds.setOrder(0);
    QStringList keys;
    for (ds.first(); !ds.eof(); ds.next()) keys << ds.text(QLatin1String(field)).trimmed();
    return keys;
  }
  QStringList Events() {
    Dataset look;
    EXPECT_TRUE(look.openSameTable(events_).ok);
    QStringList all;
    for (look.first(); !look.eof(); look.next())
      all << QStringLiteral("%1 %2 %3").arg(look.text("SLEVENT03"), look.text("SLEVENT04"), look.text("SLEVENT05"));
    return all;
  }

  TempDataFolder folder_;
  Dataset anm_, events_;
};

TEST_F(RegisterMaintenanceTest, BirthdaysAndAgesOfTheYearFromEachBirthDate) {
  struct Case {
    const char* label;
    const char* birth;
    const char* calendar;
    int year;
    const char* birthday;
    int age;
  };
  const Case cases[] = {
      {"solar", "1980.05.17", "양", 2024, "2024.05.17", 45},
      {"no calendar counts as solar", "2000.12.31", "", 2024, "2024.12.31", 25},
      {"29 February copied unchecked", "1988.02.29", "양", 2023, "2023.02.29", 36},
      {"lunar New Year's Day", "1990.01.01", "음", 2024, "2024.02.10", 35},
      {"lunar outside the conversion table", "1990.01.01", "음", 2070, "0000.00.00", 81},
      {"the first of 1900 is no birth date", "1900.01.01", "양", 2024, "", 0},
      {"blank", "", "", 2024, "", 0},
      {"empty date edit", "    .  .  ", "", 2024, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(anm_.isOpen());
    const quint32 recno = Add(1, QString::fromUtf8(c.birth), QString::fromUtf8(c.calendar));
    ASSERT_TRUE(RegisterMaintenance::RecalcBirthdays(anm_, c.year).ok);
    ASSERT_TRUE(anm_.go(recno).ok);
    EXPECT_EQ(anm_.text("ANM09"), QString::fromUtf8(c.birthday));
    EXPECT_EQ(anm_.integer("ANM10"), c.age);
    ASSERT_TRUE(anm_.deleteRecord().ok);
  }
}

TEST_F(RegisterMaintenanceTest, BirthdayWalkCoversEveryCustomerWhateverTheFilterAndReportsProgress) {
  for (int n = 1; n <= 5; ++n) Add(n, "1970.03.03", "양");
  ASSERT_TRUE(anm_.setQuery(R"(SLM05 = "         1")").ok);
  QList<qint64> positions;
  ASSERT_TRUE(RegisterMaintenance::RecalcBirthdays(anm_, 2024, [&](qint64 at, qint64 count) {
                positions << at;
                EXPECT_EQ(count, 5);
              }).ok);
  EXPECT_EQ(positions, QList<qint64>({1, 2, 3, 4, 5}));
  Dataset look;
  ASSERT_TRUE(look.openSameTable(anm_).ok);
  for (look.first(); !look.eof(); look.next()) EXPECT_EQ(look.text("ANM09"), "2024.03.03");
  EXPECT_EQ(RegisterMaintenance::BirthdayQuestion(2024),
            "올해(2024)를 기준으로 생년월일을 다시 계산합니다.\r"
            "음력생일의 경우 매년 양력일자가 달라지므로 이 작업을 년초에 반드시 한번 하셔야 합니다\r\r"
            "작업을 진행하겠습니까 ?");
}

// The shop asked for the customers of the range to go with everything
// about them: whatever a register keeps under their numbers goes too (the
// shop's calls, receipts and consultations only lose their reference), also
// what lay under a number of the range no customer held; the numbers
// outside the range and a company's data under the same number stay.
TEST_F(RegisterMaintenanceTest, RangeDeleteTakesEverythingUnderTheNumbersOfTheRange) {
  const NumberOwner& customers = Customers::Registers();
  for (int n : {1, 2, 3, 10, 20}) {
    Add(n);
    numbersides::Plant(customers, data(), Number(n), QStringLiteral("고객%1의 것").arg(n));
  }
  numbersides::Plant(customers, data(), Number(5), QStringLiteral("남은 것"));  // no customer 5
  numbersides::Plant(Companies::Registers(), data(), Number(3), QStringLiteral("업체의 것"));
  const QStringList everything = numbersides::Lies(customers, data(), Number(1));
  ASSERT_EQ(everything.size(), numbersides::Things(customers));
  ASSERT_TRUE(anm_.setOrder("SLM01").ok);
  qint64 deleted = 0;
  ASSERT_TRUE(RegisterMaintenance::DeleteRange(data(), anm_, events_, " 2", "10", &deleted).ok);
  EXPECT_EQ(deleted, 3);
  EXPECT_EQ(anm_.orderName(), "SLM01");
  EXPECT_EQ(Keys(&OpenCustomerTable, data(), "SLM05"), QStringList({"1", "20"}));
  for (int n : {2, 3, 5, 10}) EXPECT_EQ(numbersides::Lies(customers, data(), Number(n)), QStringList()) << n;
  for (int n : {1, 20}) EXPECT_EQ(numbersides::Lies(customers, data(), Number(n)), everything) << n;
  EXPECT_EQ(numbersides::Lies(Companies::Registers(), data(), Number(3)).size(),
            numbersides::Things(Companies::Registers()));
  // The shop's calls stay, without the reference.
  EXPECT_EQ(Keys(&OpenSLCIDTTable, data(), "CIDSERI").count(QString()), 4);
  EXPECT_EQ(Events(), QStringList({"ANM 시작  2", "ANM 종료 10"}));
}

TEST_F(RegisterMaintenanceTest, RangeDeleteOfOneCustomerAndOfAReversedRange) {
  for (int n : {4, 5, 6}) {
    Add(n);
    Side(&OpenVisitTable, "ANS01", Number(n));
  }
  ASSERT_TRUE(RegisterMaintenance::DeleteRange(data(), anm_, events_, "6", "4").ok);
  EXPECT_EQ(Keys(&OpenCustomerTable, data(), "SLM05"), QStringList({"4", "5", "6"}));
  ASSERT_TRUE(RegisterMaintenance::DeleteRange(data(), anm_, events_, "5", "5").ok);
  EXPECT_EQ(Keys(&OpenCustomerTable, data(), "SLM05"), QStringList({"4", "6"}));
  EXPECT_EQ(Keys(&OpenVisitTable, data(), "ANS01"), QStringList({"4", "6"}));
  EXPECT_EQ(Events(), QStringList({"ANM 시작 6", "ANM 종료 4", "ANM 시작 5", "ANM 종료 5"}));
}

}  // namespace
