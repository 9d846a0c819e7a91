// A company's business-registration record: new with the company's
// texts, edit, the search text, and the record of the number found
// whatever its kind.
#include <gtest/gtest.h>

#include "../../../library/support/TempDataFolder.h"
#include "companies/side/logic/CorpRegistration.h"
#include "library/data/Openers.h"

namespace {

using namespace CorpRegistration;

const QString kNo = QStringLiteral("        12");
const Prefill kPrefill{QStringLiteral(" 대한상사 "), QStringLiteral("홍 길동"), QStringLiteral("서울 강남구"),
                       QStringLiteral("101호"),     QStringLiteral("김담당"),  QStringLiteral("010-1234-5678"),
                       QStringLiteral("a@b.kr")};

class CorpRegistrationTest : public ::testing::Test {
 protected:
  const QString& data() const { return folder_.data(); }
  QStringList Records() {
    Dataset t;
    EXPECT_TRUE(OpenASDOCTable(data(), t, false, false).ok);
    QStringList rows;
    for (t.first(); !t.eof(); t.next())
      rows << t.text("ASDOC01") + "|" + t.text("ASDOC35") + "|" + t.text("ASDOC03").trimmed() + "|" +
                  t.text("ASDOC65").trimmed();
    return rows;
  }
  TempDataFolder folder_;
};

TEST_F(CorpRegistrationTest, ANewRecordStartsFromTheCompanysTextsAndSavesUnderTheKind) {
  Data d;
  bool found = true;
  ASSERT_TRUE(Load(data(), kNo, "C", kPrefill, &d, &found).ok);
  EXPECT_FALSE(found);
  EXPECT_EQ(d.tradeName, "대한상사");
  EXPECT_EQ(d.representative, "홍 길동");
  EXPECT_EQ(d.address1, "서울 강남구");
  EXPECT_EQ(d.contact, "김담당");
  EXPECT_EQ(d.mobile, "010-1234-5678");
  EXPECT_EQ(d.email, "a@b.kr");
  EXPECT_EQ(d.cashKind, "개인");
  EXPECT_TRUE(d.regNo.isEmpty() && d.subNo.isEmpty() && d.bizType.isEmpty() && d.cashId.isEmpty());

  d.regNo = QStringLiteral("123-45-67890");  // saved as typed, valid or not
  d.bizType = QStringLiteral("도소매");
  ASSERT_TRUE(Save(data(), kNo, "C", d).ok);
  Data again;
  ASSERT_TRUE(Load(data(), kNo, "C", {}, &again, &found).ok);
  EXPECT_TRUE(found);
  EXPECT_EQ(again, d);
  EXPECT_EQ(Records(), QStringList({"        12|C|대한상사|1234567890,홍길동,대한상사,"}));
}

TEST_F(CorpRegistrationTest, SearchTextLosesBlanksAndDashes) {
  struct Case {
    Data d;
    QString text;
  } cases[] = {
      {{"123-45-67890", "", "대한 상사", "홍 길 동", "", "", "", "", "", "", "", "사업", "010-1234-5678"},
       "1234567890,홍길동,대한상사,01012345678"},
      {{}, ",,,"},
      {{"000-00-00000", "", " - ", "", "", "", "", "", "", "", "", "", ""}, "0000000000,,,"},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchText(c.d), c.text);
}

TEST_F(CorpRegistrationTest, ABuyerRecordOfTheNumberIsTakenOverAndMarkedAsTheCompanys) {
  {
    Dataset t;
    ASSERT_TRUE(OpenASDOCTable(data(), t, true, false).ok);
    ASSERT_TRUE(t.appendBlank().ok);
    ASSERT_TRUE(t.setText("ASDOC01", kNo).ok);
    ASSERT_TRUE(t.setText("ASDOC03", "옛상호").ok);
    ASSERT_TRUE(t.commit().ok);
  }
  Data d;
  bool found = true;
  ASSERT_TRUE(Load(data(), kNo, "C", kPrefill, &d, &found).ok);
  EXPECT_FALSE(found);  // no record of kind "C": opens as new
  ASSERT_TRUE(Save(data(), kNo, "C", d).ok);
  EXPECT_EQ(Records(), QStringList({"        12|C|대한상사|,홍길동,대한상사,"}));
}

TEST_F(CorpRegistrationTest, ATextTooWideIsNamedAndNothingIsWritten) {
  Data d = Prefilled(kPrefill);
  d.bizItem = QString(17, QChar(0xAC00));  // 34 bytes in a 32-byte field
  const Outcome o = Save(data(), kNo, "C", d);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.field, "ASDOC09");
  EXPECT_TRUE(Records().isEmpty());
}

}  // namespace
