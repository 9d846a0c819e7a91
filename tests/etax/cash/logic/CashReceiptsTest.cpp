// Cash receipts: numbering and the duplicate question, the use taken from
// the identity number, the search text, what the save refuses and keeps,
// the list conditions and the receipts they select, the cancel reason in
// bytes, the approval cancel and two processes saving under one number.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>
#include <QThread>

#include <sys/wait.h>
#include <unistd.h>

#include "../../../library/support/TempDataFolder.h"
#include "etax/cash/logic/CashReceipts.h"
#include "library/data/Openers.h"
#include "library/text/TextFill.h"

namespace {

using namespace CashReceipts;

QString U8(const char* s) { return QString::fromUtf8(s); }

// The fixture is built anew for each test, so every test starts from a table it opened itself. The
// helpers split by route: Make and SaveNew go through SaveReceipt, Put writes past it, and Numbers
// reads back through a separate dataset.
class CashReceiptsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a table that did
  // not open.
  void SetUp() override { ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash_, false, false).ok); }

  // The use is worked out from the identity given here. A test that changes the identity
  // afterwards must set the use itself. The amounts agree: 10000 + 1000 = 11000.
  Receipt Make(const char* number, const char* name = "홍길동", const char* identity = "010-1234-5678") {
    Receipt r;
    r.number = U8(number);
    r.month = QStringLiteral("2024.05");
    r.name = U8(name);
    r.identity = U8(identity);
    r.use = UseOf(r.identity);
    r.supply = 10000;
    r.vat = 1000;
    r.total = 11000;
    r.item = U8("안경");
    return r;
  }
  // The callback stands for the user's answer to the duplicate question. It adds to the caller's
  // counter and never resets it, so a counter passed to two saves holds the sum of both.
  SaveOutcome SaveNew(const Receipt& r, bool answer = true, int* asked = nullptr) {
    return SaveReceipt(cash_, Mode::New, r, [&] {
      if (asked) ++*asked;
      return answer;
    });
  }
  // Writes fields straight into the current record.
  void Put(std::initializer_list<std::pair<const char*, const char*>> fields) {
    // Fields are written only between lock and unlock, and then committed. This route skips
    // SaveReceipt, which lets a test plant approval states and numbers. A failed ASSERT returns
    // from Put alone; the calling test carries on.
    ASSERT_TRUE(cash_.lockRecord().ok);
    for (const auto& [f, v] : fields) ASSERT_TRUE(cash_.setText(QLatin1String(f), U8(v)).ok) << f;
    ASSERT_TRUE(cash_.unlockRecord().ok && cash_.commit().ok);
  }
  // Reading through an own dataset leaves the current record and order of cash_ alone, so a test
  // can call this between two steps on the same record. ASSERT cannot be used in a function that
  // returns a value, hence EXPECT.
  QStringList Numbers() {
    QStringList out;
    Dataset own;
    EXPECT_TRUE(own.openSameTable(cash_).ok);
    own.setOrder(QStringLiteral("SLEC18"));
    for (own.first(); !own.eof(); own.next()) out << own.text(QStringLiteral("SLEC18"));
    return out;
  }

  // Members are destroyed in reverse order, so the table goes before the folder it lies in. Keep
  // this order.
  TempDataFolder folder_;
  Dataset cash_;
};

TEST_F(CashReceiptsTest, AMonthThatDoesNotExistIsNamedAndNothingIsSaved) {
  for (const char* month : {"9999.9 ", "2024.13", "2024.00", "24.05"}) {
    Receipt r = Make("1000-00001");
    r.month = QLatin1String(month);
    const SaveOutcome o = SaveNew(r);
    EXPECT_FALSE(o.ok) << month;
    EXPECT_EQ(o.field, "xEditEC02") << month;
    EXPECT_TRUE(o.message.startsWith(U8("해당년월"))) << o.message.toStdString();
    // The count is taken after each refusal: the save must refuse before it has added a blank
    // record.
    EXPECT_EQ(cash_.recordCount(), 0u);
  }
  // The same number still saves, so the refused attempts have not used it up.
  EXPECT_TRUE(SaveNew(Make("1000-00001")).ok);
}

