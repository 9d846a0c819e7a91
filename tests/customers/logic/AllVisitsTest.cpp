// The all-visits list's logic: state filters and counts, customer facts,
// and the search by name or by "/number".
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "customers/logic/AllVisits.h"
#include "library/data/Openers.h"

namespace {

// Four visits are stored as records 1 to 4, and the tests name them by these numbers. Customers
// 123 and 1234 share their first digits so that a partial match shows up, and visit 4 belongs to
// number 999, which has no customer.
class AllVisitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenVisitTable(xDataPath(), ans_, true, false).ok);
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    AddCustomer("       123", "김철수", "010-1234-5678", "1");
    AddCustomer("      1234", "이영희", "010-9999-0000", "0");
    AddVisit("      1234", "2024.01.01", "          ");  // blank: waiting
    AddVisit("       123", "2024.01.02", "    .  .  ");  // empty mask: waiting
    AddVisit("       123", "2024.01.03", "2024.01.10");  // done
    AddVisit("       999", "2024.01.04", "0000.00.00");  // neither
    // Order 0 leaves the visits in record order, which the searches below count on.
    ASSERT_TRUE(ans_.setOrder(0).ok);
    ASSERT_TRUE(ans_.first().ok);
  }
  void AddCustomer(const QString& no, const QString& name, const QString& mobile, const QString& consent) {
    ASSERT_TRUE(anm_.appendBlank().ok);
    ASSERT_TRUE(anm_.setText("SLM05", no).ok);
    ASSERT_TRUE(anm_.setText("SLM01", name).ok);
    ASSERT_TRUE(anm_.setText("SLM12", mobile).ok);
    ASSERT_TRUE(anm_.setText("SLM49", consent).ok);
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
  }
  void AddVisit(const QString& no, const QString& date, const QString& pickup) {
    ASSERT_TRUE(ans_.appendBlank().ok);
    ASSERT_TRUE(ans_.setText("ANS01", no).ok);
    ASSERT_TRUE(ans_.setText("ANS02", date).ok);
    ASSERT_TRUE(ans_.setText("ANS04", pickup).ok);
    ASSERT_TRUE(ans_.unlockRecord().ok);
    ASSERT_TRUE(ans_.commit().ok);
  }
  TempDataFolder folder_;
  Dataset ans_, anm_;
};

TEST_F(AllVisitsTest, EmptyPickUpDatesWaitAndCountsAddUp) {
  AllVisits::StateCounts c;
  // Counting has to work past this filter: with only the done visit showing, the two waiting ones
  // must still be counted.
  ASSERT_TRUE(ans_.setQuery(AllVisits::FilterOf(AllVisits::State::Done)).ok);
  ASSERT_TRUE(AllVisits::CountStates(ans_, &c).ok);
  EXPECT_EQ(c.waiting, 2);
  EXPECT_EQ(c.done, 1);
  // This is waiting plus done, 2 + 1, not the number of records: visit 4 with "0000.00.00" is in
  // neither state and is left out.
  EXPECT_EQ(c.all, 3);
  EXPECT_EQ(c.range, 0);
  EXPECT_EQ(ans_.queryCount(), 1);  // the window's query stays
  EXPECT_EQ(AllVisits::StateCaption(AllVisits::State::Waiting, 2), "대기 ( 2 )");
  EXPECT_EQ(AllVisits::StateCaption(AllVisits::State::Range, 0), "범위 ( 0 )");
  EXPECT_TRUE(AllVisits::FilterOf(AllVisits::State::All).isEmpty());
}

TEST_F(AllVisitsTest, CustomerFactsAndConsent) {
  ASSERT_TRUE(anm_.setOrder("SLM05").ok);
  AllVisits::CustomerFacts facts(&anm_);
  EXPECT_EQ(facts.of("       123").name, "김철수");
  EXPECT_EQ(facts.of("      1234").mobile, "010-9999-0000");
  EXPECT_EQ(AllVisits::ConsentMark(facts.of("      1234").consent), "제외");
  EXPECT_EQ(AllVisits::ConsentMark(facts.of("       123").consent), "");
  // An unknown number gives empty facts, as the visit of customer 999 needs.
  EXPECT_TRUE(facts.of("       999").name.isEmpty());
}

TEST_F(AllVisitsTest, FindByNameOrNumber) {
  ASSERT_TRUE(anm_.setOrder("SLM05").ok);
  AllVisits::CustomerFacts facts(&anm_);
  bool found = false;
  bool byNumber = false;
  // The blanks around the text are dropped, the slash marks a number, and the rest is padded to
  // the ten characters stored in the visits.
  EXPECT_EQ(AllVisits::SearchText(" /123 ", &byNumber), "       123");
  EXPECT_TRUE(byNumber);

  // With `true` the search starts at the top, with `false` it goes on after the current visit. So
  // "/123" finds record 2, then record 3, and then nothing.
  ASSERT_TRUE(AllVisits::Find(ans_, facts, "/123", true, &found).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(ans_.recNo(), 2u);  // not the 1234 of record 1
  ASSERT_TRUE(AllVisits::Find(ans_, facts, "/123", false, &found).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(ans_.recNo(), 3u);
  // No further match: back where it stood.
  ASSERT_TRUE(AllVisits::Find(ans_, facts, "/123", false, &found).ok);
  EXPECT_FALSE(found);
  EXPECT_EQ(ans_.recNo(), 3u);

  // The search starts at record 3 and still finds record 1, which lies before it. The text "영희" is
  // only the end of the name "이영희", so a name matches by any part of it.
  ASSERT_TRUE(AllVisits::Find(ans_, facts, "영희", true, &found).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(ans_.recNo(), 1u);
  ASSERT_TRUE(AllVisits::Find(ans_, facts, "박", true, &found).ok);
  EXPECT_FALSE(found);
  EXPECT_EQ(ans_.recNo(), 1u);
}

}  // namespace
