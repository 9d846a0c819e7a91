// Dataset: text at the CP949 boundary, the write protocol with its locks,
// seeks (prefix and exact), scopes, queries and deleted records.
#include <gtest/gtest.h>

#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <QTemporaryDir>

#include "../support/TempDataFolder.h"
#include "tests/support/ForeignTagCases.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "library/ui/MessageLayout.h"

namespace {

class DatasetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenCustomerTable(xDataPath(), ds_, true, false).ok); }

  // Appends a customer through the write protocol.
  void add(const QString& number, const QString& name, qint64 sales = 0, const QString& cls = QString()) {
    ASSERT_TRUE(ds_.appendBlank().ok);
    ASSERT_TRUE(ds_.setText(QStringLiteral("SLM05"), number.rightJustified(10)).ok);
    ASSERT_TRUE(ds_.setText(QStringLiteral("SLM01"), name).ok);
    ASSERT_TRUE(ds_.setText(QStringLiteral("SLM04"), cls).ok);
    ASSERT_TRUE(ds_.setInteger(QStringLiteral("ANM15"), sales).ok);
    ASSERT_TRUE(ds_.unlockRecord().ok);
    ASSERT_TRUE(ds_.commit().ok);
  }

  void remove() {
    ASSERT_TRUE(ds_.deleteRecord().ok);
    ASSERT_TRUE(ds_.commit().ok);
  }

  QStringList walk(const QString& field) {
    QStringList out;
    for (DbResult r = ds_.first(); r && !ds_.eof(); r = ds_.next()) out << ds_.text(field).trimmed();
    return out;
  }

  TempDataFolder folder_;
  Dataset ds_;
};

TEST_F(DatasetTest, KoreanTextIsStoredAsCp949AndCutWithoutSplittingACharacter) {
  add(QStringLiteral("1"), QStringLiteral("가나다라마바사아자차카타파하거너"));  // 16 syllables, 32 bytes
  ASSERT_TRUE(ds_.first().ok);
  EXPECT_EQ(ds_.text(QStringLiteral("SLM01")), QStringLiteral("가나다라마바사아자차카타파하거"));
  EXPECT_EQ(ds_.raw(QStringLiteral("SLM05")), QStringLiteral("         1"));
  const std::string_view bytes = ds_.table()->Raw(ds_.fieldIndex(QStringLiteral("SLM01")));
  EXPECT_EQ(QByteArray(bytes.data(), 2), Cp949::Encode(QStringLiteral("가")));
}

// The dataset stores a text as written, also one of blanks and punctuation
// alone (a name typed " - ", a note "  :  ", what an import reads): only a
// window's masked edit left empty gives a blank (TxEdit::storedText).
TEST_F(DatasetTest, TextOfBlanksAndPunctuationIsStoredAsWritten) {
  struct Case {
    const char* field;
    const char* text;
  } cases[] = {
      {"SLM01", " - "},   {"SLM01", "  :  "},       {"SLM31", "   -   "}, {"SLM07", "    .  .  "},
      {"SLM01", "  /  "}, {"SLM01", "-"},           {"SLM01", "."},       {"SLM01", "A - B"},
      {"SLM27", "    -         "},
  };
  add(QStringLiteral("1"), QStringLiteral("홍길동"));
  for (const Case& c : cases) {
    ASSERT_TRUE(ds_.first().ok);
    ASSERT_TRUE(ds_.lockRecord().ok);
    ASSERT_TRUE(ds_.setText(QLatin1String(c.field), QLatin1String(c.text)).ok);
    ASSERT_TRUE(ds_.unlockRecord().ok);
    ASSERT_TRUE(ds_.commit().ok);
    ASSERT_TRUE(ds_.refresh().ok);
    QString expected = QLatin1String(c.text);
    while (expected.endsWith(QLatin1Char(' '))) expected.chop(1);
    EXPECT_EQ(ds_.text(QLatin1String(c.field)), expected) << c.field << " [" << c.text << "]";
  }
}

TEST_F(DatasetTest, TextCp949CannotHoldIsRefusedAndNothingChanges) {
  add(QStringLiteral("1"), QStringLiteral("홍길동"));
  ASSERT_TRUE(ds_.first().ok);
  ASSERT_TRUE(ds_.lockRecord().ok);
  const QString smile = QString::fromUtf8("홍길동\xF0\x9F\x98\x80");
  ASSERT_GE(Cp949::Unmappable(smile), 0);
  DbResult r = ds_.setText(QStringLiteral("SLM01"), smile);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QString::fromUtf8("\xF0\x9F\x98\x80"))) << r.message.toStdString();
  ASSERT_TRUE(ds_.unlockRecord().ok);
  ASSERT_TRUE(ds_.commit().ok);
  ASSERT_TRUE(ds_.refresh().ok);
  EXPECT_EQ(ds_.text(QStringLiteral("SLM01")), QStringLiteral("홍길동"));
}