TEST_F(CashReceiptsTest, NumbersFollowTheLastOneAndKeepTheirWidth) {
  QString next;
  ASSERT_TRUE(ProposeNumber(cash_, &next).ok);
  EXPECT_EQ(next, "1000-00001");
  ASSERT_TRUE(SaveNew(Make("1000-00009")).ok);
  ASSERT_TRUE(ProposeNumber(cash_, &next).ok);
  // 00009 goes to 00010: the carry uses up a leading zero and the five digits stay.
  EXPECT_EQ(next, "1000-00010");
  // Stored trimmed and cut to 10.
  ASSERT_TRUE(SaveNew(Make("  A-7  ")).ok);
  // raw() shows the field at its full width: three characters and seven trailing blanks.
  EXPECT_EQ(cash_.raw("SLEC18"), "A-7       ");
  // Twelve characters go in; the last two, "12", are cut off.
  ASSERT_TRUE(SaveNew(Make("2000-0000012")).ok);
  EXPECT_EQ(cash_.raw("SLEC18"), "2000-00000");
}

TEST_F(CashReceiptsTest, ATakenNumberAsksAndYesTakesTheNextNoSavesNothing) {
  ASSERT_TRUE(SaveNew(Make("1000-00001")).ok);
  int asked = 0;
  SaveOutcome o = SaveNew(Make("1000-00001", "둘째"), false, &asked);
  EXPECT_FALSE(o.ok);
  // The cancelled flag sets the user's "no" apart from a refusal by the save itself.
  EXPECT_TRUE(o.cancelled);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Numbers(), QStringList{"1000-00001"});
  o = SaveNew(Make("1000-00001", "둘째"), true, &asked);
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  // The outcome carries the number really used, which here differs from the one passed in.
  EXPECT_EQ(o.number, "1000-00002");
  // After a save cash_ stands on the saved record; the change below relies on that.
  EXPECT_EQ(cash_.text("SLEC15"), U8("둘째"));
  // A change may keep its own number but not take another's.
  o = SaveReceipt(cash_, Mode::Change, Make("1000-00002", "둘째 고침"), {});
  EXPECT_TRUE(o.ok) << o.message.toStdString();
  // The callback is empty because a change does not ask: a number held by another receipt is
  // refused with a message, and the current record keeps its own.
  o = SaveReceipt(cash_, Mode::Change, Make("1000-00001", "둘째"), {});
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, U8("문서번호는\r중복되어서는 안됩니다.!"));
  EXPECT_EQ(Numbers(), (QStringList{"1000-00001", "1000-00002"}));
  // A blank number is refused before anything else.
  o = SaveNew(Make("   "));
  EXPECT_EQ(o.message, U8("문서번호가\r공백이면 안됩니다.!"));
}

TEST_F(CashReceiptsTest, TheUseFollowsTheIdentityNumber) {
  // Dashes do not matter, and ten digits alone do not make a business: 123-45-67891 and
  // 123-45-67890 differ only in the last digit and give different uses.
  const std::pair<const char*, const char*> cases[] = {
      {"010-1234-5678", "개인"}, {"01012345678", "개인"},  {"800101-1234567", "개인"},
      {"123-45-67891", "사업"},  {"1234567891", "사업"},   {"123-45-67890", "개인"},
      {"", "사업"},              {"000-00-00000", "사업"}, {"9410-1234-5678-0000", "개인"}};
  for (const auto& [identity, use] : cases) EXPECT_EQ(UseOf(U8(identity)), U8(use)) << identity;
}

TEST_F(CashReceiptsTest, TheSearchTextDropsBlanksAndDashes) {
  ASSERT_TRUE(SaveNew(Make(" 1000-00001 ", "가나 다", "010-1234-5678")).ok);
  // The parts are number, identity, approval number and name. The comma of an empty part stays, so
  // the name is always the fourth part.
  EXPECT_EQ(cash_.text("SLEC65"), U8("100000001,01012345678,,가나다"));
  EXPECT_EQ(cash_.text("SLEC16"), "P");
  EXPECT_EQ(cash_.text("SLEC14"), "");
  EXPECT_EQ(cash_.integer("SLEC09"), 11000);
  // An approval number that arrived later enters at the next save.
  Put({{"SLEC05", "123456789"}, {"SLEC10", "승인완료"}});
  // Make sets no approval number, so the one in the new search text can only come from SLEC05 of
  // the record, where Put wrote it.
  ASSERT_TRUE(SaveReceipt(cash_, Mode::Change, Make("1000-00001", "가나 다"), {}).ok);
  EXPECT_EQ(cash_.text("SLEC65"), U8("100000001,01012345678,123456789,가나다"));
}

