// Cash-receipt approval against a fake approval server on 127.0.0.1 that
// the test starts: the lines each request sends (set-up order, the 13
// arguments, kinds, the stored moment sent back by the network cancel), the
// records after success, each status and a refused result code, a server
// that never answers or is not there, the merchant check and number, the
// client's log, and two processes sending the same pending receipts.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>


#include <atomic>
#include <functional>

#include "../../../library/support/TempDataFolder.h"
#include "../../../support/PcGroup.h"
#include "../../support/FakeApprovalServer.h"
#include "etax/cash/logic/CashApproval.h"
#include "etax/cash/logic/CashReceipts.h"
#include "library/data/Openers.h"
#include "library/net/Peer.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "platform/Clock.h"
#include "platform/ktauth/KtAuthComm.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

struct Receipt {
  const char* number;
  const char* identity;
  const char* use;
  qint64 supply, vat;
  const char* state;
  const char* result;
  const char* moment;
};

// One table handle, cash_, stays open for the whole test. Each test starts its own fake server and
// calls PointAt before it loads settings or sends.
class CashApprovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 6, 10), QTime(9, 30, 15)));
    ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash_, false, false).ok);
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  // The settings are read from this file each time Settings() is called, so a test can change
  // servers midway. A client built earlier keeps the settings it was given.
  void PointAt(int port) {
    folder_.program().write("LOG/SLSERVICE.INI",
                            QStringLiteral("[KTCASH]\r\nHOST=127.0.0.1\r\nPORT=%1\r\nPARTNER=123\r\n").arg(port).toUtf8());
  }
  // Appends the receipts in the order given and leaves cash_ on the last one. A test can lock and
  // change that record right after the call.
  void Add(std::initializer_list<Receipt> receipts) {
    for (const Receipt& r : receipts) {
      ASSERT_TRUE(cash_.appendBlank().ok);
      const std::pair<const char*, QString> texts[] = {
          {"SLEC18", r.number},     {"SLEC04", r.identity},  {"SLEC03", U8(r.use)},
          {"SLEC10", U8(r.state)},  {"SLEC13", U8(r.result)}, {"SLEC24", r.moment}};
      for (const auto& [f, v] : texts) ASSERT_TRUE(cash_.setText(QLatin1String(f), v).ok);
      cash_.setInteger("SLEC06", r.supply);
      cash_.setInteger("SLEC07", r.vat);
      cash_.setInteger("SLEC09", r.supply + r.vat);
      ASSERT_TRUE(cash_.unlockRecord().ok && cash_.commit().ok);
    }
  }
  CashApproval::Settings Settings() {
    CashApproval::Settings s = CashApproval::LoadSettings();
    return s;
  }
  // One complete send: select the pending receipts, cancel the timed-out requests over the
  // network, then ask for the approvals. The cancels come first so that an old request is settled
  // before the same sale is sent again. Both passes add to the same counters, so done includes
  // network cancels: one timed-out receipt that is then approved counts as 2.
  CashApproval::Counters Send(int timeoutMs = 3000) {
    CashApproval::Client client(Settings());
    client.Comm().SetTimeoutForTesting(timeoutMs);
    qint64 count = 0;
    EXPECT_TRUE(CashApproval::SelectPending(cash_, QString(), 0, &count).ok);
    CashApproval::Counters c;
    EXPECT_TRUE(CashApproval::NetCancelTimedOut(cash_, client, c).ok);
    EXPECT_TRUE(CashApproval::SendPendingReceipts(cash_, client, c).ok);
    // Drops the selection, so that later steps on cash_ see the whole table again.
    cash_.clearQuery();
    return c;
  }
  QString Field(const QByteArray& number, const char* field) { return Field(number.constData(), field); }
  // The stored fields of receipt `number`.
  QString Field(const char* number, const char* field) {
    // A second handle on the same table does the seeking, so cash_ keeps its order, selection and
    // position while a test reads fields.
    Dataset own;
    EXPECT_TRUE(own.openSameTable(cash_).ok);
    own.setOrder(QStringLiteral("SLEC18"));
    bool found = false;
    own.seekExact(xPadRight(QLatin1String(number), 10), &found);
    EXPECT_TRUE(found) << number;
    return own.text(QLatin1String(field)).trimmed();
  }

  TempDataFolder folder_;
  Dataset cash_;
};