TEST_F(DatasetTest, NumberTooWideForItsFieldIsRefusedByName) {
  add(QStringLiteral("1"), QStringLiteral("a"));
  ASSERT_TRUE(ds_.first().ok);
  ASSERT_TRUE(ds_.lockRecord().ok);
  DbResult r = ds_.setInteger(QStringLiteral("ANM05"), 1234567);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("ANM05"))) << r.message.toStdString();
  EXPECT_TRUE(ds_.setInteger(QStringLiteral("ANM06"), 123456789012345LL).ok);  // totals hold 15 digits
  EXPECT_EQ(ds_.integer(QStringLiteral("ANM06")), 123456789012345LL);
  EXPECT_FALSE(ds_.setText(QStringLiteral("NOSUCH"), QStringLiteral("x")).ok);
}

TEST_F(DatasetTest, PrefixSeekFindsBeginningsExactSeekOnlyWholeKeys) {
  ASSERT_TRUE(ds_.setOrder(QStringLiteral("SLM01")).ok);
  add(QStringLiteral("1"), QStringLiteral("김철수"));
  add(QStringLiteral("2"), QStringLiteral("박영희"));
  bool found = false;
  ASSERT_TRUE(ds_.seek(QStringLiteral("김철"), &found).ok);
  EXPECT_TRUE(found);
  EXPECT_EQ(ds_.text(QStringLiteral("SLM01")), QStringLiteral("김철수"));
  ASSERT_TRUE(ds_.seekExact(QStringLiteral("김철"), &found).ok);
  EXPECT_FALSE(found);
  EXPECT_EQ(ds_.text(QStringLiteral("SLM01")), QStringLiteral("김철수"));  // soft: the next greater key
  ASSERT_TRUE(ds_.seekExact(QStringLiteral("김철수"), &found).ok);
  EXPECT_TRUE(found);
  ASSERT_TRUE(ds_.seek(QStringLiteral("황"), &found).ok);
  EXPECT_FALSE(found);
  EXPECT_TRUE(ds_.eof());
}

TEST_F(DatasetTest, ExactSeekSeesALiveRecordBehindADeletedOneWithTheSameKey) {
  ASSERT_TRUE(ds_.setOrder(QStringLiteral("SLM05")).ok);
  add(QStringLiteral("12"), QStringLiteral("지운 고객"));
  remove();
  add(QStringLiteral("12"), QStringLiteral("살아있는 고객"));
  add(QStringLiteral("123"), QStringLiteral("다른 고객"));
  bool found = false;
  ASSERT_TRUE(ds_.seekExact(QStringLiteral("        12"), &found).ok);
  EXPECT_TRUE(found);
  EXPECT_EQ(ds_.text(QStringLiteral("SLM01")), QStringLiteral("살아있는 고객"));
  ASSERT_TRUE(ds_.seekExact(QStringLiteral("       124"), &found).ok);
  EXPECT_FALSE(found);
}

