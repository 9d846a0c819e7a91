// The look-ups of the customer window: duplicates, positioning, telephones.
#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "customers/logic/CustomerLookup.h"
#include "library/data/Openers.h"

namespace {

using CustomerFixture::Number;

// Runs the look-ups of CustomerLookup on a generated table of 50 customers, with the dataset
// placed as a user would have left it: a chosen order and a known record. Tests that use the table
// check the answer and also what became of order and position. The remaining tests need no table
// and call the text helpers with literal strings.
class CustomerLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CustomerFixture::Generate(folder_.data(), 50);
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    ASSERT_TRUE(anm_.setOrder(4).ok);  // by name, as a user may have chosen
    ASSERT_TRUE(anm_.first().ok);
    start_ = anm_.recNo();
  }
  TempDataFolder folder_;
  Dataset anm_;
  quint32 start_ = 0;
};

TEST_F(CustomerLookupTest, DuplicateChecksLeaveTheWindowsDatasetAlone) {
  bool exists = false;
  // Blanks do not count in the comparison: "고 객 4 2" meets the stored 고객42.
  ASSERT_TRUE(CustomerLookup::NameExists(anm_, "고 객 4 2", &exists).ok);
  EXPECT_TRUE(exists);
  ASSERT_TRUE(CustomerLookup::NameExists(anm_, "나그네", &exists).ok);
  EXPECT_FALSE(exists);

  bool found = false;
  CustomerCard card;
  // The stored telephone is "02  -0000042": the digits run across the "-".
  ASSERT_TRUE(CustomerLookup::FindPhone(anm_, "020000042", &found, &card).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(card.number, Number(42));
  EXPECT_EQ(CustomerLookup::PhoneTakenMessage(card),
            "이미 존재하는 전화번호/휴대폰번호입니다.\r\r고객번호: 42\r고객성명: 고객42\r전화번호: 02  -0000042\r"
            "전화번호: \r휴.대.폰: 010-1234-0042\r휴.대.폰: \r\r");
  ASSERT_TRUE(CustomerLookup::FindPhone(anm_, "099-999-9999", &found, &card).ok);
  EXPECT_FALSE(found);
  // Order, record and query must be as SetUp left them, since the window goes on showing this
  // dataset after a check.
  EXPECT_EQ(anm_.order(), 4);
  EXPECT_EQ(anm_.recNo(), start_);
  EXPECT_FALSE(anm_.hasQuery());
}

TEST_F(CustomerLookupTest, PhonesAreCheckedFromSevenCharacters) {
  // Blanks and hyphens are not counted: "010-12 3 " leaves the six digits 010123, "010-123-45"
  // leaves eight.
  EXPECT_FALSE(CustomerLookup::PhoneWorthChecking("010-12 3 "));
  EXPECT_TRUE(CustomerLookup::PhoneWorthChecking("010-123-45"));
}

TEST_F(CustomerLookupTest, GoToNumberKeepsTheOrderAndStaysWhenNotFound) {
  bool found = false;
  ASSERT_TRUE(CustomerLookup::GoToNumber(anm_, " 17", &found).ok);
  EXPECT_TRUE(found);
  EXPECT_EQ(anm_.raw("SLM05"), Number(17));
  EXPECT_EQ(anm_.order(), 4);
  const quint32 at = anm_.recNo();
  ASSERT_TRUE(CustomerLookup::GoToNumber(anm_, "1700", &found).ok);
  EXPECT_FALSE(found);
  // A miss must return to the record found before, customer 17, not stop at the end of the table.
  EXPECT_EQ(anm_.recNo(), at);
  // "1" is not a prefix of "17": identity, not a soft seek.
  ASSERT_TRUE(CustomerLookup::GoToNumber(anm_, "5", &found).ok);
  EXPECT_EQ(anm_.raw("SLM05"), Number(5));
}

TEST(CustomerLookup, MatchingPhoneTakesTheFirstInWindowOrder) {
  const QStringList shown = {"02  -555-1234", "", "010-1234-5678", "010-9999-0000"};
  // The result is the index in the shown list, or -1 for no match. Hyphens and blanks are dropped
  // on both sides.
  EXPECT_EQ(CustomerLookup::MatchingPhone("01099990000", shown), 3);
  EXPECT_EQ(CustomerLookup::MatchingPhone("02-555-1234", shown), 0);
  EXPECT_EQ(CustomerLookup::MatchingPhone("", shown), -1);
  EXPECT_EQ(CustomerLookup::MatchingPhone("국번없음", shown), -1);
  // Ten digits that only begin the stored 01012345678 do not match; the whole number must agree.
  EXPECT_EQ(CustomerLookup::MatchingPhone("0101234567", shown), -1);
  // Telephone 1 and a mobile alike: telephone 1.
  EXPECT_EQ(CustomerLookup::MatchingPhone("0105551234", {"010-555-1234", "", "010-555-1234", ""}), 0);
}

TEST(CustomerLookup, ContainsComparesLettersWithoutCase) {
  // Digits have no case, so the field is searched as it is; with letters both sides are raised to
  // capitals.
  EXPECT_EQ(CustomerLookup::Contains("0101234", "SLM65"), "\"0101234\" $ SLM65");
  EXPECT_EQ(CustomerLookup::Contains("kim", "SLM65"), "\"KIM\" $ UPPER(SLM65)");
  EXPECT_EQ(CustomerLookup::Squeezed(" 010 - 12-3 "), "010123");
}

}  // namespace