TEST_F(CashApprovalTest, ASendNetCancelsTheTimedOutOneThenApprovesEveryPendingReceipt) {
  // Counts approvals alone, as the handler answers a network cancel before it gets to the counter.
  // The first approval gets "A0000000" + "1" = A00000001, the second A00000002.
  int next = 0;
  FakeApprovalServer server([&next](const Request& r) {
    if (r.back().value(0) == "CaUserCancelRequest") return Approved("NC0000001", "0000", "망취소");
    return Approved(QByteArray::number(++next).prepend("A0000000").right(9).constData());
  });
  PointAt(server.port());
  // Saved before Send, which loads the settings and with them this number.
  ASSERT_TRUE(CashApproval::SaveMerchantNo("987-65-43210"));
  // R1 is new and R3 and R5 are settled, so those two must stay out of the send. R2 and R4 failed
  // with words that leave a request to cancel, and each carries the moment of that request. R4 has
  // no identity number, which shows what is sent in its place.
  Add({{"R1", "010-1111-2222", "개인", 10000, 1000, "", "", ""},
       {"R2", "987-65-43210", "사업", 20000, 2000, "승인실패", "자동취소", "20240609120000"},
       {"R3", "800101-1234567", "개인", 30000, 3000, "승인완료", "정상승인", "20240601100000"},
       {"R4", "", "사업", 5000, 500, "승인실패", "시간초과", "20240609130000"},
       {"R5", "9410", "개인", 1, 0, "승인취소", "", ""}});
  const CashApproval::Counters c = Send();
  EXPECT_EQ(c.done, 5);  // two network cancels and three approvals
  EXPECT_EQ(c.failed, 0);

  QList<Request> requests = server.requests();
  // An assertion that ends the test here, since everything below indexes into the list.
  ASSERT_EQ(requests.size(), 5);
  // The network cancel pass first: set-up once, then R2 with its stored
  // moment, then R4, whose request of an earlier version timed out.
  EXPECT_EQ(Names(requests[0]), (QList<QByteArray>{"SetServerA", "SetLogFileA", "SetEncrypt", "SetBussinessCode",
                                                   "SetCorpNum", "SetJumCode", "CaUserCancelRequest"}));
  EXPECT_EQ(requests[0][0], (QList<QByteArray>{"SetServerA", "127.0.0.1", QByteArray::number(server.port())}));
  EXPECT_EQ(requests[0][2], (QList<QByteArray>{"SetEncrypt", "N"}));
  EXPECT_EQ(requests[0][3], (QList<QByteArray>{"SetBussinessCode", "9876543210"}));
  EXPECT_EQ(requests[0][4], (QList<QByteArray>{"SetCorpNum", "123"}));
  EXPECT_EQ(requests[0][5], (QList<QByteArray>{"SetJumCode", "9876543210"}));
  // The moment is the stored 20240609120000, not the clock's 20240610093015, so the cancel refers
  // to the request that was made. The fifth argument follows the use: 1 for 사업 here, 0 for 개인 in
  // R1's approval.
  EXPECT_EQ(requests[0][6], (QList<QByteArray>{"CaUserCancelRequest", "1", "20000", "2000", "0", "1", "0", "9876543210",
                                               "1", "20240609120000", "", "", ""}));
  // The second cancel uses the same client and consists of the call alone, with no set-up lines.
  // The empty identity goes out as 0.
  EXPECT_EQ(requests[1], (Request{{"CaUserCancelRequest", "1", "5000", "500", "0", "1", "0", "0", "1", "20240609130000",
                                   "", "", ""}}));
  // With this one-line request gone, index 0 is the cancel of R2, and 1, 2 and 3 are the approvals
  // of R1, R2 and R4.
  requests.removeAt(1);
  // Then the approvals in number order, each with its own set-up: R1, R2
  // (network-cancelled in this send), R4 (timed out before).
  EXPECT_EQ(Names(requests[1]).size(), 7);
  // Six set-up lines come first, so the call is at index 6. A new approval carries the clock's
  // moment, and the last three arguments are empty because they belong to a cancel.
  EXPECT_EQ(requests[1][6], (QList<QByteArray>{"CaUserRequest", "1", "10000", "1000", "0", "0", "0", "01011112222", "1",
                                               "20240610093015", "", "", ""}));
  // Compares the first eight fields only: the amounts, the use and the identity.
  EXPECT_EQ(requests[2][6].mid(0, 8),
            (QList<QByteArray>{"CaUserRequest", "1", "20000", "2000", "0", "1", "0", "9876543210"}));
  EXPECT_EQ(requests[3][6].value(7), "0");  // no digits: "0"

  EXPECT_EQ(Field("R1", "SLEC10"), U8("승인완료"));
  // The numbers were given out in sending order, so A00000001 on R1 and A00000002 on R2 also prove
  // that each answer reached its own receipt.
  EXPECT_EQ(Field("R1", "SLEC05"), "A00000001");
  EXPECT_EQ(Field("R1", "SLEC01"), "2024.06.10");
  EXPECT_EQ(Field("R1", "SLEC24"), "20240610093015");
  EXPECT_EQ(Field("R1", "SLEC13"), U8("정상승인"));
  EXPECT_EQ(Field("R2", "SLEC10"), U8("승인완료"));
  EXPECT_EQ(Field("R2", "SLEC05"), "A00000002");
  EXPECT_EQ(Field("R3", "SLEC24"), "20240601100000");  // untouched
  EXPECT_EQ(Field("R4", "SLEC10"), U8("승인완료"));
  EXPECT_EQ(Field("R5", "SLEC10"), U8("승인취소"));
}