TEST_F(DatasetTest, IdentityTestsOnTheKeptSecondOpenSeeEveryCommitAndLeaveThePosition) {
  add(QStringLiteral("1"), QStringLiteral("김철수"));
  add(QStringLiteral("2"), QStringLiteral("박영희"));
  ASSERT_TRUE(ds_.setOrder(QStringLiteral("SLM01")).ok);
  ASSERT_TRUE(ds_.go(2).ok);
  const auto taken = [&](const QString& tag, const QString& key, quint32* at = nullptr) {
    bool t = false;
    EXPECT_TRUE(xKeyTaken(ds_, tag, key, &t, at).ok);
    return t;
  };
  quint32 at = 0;
  EXPECT_TRUE(taken(QStringLiteral("SLM05"), QStringLiteral("         1"), &at));
  EXPECT_EQ(at, 1u);
  EXPECT_FALSE(taken(QStringLiteral("SLM05"), QStringLiteral("         3")));
  EXPECT_TRUE(taken(QStringLiteral("SLM01"), QStringLiteral("박영희")));  // another tag on the same open

  // Another process commits number 3; the next test on the kept open sees it.
  const std::string path = QFile::encodeName(ds_.filePath()).toStdString();
  const pid_t child = ::fork();
  if (child == 0) {
    std::unique_ptr<dbf::Table> t;
    bool ok = dbf::Table::Open(path, {}, &t).ok() && dbf::NsxIndexSet::Attach(t.get(), {}).ok() &&
              t->AppendBlank().ok() && t->SetText(t->FieldIndex("SLM05"), "         3").ok() &&
              t->UnlockAll().ok() && t->Close().ok();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(taken(QStringLiteral("SLM05"), QStringLiteral("         3"), &at));
  EXPECT_EQ(at, 3u);

  // Our own delete frees the number; the dataset stays where it was.
  ASSERT_TRUE(ds_.go(1).ok);
  remove();
  EXPECT_FALSE(taken(QStringLiteral("SLM05"), QStringLiteral("         1")));
  EXPECT_EQ(ds_.recNo(), 1u);
  EXPECT_EQ(ds_.orderName(), QStringLiteral("SLM01"));

  // Closed and opened again (here exclusively): the kept open went with the
  // close and does not stand in the way.
  ASSERT_TRUE(ds_.close().ok);
  DatasetOpen alone;
  alone.exclusive = true;
  EXPECT_TRUE(ds_.open(alone).ok);
}

TEST_F(DatasetTest, DeletedRecordsNeverShowInNavigationOrQueriesUnlessAsked) {
  add(QStringLiteral("1"), QStringLiteral("하나"));
  add(QStringLiteral("2"), QStringLiteral("둘"));
  remove();
  add(QStringLiteral("3"), QStringLiteral("셋"));
  EXPECT_EQ(walk(QStringLiteral("SLM01")), (QStringList{"하나", "셋"}));
  ASSERT_TRUE(ds_.setQuery(QStringLiteral("SLM05 <> \"x\"")).ok);
  EXPECT_EQ(ds_.queryCount(), 2);
  ds_.clearQuery();
  ds_.setShowDeleted(true);
  EXPECT_EQ(walk(QStringLiteral("SLM01")), (QStringList{"하나", "둘", "셋"}));
  ASSERT_TRUE(ds_.go(2).ok);
  EXPECT_TRUE(ds_.deleted());
  ASSERT_TRUE(ds_.recall().ok);
  ds_.setShowDeleted(false);
  EXPECT_EQ(walk(QStringLiteral("SLM01")).size(), 3);
}

TEST_F(DatasetTest, QuotedValuesMatchLiterallyWhateverTheyHold) {
  add(QStringLiteral("1"), QStringLiteral("O\"Neil's shop"));
  add(QStringLiteral("2"), QStringLiteral("김밥\") .or. (.T."));
  add(QStringLiteral("3"), QStringLiteral("평범한 이름"));
  for (const QString& typed : {QStringLiteral("O\"Neil's"), QStringLiteral("김밥\") .or. (.T.")}) {
    ASSERT_TRUE(ds_.setQuery(QStringLiteral("( %1 $ SLM01 )").arg(xQuote(typed))).ok) << typed.toStdString();
    EXPECT_EQ(ds_.queryCount(), 1) << typed.toStdString();
  }
  DbResult r = ds_.setQuery(QStringLiteral("( SLM01 = "));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_EQ(ds_.queryCount(), 1);  // the previous query stays, and so does its expression
  EXPECT_EQ(ds_.queryExpression(), QStringLiteral("( %1 $ SLM01 )").arg(xQuote(QStringLiteral("김밥\") .or. (.T."))));
  ds_.clearQuery();
  EXPECT_EQ(ds_.queryExpression(), QString());
}

TEST_F(DatasetTest, QueryHitsWalkInTheCurrentOrder) {
  add(QStringLiteral("3"), QStringLiteral("다"));
  add(QStringLiteral("1"), QStringLiteral("가"));
  add(QStringLiteral("2"), QStringLiteral("나"));
  add(QStringLiteral("4"), QStringLiteral("제외"));
  ASSERT_TRUE(ds_.setOrder(QStringLiteral("SLM05")).ok);
  ASSERT_TRUE(ds_.setQuery(QStringLiteral("SLM01 <> %1").arg(xQuote(QStringLiteral("제외")))).ok);
  EXPECT_EQ(walk(QStringLiteral("SLM01")), (QStringList{"가", "나", "다"}));
}

TEST_F(DatasetTest, DescendingOrderListsHighestFirstAndScopesCount) {
  add(QStringLiteral("1"), QStringLiteral("a"), 500, QStringLiteral("VIP"));
  add(QStringLiteral("2"), QStringLiteral("b"), 90000, QStringLiteral("일반"));
  add(QStringLiteral("3"), QStringLiteral("c"), 1200, QStringLiteral("VIP"));
  add(QStringLiteral("4"), QStringLiteral("d"), 70, QStringLiteral("VIP"));
  remove();
  ASSERT_TRUE(ds_.setOrder(5).ok);
  EXPECT_EQ(ds_.orderName(), QStringLiteral("ANM15"));
  EXPECT_EQ(walk(QStringLiteral("SLM05")), (QStringList{"2", "3", "1"}));
  bool found = false;
  ASSERT_TRUE(ds_.seekNumber(1200, &found).ok);
  EXPECT_TRUE(found);
  EXPECT_EQ(ds_.position(), 2);  // after 90000
  ASSERT_TRUE(ds_.setOrder(QStringLiteral("SLM04")).ok);
  ASSERT_TRUE(ds_.setScope(QStringLiteral("VIP"), QStringLiteral("VIP")).ok);
  EXPECT_EQ(ds_.keyCount(), 3);      // keys of deleted records count
  EXPECT_EQ(ds_.countVisible(), 2);  // what the user sees
  EXPECT_EQ(walk(QStringLiteral("SLM05")).size(), 2);
  ASSERT_TRUE(ds_.clearScope().ok);
  EXPECT_EQ(ds_.countVisible(), 3);
}

// The record numbers a list takes at once, or piece by piece, are the ones
// the walk visits, in every order, scope, query and deleted-record setting,
// and taking them leaves the dataset on its record.
TEST_F(DatasetTest, VisibleRecordNumbersAreWhatTheWalkVisitsAndTheDatasetStays) {
  add(QStringLiteral("5"), QStringLiteral("마"), 300, QStringLiteral("VIP"));
  add(QStringLiteral("2"), QStringLiteral("나"), 100, QStringLiteral("일반"));
  add(QStringLiteral("9"), QStringLiteral("자"), 900, QStringLiteral("VIP"));
  remove();
  add(QStringLiteral("1"), QStringLiteral("가"), 700, QStringLiteral("VIP"));
  add(QStringLiteral("7"), QStringLiteral("사"), 50, QStringLiteral("일반"));
  const struct {
    const char* label;
    QString order;  // "" record order
    QString scope;
    QString query;
    bool showDeleted;
  } cases[] = {
      {"record order", "", "", "", false},
      {"record order, deleted shown", "", "", "", true},
      {"record order, query", "", "", "ANM15 > 200", false},
      {"number order", "SLM05", "", "", false},
      {"descending amounts", "ANM15", "", "", false},
      {"one class", "SLM04", "VIP", "", false},
      {"one class, deleted shown", "SLM04", "VIP", "", true},
      {"one class and a query", "SLM04", "VIP", "SLM05 <> \"         1\"", false},
      {"a query no record meets", "SLM05", "", "ANM15 > 99999", false},
      {"number order and a query", "SLM05", "", "ANM15 > 200", false},
      {"number order and a query, deleted shown", "SLM05", "", "ANM15 > 200", true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE((c.order.isEmpty() ? ds_.setOrder(0) : ds_.setOrder(c.order)).ok) << c.label;
    ASSERT_TRUE(ds_.clearScope().ok);
    if (!c.scope.isEmpty()) ASSERT_TRUE(ds_.setScope(c.scope, c.scope).ok) << c.label;
    ds_.clearQuery();
    if (!c.query.isEmpty()) ASSERT_TRUE(ds_.setQuery(c.query).ok) << c.label;
    ds_.setShowDeleted(c.showDeleted);
    std::vector<quint32> walked;
    for (DbResult r = ds_.first(); r && !ds_.eof(); r = ds_.next()) walked.push_back(ds_.recNo());
    ASSERT_TRUE(ds_.first().ok);
    ds_.next();
    const quint32 at = ds_.recNo();
    std::vector<quint32> listed;
    ASSERT_TRUE(ds_.visibleRecNos(&listed).ok) << c.label;
    EXPECT_EQ(listed, walked) << c.label;
    EXPECT_EQ(ds_.recNo(), at) << c.label;
    if (!c.order.isEmpty()) {
      // The order read piece by piece shows the same records, and the
      // pieces hold every key.
      std::vector<quint32> pieces, keys, shown;
      qint64 keyTotal = 0;
      for (qint64 from = 1;; from += 2) {
        ASSERT_TRUE(ds_.orderSlice(from, 2, &keys, &shown).ok) << c.label;
        if (keys.empty()) break;
        keyTotal += qint64(keys.size());
        pieces.insert(pieces.end(), shown.begin(), shown.end());
      }
      EXPECT_EQ(pieces, walked) << c.label;
      EXPECT_EQ(keyTotal, ds_.keyCount()) << c.label;
      EXPECT_EQ(ds_.recNo(), at) << c.label;
    }
    // The next step goes on from the record the dataset stood on.
    std::vector<quint32> rest;
    for (DbResult r = ds_.next(); r && !ds_.eof(); r = ds_.next()) rest.push_back(ds_.recNo());
    EXPECT_EQ(rest, std::vector<quint32>(walked.begin() + std::min<size_t>(2, walked.size()), walked.end()))
        << c.label;
  }
  ds_.setShowDeleted(false);
}

TEST_F(DatasetTest, LockNotGrantedInTimeGivesAMessageAndLeavesTheRecord) {
  add(QStringLiteral("1"), QStringLiteral("원래 이름"));
  Dataset other;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  ASSERT_TRUE(ds_.first().ok);
  ASSERT_TRUE(ds_.lockRecord().ok);
  ASSERT_TRUE(other.first().ok);
  DbResult r = other.lockRecord();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.code, dbf::Status::Code::kLocked);
  EXPECT_TRUE(r.message.contains(QStringLiteral("ANM.DBF"))) << r.message.toStdString();
  EXPECT_FALSE(other.setText(QStringLiteral("SLM01"), QStringLiteral("덮어쓰기")).ok);
  ASSERT_TRUE(ds_.unlockRecord().ok);
  ASSERT_TRUE(other.refresh().ok);
  EXPECT_EQ(other.text(QStringLiteral("SLM01")), QStringLiteral("원래 이름"));
  // Once free, the other user takes it and the first sees the change.
  ASSERT_TRUE(other.lockRecord().ok);
  ASSERT_TRUE(other.setText(QStringLiteral("SLM01"), QStringLiteral("바뀐 이름")).ok);
  ASSERT_TRUE(other.unlockRecord().ok);
  ASSERT_TRUE(other.commit().ok);
  bool found = false;
  ASSERT_TRUE(ds_.setOrder(QStringLiteral("SLM01")).ok);
  ASSERT_TRUE(ds_.seek(QStringLiteral("바뀐"), &found).ok);
  EXPECT_TRUE(found);
}

TEST_F(DatasetTest, PackAndZapNeedAnExclusiveOpen) {
  add(QStringLiteral("1"), QStringLiteral("a"));
  remove();
  DbResult r = ds_.pack();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("ANM.DBF")));
  ds_.close();
  ds_.setFolder(xDataPath());
  ds_.setTableName(QStringLiteral("ANM.DBF"));
  DatasetOpen exclusive;
  exclusive.exclusive = true;
  ASSERT_TRUE(ds_.open(exclusive).ok);
  ASSERT_TRUE(ds_.pack().ok);
  EXPECT_EQ(ds_.recordCount(), 0u);
}

