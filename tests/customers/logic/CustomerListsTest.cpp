// The unpaid, good-customer and dormant lists on a fixed data folder.
#include <gtest/gtest.h>

#include <QSet>

#include "../support/CustomerFixture.h"
#include "customers/logic/CustomerLists.h"
#include "library/data/Openers.h"

namespace {

using CustomerFixture::Number;
namespace L = CustomerLists;

const QString kFrom = QStringLiteral("2024.01.01");
const QString kTo = QStringLiteral("2024.01.31");

class CustomerListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    ASSERT_TRUE(OpenVisitTable(xDataPath(), ans_, true, false).ok);
    // 1: two visits in January, 30,000 in all, 5,000 unpaid.
    Add(1, "2023.06.01", 5000);
    Visit(1, "2024.01.01", 10000);
    Visit(1, "2024.01.15", 20000);
    // 2: one visit on the period's last day, one after it.
    Add(2, "2023.06.01", 0);
    Visit(2, "2024.01.31", 100000);
    Visit(2, "2024.02.01", 7000);
    // 3: never came, registered before the period ends.
    Add(3, "2023.12.01", 0);
    // 4: never came, registered after the period.
    Add(4, "2024.02.15", 0);
    // 5: came the day before the period; 1,200 unpaid (stored with a fraction).
    Add(5, "2023.01.10", 1199.6);
    Visit(5, "2023.12.31", 50000);
    // 6: registered on the period's last day.
    Add(6, "2024.01.31", 0);
    // 7: deleted, with a balance.
    Add(7, "2023.01.01", 999);
    ASSERT_TRUE(anm_.deleteRecord().ok);
  }
  void Add(int number, const QString& registered, double unpaid) {
    CustomerFixture::Person p;
    p.number = number;
    p.name = QStringLiteral("고객%1").arg(number);
    p.regDate = registered;
    CustomerFixture::AddCustomer(anm_, p);
    ASSERT_TRUE(anm_.lockRecord().ok);
    ASSERT_TRUE(anm_.setNumber("ANM07", unpaid).ok);
    ASSERT_TRUE(anm_.setInteger("ANM14", 99).ok);  // left over from an earlier count
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
  }
  void Visit(int number, const QString& date, qint64 total) {
    CustomerFixture::AddVisit(ans_, Number(number), date, total, true, date + QString::number(number));
  }
  // The numbers of the customers the dataset shows now.
  QSet<int> Listed() {
    QSet<int> numbers;
    for (anm_.first(); !anm_.eof(); anm_.next()) numbers.insert(anm_.text("SLM05").trimmed().toInt());
    return numbers;
  }
  qint64 Field(int number, const char* field) {
    Dataset look;
    EXPECT_TRUE(look.openSameTable(anm_).ok);
    EXPECT_TRUE(look.setOrder("SLM05").ok);
    bool found = false;
    EXPECT_TRUE(look.seekExact(Number(number), &found).ok);
    EXPECT_TRUE(found);
    return look.integer(QLatin1String(field));
  }
  QSet<int> Filtered(const QString& filter) {
    qint64 hits = -1;
    const DbResult r = L::ApplyFilter(anm_, filter, &hits);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    const QSet<int> listed = Listed();
    EXPECT_EQ(hits, filter.isEmpty() ? 0 : listed.size());
    return listed;
  }

  TempDataFolder folder_;
  Dataset anm_;
  Dataset ans_;
};

TEST_F(CustomerListsTest, UnpaidListTakesPositiveBalancesAndAddsThemAsWholeNumbers) {
  qint64 hits = 0, total = 0;
  ASSERT_TRUE(L::ShowUnpaid(anm_, &hits, &total).ok);
  EXPECT_EQ(hits, 2);
  EXPECT_EQ(total, 5000 + 1200);
  EXPECT_EQ(anm_.text("SLM05").trimmed(), "5");  // left on the last record
  EXPECT_EQ(Listed(), QSet<int>({1, 5}));
  EXPECT_EQ(L::UnpaidLabel(total), "미수총액: 6,200");
  EXPECT_EQ(L::UnpaidLabel(1234567890), "미수총액: 1,234,567,890");
}

