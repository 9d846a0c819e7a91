// Company numbers, owner keys, search texts, mail fields and the two forms
// of an address.
#include <gtest/gtest.h>

#include "../support/CompanyFixture.h"
#include "../../support/NumberSidesFixture.h"
#include "companies/data/CompanySides.h"
#include "companies/data/CompanyTables.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"

namespace {

using CompanyFixture::Number;

class CompanyNumberTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenSLCTable(folder_.data(), slc_, true, false).ok); }
  QString Next() {
    QString number;
    const DbResult r = Companies::NextNumber(slc_, &number);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return number;
  }
  void Add(int n, bool deleted = false) {
    CompanyFixture::AddCompany(slc_, n, CompanyFixture::Card(CompanyFixture::GeneratedName(n)), deleted);
  }
  TempDataFolder folder_;
  Dataset slc_;
};

TEST_F(CompanyNumberTest, AnEmptyTableGivesOneRightAligned) {
  EXPECT_EQ(Next(), "         1");
  QString last;
  ASSERT_TRUE(Companies::LastNumber(slc_, &last).ok);
  EXPECT_EQ(last, "         0");
}

// Entered out of order: the next number follows the highest, whatever the
// order the table is in and wherever it stands.
TEST_F(CompanyNumberTest, NumbersEnteredOutOfOrderGiveTheHighestPlusOne) {
  Add(12);
  Add(7);
  ASSERT_TRUE(slc_.setOrder(QStringLiteral("SLM01")).ok);
  ASSERT_TRUE(slc_.first().ok);
  const quint32 at = slc_.recNo();
  EXPECT_EQ(Next(), "        13");
  EXPECT_EQ(slc_.orderName(), "SLM01");
  EXPECT_EQ(slc_.recNo(), at);
}

// A deleted company's number stays taken: its side records and files are
// still filed under it.
TEST_F(CompanyNumberTest, ADeletedHighestNumberIsNotIssuedAgain) {
  Add(7);
  Add(12, true);
  EXPECT_EQ(Next(), "        13");
  bool taken = false, deleted = false;
  ASSERT_TRUE(Companies::NumberTaken(slc_, QStringLiteral("12"), &taken, &deleted).ok);
  EXPECT_TRUE(taken);
  EXPECT_TRUE(deleted);
  ASSERT_TRUE(Companies::NumberTaken(slc_, QStringLiteral("7"), &taken, &deleted).ok);
  EXPECT_TRUE(taken);
  EXPECT_FALSE(deleted);
  // Compared over the whole width: "1" is not "12".
  ASSERT_TRUE(Companies::NumberTaken(slc_, QStringLiteral("1"), &taken).ok);
  EXPECT_FALSE(taken);
}

// Whatever of a company that is gone still lies under a number (its ledger,
// registration record, a reference of the shop's records, the memo pad
// ...) keeps the number from being handed out: the proposal passes over it,
// and a typed one counts as held, naming what lies there.
TEST_F(CompanyNumberTest, ANumberUnderWhichAnythingOfAGoneCompanyLiesIsNeverHandedOut) {
  const NumberOwner& companies = Companies::Registers();
  Add(1);
  for (int i = 0; i < numbersides::Things(companies); ++i) {
    const QString caption = numbersides::Caption(companies, folder_.data(), i);
    SCOPED_TRACE(caption.toStdString());
    const int left = 2 * i + 2;
    numbersides::PlantOne(companies, folder_.data(), Number(left), "남은 것", i);
    EXPECT_EQ(Next(), Number(left + 1));
    bool taken = false, deleted = false;
    QString what;
    quint32 holder = 1;
    ASSERT_TRUE(Companies::NumberTaken(slc_, QString::number(left), &taken, &deleted, &holder, &what).ok);
    EXPECT_EQ(holder, 0u);
    EXPECT_TRUE(taken && deleted);
    EXPECT_TRUE(caption.startsWith(what)) << what.toStdString();
    Add(left + 1);
  }
}

TEST(CompanyOwnerKeys, EveryFormOfTheNumber) {
  using Companies::OwnerForm;
  const struct {
    OwnerForm form;
    const char* number;
    const char* key;
  } cases[] = {{OwnerForm::kNumberKind, "42", "        42C"},
               {OwnerForm::kKindNumber, "        42", "C        42"},
               {OwnerForm::kNumber, " 42 ", "        42"},
               {OwnerForm::kFileNumber, "        42", "42"}};
  for (const auto& c : cases) EXPECT_EQ(Companies::OwnerKey(c.form, c.number), c.key) << c.number;
  EXPECT_EQ(Companies::MemoPath("/d", "        42"), "/d/MEMO/SLC-42.TXT");
  EXPECT_EQ(Companies::PictureKey("        42"), "C42");
  EXPECT_EQ(Companies::PicturePath("/d", "        42"), "/d/IMAGE/MC42.OLE");
}