TEST(DatasetOpen, MissingMemoFileIsNamed) {
  TempDataFolder folder;
  folder.removeDataFile(QStringLiteral("ANM.SMT"));
  Dataset ds;
  DbResult r = OpenCustomerTable(xDataPath(), ds, false, false);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("ANM.SMT"))) << r.message.toStdString();
}

}  // namespace

// A table whose index holds another dBASE program's tag (the cases of
// tests/support/ForeignTagCases.h): the windows' data layer opens it, and a
// correction of the record whose key that program computed otherwise is
// saved where this program computes the key the tag holds, else refused
// with the sentence the user reads, naming the tag.
class ForeignTagWrite : public ::testing::TestWithParam<foreign_tags::ForeignCase> {};

TEST_P(ForeignTagWrite, IsSavedOrRefusedInKoreanNamingTheTag) {
  const foreign_tags::ForeignCase& c = GetParam();
  QTemporaryDir dir;
  const std::string path = foreign_tags::MakeFiles(QFile::encodeName(dir.path()).toStdString(), c);
  Dataset ds;
  ds.setFolder(dir.path());
  ds.setTableName(QStringLiteral("V.DBF"));
  ASSERT_TRUE(ds.open().ok);
  ASSERT_TRUE(ds.go(2).ok);
  // Whether this program computes, for the record, the key the tag holds.
  dbf::NsxIndex& index = dbf::NsxIndexSet::Of(*ds.table())->index();
  std::vector<uint8_t> record;
  ASSERT_TRUE(ds.table()->ReadStoredRecord(2, &record).ok());
  std::string ours(c.tag.keyLength, '\0');
  bool in = false;
  const bool same = index.Computable(1) &&
                    index.RecordKey(1, record.data(), reinterpret_cast<uint8_t*>(ours.data()), &in).ok() &&
                    ours == c.rows[1].key;
  ASSERT_TRUE(ds.lockRecord().ok);
  DbResult r = ds.setText(QString::fromLatin1(c.field), QString::fromLatin1(c.value));
  if (r) r = ds.commit();
  ds.unlockRecord();
  if (same) {
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return;
  }
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, QStringLiteral("V.DBF 파일의 색인 태그 %1은(는) 그 태그를 만든 프로그램이 이 프로그램과 "
                                      "다르게 계산하는 색인이어서 이 변경을 저장하지 않았습니다.\r%1 태그를 만든 "
                                      "프로그램에서 색인을 다시 만든 뒤 저장하십시오.")
                           .arg(QString::fromStdString(c.tag.name)));
  ds.close();
  ASSERT_TRUE(ds.open().ok);
  ASSERT_TRUE(ds.go(2).ok);
  const dbf::Table& t = *ds.table();
  EXPECT_EQ(std::string(t.Raw(t.FieldIndex(c.field))), foreign_tags::FieldBytes(c.rows[1], c.field));
}