TEST_F(CashApprovalTest, EveryStatusAndARefusedCodeLeaveAFailedReceiptWithItsWord) {
  struct Case {
    const char* reply;
    const char* message;
  };
  // A status with a known number gives its word, while the unlisted -9 gives an empty message. An
  // answer of no known form, or a status that is not a number, counts as malformed. The case
  // without a reply text stands for a well-formed answer with the result code 8001, whose message
  // comes from the server.
  const Case cases[] = {
      {"STATUS\t-1", "송신에러"},    {"STATUS\t-2", "시간초과"},   {"STATUS\t-3", "전문생성오류"},
      {"STATUS\t-4", "전문암호화"},  {"STATUS\t-5", "자동취소"},   {"STATUS\t-9", ""},
      {"HELLO", "전문생성오류"},     {"STATUS\tx", "전문생성오류"}, {nullptr, "잔액부족"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case has its own server and so its own port, which is why PointAt and the client are
    // repeated inside the loop.
    FakeApprovalServer server([&c](const Request&) {
      return c.reply ? QByteArray(c.reply) : Approved("000000000", "8001", "잔액부족");
    });
    PointAt(server.port());
    CashApproval::Client client(Settings());
    const CashApproval::Answer a = client.RequestApproval("010-1111-2222", U8("개인"), 1000, 100);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.message, U8(c.message));
    // The moment is returned with a failure too; a later network cancel needs it to name the
    // request.
    EXPECT_EQ(a.moment, "20240610093015");
  }
  // A refused code keeps the approval number as it was and fails the receipt.
  FakeApprovalServer server([](const Request&) { return Approved("000000000", "8001", "잔액부족"); });
  PointAt(server.port());
  Add({{"R1", "010-1111-2222", "개인", 1000, 100, "", "", ""}});
  // Works on the receipt just added, which is still the current record. The old number is there to
  // show that a refusal, which answers with 000000000, does not overwrite it.
  ASSERT_TRUE(cash_.lockRecord().ok && cash_.setText("SLEC05", "OLD").ok && cash_.unlockRecord().ok);
  const CashApproval::Counters c = Send();
  EXPECT_EQ(c.failed, 1);
  EXPECT_EQ(Field("R1", "SLEC10"), U8("승인실패"));
  EXPECT_EQ(Field("R1", "SLEC13"), U8("잔액부족"));
  EXPECT_EQ(Field("R1", "SLEC05"), "OLD");
  // The issue date is written although the approval was refused.
  EXPECT_EQ(Field("R1", "SLEC01"), "2024.06.10");
}

