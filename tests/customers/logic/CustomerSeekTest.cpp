// The quick search on a data folder of generated customers.
#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "customers/logic/CustomerSeek.h"
#include "library/data/Openers.h"

namespace {

using Kind = CustomerSeek::Result::Kind;
using CustomerFixture::Number;

// Runs free-text searches over 300 generated customers plus one added by hand, and checks the
// result kind, the count and the customer the table is left on. SetUp fills the folder before
// opening the table, and each test builds its own seeker on the shared `anm_`. A search moves that
// dataset, so `anm_.raw("SLM05")` right after a run names the hit. `folder_` is declared before
// `anm_`, so the table is destroyed before its folder.
class CustomerSeekTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CustomerFixture::Generate(folder_.data(), 300);
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    CustomerFixture::Person kim;
    kim.number = 301;
    kim.name = "Kim Minsu";
    // The blank before the dash is deliberate: without blanks and dashes this value and the typed
    // " 0315 55-01 99" both become 0315550199.
    kim.phone1 = "031 -555-0199";
    kim.mobile1 = "010-9876-5432";
    kim.address1 = "Seoul Gangnam-gu";
    kim.address2 = "Teheran-ro 5";
    CustomerFixture::AddCustomer(anm_, kim);
  }
  // Uses EXPECT because gtest's ASSERT macros cannot return from a function that yields a value; a
  // failed search is reported and its result still compared.
  CustomerSeek::Result Run(CustomerSeek& seek, CustomerSeek::Mode mode, const QString& text, bool continued = false) {
    DbResult error;
    CustomerSeek::Result r = seek.Run(mode, text, continued, &error);
    EXPECT_TRUE(error.ok) << error.message.toStdString();
    return r;
  }
  TempDataFolder folder_;
  Dataset anm_;
};

TEST_F(CustomerSeekTest, TelephoneTypedWithOtherDashesAndBlanksFindsTheCustomer) {
  CustomerSeek seek(anm_, 0, QString());
  const CustomerSeek::Result r = Run(seek, CustomerSeek::Mode::NameAndPhone, " 0315 55-01 99");
  EXPECT_EQ(r.kind, Kind::One);
  EXPECT_EQ(anm_.raw("SLM05"), Number(301));
  // A run of digits across the stored "-" of a telephone.
  EXPECT_EQ(Run(seek, CustomerSeek::Mode::NameAndPhone, "98765432").kind, Kind::One);
}

TEST_F(CustomerSeekTest, LatinLettersMatchWhateverTheirCase) {
  CustomerSeek seek(anm_, 0, QString());
  // The last text has no blank although the stored name is "Kim Minsu", so blanks are ignored as
  // well as case.
  for (const QString& typed : {QStringLiteral("kim"), QStringLiteral("KIM MIN"), QStringLiteral("kImMiNsU")}) {
    EXPECT_EQ(Run(seek, CustomerSeek::Mode::NameAndPhone, typed).kind, Kind::One) << typed.toStdString();
    EXPECT_EQ(anm_.raw("SLM05"), Number(301));
  }
  // The text runs from the end of `address1` into the start of `address2`, so both must be
  // searched as one.
  EXPECT_EQ(Run(seek, CustomerSeek::Mode::Address, "gangnam-gu teheran").kind, Kind::One);
}

TEST_F(CustomerSeekTest, ManyNoneAndContinuedSearchThroughTheAddress) {
  CustomerSeek seek(anm_, 0, QString());
  // "고객1" begins the names 1, 10-19, 100-199.
  CustomerSeek::Result r = Run(seek, CustomerSeek::Mode::NameAndPhone, "고객1");
  EXPECT_EQ(r.kind, Kind::Many);
  EXPECT_EQ(r.count, 1 + 10 + 100);
  EXPECT_EQ(CustomerSeek::Hint(r), "해당자료가 111개 존재합니다.");
  EXPECT_EQ(Run(seek, CustomerSeek::Mode::NameAndPhone, "없는사람").kind, Kind::None);
  // An address word only in SLM66: found by the continued search only.
  EXPECT_EQ(Run(seek, CustomerSeek::Mode::NameAndPhone, "해운대구").kind, Kind::None);
  r = Run(seek, CustomerSeek::Mode::NameAndPhone, "해운대구", true);
  EXPECT_EQ(r.kind, Kind::Many);
  EXPECT_EQ(r.count, 60);
  EXPECT_EQ(Run(seek, CustomerSeek::Mode::Address, "해운대 구 우동").count, 60);
}

TEST_F(CustomerSeekTest, SlashAndNumberGoesStraightToTheCustomer) {
  CustomerSeek seek(anm_, 0, QString());
  // The blank after the slash is tolerated. An unknown number gives NumberMissing rather than
  // None, which has its own hint.
  EXPECT_EQ(Run(seek, CustomerSeek::Mode::NameAndPhone, "/ 42").kind, Kind::NumberFound);
  EXPECT_EQ(anm_.raw("SLM05"), Number(42));
  const CustomerSeek::Result missing = Run(seek, CustomerSeek::Mode::NameAndPhone, "/4200");
  EXPECT_EQ(missing.kind, Kind::NumberMissing);
  EXPECT_EQ(CustomerSeek::Hint(missing), "고객번호가 없습니다. 찾을 자료를 다시 입력하세요");
  EXPECT_EQ(Run(seek, CustomerSeek::Mode::NameAndPhone, "   ").kind, Kind::Blank);
}

TEST_F(CustomerSeekTest, OuterFilterKeepsOtherCustomersOut) {
  // Only the customers of class "등급2".
  const QString filter = "( SLM04 = \"등급2\" )";
  // 75 is the number of customers the filter selects: 2, 6, 10 and so on up to 298.
  CustomerSeek seek(anm_, 75, filter);
  CustomerSeek::Result r = Run(seek, CustomerSeek::Mode::NameAndPhone, "고객1");
  EXPECT_EQ(r.kind, Kind::Many);
  // 10, 14 and 18 give 3, and 102 to 198 in steps of 4 give 25.
  EXPECT_EQ(r.count, 28);  // 10, 14, 18, 102, 106, ... 198
  EXPECT_EQ(Run(seek, CustomerSeek::Mode::NameAndPhone, "/3").kind, Kind::NumberMissing);
  EXPECT_EQ(Run(seek, CustomerSeek::Mode::NameAndPhone, "/2").kind, Kind::NumberFound);
  // Reset drops the search but keeps the outer filter, so 75 rows remain and not all 301.
  ASSERT_TRUE(seek.Reset().ok);
  EXPECT_EQ(anm_.queryCount(), 75);
}

}  // namespace
