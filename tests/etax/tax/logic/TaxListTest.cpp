// The tax document list's work on a fixed data folder: range and issue-list
// conditions, quick search, renumbering, deletion and link cancel.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "../../../library/support/TempDataFolder.h"
#include "../../../support/HeldRecordLock.h"
#include "etax/tax/logic/TaxDocument.h"
#include "etax/tax/logic/TaxList.h"
#include "library/data/Openers.h"
#include "library/renumber/RenumberJournal.h"
#include "library/text/TextFill.h"

namespace {

using namespace TaxList;

// One seed record. Put writes the text members into the header table and appends as many line
// records as lines says.
struct Doc {
  const char* number;
  const char* date;
  const char* buyer;
  const char* biz;
  const char* name;
  const char* kind;   // SLTAX21
  const char* state;  // SLTAX29
  // Zero is allowed: document "4" gets a header and no line records. The counts in kDocs add up to
  // 11, the table size that the renumbering test expects.
  int lines;
};

// Ten documents: three of 2009.03, the last day among them; "제외" ones; a
// trade name with quotes; the same buyer with and without dashes.
const Doc kDocs[] = {
    {"1", "2009.03.01", "57", "211-83-12345", "한빛상사", "청구", "연동예정", 2},
    {"2", "2009.03.15", "58", "211-83-12345", "한빛상사", "제외", "연동완료", 1},
    {"3", "2009.03.31", "59", "21183-12345", "한빛\"상사'", "영수", "발행완료", 3},
    {"4", "2009.04.01", "60", "105-81-00001", "가람", "청구", "연동완료", 0},
    {"5", "2009.02.28", "61", "105-81-00001", "가람", "제외", "수정예정", 1},
    {"500", "2009.03.31", "62", "", "빈번호", "청구", "발행안함", 2},
    {"9", "2009.05.05", "63", "", "빈번호", "청구", "연동예정", 1},
    {"2000", "2009.06.06", "571", "300-11-22222", "다솜", "영수", "연동예정", 1},
};

// Each test gets a fresh fixture, so the seed documents are written again for every test and a
// renumbering or deletion in one cannot reach the next.
class TaxListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines_, false, false).ok);
    ASSERT_TRUE(lines_.setOrder("SLTAXB01").ok);
    // An ASSERT that fails inside Put returns from Put alone, so this loop would go on. The
    // failure is still recorded as fatal, and gtest then skips the test body.
    for (const Doc& d : kDocs) Put(d);
    ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
  }
  // Appends one header and its lines through the fixture's own handles. Tests call it again to add
  // documents that collide or that push the count over a limit. It leaves tax_ on the new record,
  // so a caller that needs another document must seek.
  void Put(const Doc& d) {
    ASSERT_TRUE(tax_.appendBlank().ok);
    // Builds the quick-search text as number, business number and name, joined by commas and then
    // stripped of spaces and dashes. Document "3" becomes 3,2118312345,한빛"상사', so its differently
    // dashed business number reads the same as that of "1" and "2". An empty business number
    // leaves two commas in a row.
    const QString search = QString(QString::fromUtf8(d.number) + "," + d.biz + "," + QString::fromUtf8(d.name))
                               .remove(' ')
                               .remove('-');
    // SLTAX28 holds the key that the link-cancel test expects to be handed to the service, KEY-4
    // for document "4".
    const std::pair<const char*, QString> texts[] = {
        {"SLTAX01", TaxDocs::NumberKey(d.number)}, {"SLTAX02", d.date},
        {"SLTAX03", xPadLeft(d.buyer, 10)},       {"SLTAX04", d.biz},
        {"SLTAX05", QString::fromUtf8(d.name)},   {"SLTAX21", QString::fromUtf8(d.kind)},
        {"SLTAX29", QString::fromUtf8(d.state)},  {"SLTAX28", QStringLiteral("KEY-%1").arg(d.number)},
        {"SLTAX65", search}};
    for (const auto& [f, v] : texts) ASSERT_TRUE(tax_.setText(f, v).ok) << f;
    // Each record is unlocked and committed before the next one, because the tests also read and
    // lock these tables through other handles.
    ASSERT_TRUE(tax_.unlockRecord().ok && tax_.commit().ok);
    for (int n = 1; n <= d.lines; ++n) {
      ASSERT_TRUE(lines_.appendBlank().ok);
      // A line belongs to its document only through this copy of the number. A renumbering must
      // therefore rewrite it in every line, and a deletion must find the lines by it.
      ASSERT_TRUE(lines_.setText("SLTAXB01", TaxDocs::NumberKey(d.number)).ok);
      ASSERT_TRUE(lines_.setText("SLTAXB02", QString(TaxDocs::TaxLineChar(n))).ok);
      ASSERT_TRUE(lines_.setText("SLTAXB04", QStringLiteral("품목%1").arg(n)).ok);
      ASSERT_TRUE(lines_.unlockRecord().ok && lines_.commit().ok);
    }
  }
  // The trimmed numbers the condition selects, in number order.
  QStringList Select(const QString& condition) {
    // The order is set again on each call because the expected lists depend on it. The numbers
    // sort as text, so "2000" comes before "3".
    EXPECT_TRUE(tax_.setOrder("SLTAX01").ok);
    // An empty condition sets no query, which is how Numbers reads the whole table.
    const DbResult r = condition.isEmpty() ? DbResult::Ok() : tax_.setQuery(condition);
    EXPECT_TRUE(r.ok) << condition.toStdString() << " " << r.message.toStdString();
    QStringList out;
    // A failed read ends the loop as well as the end of the table does, so an error shows up as a
    // short list. The walk moves tax_ off its record, and tests that need a current document seek
    // again afterwards.
    for (DbResult s = tax_.first(); s && !tax_.eof(); s = tax_.next()) out << tax_.raw("SLTAX01").trimmed();
    // Without this the query would stay on tax_ and hide documents from the calls that follow.
    tax_.clearQuery();
    return out;
  }
  // number -> its line keys, over the whole lines table.
  QStringList LineKeys() {
    QStringList out;
    Dataset l;
    EXPECT_TRUE(OpenSLTAXBTable(xDataPath(), l, false, false).ok);
    EXPECT_TRUE(l.setOrder("SLTAXB01").ok);
    for (DbResult r = l.first(); r && !l.eof(); r = l.next())
      out << l.raw("SLTAXB01").trimmed() + l.raw("SLTAXB02");
    return out;
  }
  QStringList Numbers() { return Select(QString()); }

  // Declared before the datasets, so it is constructed first and destroyed after them; the tables'
  // handles are gone before the folder object is.
  TempDataFolder folder_;
  Dataset tax_, lines_;
};