TEST_F(CashApprovalTest, AServerThatNeverAnswersTimesOutAndAMissingOneIsASendError) {
  {
    // An empty reply makes the fake server keep silent, so the client's own time-out has to end
    // the wait.
    FakeApprovalServer silent([](const Request&) { return QByteArray(); });
    PointAt(silent.port());
    Add({{"R1", "010-1111-2222", "개인", 1000, 100, "", "", ""}});
    QElapsedTimer clock;
    clock.start();
    const CashApproval::Counters c = Send(400);
    EXPECT_LT(clock.elapsed(), 3000);
    // Counted as unknown, not as failed: the request went out, and the server may have approved
    // it.
    EXPECT_EQ(c.unknown, 1);
    EXPECT_EQ(Field("R1", "SLEC10"), U8("승인실패"));
    EXPECT_EQ(Field("R1", "SLEC13"), U8("미확인(시간초과)"));
  }
  int port = 0;
  {
    // The server is destroyed at the end of the block while its port number is kept, so the next
    // connection goes to a port where nobody listens.
    FakeApprovalServer gone([](const Request&) { return QByteArray("x"); });
    port = gone.port();
  }
  PointAt(port);
  CashApproval::Client client(Settings());
  const CashApproval::Answer refused = client.RequestApproval("1", U8("개인"), 1, 0);
  EXPECT_EQ(refused.message, U8("송신에러"));
  EXPECT_FALSE(refused.unknown) << "nothing went out";
  // A time-out is cancelled over the network and sent again by the next send.
  FakeApprovalServer server([](const Request&) { return Approved("123456789"); });
  PointAt(server.port());
  // R1 counts twice, once for its network cancel and once for its approval. The direct request to
  // the missing server above touched no receipt.
  EXPECT_EQ(Send().done, 2);
  EXPECT_EQ(Names(server.requests().value(0)).last(), "CaUserCancelRequest");
  EXPECT_EQ(Field("R1", "SLEC10"), U8("승인완료"));
}

// Only a whole answer line approves: an approval the server closed before
// its line end, one it trickles or floods never does; each ends within the
// exchange's time-out and leaves the receipt failed with its word.
TEST_F(CashApprovalTest, OnlyAnAnswerCompleteToItsLineEndApproves) {
  // The prefix of a reply tells the fake server how to deliver it: without a line end, in a
  // trickle, or as a flood. The answer inside each would approve the receipt if it were accepted
  // early. The trickle ends in a time-out, the other two count as malformed.
  const struct {
    const char* number;
    QByteArray reply;
    const char* word;
  } cases[] = {
      {"R1", kUnended + Approved("123456789"), "미확인(전문생성오류)"},
      {"R2", kTrickle + Approved("123456789"), "미확인(시간초과)"},
      {"R3", kFlood + QByteArray("OK\t123456789"), "미확인(전문생성오류)"},
  };
  for (const auto& c : cases) {
    Add({{c.number, "010-1111-2222", "개인", 1000, 100, "", "", ""}});
    FakeApprovalServer server([&c](const Request&) { return c.reply; });
    PointAt(server.port());
    QElapsedTimer clock;
    clock.start();
    const CashApproval::Counters n = Send(1500);
    // Well above the 1500 ms time-out but far from endless: bytes that keep arriving must not
    // prolong the wait.
    EXPECT_LT(clock.elapsed(), 4000) << c.word;
    EXPECT_EQ(n.done, 0) << c.word;
    EXPECT_EQ(n.unknown, 1) << c.word;
    EXPECT_EQ(Field(c.number, "SLEC10"), U8("승인실패")) << c.word;
    EXPECT_EQ(Field(c.number, "SLEC13"), U8(c.word));
    // Out of the next pass: no longer pending.
    Dataset own;
    ASSERT_TRUE(own.openSameTable(cash_).ok);
    own.setOrder(QStringLiteral("SLEC18"));
    bool found = false;
    own.seekExact(xPadRight(QLatin1String(c.number), 10), &found);
    ASSERT_TRUE(found && own.lockRecord().ok);
    // Otherwise the send of the next case would find this receipt failed with an unknown result,
    // cancel it over the network and add it to the counters checked there.
    own.setText(QStringLiteral("SLEC10"), CashReceipts::Cancelled());
    ASSERT_TRUE(own.unlockRecord().ok && own.commit().ok);
  }
}

TEST_F(CashApprovalTest, TheCancelSendsKindOneWithTheApprovalDateAndReason) {
  FakeApprovalServer server([](const Request&) { return Approved("C12345678", "0000", "취소승인"); });
  PointAt(server.port());
  CashApproval::Client client(Settings());
  const CashApproval::Answer a =
      client.RequestCancel("A00000001", "2024.06.01", "010-1111-2222", U8("사업"), 10000, 1000, U8("거래취소"));
  EXPECT_TRUE(a.ok);
  EXPECT_EQ(a.approvalNo, "C12345678");
  EXPECT_EQ(a.message, U8("취소승인"));
  const Request r = server.requests().value(0);
  // The call has the same name as an approval; the 1 in the sixth argument makes it a cancel. The
  // last three arguments are filled: the approval number, its date 2024.06.01 as 20240601, and the
  // reason in CP949. The moment is that of the cancel itself.
  EXPECT_EQ(r.back(), (QList<QByteArray>{"CaUserRequest", "1", "10000", "1000", "0", "1", "1", "01011112222", "1",
                                         "20240610093015", "A00000001", "20240601", Cp949::Encode(U8("거래취소"))}));
}

