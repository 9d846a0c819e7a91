// Customer numbers, identity tests, search texts, references and the field
// widths of the customer and visit tables.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "../../support/NumberSidesFixture.h"
#include "companies/data/CompanySides.h"
#include "customers/data/CustomerSides.h"
#include "customers/data/CustomerTables.h"
#include "library/data/Openers.h"

namespace {

// Each test gets both tables opened anew. `folder_` is declared before the datasets, so it is
// destroyed after them and outlives the tables opened in it.
class CustomerTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    ASSERT_TRUE(OpenVisitTable(xDataPath(), ans_, true, false).ok);
  }

  // The number is stored in its right-aligned form, and a deleted customer is first written in
  // full and then marked, so it still uses up a record number. Tests below rely on that: the n-th
  // call makes record n. An ASSERT in here ends only this helper, not the test that called it.
  void addCustomer(const QString& number, bool deleted = false) {
    ASSERT_TRUE(anm_.appendBlank().ok);
    ASSERT_TRUE(anm_.setText(QStringLiteral("SLM05"), Customers::NumberForm(number)).ok);
    if (deleted) ASSERT_TRUE(anm_.deleteRecord().ok);
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
  }

  // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
  // function that returns one.
  QString next() {
    QString n;
    DbResult r = Customers::NextNumber(anm_, &n);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return n;
  }

  TempDataFolder folder_;
  Dataset anm_, ans_;
};

// `name` becomes the end of the test's name, so it may hold only letters, digits and underscores.
// `next` is the full ten-character form, blanks included.
struct NumberCase {
  const char* name;
  std::vector<std::pair<const char*, bool>> numbers;  // number, deleted
  const char* next;
};

class NextNumberTest : public CustomerTablesTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NextNumberTest, IsTheHighestNumberPlusOne) {
  for (const auto& [number, deleted] : GetParam().numbers) addCustomer(QString::fromLatin1(number), deleted);
  EXPECT_EQ(next(), QString::fromLatin1(GetParam().next));
}