// The last argument picks by state: 1 takes all, 2 leaves out "연동완료" and "발행완료", 3 takes just
// those two. Documents of kind "제외" are missing from every result, so "5" is absent even where the
// period starts on its own date, 2009.02.28.
TEST_F(TaxListTest, RangeConditionsSelectTheRightDocuments) {
  struct Case { int kind; const char* from; const char* to; int send; QStringList want; };
  const Case cases[] = {
      {kDay, "2009.03.31", "", 1, {"3", "500"}},
      {kMonth, "2009.03", "", 1, {"1", "3", "500"}},  // "2" is "제외"
      {kPeriod, "2009.03.01", "2009.03.31", 1, {"1", "3", "500"}},
      {kPeriod, "2009.02.28", "2009.04.01", 1, {"1", "3", "4", "500"}},
      {kNoDate, "", "", 1, {"1", "2000", "3", "4", "500", "9"}},
      {kNoDate, "", "", 2, {"1", "2000", "500", "9"}},
      {kNoDate, "", "", 3, {"3", "4"}},
      {kMonth, "2009.03", "", 3, {"3"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Select(RangeFilter(c.kind, c.from, c.to, c.send)), c.want) << c.kind << c.from << " send " << c.send;
}

// Unlike the range conditions, these include "제외" documents: issue option 1 takes both sorts, 2
// only the "제외" ones, 3 the rest. Company kind 2 compares the name, ignoring spaces around the
// typed text and coping with both quote characters; kind 3 compares the business number with its
// dashes as stored, so 21183-12345 finds "3" alone.
TEST_F(TaxListTest, IssueListConditionsSelectTheRightDocuments) {
  struct Case { bool period; int kind; const char* from; const char* to; int company; const char* text; int issue;
                QStringList want; };
  const Case cases[] = {
      {true, kDay, "2009.03.31", "", 1, "", 1, {"3", "500"}},
      {true, kMonth, "2009.03", "", 1, "", 1, {"1", "2", "3", "500"}},
      {true, kPeriod, "2009.03.01", "2009.03.31", 1, "", 1, {"1", "2", "3", "500"}},
      {true, kPeriod, "2009.03.01", "2009.03.31", 1, "", 2, {"2"}},
      {true, kPeriod, "2009.03.01", "2009.03.31", 1, "", 3, {"1", "3", "500"}},
      {true, kMonth, "2009.03", "", 2, "한빛\"상사'", 1, {"3"}},
      {true, kMonth, "2009.03", "", 2, " 한빛상사 ", 1, {"1", "2"}},
      {true, kMonth, "2009.03", "", 3, "211-83-12345", 1, {"1", "2"}},
      {true, kMonth, "2009.03", "", 3, "21183-12345", 1, {"3"}},
      // The per-company list takes the last day too, and no issue option.
      {false, kPeriod, "2009.03.01", "2009.03.31", 1, "", 2, {"1", "2", "3", "500"}},
      {false, kPeriod, "2009.02.01", "2009.03.31", 3, "105-81-00001", 1, {"5"}},
  };
  for (const Case& c : cases) {
    IssueListRange r;
    r.periodList = c.period;
    r.kind = c.kind;
    r.from = c.from;
    r.to = c.to;
    r.companyKind = c.company;
    r.companyText = QString::fromUtf8(c.text);
    r.issueOption = c.issue;
    EXPECT_EQ(Select(IssueListCondition(r)), c.want) << IssueListCondition(r).toStdString();
  }
  // A fresh range keeps its defaults for the members not set here, and the first title shows that
  // the period list is the default.
  IssueListRange r;
  r.kind = kPeriod;
  r.from = "2009.03.01";
  r.to = "2009.03.31";
  EXPECT_EQ(IssueListTitle(r), "기간별 발행내역서 ( 기간: 2009.03.01 ~ 2009.03.31 )");
  r.periodList = false;
  r.kind = kMonth;
  // The end date set above stays in r, yet the monthly title shows just the month.
  r.from = "2009.03";
  EXPECT_EQ(IssueListTitle(r), "업체별 세금계산서 발행내역 ( 월별: 2009.03 )");
}

TEST_F(TaxListTest, QuickSearchCases) {
  SeekOutcome o;
  // A leading slash searches the buyer number as a whole: "2000" has buyer 571, yet "/57" still
  // finds one document.
  ASSERT_TRUE(Seek(tax_, 1, "/57", &o).ok);
  EXPECT_EQ(o.kind, SeekOutcome::One);
  EXPECT_EQ(tax_.raw("SLTAX01").trimmed(), "1");
  ASSERT_TRUE(Seek(tax_, 1, "/5", &o).ok);  // the whole number, not its beginning
  EXPECT_EQ(o.kind, SeekOutcome::NotFound);
  EXPECT_EQ(o.message, "업체번호가 없습니다. 찾을 자료를 다시 입력하세요");

  // The typed dash does not prevent a match with the stored text, which has none. Documents "1",
  // "2" and "3" all contain 21183, hence the count of 3.
  ASSERT_TRUE(Seek(tax_, 1, "211-83", &o).ok);
  EXPECT_EQ(o.kind, SeekOutcome::Many);
  EXPECT_EQ(o.count, 3);
  EXPECT_EQ(o.message, "해당자료가 3개 존재합니다.");

  // Blank input must leave the current record where it was, so the record number is taken before
  // the call and compared after it.
  const quint32 before = tax_.recNo();
  ASSERT_TRUE(Seek(tax_, 1, "   ", &o).ok);
  EXPECT_EQ(o.kind, SeekOutcome::Blank);
  EXPECT_EQ(o.message, "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요");
  EXPECT_EQ(tax_.recNo(), before);

  ASSERT_TRUE(Seek(tax_, 1, "다 솜", &o).ok);
  EXPECT_EQ(o.kind, SeekOutcome::One);
  EXPECT_EQ(tax_.raw("SLTAX01").trimmed(), "2000");
  // Mode 2 searches the date, and part of one is enough: 2009.05 matches 2009.05.05 of document
  // "9".
  ASSERT_TRUE(Seek(tax_, 2, "2009.05", &o).ok);
  EXPECT_EQ(o.kind, SeekOutcome::One);
  EXPECT_EQ(tax_.raw("SLTAX01").trimmed(), "9");
  ASSERT_TRUE(Seek(tax_, 2, "1999", &o).ok);
  EXPECT_EQ(o.kind, SeekOutcome::NotFound);
  EXPECT_EQ(o.message, "해당자료가 없습니다. 찾을 자료를 다시 입력하세요");
}

TEST_F(TaxListTest, RenumberingPadsShortNumbersAndTheLinesFollow) {
  // The empty last argument means no progress callback, so the run cannot be cancelled.
  const RenumberOutcome o = Renumber(tax_, lines_, xDataPath(), DigitsOf("5"), {});
  ASSERT_FALSE(o.refused) << o.message.toStdString();
  EXPECT_EQ(o.message, "작업을 완료하였습니다.");
  EXPECT_EQ(Numbers(), QStringList({"00001", "00002", "00003", "00004", "00005", "00009", "00500", "02000"}));
  EXPECT_EQ(LineKeys().filter(QRegularExpression("^00500")), QStringList({"005001", "005002"}));
  // The total stays at 11, so lines were rewritten in place of the old ones, neither lost nor
  // duplicated. The next check looks for keys still made of an old number and one line digit.
  EXPECT_EQ(LineKeys().size(), 11);
  EXPECT_TRUE(LineKeys().filter(QRegularExpression("^(500|9|2000|1|3)[0-9]$")).isEmpty());
  ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
  bool found = false;
  ASSERT_TRUE(tax_.seekExact("00009", &found).ok && found);
  // The search text contains the number, so it has to be rebuilt along with it, or a quick search
  // would still match the old one.
  EXPECT_EQ(tax_.text("SLTAX65"), "00009,,빈번호");
}

// Every refusal has to come before the first write. Width 0 is refused by the count rule, as 10^0
// - 1 leaves room for no documents.
TEST_F(TaxListTest, RenumberingRefusalsWriteNothing) {
  const QStringList before = Numbers();
  struct Case { int digits; const char* message; };
  const Case cases[] = {
      {11, "10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오."},
      {0, "자릿수가 전체 자료갯수보다 적으므로 처리가불가능합니다"},
  };
  for (const Case& c : cases) {
    const RenumberOutcome o = Renumber(tax_, lines_, xDataPath(), c.digits, {});
    EXPECT_TRUE(o.refused);
    EXPECT_EQ(o.message, QString::fromUtf8(c.message));
  }
  EXPECT_EQ(DigitsOf("11"), 11);
  EXPECT_EQ(DigitsOf(" 7자리"), 7);
  // A new number equal to one on file: named, nothing written.
  Put({"0009", "2009.07.07", "70", "", "겹침", "청구", "연동예정", 1});
  // At width 4 "1" would become "0001" without trouble, but the clash of "9" with "0009" stops the
  // whole run, so the full list must be unchanged.
  const QStringList withClash = Numbers();
  const RenumberOutcome o = Renumber(tax_, lines_, xDataPath(), 4, {});
  EXPECT_TRUE(o.refused);
  EXPECT_TRUE(o.message.contains("9 → 0009")) << o.message.toStdString();
  EXPECT_EQ(Numbers(), withClash);
  // Two short numbers that pad to the same number.
  Put({"09", "2009.07.08", "71", "", "겹침2", "청구", "연동예정", 0});
  // "00009" is not on file here. The clash is among the new numbers themselves, so comparing with
  // existing numbers would not be enough to catch it.
  const RenumberOutcome two = Renumber(tax_, lines_, xDataPath(), 5, {});
  EXPECT_TRUE(two.refused);
  EXPECT_TRUE(two.message.contains("00009")) << two.message.toStdString();
  EXPECT_EQ(before.size() + 2, Numbers().size());
}

TEST_F(TaxListTest, RenumberingRefusesAWidthTooSmallForTheRecordCount) {
  // The limit is 10^N - 1 documents: 9 documents fit 1 digit, 10 do not.
  Put({"7", "2009.07.07", "70", "", "하나", "청구", "연동예정", 0});
  // The added document makes nine, exactly 10^1 - 1. "500" and "2000" are already longer than the
  // width, and that is no ground for refusal.
  EXPECT_FALSE(Renumber(tax_, lines_, xDataPath(), 1, {}).refused);
  Put({"8", "2009.07.07", "70", "", "둘", "청구", "연동예정", 0});
  const RenumberOutcome o = Renumber(tax_, lines_, xDataPath(), 1, {});
  EXPECT_TRUE(o.refused);
  EXPECT_EQ(o.message, "자릿수가 전체 자료갯수보다 적으므로 처리가불가능합니다");
}

TEST_F(TaxListTest, ACancelPartWayLeavesWholeDocumentsAndARerunFinishes) {
  int calls = 0;
  // The callback allows three calls and returns false on the fourth. With three documents changed,
  // the answer must be taken before a document is started, not after it is written.
  const RenumberOutcome o = Renumber(tax_, lines_, xDataPath(), 5, [&](qint64, qint64) { return ++calls <= 3; });
  EXPECT_TRUE(o.cancelled);
  EXPECT_EQ(o.changed, 3);
  EXPECT_EQ(Numbers(), QStringList({"00001", "00002", "00003", "2000", "4", "5", "500", "9"}));
  // Documents "1", "2" and "3" have 2 + 1 + 3 lines, so all six moved with their headers and no
  // document was left half done.
  EXPECT_EQ(LineKeys().filter(QRegularExpression("^0000[123]")).size(), 6);
  const RenumberOutcome again = Renumber(tax_, lines_, xDataPath(), 5, {});
  EXPECT_FALSE(again.refused);
  EXPECT_EQ(Numbers(), QStringList({"00001", "00002", "00003", "00004", "00005", "00009", "00500", "02000"}));
}

TEST_F(TaxListTest, ARunStoppedAfterTheHeaderIsCompletedByTheNextRun) {
  // A run that wrote "500" -> "00500" in the header and then stopped.
  ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
  bool found = false;
  ASSERT_TRUE(tax_.seekExact("500", &found).ok && found);
  RenumberMove m;
  m.table = "SLTAX.DBF";
  m.keyField = "SLTAX01";
  m.oldNumber = TaxDocs::NumberKey("500");
  m.newNumber = TaxDocs::NumberKey("00500");
  // The move also names the physical record, so the seek above must have succeeded before this is
  // read.
  m.recNo = tax_.recNo();
  {
    RenumberJournal journal(xDataPath());
    ASSERT_TRUE(journal.Begin(m).ok);
    // Only the header gets the new number. The two lines still carry "500", and the journal entry
    // is what ties them to "00500".
    ASSERT_TRUE(tax_.lockRecord().ok && tax_.setText("SLTAX01", m.newNumber).ok && tax_.unlockRecord().ok &&
                tax_.commit().ok);
    // Lets go of the journal without completing the move, so the entry remains for the next run to
    // pick up.
    journal.Release();
  }
  // The next run, even one that changes nothing else, moves the lines.
  const RenumberOutcome o = Renumber(tax_, lines_, xDataPath(), 3, {});
  ASSERT_FALSE(o.refused) << o.message.toStdString();
  EXPECT_EQ(LineKeys().filter(QRegularExpression("^00500")), QStringList({"005001", "005002"}));
  EXPECT_TRUE(LineKeys().filter(QRegularExpression("^500")).isEmpty());
  EXPECT_TRUE(RenumberJournal(xDataPath()).Pending("SLTAX.DBF").isEmpty());
}

TEST_F(TaxListTest, DeleteRemovesTheHeaderAndEveryLineOrNothingWhileALineIsHeld) {
  ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
  bool found = false;
  ASSERT_TRUE(tax_.seekExact("3", &found).ok && found);
  const QStringList linesBefore = LineKeys();
  {
    Dataset l;
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), l, false, false).ok);
    ASSERT_TRUE(l.setOrder("SLTAXB01").ok);
    // The held line is the second of three, so a deletion that worked line by line could already
    // have removed the first one before meeting the lock.
    ASSERT_TRUE(l.seekExact(TaxDocs::NumberKey("3") + "2", &found).ok && found);
    HeldRecordLock other(folder_.dataFile("SLTAXB.DBF"), l.recNo());
    ASSERT_TRUE(other.held());
    const DbResult r = DeleteDocument(tax_, lines_);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("삭제하지 않았습니다")) << r.message.toStdString();
  }
  EXPECT_EQ(LineKeys(), linesBefore);
  EXPECT_TRUE(Numbers().contains("3"));
  // "연동완료" documents are deleted too (nothing is sent).
  ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
  // Numbers moved tax_ while listing, and DeleteDocument works on the current record, so document
  // "3" must be found again.
  ASSERT_TRUE(tax_.seekExact("3", &found).ok && found);
  ASSERT_TRUE(DeleteDocument(tax_, lines_).ok);
  EXPECT_FALSE(Numbers().contains("3"));
  EXPECT_TRUE(LineKeys().filter(QRegularExpression("^3[0-9]$")).isEmpty());
  EXPECT_EQ(LineKeys().size(), linesBefore.size() - 3);
  // Nothing else was lost, and another PC can lock every line.
  Dataset other;
  ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), other, false, false).ok);
  for (DbResult r = other.first(); r && !other.eof(); r = other.next()) {
    EXPECT_TRUE(other.lockRecord().ok);
    other.unlockRecord();
  }
}