TEST(CompanySearchTexts, NamesAndPhonesFromTheEditsWithTheirMasks) {
  // Telephone edits as their masks show them: blanks in the empty places.
  const QString emptyMobile = QStringLiteral("   -          ");
  const QString emptyPhone = QStringLiteral("    -         ");
  const struct {
    const char* date;
    const char* name;
    const char* rep;
    const char* contact;
    QStringList phones;
    const char* expected;
  } cases[] = {
      // Only the representative's mobile filled: seven commas stay.
      {"2024.05.01", "한빛 상사", "", "", {"010-1234-5678 ", emptyMobile, emptyPhone, emptyPhone, emptyPhone, emptyPhone, emptyPhone, emptyPhone},
       "2024.05.01한빛상사01012345678,,,,,,,"},
      // An empty date leaves its points; every telephone empty: seven commas.
      {"    .  .  ", "A B", "김 대표", "이 담당", {"", "", "", "", "", "", "", ""}, "..AB김대표이담당,,,,,,,"},
      {"2024.01.02", "상사", "", "", {"01", "02  -123-4567", "", "", "", "031 -555-1234", "", ""},
       "2024.01.02상사01,021234567,,,,0315551234,,"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Companies::SearchNamesAndPhones(c.date, QString::fromUtf8(c.name), QString::fromUtf8(c.rep),
                                              QString::fromUtf8(c.contact), c.phones),
              QString::fromUtf8(c.expected))
        << c.expected;
}

TEST(CompanySearchTexts, LongTextsAreCutOnACharacterBoundary) {
  // 30 + 18 + 18 bytes of Korean names and eight full telephones pass 170
  // bytes; the cut never splits a syllable.
  const QString name = QString(15, QChar(0xAC00));     // 가 x15 = 30 bytes
  const QString rep = QStringLiteral("A") + QString(8, QChar(0xB098));  // 1 + 16 bytes
  const QStringList phones(8, QStringLiteral("0101-234567890"));
  const QString text = Companies::SearchNamesAndPhones(QStringLiteral("2024.05.01"), name, rep, rep, phones);
  EXPECT_LE(Cp949::ByteLength(text), 170);
  EXPECT_GE(Cp949::ByteLength(text), 169);
  EXPECT_TRUE(QString(QStringLiteral("2024.05.01") + name + rep + rep + phones.join(QLatin1Char(','))).remove(QLatin1Char('-')).startsWith(text));

  const QString odd = QStringLiteral("A") + QString(60, QChar(0xAC00));  // 121 bytes, no blanks
  const QString addresses = Companies::SearchAddresses({odd, QString(), QString(), QString()});
  EXPECT_EQ(Cp949::ByteLength(addresses), 99);  // 100 would split the 50th syllable
  EXPECT_EQ(addresses, odd.left(50));
}

TEST(CompanySearchTexts, AddressesAndOthersWithoutBlanksInFieldOrder) {
  EXPECT_EQ(Companies::SearchAddresses({"서울 중구 명동", "Seoul Tower 3F", "부산 해운대구", "  우동 1 "}),
            QString::fromUtf8("서울중구명동SeoulTower3F부산해운대구우동1"));
  // SLC41, SLC42, SLC43, SLC44: the field order, not the window's rows.
  EXPECT_EQ(Companies::SearchOthers({"기타 1", "기타 3", "기타 2", "A-b c"}), QString::fromUtf8("기타1기타3기타2A-bc"));
}

TEST(CompanyMailFields, TheMailCodeAndItsPostCode) {
  const struct {
    bool site, head;
    const char* code;
    const char* zip;
  } cases[] = {{true, true, "3", "200-200"}, {true, false, "1", "100-100"}, {false, true, "2", "200-200"},
               {false, false, "0", "200-200"}};
  for (const auto& c : cases) {
    const QString code = Companies::MailCode(c.site, c.head);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(Companies::MailPostCode(code, QStringLiteral("100-100"), QStringLiteral("200-200")), c.zip) << c.code;
  }
}

TEST(CompanyAddressForms, TheFourCasesOfTheRoadNameBox) {
  Companies::AddressForms stored;
  stored.zip = QStringLiteral("100-100");
  stored.line1 = QStringLiteral("지번 주소");
  stored.line2 = QStringLiteral("12-3");
  stored.otherZip = QStringLiteral("999-999");
  stored.otherLine1 = QStringLiteral("예전 주소");
  stored.otherLine2 = QStringLiteral("예전 상세");
  const struct {
    const char* storedFlag;
    bool box;
    const char* flag;
    bool moved;
  } cases[] = {{"N", true, "Y", true}, {" ", false, "N", false}, {"Y", true, "Y", false}, {"Y", false, "N", true}};
  for (const auto& c : cases) {
    Companies::AddressForms s = stored;
    s.flag = QLatin1String(c.storedFlag);
    const Companies::AddressForms a =
        Companies::SaveAddress(s, c.box, QStringLiteral("04524"), QStringLiteral("새 주소"), QStringLiteral("새 상세"));
    EXPECT_EQ(a.flag, c.flag) << c.storedFlag << c.box;
    EXPECT_EQ(QStringList({a.zip, a.line1, a.line2}), QStringList({"04524", "새 주소", "새 상세"}));
    const QStringList other = {a.otherZip, a.otherLine1, a.otherLine2};
    EXPECT_EQ(other, c.moved ? QStringList({"100-100", "지번 주소", "12-3"}) : QStringList({"999-999", "예전 주소", "예전 상세"}))
        << c.storedFlag << c.box;
  }
}


}  // namespace