INSTANTIATE_TEST_SUITE_P(Cases, ForeignTagWrite, ::testing::ValuesIn(foreign_tags::Cases()),
                         [](const auto& info) { return info.param.tag.name; });

// Failures the shop's user can act on are named with what is wrong; only an
// index is sent to the system check.
TEST(DbResultText, DamageIsNamedWithItsRemedy) {
  using Cause = dbf::Status::Cause;
  struct Case {
    dbf::Status status;
    const char* file;
    const char* contains;
    bool systemCheck;
  };
  const Case cases[] = {
      {dbf::Status::Corruption("x").With(Cause::kTableCutShort), "ANM.DBF", "ANM.DBF 파일의 끝부분이 잘려", false},
      {dbf::Status::Corruption("x").With(Cause::kMemoHeader), "ANM.DBF", "메모 파일(.SMT)", true},
      {dbf::Status::Corruption("x").With(Cause::kForeignTail), "ANM.DBF", "ANM.DBF 파일의 마지막 자료 뒤에", true},
      {dbf::Status::Corruption("x"), "ANM.DBF", "ANM.DBF 파일의 내용이 손상", false},
      {dbf::Status::Corruption("x"), "ANM.NSX", "ANM.NSX 색인 파일이 손상", true},
      {dbf::Status::IOError("x").With(Cause::kReadOnlyFile), "ANM.DBF", "읽기 전용", false},
      {dbf::Status::IOError("x").With(Cause::kStoppedUpdate), "ANM.DBF", "저장하다 멈춘 변경", false},
      // Another program's tag this one does not compute as it does: named,
      // with the program that can rebuild it.
      {dbf::Status::NotSupported("x").With(Cause::kUncomputableTag, "PADDED"), "ANM.DBF",
       "ANM.DBF 파일의 색인 태그 PADDED은(는) 그 태그를 만든 프로그램이 이 프로그램과 다르게 계산하는", false},
      {dbf::Status::NotSupported("x").With(Cause::kUncomputableTag, "PADDED"), "ANM.DBF",
       "PADDED 태그를 만든 프로그램에서 색인을 다시 만든", false},
  };
  for (const Case& c : cases) {
    const DbResult r = xDbResult(c.status, QString::fromUtf8(c.file));
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.contains))) << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(QStringLiteral("다른 사용자"))) << r.message.toStdString();
    EXPECT_EQ(r.message.contains(QStringLiteral("시스템점검을 실행")), c.systemCheck) << r.message.toStdString();
    // The message box is as wide as the longest line: one wider than the
    // screen cuts its button off.
    EXPECT_LE(xMessageLayout(r.message, MessageKind::Notice).width, 1280) << r.message.toStdString();
  }
}