// Only a document in state "연동완료" reaches the service. Success changes the state and stores the
// answer in SLTAX27; failure keeps the state but stores the error text there. In any other state
// there is no call and both fields stay as they were.
TEST_F(TaxListTest, LinkCancelByStateAndServiceAnswer) {
  struct Case { const char* number; bool serviceOk; const char* message; const char* state; const char* result;
                int calls; };
  const Case cases[] = {
      {"4", true, "정상적으로 연동취소 되었습니다", "연동취소", "2026.12.12", 1},
      {"2", false, "연동취소 실패 : 서비스 오류 -31000", "연동완료", "서비스 오류 -31000", 1},
      {"3", true, "연동완료인 자료에 한해서 승인취소가 가능합니다", "발행완료", "", 0},
      {"1", true, "연동완료인 자료에 한해서 승인취소가 가능합니다", "연동예정", "", 0},
  };
  for (const Case& c : cases) {
    int calls = 0;
    QString key;
    // Stands in for the service: it counts the calls, keeps the key it was given and returns the
    // answer the case prescribes.
    const DeleteInvoiceCall fake = [&](const QString& folder, const QString& k, bool, QString* result) {
      ++calls;
      key = k;
      EXPECT_EQ(folder, xDataPath());
      *result = c.serviceOk ? QStringLiteral("2026.12.12") : QStringLiteral("서비스 오류 -31000");
      return c.serviceOk;
    };
    ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
    bool found = false;
    ASSERT_TRUE(tax_.seekExact(c.number, &found).ok && found);
    QString message;
    // The result is ok even when the service fails or the state rules the cancel out. The outcome
    // for the user is in message.
    ASSERT_TRUE(CancelCurrent(tax_, xDataPath(), fake, &message).ok);
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    EXPECT_EQ(calls, c.calls);
    if (c.calls) EXPECT_EQ(key, QStringLiteral("KEY-%1").arg(c.number));
    EXPECT_EQ(tax_.text("SLTAX29").trimmed(), QString::fromUtf8(c.state)) << c.number;
    EXPECT_EQ(tax_.text("SLTAX27").trimmed(), QString::fromUtf8(c.result)) << c.number;
  }
  int calls = 0;
  const DeleteInvoiceCall counting = [&](const QString&, const QString&, bool, QString* result) {
    ++calls;
    *result = "2026.12.12";
    return true;
  };
  // A typed key needs no document, so no dataset is passed. Blank input is turned away before the
  // service is called, which the counter shows by staying at 0.
  EXPECT_TRUE(CancelTypedKey(xDataPath(), "   ", counting).contains("공백"));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(CancelTypedKey(xDataPath(), " K-1 ", counting), "정상적으로 연동취소 되었습니다");
  EXPECT_EQ(calls, 1);
}

}  // namespace