TEST_F(CashApprovalTest, TheMerchantCheckAndTheMerchantNumber) {
  FakeApprovalServer server([](const Request& r) {
    // The merchant number is read from the third set-up line. That position holds for the merchant
    // check, which sends its set-up in another order than an approval, where the number is on the
    // fourth line.
    const bool known = r.value(2).value(1) == "9876543210";
    // The answer is cut by position: a name padded to 20, a code of four characters and a message
    // padded to 20. With 0000 the client shows the name, with another code the message and the
    // code.
    return "OK\t" + Cp949::Encode(xPadRight(U8("밝은안경"), 20) + (known ? QStringLiteral("0000") : QStringLiteral("E101")) +
                                  xPadRight(U8("미등록가맹점"), 20));
  });
  PointAt(server.port());
  CashApproval::Client client(Settings());
  EXPECT_EQ(client.CheckMerchant("987-65-43210"), U8("정상: 밝은안경"));
  EXPECT_EQ(client.CheckMerchant("111-11-11111"), U8("오류: 미등록가맹점 (E101)"));
  EXPECT_EQ(Names(server.requests().value(0)), (QList<QByteArray>{"SetServerA", "SetLogFileA", "SetBussinessCode",
                                                                  "SetEncrypt", "SetCorpNum", "CaAuthOpenRequestA"}));
  // The number is kept with its dashes; requests send its digits.
  EXPECT_EQ(CashApproval::ReadMerchantNo(), "") << "none yet: its box shows the hint";
  ASSERT_TRUE(CashApproval::SaveMerchantNo(CashApproval::MerchantNoHint()));
  EXPECT_EQ(CashApproval::ReadMerchantNo(), "") << "the hint an earlier version stored is no number";
  ASSERT_TRUE(CashApproval::SaveMerchantNo("987-65-43210"));
  EXPECT_EQ(CashApproval::ReadMerchantNo(), "987-65-43210");
  // The same stored number read two ways: ReadMerchantNo keeps the dashes for the box,
  // LoadSettings gives the digits that requests send.
  EXPECT_EQ(CashApproval::LoadSettings().merchantNo, "9876543210");
  // A box with nothing but blanks and dashes counts as empty and is accepted, while a number of
  // two digits is refused.
  EXPECT_TRUE(CashApproval::MerchantNoAccepted("   -  -     "));
  EXPECT_FALSE(CashApproval::MerchantNoAccepted(" 12 "));
}