TEST_F(CashReceiptsTest, ValuesThatCannotBeStoredAreRefusedAndNothingIsSaved) {
  // Korean text is stored without trouble in the other tests, so it is the emoji that causes the
  // refusal, and the message has to show it.
  Receipt emoji = Make("1000-00001", "홍길동😀");
  SaveOutcome o = SaveNew(emoji);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.field, "xEditEC15");
  EXPECT_TRUE(o.message.contains(U8("😀"))) << o.message.toStdString();
  Receipt big = Make("1000-00001");
  // 3,000,000,000 lies above the signed 32-bit limit of 2,147,483,647. It must be refused, not
  // stored as some other amount.
  big.total = 3000000000LL;
  o = SaveNew(big);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.field, "xEditEC09");
  EXPECT_TRUE(Numbers().isEmpty());
  cash_.refresh();
  EXPECT_EQ(cash_.recordCount(), 0u);
}

TEST_F(CashReceiptsTest, AMonthTypedOnlyInPartIsRefusedNamingTheField) {
  // These are the shapes an input mask can leave behind: a missing digit, blanks around the dot,
  // nothing at all, a short year or a wrong separator.
  for (const char* month : {"9999.9 ", "9999.9", "2024.13", "2024.00", "    .  ", "", "24.05  ", "2024-05"}) {
    Receipt r = Make("1000-00001");
    r.month = QLatin1String(month);
    const SaveOutcome o = SaveNew(r);
    EXPECT_FALSE(o.ok) << month;
    EXPECT_EQ(o.field, "xEditEC02") << month;
    EXPECT_TRUE(o.message.contains(U8("해당년월"))) << o.message.toStdString();
  }
  cash_.refresh();
  EXPECT_EQ(cash_.recordCount(), 0u);
  for (const char* month : {"2024.01", "2024.12"}) {
    // Comparing through QLatin1String compares the text; two plain char pointers would compare
    // addresses. Each month gets its own number so that the duplicate question does not come up.
    Receipt r = Make(month == QLatin1String("2024.01") ? "1000-00001" : "1000-00002");
    r.month = QLatin1String(month);
    EXPECT_TRUE(SaveNew(r).ok) << month;
  }
}

TEST_F(CashReceiptsTest, AnApprovedOrCancelledReceiptKeepsWhatWasApproved) {
  for (const char* state : {"승인완료", "승인취소", "승인실패", ""}) {
    SCOPED_TRACE(state);
    ASSERT_TRUE(SaveNew(Make("", "원래", "123-45-67891")).ok == false);  // blank number
    QString n;
    // The table grows by one receipt per pass, so each state needs a fresh number.
    ASSERT_TRUE(ProposeNumber(cash_, &n).ok);
    ASSERT_TRUE(SaveNew(Make(n.toUtf8().constData(), "원래", "123-45-67891")).ok);
    // SaveNew left the new receipt current, so the state and approval number land on it.
    Put({{"SLEC10", state}, {"SLEC05", "777"}});
    Receipt changed = Make(n.toUtf8().constData(), "새이름", "010-9999-8888");
    changed.supply = 1;
    changed.vat = 2;
    changed.total = 3;
    changed.use = U8("개인");
    changed.item = U8("보청기");
    ASSERT_TRUE(SaveReceipt(cash_, Mode::Change, changed, {}).ok);
    // The expected values follow Settled(), which holds SaveReceipt to the same rule. Name and
    // item change in either case; identity, use and amounts change only while the receipt is not
    // settled.
    const bool settled = Settled(U8(state));
    EXPECT_EQ(cash_.text("SLEC15"), U8("새이름"));
    EXPECT_EQ(cash_.text("SLEC17"), U8("보청기"));
    EXPECT_EQ(cash_.text("SLEC04"), settled ? "123-45-67891" : "010-9999-8888");
    EXPECT_EQ(cash_.text("SLEC03"), settled ? U8("사업") : U8("개인"));
    EXPECT_EQ(cash_.integer("SLEC06"), settled ? 10000 : 1);
    EXPECT_EQ(cash_.integer("SLEC09"), settled ? 11000 : 3);
    // The save leaves state and approval number as they were, whatever the state.
    EXPECT_EQ(cash_.text("SLEC10"), U8(state));
    EXPECT_EQ(cash_.text("SLEC05"), "777");
  }
}

