// A company's business-registration record: new with the company's
// texts, edit, the search text, and a paper-document buyer that carries
// the company's number.
#include <gtest/gtest.h>

#include <QDir>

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

// A paper-document buyer that carries the company's number becomes its
// record when it is the same party; one of another party (another
// registration number or trade name) only when the shop says so to the
// question that names both, its data copied aside first; otherwise the
// buyer and its item line stay as they are and the record is saved beside
// it, and later saves go to that record without asking. Nothing is lost
// either way.
TEST_F(CorpRegistrationTest, ABuyerOfTheNumberIsWrittenOverOnlyWhenItIsTheSameParty) {
  const struct {
    const char* what;
    const char* buyerName;
    const char* buyerRegNo;
    int answer;  // -1 not asked, 0 no, 1 yes
    QStringList records;
  } cases[] = {
      {"the same trade name", "대한 상사", "", -1, {"        12|C|대한상사|1111111111,홍길동,대한상사,"}},
      {"the same registration number", "대한상사(주)", "111-11-11111", -1,
       {"        12|C|대한상사|1111111111,홍길동,대한상사,"}},
      {"another party, kept", "정안경재료", "555-55-55555", 0,
       {"        12||정안경재료|", "        12|C|대한상사|1111111111,홍길동,대한상사,"}},
      {"another party, the same after all", "정안경재료", "555-55-55555", 1,
       {"        12|C|대한상사|1111111111,홍길동,대한상사,"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDataFolder folder;
    {
      Dataset t;
      ASSERT_TRUE(OpenASDOCTable(folder.data(), t, true, false).ok);
      ASSERT_TRUE(t.appendBlank().ok);
      ASSERT_TRUE(t.setText("ASDOC01", kNo).ok && t.setText("ASDOC03", c.buyerName).ok &&
                  t.setText("ASDOC12", c.buyerRegNo).ok);
      ASSERT_TRUE(t.unlockRecord().ok && t.commit().ok);
      Dataset lines;
      ASSERT_TRUE(OpenASDOCLSTTable(folder.data(), lines, true, false).ok);
      ASSERT_TRUE(lines.appendBlank().ok && lines.setText("LST01", kNo).ok && lines.setText("LST13", "렌즈").ok);
      ASSERT_TRUE(lines.unlockRecord().ok && lines.commit().ok);
    }
    Data d;
    bool found = true;
    ASSERT_TRUE(Load(folder.data(), kNo, "C", kPrefill, &d, &found).ok);
    EXPECT_FALSE(found);  // no record of kind "C": opens as new
    d.regNo = QStringLiteral("111-11-11111");
    QStringList asked;
    const auto ask = [&](const QString& question) {
      asked << question;
      return c.answer == 1;
    };
    ASSERT_TRUE(Save(folder.data(), kNo, "C", d, nullptr, {}, ask).ok);
    EXPECT_EQ(asked.size(), c.answer < 0 ? 0 : 1);
    if (!asked.isEmpty())
      EXPECT_EQ(asked[0], SamePartyQuestion(kNo, "정안경재료", "555-55-55555", d));
    EXPECT_TRUE(asked.isEmpty() || (asked[0].contains("정안경재료(555-55-55555)") &&
                                     asked[0].contains("대한상사(111-11-11111)")));
    // Saved again (an edit): into the company's record, nothing asked.
    d.bizType = QStringLiteral("도소매");
    ASSERT_TRUE(Save(folder.data(), kNo, "C", d, nullptr, {}, ask).ok);
    EXPECT_EQ(asked.size(), c.answer < 0 ? 0 : 1);
    Dataset t;
    ASSERT_TRUE(OpenASDOCTable(folder.data(), t, false, false).ok);
    QStringList rows;
    for (t.first(); !t.eof(); t.next())
      rows << t.text("ASDOC01") + "|" + t.text("ASDOC35") + "|" + t.text("ASDOC03").trimmed() + "|" +
                  t.text("ASDOC65").trimmed();
    EXPECT_EQ(rows, c.records);
    Dataset lines;
    ASSERT_TRUE(OpenASDOCLSTTable(folder.data(), lines, false, false).ok);
    EXPECT_EQ(lines.recordCount(), 1u);
    EXPECT_EQ(lines.text("LST01"), kNo);
    // What the buyer held before it was written over.
    const QStringList aside = QDir(folder.dataFile("BackUp")).entryList({"ASIDE-*"}, QDir::Dirs);
    EXPECT_EQ(aside.size(), c.answer == 1 ? 1 : 0);
    if (c.answer == 1) {
      Dataset copy;
      copy.setFolder(folder.dataFile("BackUp/" + aside[0] + "/ASDOC"));
      copy.setTableName("ASDOC.DBF");
      DatasetOpen how;
      how.index = false;
      ASSERT_TRUE(copy.open(how).ok);
      EXPECT_EQ(copy.text("ASDOC03").trimmed(), "정안경재료");
      EXPECT_EQ(copy.text("ASDOC12").trimmed(), "555-55-55555");
    }
  }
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