TEST_F(CustomerListsTest, GoodCustomersCountEachCustomersVisitsInThePeriod) {
  ASSERT_TRUE(anm_.setOrder("SLM01").ok);
  ASSERT_TRUE(L::CountPeriod(anm_, ans_, kFrom, kTo, true).ok);
  EXPECT_EQ(anm_.orderName(), "SLM01");  // the order comes back
  const struct {
    int number;
    qint64 visits, amount;
  } expected[] = {{1, 2, 30000}, {2, 1, 100000}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(Field(e.number, "ANM14"), e.visits) << e.number;
    EXPECT_EQ(Field(e.number, "ANM15"), e.amount) << e.number;
  }

  struct Case {
    const char* label;
    QString filter;
    QSet<int> listed;
  };
  const Case cases[] = {
      {"option 1: everyone", L::GoodFilter(1, 0, 0, 0, 0), {1, 2, 3, 4, 5, 6}},
      {"option 2 is strict on the amount", L::GoodFilter(2, 30000, 0, 0, 0), {2}},
      {"option 2 is strict on the count", L::GoodFilter(2, 29999, 1, 0, 0), {1}},
      {"option 2 with zeros: at least one visit", L::GoodFilter(2, 0, 0, 0, 0), {1, 2}},
      {"option 3 includes both ends", L::GoodFilter(3, 0, 0, 1, 2), {1, 2}},
      {"option 3 from 2 to 2", L::GoodFilter(3, 0, 0, 2, 2), {1}},
      {"option 3 from 0 to 0", L::GoodFilter(3, 0, 0, 0, 0), {3, 4, 5, 6}},
      {"option 1 after another option lists everyone again", L::GoodFilter(1, 0, 0, 0, 0), {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(Filtered(c.filter), c.listed) << c.label;
}

TEST_F(CustomerListsTest, DormantCustomersHadNoVisitAndWereRegisteredByThePeriodsEnd) {
  ASSERT_TRUE(L::CountPeriod(anm_, ans_, kFrom, kTo, false).ok);
  EXPECT_EQ(Filtered(L::DormantFilter(kTo)), QSet<int>({3, 5, 6}));
  // The dormant count leaves the amounts alone.
  EXPECT_EQ(Field(1, "ANM15"), 0);
  // A period typed the wrong way round counts no visit.
  ASSERT_TRUE(L::CountPeriod(anm_, ans_, kTo, kFrom, false).ok);
  EXPECT_EQ(Filtered(L::DormantFilter(kFrom)), QSet<int>({1, 2, 3, 5}));
}

// A count again: a cancelled visit no longer counts, and customers whose
// figures stay as stored are not written, so a customer another PC holds
// open does not stop the count.
TEST_F(CustomerListsTest, RecountLeavesUnchangedCustomersAloneAndSkipsCancelledVisits) {
  ASSERT_TRUE(L::CountPeriod(anm_, ans_, kFrom, kTo, true).ok);
  ASSERT_TRUE(ans_.setOrder("ANS01").ok);
  bool found = false;
  ASSERT_TRUE(ans_.seek(Number(1) + "2024.01.15", &found).ok);
  ASSERT_TRUE(found);
  ASSERT_TRUE(ans_.lockRecord().ok);
  ASSERT_TRUE(ans_.deleteRecord().ok);
  ASSERT_TRUE(ans_.commit().ok);

  Dataset other;  // another PC, on customer 3
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  ASSERT_TRUE(other.seekExact(Number(3), &found).ok);
  ASSERT_TRUE(found);
  ASSERT_TRUE(other.lockRecord().ok);
  const DbResult r = L::CountPeriod(anm_, ans_, kFrom, kTo, true);
  EXPECT_TRUE(r.ok) << r.message.toStdString();
  ASSERT_TRUE(other.unlockRecord().ok);
  EXPECT_EQ(Field(1, "ANM14"), 1);
  EXPECT_EQ(Field(1, "ANM15"), 10000);
  EXPECT_EQ(Field(2, "ANM14"), 1);
  EXPECT_EQ(Field(3, "ANM14"), 0);
}

TEST_F(CustomerListsTest, TypedDatesEnterConditionsQuoted) {
  EXPECT_EQ(L::DormantFilter("2024.01.31"), R"(ANM14 = 0 .and. SLM07 <= "2024.01.31")");
  EXPECT_EQ(L::DormantFilter("24\".01"), R"(ANM14 = 0 .and. SLM07 <= '24".01')");
  EXPECT_EQ(L::RegistrationFilter(1, "2024.01.31", {}), R"(SLM07 = "2024.01.31")");
  EXPECT_EQ(L::RegistrationFilter(2, "2024.01", {}), R"(substr(SLM07,1,7) = "2024.01")");
  EXPECT_EQ(L::RegistrationFilter(3, "2023.12.01", "2024.01.31"),
            R"(SLM07 >= "2023.12.01" .and. SLM07 <= "2024.01.31")");
  EXPECT_EQ(Filtered(L::RegistrationFilter(2, "2023.06", {})), QSet<int>({1, 2}));
  EXPECT_EQ(Filtered(L::RegistrationFilter(3, "2023.12.01", "2024.01.31")), QSet<int>({3, 6}));
  EXPECT_EQ(L::PeriodTitle(kFrom, kTo), " ( 2024.01.01 ~ 2024.01.31 )");
}

}  // namespace