// ---- Lists ------------------------------------------------------------------------------------

struct Row {
  const char* number;
  // Dates are plain text and may be empty or impossible, such as 2024.02.31.
  const char* date;
  const char* identity;
  const char* item;
  const char* customer;
  const char* state;
};

class CashListsTest : public CashReceiptsTest {
 protected:
  // The rows are written field by field, since SaveReceipt would not give them these dates and
  // states. C1 and C5 lie just outside February, C4 at its very end, and C6 has no date.
  void SetUp() override {
    CashReceiptsTest::SetUp();
    const Row rows[] = {
        {"C1", "2024.01.31", "010-1111-2222", "안경", "57", "승인완료"},
        {"C2", "2024.02.01", "010-1111-2222", "렌즈", "57", ""},
        {"C3", "2024.02.15", "123-45-67891", "안경", "", "승인실패"},
        {"C4", "2024.02.31", "800101-1234567", "보청기", "1057", "승인취소"},
        {"C5", "2024.03.01", "010-1111-2222", "안경", "57", "승인완료"},
        {"C6", "", "010-1111-2222", "안경", "57", ""},
    };
    for (const Row& r : rows) {
      ASSERT_TRUE(cash_.appendBlank().ok);
      ASSERT_TRUE(cash_.setText("SLEC18", r.number).ok);
      ASSERT_TRUE(cash_.setText("SLEC01", r.date).ok);
      ASSERT_TRUE(cash_.setText("SLEC04", r.identity).ok);
      ASSERT_TRUE(cash_.setText("SLEC17", U8(r.item)).ok);
      // Customer numbers are padded on the left to a width of 10, so "57" and "1057" end in the
      // same column.
      ASSERT_TRUE(cash_.setText("SLEC14", xPadLeft(r.customer, 10)).ok);
      ASSERT_TRUE(cash_.setText("SLEC10", U8(r.state)).ok);
      ASSERT_TRUE(cash_.unlockRecord().ok && cash_.commit().ok);
    }
  }
  // The condition is run as a real query, not compared as text, so its wording may change as long
  // as it selects the same receipts. It is printed when the query fails.
  QStringList Selected(const ListRange& range) {
    Dataset own;
    EXPECT_TRUE(own.openSameTable(cash_).ok);
    own.setOrder(QStringLiteral("SLEC18"));
    const DbResult r = own.setQuery(ListCondition(range));
    EXPECT_TRUE(r.ok) << r.message.toStdString() << " " << ListCondition(range).toStdString();
    QStringList out;
    for (own.first(); !own.eof(); own.next()) out << own.text(QStringLiteral("SLEC18"));
    return out;
  }
};

TEST_F(CashListsTest, EachRangeKindAndFilterSelectsItsReceipts) {
  struct Case {
    ListRange range;
    QStringList numbers;
  };
  // The defaults mean no filter. Day and month ranges use only the from value.
  auto range = [](int period, const char* from, const char* to, char approval = 'A', const char* identity = "",
                  const char* item = "", const char* customer = "") {
    ListRange r;
    r.period = period;
    r.from = from;
    r.to = to;
    r.approval = QLatin1Char(approval);
    r.identity = U8(identity);
    r.item = U8(item);
    r.customerNo = customer;
    return r;
  };
  // 'N' takes everything not approved, so the failed C3 and the cancelled C4 come along with C2.
  // Customer "57" must not bring in "1057". C6 has no date and falls outside every range.
  const Case cases[] = {
      {range(kDay, "2024.02.01", ""), {"C2"}},
      {range(kMonth, "2024.02", ""), {"C2", "C3", "C4"}},  // up to .31 by text
      {range(kPeriod, "2024.01.31", "2024.02.15"), {"C1", "C2", "C3"}},
      {range(kPeriod, "2024.01.01", "2024.12.31", 'Y'), {"C1", "C5"}},
      {range(kPeriod, "2024.01.01", "2024.12.31", 'N'), {"C2", "C3", "C4"}},
      {range(kPeriod, "2024.01.01", "2024.12.31", 'A', " 010-1111-2222 "), {"C1", "C2", "C5"}},
      {range(kPeriod, "2024.01.01", "2024.12.31", 'A', "010-1111"), {}},  // the whole number, not its start
      {range(kPeriod, "2024.01.01", "2024.12.31", 'A', "", "안경"), {"C1", "C3", "C5"}},
      {range(kPeriod, "2024.01.01", "2024.12.31", 'A', "", "", "57"), {"C1", "C2", "C5"}},
      {range(kMonth, "2024.02", "", 'N', "", "", "1057"), {"C4"}},
      {range(kDay, "2024.02.01\" .or. \"x", ""), {}},  // quotes in a value stay text
  };
  for (const Case& c : cases) EXPECT_EQ(Selected(c.range), c.numbers) << ListCondition(c.range).toStdString();
}