TEST_F(CashApprovalTest, TheLogIsOwnerOnlyAndHidesIdentityNumbers) {
  FakeApprovalServer server([](const Request&) { return Approved("123456789"); });
  PointAt(server.port());
  CashApproval::Client client(Settings());
  // The answer does not matter here; the call is made for the lines it leaves in the log.
  client.RequestApproval("010-1111-2222", U8("개인"), 1000, 100);
  const QString log = xLocalSettingsFile(QStringLiteral("ktauthcomm.log"));
  QFile f(log);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray text = f.readAll();
  // The identity has eleven digits, so seven are starred and the last four remain. The next check
  // makes sure that the full number is not written elsewhere in the log.
  EXPECT_TRUE(text.contains("id=*******2222")) << text.toStdString();
  EXPECT_FALSE(text.contains("01011112222"));
  // Keeps just the group and other bits, none of which may be set; the owner's own bits are not
  // judged.
  EXPECT_EQ(QFileInfo(log).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
}

// The operator approves R1 and then misbehaves with its answer (one case
// per fault). The send records R1 as unknown and goes on; the next send
// cancels R1's request over the network before it asks again, so each sale
// ends with one approval in force: the one its receipt keeps.
TEST_F(CashApprovalTest, AnApprovalWithoutAClearAnswerIsCancelledOverTheNetworkBeforeItIsAskedAgain) {
  int n = 0;
  for (const test_peers::PeerFault fault : test_peers::kPeerFaults) {
    SCOPED_TRACE(test_peers::FaultName(fault));
    ApprovalOperator op;
    // Passed by reference. The server would otherwise work on a copy, and op.inForce below would
    // ask an operator that has seen nothing.
    FakeApprovalServer server(std::ref(op));
    // The filter matches approvals, so the network cancel of the next send gets a proper answer.
    // The expectations rely on the fault striking once: R2's approval in the same send goes
    // through.
    server.misbehave(fault, [](const QList<QByteArray>& line) { return line.value(0) == "CaUserRequest"; });
    PointAt(server.port());
    // Receipts of earlier cases stay in the table, so each case uses new identities and numbers:
    // 01011111000 and 01011111001 at first, then 01011111002 and 01011111003.
    const QByteArray id1 = "0101111" + QByteArray::number(1000 + 2 * n), id2 = "0101111" + QByteArray::number(1001 + 2 * n);
    const QByteArray r1 = "F" + QByteArray::number(n) + "-1", r2 = "F" + QByteArray::number(n) + "-2";
    ++n;
    Add({{r1.constData(), id1.constData(), "개인", 10000, 1000, "", "", ""},
         {r2.constData(), id2.constData(), "개인", 20000, 2000, "", "", ""}});
    const CashApproval::Counters first = Send(600);
    // A success reported twice is still a clear answer, so both receipts are approved at once and
    // nothing is left for a second send.
    if (fault == test_peers::PeerFault::SuccessTwice) {
      EXPECT_EQ(first.done, 2);
    } else {
      EXPECT_EQ(first.done, 1);  // R2: the send went on
      EXPECT_EQ(first.failed, 0);
      EXPECT_EQ(first.unknown, 1);
      EXPECT_EQ(Field(r1, "SLEC10"), U8("승인실패"));
      EXPECT_TRUE(Field(r1, "SLEC13").startsWith(U8("미확인"))) << Field(r1, "SLEC13").toStdString();
      // The moment is stored although the result is unknown, and the approval number stays empty.
      // The second send needs that moment to cancel the request.
      EXPECT_EQ(Field(r1, "SLEC24"), "20240610093015");
      EXPECT_TRUE(Field(r1, "SLEC05").isEmpty());
      const CashApproval::Counters second = Send(600);
      EXPECT_EQ(second.done, 2);  // the network cancel and the approval
      // Requests 0 and 1 belong to the first send, so index 2 is the first one of the second send.
      EXPECT_EQ(Names(server.requests().value(2)).last(), "CaUserCancelRequest");
    }
    for (const auto& [receipt, id] : {std::pair{r1, id1}, std::pair{r2, id2}}) {
      const auto approvals = op.inForce(id);
      // More than one approval in force would mean a sale approved twice, none a receipt without
      // an approval behind it. The number is then compared with the receipt's, which rules out
      // that it kept the cancelled one.
      ASSERT_EQ(approvals.size(), 1) << receipt.toStdString();
      EXPECT_EQ(Field(receipt, "SLEC10"), U8("승인완료"));
      EXPECT_EQ(Field(receipt, "SLEC05"), QString::fromLatin1(approvals[0].number));
    }
  }
}

// "취소" of the wait window while the server holds R1's answer: R1 is left
// unknown, R2 and R3 are not sent at all; the next send settles R1 and
// sends the other two.
TEST_F(CashApprovalTest, ACancelledWaitLeavesTheRequestInHandUnknownAndSendsNoFurtherReceipt) {
  // Atomic because the server's handler sets it while the sending code reads it.
  std::atomic_bool cancel{false};
  ApprovalOperator op;
  FakeApprovalServer server([&](const Request& r) {
    cancel = true;  // the user presses 취소 while the server has the request
    return op(r);
  });
  server.misbehave(test_peers::PeerFault::NeverAnswer);
  PointAt(server.port());
  Add({{"C1", "01022220001", "개인", 1000, 100, "", "", ""},
       {"C2", "01022220002", "개인", 2000, 200, "", "", ""},
       {"C3", "01022220003", "개인", 3000, 300, "", "", ""}});
  CashApproval::Client client(Settings());
  // Far longer than the 5000 ms allowed below, so a quick return can come from the cancel alone
  // and not from the time-out.
  client.Comm().SetTimeoutForTesting(20000);
  qint64 count = 0;
  ASSERT_TRUE(CashApproval::SelectPending(cash_, QString(), 0, &count).ok);
  CashApproval::Counters c;
  QElapsedTimer clock;
  clock.start();
  // Registers the address of the flag, which lets the wait for an answer end early. It is taken
  // back with nullptr below, before the local flag goes out of scope.
  net::CancelRequests(&cancel);
  // Asked by the passes whether to go on. It turns false once the server has received the first
  // request, so C1 is already on its way and C2 and C3 are held back.
  const CashApproval::Tick tick = [&] { return !cancel.load(); };
  EXPECT_TRUE(CashApproval::NetCancelTimedOut(cash_, client, c, tick).ok);
  EXPECT_TRUE(CashApproval::SendPendingReceipts(cash_, client, c, tick).ok);
  net::CancelRequests(nullptr);
  cash_.clearQuery();
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_EQ(c.unknown, 1);
  EXPECT_EQ(Field("C1", "SLEC13"), U8("미확인(시간초과)"));
  // Still blank, which means pending: the next send picks them up as if they had not been touched.
  EXPECT_TRUE(Field("C2", "SLEC10").isEmpty());
  EXPECT_TRUE(Field("C3", "SLEC10").isEmpty());

  // One network cancel for C1 and three approvals. The handler still sets the flag, but it is no
  // longer registered and this send passes no tick.
  EXPECT_EQ(Send().done, 4);
  for (const char* id : {"01022220001", "01022220002", "01022220003"}) EXPECT_EQ(op.inForce(id).size(), 1) << id;
}

// The cancel of an approved receipt whose answer the operator loses: the
// receipt stays approved with the user's reason and "취소미확인"; the next
// cancel is answered as made, and the operator holds one cancel per sale.
TEST_F(CashApprovalTest, ACancelWithoutAClearAnswerKeepsTheReasonAndTheNextCancelSettlesIt) {
  int n = 0;
  for (const test_peers::PeerFault fault : test_peers::kPeerFaults) {
    SCOPED_TRACE(test_peers::FaultName(fault));
    ApprovalOperator op;
    FakeApprovalServer server(std::ref(op));
    PointAt(server.port());
    const QByteArray id = "0103333" + QByteArray::number(1000 + n), number = "K" + QByteArray::number(n);
    ++n;
    Add({{number.constData(), id.constData(), "개인", 10000, 1000, "", "", ""}});
    // The receipt is first approved without a fault; misbehave follows afterwards, so that the
    // fault strikes the cancel.
    ASSERT_EQ(Send().done, 1);
    // Field 6 is 1 in a cancel and 0 in an approval.
    server.misbehave(fault, [](const QList<QByteArray>& line) { return line.value(6) == "1"; });
    // Joins the two interfaces: it turns a CancelRequest into a client call and copies the answer
    // back. The unknown flag has to be passed on, because it separates an unclear answer from a
    // refusal. Each call builds its own client, so the second cancel does not reuse a connection
    // the fault has spoilt.
    const CashReceipts::CancelCall call = [this](const CashReceipts::CancelRequest& q, CashReceipts::CancelAnswer* a) {
      CashApproval::Client client(Settings());
      client.Comm().SetTimeoutForTesting(600);
      const CashApproval::Answer x =
          client.RequestCancel(q.approvalNo, q.issueDate, q.identity, q.use, q.supply, q.vat, q.reason);
      a->approvalNo = x.approvalNo;
      a->message = x.message;
      a->moment = x.moment;
      a->unknown = x.unknown;
      return x.ok;
    };
    // The assertions inside need a function that returns void, so the results come back through
    // pointers. Each attempt opens the table anew and finds the receipt as it was stored.
    const auto cancelOnce = [&](bool* cancelled, QString* message) {
      Dataset own;
      ASSERT_TRUE(own.openSameTable(cash_).ok);
      own.setOrder(QStringLiteral("SLEC18"));
      bool found = false;
      own.seekExact(xPadRight(QString::fromLatin1(number), 10), &found);
      ASSERT_TRUE(found);
      ASSERT_TRUE(CashReceipts::CancelApproval(own, U8("고객 변심"), call, cancelled, message).ok);
    };
    bool cancelled = false;
    QString message;
    cancelOnce(&cancelled, &message);
    // A success reported twice settles the cancel at the first attempt. With any other fault the
    // receipt first keeps its approval and the reason, and a second attempt follows.
    if (fault != test_peers::PeerFault::SuccessTwice) {
      EXPECT_FALSE(cancelled);
      EXPECT_EQ(Field(number, "SLEC10"), U8("승인완료"));
      EXPECT_TRUE(Field(number, "SLEC13").startsWith(U8("취소미확인"))) << Field(number, "SLEC13").toStdString();
      EXPECT_EQ(Field(number, "SLEC23"), U8("고객 변심"));
      EXPECT_TRUE(message.contains(U8("알 수 없습니다"))) << message.toStdString();
      cancelOnce(&cancelled, &message);
    }
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Field(number, "SLEC10"), U8("승인취소"));
    EXPECT_EQ(Field(number, "SLEC23"), U8("고객 변심"));
    // The first cancel number this operator gives out. Together with the count of one it shows
    // that the second attempt was answered with the cancel already made.
    EXPECT_EQ(Field(number, "SLEC22"), "C00000001");
    EXPECT_TRUE(op.inForce(id).isEmpty());
    EXPECT_EQ(op.cancels(), 1);
  }
}

