// The memo keyword search: keyword cutting and matching, owner numbers of
// file names, and a search over a kit data folder (owners that exist only,
// non-blank lines, the first occurrence marked, stopping).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "tools/memosearch/MemoSearch.h"

namespace {

using namespace MemoSearch;

TEST(MemoKeywords, AllWordsAsTyped) {
  const QString memo = QString::fromUtf8("안경 수리 완료\n렌즈 교체 ABC");
  struct Case {
    const char* search;
    bool found;
  } cases[] = {
      {"안경,렌즈", true},        // both words
      {"안경,콘택트", false},     // all required
      {"안경, 렌즈", false},      // " 렌즈": 렌즈 begins a line, no blank before it
      {"안경, 수리", true},
      {"수리, 완료", true},
      {"안경, 교체", true},
      {"교체, ABC", true},
      {"안경,,렌즈", false},      // an empty keyword finds nothing
      {"안경,", false},
      {"abc", false},             // case counts
      {"ABC", true},
      {"  안경  ", true},         // the whole text is trimmed
      {"경\n렌", false},          // lines are not joined into one
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Matches(memo, Keywords(QString::fromUtf8(c.search))), c.found) << c.search;
  EXPECT_EQ(Keywords("a, b,,c"), (QStringList{"a", " b", "", "c"}));
  EXPECT_EQ(Keywords(QString(150, ',')).size(), kMaxKeywords);
}

TEST(MemoKeywords, OwnerNumberAndMarks) {
  EXPECT_EQ(OwnerNumber("ANM-1234.TXT"), "      1234");
  EXPECT_EQ(OwnerNumber("SLC-7.TXT"), "         7");
  EXPECT_EQ(OwnerNumber("ANM-1234567890.TXT"), "1234567890");
  EXPECT_EQ(MarkedHtml({"a<b 안경 안경", "렌즈"}, {"안경", "렌즈", ""}),
            "a&lt;b <span style=\"color:#FF0000\">안경</span> 안경<br>"
            "<span style=\"color:#FF0000\">렌즈</span>");
}

class MemoFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    Dataset t;
    ASSERT_TRUE(OpenCustomerTable(data_.data(), t, true, false).ok);
    AddCustomer(t, "      1001", "김안경", "010-1111-2222");
    AddCustomer(t, "      1002", "이렌즈", "010-3333-4444");
    AddCustomer(t, "     10030", "박다른", "");
  }
  static void AddCustomer(Dataset& t, const char* no, const char* name, const char* mobile) {
    ASSERT_TRUE(t.appendBlank().ok);
    ASSERT_TRUE(t.setText("SLM05", no).ok);
    ASSERT_TRUE(t.setText("SLM01", QString::fromUtf8(name)).ok);
    ASSERT_TRUE(t.setText("SLM12", QString::fromUtf8(mobile)).ok);
    ASSERT_TRUE(t.setText("SLM32", QString::fromUtf8("서울 중구")).ok);
    ASSERT_TRUE(t.unlockRecord().ok);
    ASSERT_TRUE(t.commit().ok);
  }
  void Memo(const QString& name, const char* text) { MemoBytes(name, Cp949::Encode(QString::fromUtf8(text))); }
  void MemoBytes(const QString& name, const QByteArray& bytes) {
    const QString folder = data_.dataFile("MEMO");
    QDir().mkpath(folder);
    QFile f(folder + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  Result Find(const char* search, std::function<bool(int, int)> progress = {}) {
    Request run;
    run.dataFolder = data_.data();
    run.prefix = "ANM";
    run.keyFields = {"SLM05", "SLM01", "SLM02", "SLM27", "SLM12", "SLM32", "SLM33"};
    run.open = [](const QString& folder, Dataset& ds) { return OpenCustomerTable(folder, ds, true, false); };
    run.progress = std::move(progress);
    return Search(run, Keywords(QString::fromUtf8(search)));
  }

  TempDataFolder data_;
};

TEST_F(MemoFolder, ListsMemosOfExistingOwnersHoldingEveryWord) {
  Memo("ANM-1001.TXT", "2024.03.01 안경 맞춤\r\n\r\n   \r\n렌즈 주문\r\n");
  Memo("ANM-1002.TXT", "렌즈만 있음\r\n");
  Memo("ANM-1003.TXT", "안경 렌즈 - 번호 1003은 없는 고객\r\n");  // 10030 is not 1003
  Memo("ANM-9999.TXT", "안경 렌즈\r\n");                        // no such customer
  Memo("SLC-1001.TXT", "안경 렌즈\r\n");                        // a company's memo
  Memo("ANM-1004.TXT", "");                                      // empty files are not listed

  Result r = Find("안경,렌즈");
  ASSERT_TRUE(r.status.ok) << r.status.message.toStdString();
  ASSERT_EQ(r.hits.size(), 1);
  const Hit& h = r.hits[0];
  EXPECT_EQ(h.lines, (QStringList{"2024.03.01 안경 맞춤", "렌즈 주문"}));
  EXPECT_EQ(h.values.value(0), "      1001");
  EXPECT_EQ(h.values.value(1), "김안경");
  EXPECT_EQ(h.values.value(4), "010-1111-2222");
  EXPECT_GT(h.recNo, 0u);

  EXPECT_EQ(Find("렌즈").hits.size(), 2);
  EXPECT_EQ(Find("안경,,렌즈").hits.size(), 0);
  EXPECT_EQ(Find("안경, 렌즈").hits.size(), 0);  // no blank before 렌즈 in 1001's memo

  // Stopping after the first file keeps what was found.
  int calls = 0;
  Result stopped = Find("렌즈", [&](int, int) { return ++calls <= 1; });
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(stopped.hits.size(), 1);
}

// The keywords are looked for in the memo's bytes; a match counts only
// where a character starts, exactly as on the decoded text.
TEST_F(MemoFolder, MatchesOnBytesNeverInsideADoubleByteCharacter) {
  struct Case {
    QByteArray bytes;
    const char* search;
    bool found;
  } cases[] = {
      {Cp949::Encode(QString::fromUtf8("갂")), "A", false},          // 0x81 0x41: the trail byte is "A"
      {Cp949::Encode(QString::fromUtf8("갂A")), "A", true},
      {QByteArray("\xC9" "A"), "A", true},                          // no character: the "A" stands alone
      {Cp949::Encode(QString::fromUtf8("가나")), "\xA1\xB3", false}, // the bytes across two syllables
      {Cp949::Encode(QString::fromUtf8("가나다")), "나다", true},
      {Cp949::Encode(QString::fromUtf8("안경\r\n렌즈")), "경,렌", true},
      {Cp949::Encode(QString::fromUtf8("안경\r\n \r\n렌즈")), "안경, ,렌즈", false},  // " " only on a blank line
      {Cp949::Encode(QString::fromUtf8("안경 렌즈")), "안경, ,렌즈", true},
      {Cp949::Encode(QString::fromUtf8("안경 렌즈")), "안경,😀", false},   // no CP949 form
  };
  for (const Case& c : cases) {
    // The keyword given as CP949 bytes when it is not UTF-8 text.
    const QByteArray raw(c.search);
    const QString search = QString::fromUtf8(raw).contains(QChar(0xFFFD)) ? Cp949::Decode(raw) : QString::fromUtf8(raw);
    MemoBytes("ANM-1001.TXT", c.bytes);
    Request run;
    run.dataFolder = data_.data();
    run.prefix = "ANM";
    run.keyFields = {"SLM05", "SLM01", "SLM02", "SLM27", "SLM12", "SLM32", "SLM33"};
    run.open = [](const QString& folder, Dataset& ds) { return OpenCustomerTable(folder, ds, true, false); };
    const QStringList words = Keywords(search);
    EXPECT_EQ(Search(run, words).hits.size(), c.found ? 1 : 0) << c.bytes.toHex().constData() << " " << c.search;
    EXPECT_EQ(Matches(LinesOf(c.bytes).join(QLatin1Char('\n')), words), c.found) << c.bytes.toHex().constData();
  }
}

}  // namespace