TEST_F(CashListsTest, TitlesNameTheListAndItsPeriod) {
  // One range is reused. The flag chooses between the list by period and the list by customer, and
  // the to date appears only in the title of a period.
  ListRange r;
  r.period = kDay;
  r.from = "2024.02.01";
  EXPECT_EQ(ListTitle(false, r), U8("기간별 발행내역서 ( 일별: 2024.02.01 )"));
  r.period = kMonth;
  r.from = "2024.02";
  EXPECT_EQ(ListTitle(true, r), U8("고객별 발행내역서 ( 월별: 2024.02 )"));
  r.period = kPeriod;
  r.from = "2024.01.01";
  r.to = "2024.01.31";
  EXPECT_EQ(ListTitle(false, r), U8("기간별 발행내역서 ( 기간: 2024.01.01 ~ 2024.01.31 )"));
}

TEST_F(CashListsTest, QuickSearchBySearchTextDateAndCustomerNumber) {
  // The search text of the fixture rows is made by the entry window only.
  cash_.first();
  Put({{"SLEC65", "C1,01011112222,,김철수"}});
  cash_.next();
  Put({{"SLEC65", "C2,01011112222,,김영희"}});
  struct Case {
    // Item 1 searches the search text and item 2 the date. A typed text starting with "/" asks for
    // a customer number instead.
    int item;
    const char* typed;
    SeekOutcome::Kind kind;
    qint64 count;
    const char* first;
    const char* message;
  };
  // Typed text loses dashes and blanks before it is compared, as the stored search text did. For
  // "/ 57" the kind is One although the count is 4: one customer was found, with receipts C1, C2,
  // C5 and C6. "/5" finds nothing, because the customer number must match whole.
  const Case cases[] = {
      {1, "  ", SeekOutcome::Blank, 0, "", "찾을 자료가 공백입니다. 찾을 자료를 다시 입력하세요"},
      {1, "010-1111-2222", SeekOutcome::Many, 2, "C1", "해당자료가 2개 존재합니다."},
      {1, "김 영희", SeekOutcome::One, 1, "C2", ""},
      {1, "없음", SeekOutcome::NotFound, 0, "", "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
      {2, "2024.02", SeekOutcome::Many, 3, "C2", "해당자료가 3개 존재합니다."},
      {1, "/1057", SeekOutcome::One, 1, "C4", ""},
      {1, "/ 57", SeekOutcome::One, 4, "C1", ""},
      {1, "/5", SeekOutcome::NotFound, 0, "", "고객번호가 없습니다. 찾을 자료를 다시 입력하세요"},
  };
  // With the order on the number, the first hit is the lowest one, which the cases name.
  cash_.setOrder(QStringLiteral("SLEC18"));
  for (const Case& c : cases) {
    SeekOutcome o;
    ASSERT_TRUE(Seek(cash_, c.item, U8(c.typed), &o).ok);
    EXPECT_EQ(o.kind, c.kind) << c.typed;
    EXPECT_EQ(o.count, c.count) << c.typed;
    EXPECT_EQ(o.message, U8(c.message)) << c.typed;
    if (c.kind == SeekOutcome::One || c.kind == SeekOutcome::Many) EXPECT_EQ(cash_.text("SLEC18"), c.first) << c.typed;
    // Seek may leave its selection on the table; clearing it lets the next case search all
    // receipts.
    cash_.clearQuery();
  }
}

TEST(CashReason, LongerThanThreeBytes) {
  // A Hangul syllable counts as two bytes here: "가나" is 4 and passes, "a가" is 3 and fails. Outer
  // blanks are dropped first, so " 가 " counts 2, not 4.
  const std::pair<const char*, bool> cases[] = {{"가", false}, {"가나", true}, {"    ", false}, {" 가 ", false},
                                                {"abc", false}, {"abcd", true}, {"거래취소", true}, {"a가", false}};
  for (const auto& [text, ok] : cases) EXPECT_EQ(ReasonAccepted(QString::fromUtf8(text)), ok) << text;
}

// ---- Approval cancel ---------------------------------------------------------------------------

TEST_F(CashListsTest, ApprovalCancelWritesItsResultUnderTheLock) {
  int calls = 0;
  CancelRequest seen;
  // Takes the place of the call to the operator. It counts the calls and keeps the request, so the
  // test can check what was sent as well as what was written.
  auto succeed = [&](const CancelRequest& q, CancelAnswer* a) {
    ++calls;
    seen = q;
    a->approvalNo = "987654321";
    a->message = U8("정상취소");
    a->moment = "20240610153000";
    return true;
  };
  cash_.setOrder(QStringLiteral("SLEC18"));
  cash_.first();  // C1, approved
  Put({{"SLEC05", "111222333"}, {"SLEC03", "개인"}});
  // Put writes text only, so the amounts need their own round of lock, write, unlock and commit.
  ASSERT_TRUE(cash_.lockRecord().ok);
  cash_.setInteger("SLEC06", 10000);
  cash_.setInteger("SLEC07", 1000);
  ASSERT_TRUE(cash_.unlockRecord().ok && cash_.commit().ok);
  bool cancelled = false;
  QString message;
  ASSERT_TRUE(CancelApproval(cash_, U8(" 거래취소 "), succeed, &cancelled, &message).ok);
  EXPECT_TRUE(cancelled);
  EXPECT_TRUE(message.isEmpty());
  EXPECT_EQ(seen.approvalNo, "111222333");
  EXPECT_EQ(seen.issueDate, "2024.01.31");
  EXPECT_EQ(seen.identity, "010-1111-2222");
  EXPECT_EQ(seen.use, U8("개인"));
  EXPECT_EQ(seen.supply, 10000);
  EXPECT_EQ(seen.vat, 1000);
  // The reason is sent, and stored below, without its outer blanks.
  EXPECT_EQ(seen.reason, U8("거래취소"));
  EXPECT_EQ(cash_.text("SLEC10"), U8("승인취소"));
  EXPECT_EQ(cash_.text("SLEC13"), U8("정상취소"));
  // Only the date part of the moment is kept: 20240610153000 becomes 2024.06.10.
  EXPECT_EQ(cash_.text("SLEC21"), "2024.06.10");
  EXPECT_EQ(cash_.text("SLEC22"), "987654321");
  EXPECT_EQ(cash_.text("SLEC23"), U8("거래취소"));
  EXPECT_FALSE(cash_.isLocked());
  // Cancelled now: a second cancel is refused without a call.
  ASSERT_TRUE(CancelApproval(cash_, U8("거래취소"), succeed, &cancelled, &message).ok);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(message, CancelRefusalText());

  // A failure keeps the approval and notes its message; one that never
  // reached the operator writes nothing.
  cash_.next();
  cash_.next();
  cash_.next();
  cash_.next();  // C5, approved
  ASSERT_EQ(cash_.text("SLEC18"), "C5");
  // The returned callback holds a copy of the pointer, which is fine for string literals since
  // they live as long as the program.
  auto fail = [](const char* text) {
    return [text](const CancelRequest&, CancelAnswer* a) {
      a->message = U8(text);
      return false;
    };
  };
  // An empty message stands for a call that never reached the operator, so SLEC23 stays empty.
  ASSERT_TRUE(CancelApproval(cash_, U8("오류발급취소"), fail(""), &cancelled, &message).ok);
  EXPECT_EQ(cash_.text("SLEC23"), "");
  ASSERT_TRUE(CancelApproval(cash_, U8("오류발급취소"), fail("원거래없음"), &cancelled, &message).ok);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(cash_.text("SLEC10"), U8("승인완료"));
  EXPECT_EQ(cash_.text("SLEC23"), U8("원거래없음"));

  // Another PC holding the receipt: nothing is asked.
  Dataset other;
  ASSERT_TRUE(other.openSameTable(cash_).ok);
  ASSERT_TRUE(other.go(cash_.recNo()).ok && other.lockRecord().ok);
  // The lock has to come before the call. Otherwise the operator could cancel an approval whose
  // result cannot then be written to the receipt.
  const DbResult r = CancelApproval(cash_, U8("거래취소"), succeed, &cancelled, &message);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(calls, 1);
  other.unlockRecord();
}

TEST_F(CashListsTest, DeletingAnApprovedReceiptOnlyHidesIt) {
  cash_.setOrder(QStringLiteral("SLEC18"));
  cash_.first();
  ASSERT_TRUE(DeleteCurrent(cash_).ok);
  // Numbers() opens the table again, so C1 is gone for other readers too, not just for cash_.
  EXPECT_EQ(Numbers(), (QStringList{"C2", "C3", "C4", "C5", "C6"}));
}

// Two PCs save new receipts under the same proposed number at once: one of
// them meets the duplicate question; no receipt is lost or shares a number.
TEST_F(CashReceiptsTest, TwoProcessesWithTheSameProposedNumberNeverShareIt) {
  // Closed before the fork, because a child would inherit the open files and share their positions
  // with the parent. Each child opens its own table.
  cash_.close();
  constexpr int kProcesses = 2, kEach = 8;
  // A common starting time 400 ms ahead gives both children time to open the table and propose a
  // number before either saves.
  const qint64 start = QDateTime::currentMSecsSinceEpoch() + 400;
  pid_t children[kProcesses];
  for (int p = 0; p < kProcesses; ++p) {
    children[p] = fork();
    // The parent goes on to fork the next child. A child must leave through _exit, so that it
    // neither runs the remaining tests nor destroys the fixture that the parent still uses.
    if (children[p] != 0) continue;
    dbf::EngineOptions patient = Dataset::Environment();
    // Both children compete for the same locks; a long timeout makes one wait for the other
    // instead of failing its save.
    patient.lockTimeout = std::chrono::seconds(20);
    Dataset::SetEnvironment(patient);
    Dataset cash;
    if (!OpenSLECASHTable(xDataPath(), cash, false, false).ok) _exit(2);
    QString number;
    // Proposed before the common start, while the table is still empty, so both children hold the
    // same first number.
    if (!ProposeNumber(cash, &number).ok) _exit(3);
    while (QDateTime::currentMSecsSinceEpoch() < start) QThread::msleep(1);
    int asked = 0;
    for (int i = 0; i < kEach; ++i) {
      if (i > 0 && !ProposeNumber(cash, &number).ok) _exit(3);
      // The pause between proposing and saving gives the other process time to take the number.
      QThread::msleep(10);
      Receipt r;
      r.number = number;
      r.month = QStringLiteral("2024.05");
      r.name = QStringLiteral("P%1-%2").arg(p).arg(i);
      r.supply = 1000 * (p + 1);
      // The comma expression counts the question and answers yes, so the save moves on to a free
      // number.
      const SaveOutcome o = SaveReceipt(cash, Mode::New, r, [&] { return ++asked, true; });
      if (!o.ok) _exit(4);
    }
    // The exit code is how a child reports to the parent: 0 for no question, 10 for at least one,
    // and 2, 3 or 4 for a failed opening, proposal or save.
    _exit(asked > 0 ? 10 : 0);
  }
  int askedSomewhere = 0;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 10) << WEXITSTATUS(status);
    if (WEXITSTATUS(status) == 10) ++askedSomewhere;
  }
  EXPECT_GE(askedSomewhere, 1);
  // Numbers() opens its dataset from cash_, which therefore has to be open again.
  ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash_, false, false).ok);
  const QStringList numbers = Numbers();
  EXPECT_EQ(numbers.size(), kProcesses * kEach);
  EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
  QSet<QString> names;
  // Each save used a name of its own, P0-0 to P1-7. Sixteen different names show that no receipt
  // was written over another.
  for (cash_.first(); !cash_.eof(); cash_.next()) names.insert(cash_.text("SLEC15"));
  EXPECT_EQ(names.size(), kProcesses * kEach);
}

}  // namespace