// Two PCs press "KT로 전송[F5]" on the same pending receipts at once: every
// receipt is approved once.
TEST(CashApprovalPcs, TwoPcsSendingTogetherApproveEachReceiptOnce) {
  // Guards approvals, because requests from the two PCs can be handled at the same time.
  QMutex mutex;
  QHash<QByteArray, int> approvals;
  FakeApprovalServer server([&](const Request& r) {
    // Done before the lock is taken, so the delay makes the two PCs' sends overlap and does not
    // put them in line.
    QThread::msleep(20);  // the operator takes its time
    QMutexLocker lock(&mutex);
    // Counted by the identity digits, which differ for each receipt.
    ++approvals[r.back().value(7)];
    return Approved("123456789");
  });
  PcGroup pcs(2, 20000);
  ASSERT_TRUE(pcs.ok()) << pcs.error().toStdString();
  for (int pc = 0; pc < 2; ++pc) {
    // Each PC has its own program folder, so the server's port is written once for each.
    QFile ini(pcs.programFile(pc, "LOG/SLSERVICE.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[KTCASH]\r\nHOST=127.0.0.1\r\nPORT=%1\r\n").arg(server.port()).toUtf8());
  }
  // The receipts are created as the first PC; the block then closes the table before the two are
  // started.
  pcs.Become(0);
  {
    Dataset cash;
    ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash, false, false).ok);
    for (int i = 1; i <= 6; ++i) {
      ASSERT_TRUE(cash.appendBlank().ok);
      // SLEC10 is not set, and a blank state makes the receipt pending.
      cash.setText("SLEC18", QStringLiteral("R%1").arg(i));
      cash.setText("SLEC04", QStringLiteral("0101111000%1").arg(i));
      cash.setInteger("SLEC06", 1000);
      ASSERT_TRUE(cash.unlockRecord().ok && cash.commit().ok);
    }
  }
  // Each run reports through its return code, and the numbers from 2 to 6 tell which step went
  // wrong. How many receipts each PC approved is not compared, since that depends on timing; what
  // counts is the sum seen by the server.
  const std::vector<int> codes = pcs.RunTogether([](int) {
    Dataset cash;
    if (!OpenSLECASHTable(xDataPath(), cash, false, false).ok) return 2;
    qint64 count = 0;
    // A PC that starts late finds the receipts the other has approved
    // already no longer pending.
    if (!CashApproval::SelectPending(cash, QString(), 0, &count).ok || count < 0 || count > 6) return 3;
    CashApproval::Client client(CashApproval::LoadSettings());
    CashApproval::Counters c;
    if (!CashApproval::NetCancelTimedOut(cash, client, c).ok) return 4;
    if (!CashApproval::SendPendingReceipts(cash, client, c).ok) return 5;
    return c.failed == 0 ? 0 : 6;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));
  // Six identities with a count of one each: no receipt was left out and none was sent by both
  // PCs.
  EXPECT_EQ(approvals.size(), 6);
  for (auto it = approvals.begin(); it != approvals.end(); ++it) EXPECT_EQ(it.value(), 1) << it.key().toStdString();
  Dataset cash;
  ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash, false, false).ok);
  // Read back from the table after both runs, so that each approval is also known to have reached
  // its receipt.
  for (cash.first(); !cash.eof(); cash.next()) EXPECT_EQ(cash.text("SLEC10"), U8("승인완료"));
}

}  // namespace