// "NineAndTen" adds 10 before 9, so neither the last record nor a comparison of unpadded text ("9"
// above "10") gives the right answer. "Gaps" expects 1005, not the free 8: gaps are not filled.
// The two cases with deleted customers show that a deleted number still counts towards the
// highest.
INSTANTIATE_TEST_SUITE_P(
    Customers, NextNumberTest,
    ::testing::Values(NumberCase{"Empty", {}, "         1"},
                      NumberCase{"NineAndTen", {{"10", false}, {"9", false}}, "        11"},
                      NumberCase{"DeletedHighestIsNotReused", {{"1", false}, {"5", true}}, "         6"},
                      NumberCase{"OnlyDeleted", {{"3", true}}, "         4"},
                      NumberCase{"Gaps", {{"1004", false}, {"7", false}}, "      1005"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerTablesTest, NumberOrderIsNumericForRightAlignedNumbers) {
  addCustomer(QStringLiteral("10"));
  addCustomer(QStringLiteral("9"));
  // In the ten-character form the 9 has a blank where the 10 has its "1", and a blank sorts first.
  // Without the padding, 10 would come before 9.
  ASSERT_TRUE(anm_.setOrder(1).ok);
  ASSERT_TRUE(anm_.first().ok);
  EXPECT_EQ(anm_.text(QStringLiteral("SLM05")).trimmed(), QStringLiteral("9"));
  EXPECT_EQ(Customers::FileNumber(next()), QStringLiteral("11"));
}

TEST_F(CustomerTablesTest, NextNumberIgnoresTheCallersQueryAndKeepsItsState) {
  addCustomer(QStringLiteral("1"));
  addCustomer(QStringLiteral("2"));
  ASSERT_TRUE(anm_.setOrder(QStringLiteral("SLM01")).ok);
  // The query shows only customer 1, so a search that respected it would propose 2 instead of 3.
  ASSERT_TRUE(anm_.setQuery(QStringLiteral("SLM05 = \"         1\"")).ok);
  const quint32 at = anm_.recNo();
  EXPECT_EQ(next(), QStringLiteral("         3"));
  EXPECT_EQ(anm_.orderName(), QStringLiteral("SLM01"));
  EXPECT_EQ(anm_.recNo(), at);
  EXPECT_EQ(anm_.queryCount(), 1);
  // Deleted customers count for the next number, yet the caller's table must not be left showing
  // them.
  EXPECT_FALSE(anm_.showDeleted());
}

// A deleted customer's number stays taken: its memo pad, picture, documents
// and related persons are still filed under it.
TEST_F(CustomerTablesTest, NumberTakenComparesWholeNumbersOfLiveAndDeletedCustomers) {
  // The records are numbered in the order of these calls, 1 to 5, and `holder` below is such a
  // record number. Number 8 is there twice, deleted as record 4 and live as record 5; the live one
  // must win, so the case expects `deleted` false and holder 5. Number 1 is free although 12 and
  // 123 begin with it.
  addCustomer(QStringLiteral("12"));
  addCustomer(QStringLiteral("123"));
  addCustomer(QStringLiteral("7"), true);
  addCustomer(QStringLiteral("8"), true);
  addCustomer(QStringLiteral("8"));
  struct {
    const char* typed;
    bool taken;
    bool deleted;  // only deleted customers hold it
    quint32 holder;
  } cases[] = {{"12", true, false, 1}, {" 12 ", true, false, 1}, {"1", false, false, 0}, {"123", true, false, 2},
               {"1234", false, false, 0}, {"7", true, true, 3}, {"8", true, false, 5}};
  for (const auto& c : cases) {
    // The results start as the opposite of what is expected, and the holder as a record that does
    // not exist, so a call that leaves one unset fails.
    bool taken = !c.taken, deleted = !c.deleted;
    quint32 holder = 99;
    ASSERT_TRUE(Customers::NumberTaken(anm_, QString::fromLatin1(c.typed), &taken, &deleted, &holder).ok);
    EXPECT_EQ(taken, c.taken) << c.typed;
    EXPECT_EQ(deleted, c.deleted) << c.typed;
    EXPECT_EQ(holder, c.holder) << c.typed;
  }
}

// Whatever of a customer that is gone still lies under a number (a row of
// any register keyed by it, a reference of the shop's records, the memo
// pad, the picture) keeps the number from being handed out: the proposal
// passes over it, and a typed one counts as held, naming what lies there.
TEST_F(CustomerTablesTest, ANumberUnderWhichAnythingOfAGoneCustomerLiesIsNeverHandedOut) {
  const NumberOwner& customers = Customers::Registers();
  addCustomer(QStringLiteral("1"));
  for (int i = 0; i < numbersides::Things(customers); ++i) {
    const QString caption = numbersides::Caption(customers, xDataPath(), i);
    SCOPED_TRACE(caption.toStdString());
    // Each round uses up two numbers: one gets the leftover thing, the next a live customer. Round
    // 0 starts with customer 1, plants under 2, expects 3 and adds customer 3; round 1 plants
    // under 4 and expects 5. Adding the customer at the end of the round is what keeps this sum
    // right.
    const int left = 2 * i + 2;  // the number after the highest
    numbersides::PlantOne(customers, xDataPath(), Customers::NumberForm(QString::number(left)), "남은 것", i);
    EXPECT_EQ(next(), Customers::NumberForm(QString::number(left + 1)));
    bool taken = false, deleted = false;
    quint32 holder = 1;
    QString what;
    ASSERT_TRUE(Customers::NumberTaken(anm_, QString::number(left), &taken, &deleted, &holder, &what).ok);
    EXPECT_TRUE(taken && deleted);
    // No customer record has the number, so the holder is 0 even though the number counts as taken
    // and deleted.
    EXPECT_EQ(holder, 0u);
    EXPECT_TRUE(caption.startsWith(what)) << what.toStdString();
    addCustomer(QString::number(left + 1));
  }
  // A free number must reset both results, so they start with the wrong values. The two null
  // pointers show that a caller may leave out the results it does not need.
  bool taken = true;
  QString what = QStringLiteral("x");
  ASSERT_TRUE(Customers::NumberTaken(anm_, QStringLiteral("999"), &taken, nullptr, nullptr, &what).ok);
  EXPECT_FALSE(taken);
  EXPECT_EQ(what, QString());
  // A company's things under a number are no customer's.
  numbersides::Plant(Companies::Registers(), xDataPath(), Customers::NumberForm(QString::number(next().trimmed().toInt())), "업체");
  // With T things, the last round added customer 2T + 1, so the next number is 2T + 2. That is the
  // very number the company's things were planted under, and it is still proposed.
  EXPECT_EQ(next(), Customers::NumberForm(QString::number(2 * numbersides::Things(customers) + 2)));
}

// The customer is passed as "12" and matches the padded number in the record. Customer "1" and a
// receipt cut to its first twelve digits both fail, so neither part is matched by its beginning.
TEST_F(CustomerTablesTest, ReceiptTakenNeedsTheSameReceiptAndCustomer) {
  ASSERT_TRUE(ans_.appendBlank().ok);
  ASSERT_TRUE(ans_.setText(QStringLiteral("ANS01"), Customers::NumberForm(QStringLiteral("12"))).ok);
  ASSERT_TRUE(ans_.setText(QStringLiteral("ANS60"), QStringLiteral("24030509074155")).ok);
  ASSERT_TRUE(ans_.unlockRecord().ok);
  ASSERT_TRUE(ans_.commit().ok);
  bool taken = false;
  ASSERT_TRUE(Customers::ReceiptTaken(ans_, QStringLiteral("24030509074155"), QStringLiteral("12"), &taken).ok);
  EXPECT_TRUE(taken);
  ASSERT_TRUE(Customers::ReceiptTaken(ans_, QStringLiteral("24030509074155"), QStringLiteral("1"), &taken).ok);
  EXPECT_FALSE(taken);
  ASSERT_TRUE(Customers::ReceiptTaken(ans_, QStringLiteral("240305090741"), QStringLiteral("12"), &taken).ok);
  EXPECT_FALSE(taken);
}

// The name and the four telephone arguments each keep their place between commas, even when empty,
// which gives four commas every time. The address has no separators: its two parts are run
// together without blanks and in capitals, but the dash of "123-4" stays.
TEST(CustomerSearchTexts, NameAndTelephonesWithoutBlanksAndDashes) {
  EXPECT_EQ(Customers::SearchName(QStringLiteral("홍 길동"), QStringLiteral("02 -123-4567"), QString(),
                                  QStringLiteral("010-1234-5678"), QString()),
            QStringLiteral("홍길동,021234567,,01012345678,"));
  // Two telephones and no mobile: two commas after the second telephone.
  EXPECT_EQ(Customers::SearchName(QStringLiteral("김"), QStringLiteral("031-111-2222"), QStringLiteral("031-333-4444"),
                                  QString(), QString()),
            QStringLiteral("김,0311112222,0313334444,,"));
  EXPECT_EQ(Customers::SearchAddress(QStringLiteral("서울 강남구 역삼동"), QStringLiteral(" 123-4 hanbit bldg")),
            QStringLiteral("서울강남구역삼동123-4HANBITBLDG"));
}

TEST_F(CustomerTablesTest, DigitsOfATelephoneFindTheCustomerWhateverItsDashes) {
  ASSERT_TRUE(anm_.appendBlank().ok);
  ASSERT_TRUE(anm_.setText(QStringLiteral("SLM65"),
                           Customers::SearchName(QStringLiteral("이영희"), QStringLiteral("02-555-1234"), QString(),
                                                 QStringLiteral("010-9876-5432"), QString()))
                  .ok);
  ASSERT_TRUE(anm_.unlockRecord().ok);
  ASSERT_TRUE(anm_.commit().ok);
  for (const char* typed : {"5551234", "98765432", "이영희"}) {
    // `$` asks whether the left text occurs in the right one. The stored text is
    // "이영희,025551234,,01098765432,", so "5551234" is found inside the first telephone, without its
    // area code.
    ASSERT_TRUE(anm_.setQuery(QStringLiteral("%1 $ SLM65").arg(xQuote(QString::fromUtf8(typed)))).ok);
    EXPECT_EQ(anm_.queryCount(), 1) << typed;
  }
}

// Blanks around a number are dropped before it is aligned to ten places; eleven digits or only
// blanks are refused. The folder is given once without and once with a final slash, and either way
// the path has exactly one.
TEST(CustomerReferences, FormsOfTheNumber) {
  EXPECT_EQ(Customers::NumberForm(QStringLiteral(" 12 ")), QStringLiteral("        12"));
  bool ok = true;
  Customers::NumberForm(QStringLiteral("12345678901"), &ok);
  EXPECT_FALSE(ok);
  Customers::NumberForm(QStringLiteral("   "), &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Customers::OwnerKey(QStringLiteral("12")), QStringLiteral("M        12"));
  EXPECT_EQ(Customers::FileNumber(QStringLiteral("        12")), QStringLiteral("12"));
  EXPECT_EQ(Customers::MemoPath(QStringLiteral("/data"), QStringLiteral("        12")),
            QStringLiteral("/data/MEMO/ANM-12.TXT"));
  EXPECT_EQ(Customers::PicturePath(QStringLiteral("/data/"), QStringLiteral("        12")),
            QStringLiteral("/data/IMAGE/MP12.OLE"));
}

// The largest values the windows accept fit the numeric fields.
TEST_F(CustomerTablesTest, NumericFieldsHoldTheDigitsTheWindowsAccept) {
  ASSERT_TRUE(anm_.appendBlank().ok);
  // The negative values check that there is room for the minus sign besides the digits. The
  // ten-digit amounts do not fit 32 bits, hence `qint64`.
  const std::pair<const char*, qint64> customer[] = {{"ANM03", 99999999},    {"ANM04", -99999999},
                                                     {"ANM05", 9999},        {"ANM06", 9999999999LL},
                                                     {"ANM07", -9999999999LL}, {"ANM10", 999},
                                                     {"ANM14", 9999},        {"ANM15", 9999999999LL}};
  for (const auto& [field, value] : customer) {
    ASSERT_TRUE(anm_.setInteger(QString::fromLatin1(field), value).ok) << field;
    EXPECT_EQ(anm_.integer(QString::fromLatin1(field)), value) << field;
  }
  ASSERT_TRUE(ans_.appendBlank().ok);
  const std::pair<const char*, qint64> visit[] = {{"ANS12", 9999999}, {"ANS13", 9999999}, {"ANS14", 9999999},
                                                  {"ANS15", -9999999}, {"ANS21", 99999999}, {"ANS22", 99999999}};
  for (const auto& [field, value] : visit) {
    ASSERT_TRUE(ans_.setInteger(QString::fromLatin1(field), value).ok) << field;
    EXPECT_EQ(ans_.integer(QString::fromLatin1(field)), value) << field;
  }
  // 14 is the length of a whole receipt number such as "24030509074155", and 10 is the width that
  // `NumberForm` pads to.
  EXPECT_EQ(ans_.fieldWidth(QStringLiteral("ANS60")), 14);
  EXPECT_EQ(anm_.fieldWidth(QStringLiteral("SLM05")), 10);
}

}  // namespace
