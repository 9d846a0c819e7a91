// Ringwatch's telephony services against a fake gateway on 127.0.0.1: the
// wire format, KT login codes, call and message events into the call log,
// missed entries fetched and acknowledged, LG U+ ring events, line
// commands, and gateways that hang up or talk nonsense.
#include "callerid/logic/CallerTelephony.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include "support/CallerFixture.h"
#include "support/FakeGateway.h"
#include "callerid/TFormSLCallerMain.h"
#include "callerid/TFormSLCallerSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "callerid/logic/CallRecorder.h"
#include "library/ui/Message.h"
#include "library/text/KoreanText.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include "callerid/logic/CallerDevices.h"
#include "tests/support/HeldRecordLock.h"
#include "tests/support/PtyPair.h"
#include "tests/support/WaitWindowWatch.h"
#include "library/data/Openers.h"
#include "platform/Clock.h"
#include "platform/telephony/IKtOpenApi.h"
#include "platform/telephony/ILgPhoneLine.h"
#include "../library/support/MakeActive.h"

namespace {

TEST(TelephonyWire, FieldsKeepTabsLineFeedsAndBackslashes) {
  const QStringList cases[] = {
      {"LOGIN", "1", "abc", "pa\tss"},
      {"EVENT", "OnEventSMS", "01012345678", "0212345678", "첫 줄\n둘째 줄\\끝", "77"},
      {""},
      {"A", "", ""},
  };
  for (const QStringList& fields : cases) {
    const QByteArray line = Telephony::EncodeLine(fields);
    EXPECT_FALSE(line.contains('\n'));
    QStringList back;
    ASSERT_TRUE(Telephony::DecodeLine(line, &back));
    EXPECT_EQ(back, fields);
  }
  EXPECT_EQ(Telephony::EncodeLine({"a\tb", "c\\"}), QByteArray("a\\tb\tc\\\\"));
  QStringList out;
  for (const char* bad : {"EVENT\\", "A\\x", "\xff\xfe"}) EXPECT_FALSE(Telephony::DecodeLine(bad, &out)) << bad;
}

class TelephonyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 11, 12)));
    CallerFixture::OpenLog(data_.data(), log_);
    recorder_.OnLookupCaller = [this](const QString& number, const QString& option, TCallerData& caller) {
      looked_.append(number + QLatin1Char('/') + option);
      caller = TCallerData();
      if (number == QLatin1String("0212345678")) {
        caller.CustomerNo = CallerFixture::Number(12);
        caller.Name = QStringLiteral("홍길동");
        caller.Info = QStringLiteral(" 고객번호: 12");
      }
    };
    accounts_.kt.use = true;
    accounts_.kt.id = QStringLiteral("shop1");
    accounts_.kt.password = QStringLiteral("pw");
    accounts_.lg.use = true;
    accounts_.lg.ownLine = 2;
    for (int i : {0, 2}) {
      accounts_.lg.lines[i].use = true;
      accounts_.lg.lines[i].id = QStringLiteral("070-1234-000%1").arg(i + 1);
      accounts_.lg.lines[i].password = QStringLiteral("p w%1").arg(i + 1);
    }
    gateways_ = {gateway_.address(), QStringLiteral("0123456789abcdef0123456789abcdef01234567"),
                 gateway_.address()};
    telephony_.Configure(accounts_, gateways_);
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  // "date time|shown|line|owner|buffer|stat|serial" of each live record,
  // blanks left out.
  QStringList Logged() {
    QStringList out;
    log_.refresh();
    log_.setOrder(0);
    for (DbResult r = log_.first(); r && !log_.eof(); r = log_.next()) {
      QStringList f;
      for (const char* name : {"CIDTELE", "CIDLINE", "CIDSERI", "CIDBUFF", "CIDSTAT", "CIDSNUM"})
        f << log_.text(QLatin1String(name)).remove(QLatin1Char(' '));
      out << log_.text("CIDDATE") + QLatin1Char(' ') + log_.text("CIDTIME") + QLatin1Char('|') + f.join('|');
    }
    return out;
  }
  // Lets pushed events arrive.
  void Settle(int ms = 150) { QTest::qWait(ms); }
  // Lets the requests a window asked end and their outcomes arrive.
  static void Finish(CallerTelephony* t) { EXPECT_TRUE(QTest::qWaitFor([t] { return !t->busy(); }, 30000)); }

  FakeGateway gateway_;
  TempDataFolder data_;
  Dataset log_;
  CallListModel model_;
  CallRecorder recorder_{&log_, &model_};
  CallerTelephony telephony_{&recorder_};
  CallerAccounts accounts_;
  TelephonyGateways gateways_;
  QStringList looked_;
};

TEST_F(TelephonyTest, KtLoginShowsTheTextOfItsCode) {
  struct Case {
    const char* answer;
    const char* caption;
    bool in;
  } const cases[] = {{"200", "서버요청성공", true},
                     {"301", "다른위치사용", false},
                     {"405", "비밀번호오류", false},
                     {"777", "기타요청실패", false}};
  for (const Case& c : cases) {
    gateway_.answer("LOGIN", {{QStringLiteral("LOGIN\t") + c.answer}});
    EXPECT_EQ(telephony_.StartKt(), QString::fromUtf8(c.caption)) << c.answer;
    EXPECT_EQ(telephony_.ktLoggedIn(), c.in) << c.answer;
  }
  const QList<QStringList> logins = gateway_.requestsNamed("LOGIN");
  ASSERT_FALSE(logins.isEmpty());
  EXPECT_EQ(logins[0], (QStringList{"LOGIN", "1", gateways_.partnerKey, "shop1", "pw"}));
  // Logged in already: logged out before the next login.
  EXPECT_FALSE(gateway_.requestsNamed("LOGOUT").isEmpty());
  EXPECT_EQ(KtSettingsText(402), QStringLiteral("비밀번호 오류횟수 초과(5회 제한)"));
  EXPECT_EQ(KtSettingsText(1), QStringLiteral("기타 요청 실패"));
}

TEST_F(TelephonyTest, NoGatewayOrNoneListeningFailsTheLoginWithAStatusText) {
  telephony_.Configure(accounts_, {QString(), gateways_.partnerKey, QString()});
  EXPECT_EQ(telephony_.StartKt(), QStringLiteral("전화 중계서버가 설정되지 않았습니다."));
  EXPECT_FALSE(telephony_.ktLoggedIn());
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const QString address = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
  closed.close();
  telephony_.Configure(accounts_, {address, gateways_.partnerKey, address});
  EXPECT_TRUE(telephony_.StartKt().contains(QStringLiteral("연결할 수 없습니다")));
  QStringList pane;
  telephony_.OnPaneLine = [&pane](const QString& l) { pane << l; };
  telephony_.LoginLgLines();
  EXPECT_FALSE(telephony_.lgLoggedIn());
  ASSERT_EQ(pane.size(), 2);
  EXPECT_TRUE(pane[0].startsWith(QStringLiteral("LG U+ 로그인 실패함 전화번호(070-1234-0001)")));
}

TEST_F(TelephonyTest, CallEventsAreLoggedWithTheirSerialAndBufferedByResult) {
  gateway_.answer("LOGIN", {{"LOGIN\t200"}});
  telephony_.StartKt();
  gateway_.push({"EVENT\tOnEventCID\t0212345678\t0701112222\t200\t11\t0",
                 "EVENT\tOnEventCID\t0312345678\t0701112222\t201\t12\t0",
                 "EVENT\tOnEventCID\t0412345678\t0701112222\t404\t13\t0"});
  Settle();
  EXPECT_EQ(Logged(), (QStringList{"2026.03.05 10:11|02-1234-5678|0701112222|12||T|q11",
                                   "2026.03.05 10:11|031-234-5678|0701112222|||T|q12",
                                   "2026.03.05 10:11|041-234-5678|0701112222||B|T|q13"}));
}

TEST_F(TelephonyTest, ACallDeliveredLiveAndAgainAsMissedIsOneRecordMarkedBuffered) {
  gateway_.answer("LOGIN", {{"LOGIN\t200"}});
  telephony_.StartKt();
  gateway_.push({"EVENT\tOnEventCID\t0212345678\t0701112222\t200\t11\t0"});
  Settle();
  gateway_.answer("COUNT_MISSED_CALLS", {{"COUNT_MISSED_CALLS\t3"}});
  // Newest first, as the service lists them; "q1" only begins like "q11".
  gateway_.answer("LIST_MISSED_CALLS", {{"LIST_MISSED_CALLS\t3", "0212345678\t0701112222\t2026-03-05 09:58:00\t11",
                                         "0319998888\t0701112222\t2026-03-04 18:02:11\t1",
                                         "bad entry", ""}});
  gateway_.answer("COUNT_MISSED_SMS", {{"COUNT_MISSED_SMS\t1"}});
  gateway_.answer("LIST_MISSED_SMS",
                  {{"LIST_MISSED_SMS\t1", "0212345678\t0701112222\t2026-03-05 08:00:00\t5\t첫 줄\\n둘째 줄", ""}});
  EXPECT_EQ(telephony_.FetchMissed(), 2);
  EXPECT_EQ(Logged(), (QStringList{"2026.03.05 10:11|02-1234-5678|0701112222|12|B|T|q11",
                                   "2026.03.04 18:02|031-999-8888|0701112222||B|T|q1",
                                   "2026.03.05 08:00|02-1234-5678|0701112222|12|B|S|q5"}));
  EXPECT_EQ(gateway_.requestsNamed("ACK_MISSED_CALL"),
            (QList<QStringList>{{"ACK_MISSED_CALL", "1"}, {"ACK_MISSED_CALL", "11"}}));
  EXPECT_EQ(gateway_.requestsNamed("ACK_MISSED_SMS"), (QList<QStringList>{{"ACK_MISSED_SMS", "5"}}));
  EXPECT_EQ(gateway_.requestsNamed("LIST_MISSED_CALLS").value(0), (QStringList{"LIST_MISSED_CALLS", "1", "0", "3"}));
  log_.go(3);
  EXPECT_EQ(log_.memo("CIDMEMO"), QStringLiteral(" 고 객 명: 홍길동\r\n\r\n첫 줄\r\n둘째 줄"));
  EXPECT_TRUE(looked_.contains(QStringLiteral("0212345678/N")));
  // Fetched again: nothing new, every entry acknowledged again.
  EXPECT_EQ(telephony_.FetchMissed(), 0);
  EXPECT_EQ(gateway_.requestsNamed("ACK_MISSED_CALL").size(), 4);
}

// Calls, messages and rings the services announce while another PC holds
// the call log's lock past the time-out are kept, and written once the lock
// is let go: in the order they came, once each (a call announced again
// meanwhile only changes its buffered mark), ahead of a call that comes
// after the log takes writes again.
TEST_F(TelephonyTest, EventsTheLockedLogRefusedAreWrittenInOrderOnceWhenItIsLetGo) {
  gateway_.answer("LOGIN", {{"LOGIN\t200"}});
  telephony_.StartKt();
  telephony_.LoginLgLines();
  const int third = gateway_.connections();  // the connection of line 03
  {
    HeldRecordLockElsewhere frozen(data_.dataFile(QStringLiteral("SLCIDT.DBF")), 1);
    ASSERT_TRUE(frozen.held());
    // One at a time (each is looked up before it is written), in this order.
    const auto taken = [this](int lookups) { return QTest::qWaitFor([&] { return looked_.size() >= lookups; }, 10000); };
    gateway_.push({"EVENT\tOnEventCID\t0212345678\t0701112222\t200\t11\t0"});
    ASSERT_TRUE(taken(1));
    gateway_.push({"EVENT\tOnEventSMS\t0319998888\t0701112222\t예약 확인\t42"});
    ASSERT_TRUE(taken(2));
    gateway_.push({"EVENT\tOnSendRingEvent\tEVENT:RING|ISDIAL:0|CALLERID:0415556666|"}, third);
    ASSERT_TRUE(taken(3));
    gateway_.push({"EVENT\tOnEventCID\t0212345678\t0701112222\t404\t11\t0"});  // the same call again
    Settle(500);
    EXPECT_TRUE(Logged().isEmpty());
    recorder_.TimerNetworkTimer();  // still held: nothing is written
    EXPECT_TRUE(Logged().isEmpty());
  }
  // A call after the lock is let go, before the next refresh: written after them.
  const int before = looked_.size();
  gateway_.push({"EVENT\tOnEventCID\t0517778888\t0701112222\t200\t12\t0"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return looked_.size() > before; }, 10000));
  recorder_.TimerNetworkTimer();
  QStringList logged = Logged();
  ASSERT_EQ(logged.size(), 4) << logged.join('\n').toStdString();
  EXPECT_EQ(logged[0], "2026.03.05 10:11|02-1234-5678|0701112222|12|B|T|q11");
  EXPECT_EQ(logged[1], "2026.03.05 10:11|031-999-8888|0701112222|||S|q42");
  EXPECT_EQ(logged[2].section('|', 0, 5), "2026.03.05 10:11|041-555-6666|070-1234-0003|||T");
  EXPECT_TRUE(logged[2].section('|', 6).startsWith("c260305-"));
  EXPECT_EQ(logged[3], "2026.03.05 10:11|051-777-8888|0701112222|||T|q12");
  QStringList listed;
  for (int i = 0; i < model_.count(); ++i) listed << model_.row(i).cell(CallColumn::kSerial);
  EXPECT_EQ(listed.size(), 4);
  EXPECT_EQ(listed.value(0), "q11");
  EXPECT_EQ(listed.value(3), "q12");
  recorder_.TimerNetworkTimer();
  EXPECT_EQ(Logged(), logged);
}

// Missed calls and messages fetched while another PC holds the call log's
// lock past the time-out are not acknowledged to the service; its repeat of
// them at the next fetch makes no second record; once the lock is let go
// they are written, and the next fetch, which finds them in the log,
// acknowledges them.
TEST_F(TelephonyTest, MissedEntriesAreAcknowledgedOnlyOnceInTheLog) {
  gateway_.answer("LOGIN", {{"LOGIN\t200"}});
  telephony_.StartKt();
  gateway_.answer("COUNT_MISSED_CALLS", {{"COUNT_MISSED_CALLS\t2"}});
  // Newest first, as the service lists them (and lists them again until acknowledged).
  gateway_.answer("LIST_MISSED_CALLS", {{"LIST_MISSED_CALLS\t2", "0212345678\t0701112222\t2026-03-05 09:58:00\t21",
                                         "0319998888\t0701112222\t2026-03-04 18:02:11\t20", ""}});
  gateway_.answer("COUNT_MISSED_SMS", {{"COUNT_MISSED_SMS\t1"}});
  gateway_.answer("LIST_MISSED_SMS",
                  {{"LIST_MISSED_SMS\t1", "0212345678\t0701112222\t2026-03-05 08:00:00\t5\t첫 줄\\n둘째 줄", ""}});
  {
    HeldRecordLockElsewhere frozen(data_.dataFile(QStringLiteral("SLCIDT.DBF")), 1);
    ASSERT_TRUE(frozen.held());
    for (int fetch = 0; fetch < 2; ++fetch) {
      SCOPED_TRACE(fetch);
      EXPECT_EQ(telephony_.FetchMissed(), 0);
      EXPECT_TRUE(Logged().isEmpty());
      EXPECT_TRUE(gateway_.requestsNamed("ACK_MISSED_CALL").isEmpty());
      EXPECT_TRUE(gateway_.requestsNamed("ACK_MISSED_SMS").isEmpty());
    }
  }
  recorder_.TimerNetworkTimer();
  const QStringList written{"2026.03.04 18:02|031-999-8888|0701112222||B|T|q20",
                            "2026.03.05 09:58|02-1234-5678|0701112222|12|B|T|q21",
                            "2026.03.05 08:00|02-1234-5678|0701112222|12|B|S|q5"};
  EXPECT_EQ(Logged(), written);
  EXPECT_TRUE(gateway_.requestsNamed("ACK_MISSED_CALL").isEmpty());
  // The service lists them again: nothing new, no second record, now acknowledged.
  EXPECT_EQ(telephony_.FetchMissed(), 0);
  EXPECT_EQ(Logged(), written);
  EXPECT_EQ(gateway_.requestsNamed("ACK_MISSED_CALL"),
            (QList<QStringList>{{"ACK_MISSED_CALL", "20"}, {"ACK_MISSED_CALL", "21"}}));
  EXPECT_EQ(gateway_.requestsNamed("ACK_MISSED_SMS"), (QList<QStringList>{{"ACK_MISSED_SMS", "5"}}));
}

TEST_F(TelephonyTest, AMessageEventKeepsItsLineBreaksAsCrLf) {
  gateway_.answer("LOGIN", {{"LOGIN\t200"}});
  telephony_.StartKt();
  gateway_.push({"EVENT\tOnEventSMS\t0212345678\t0701112222\t예약 확인\\n내일 3시\\n감사\t42"});
  Settle();
  ASSERT_EQ(Logged().size(), 1);
  EXPECT_TRUE(Logged()[0].endsWith("|S|q42"));
  log_.first();
  EXPECT_EQ(log_.memo("CIDMEMO"), QStringLiteral(" 고 객 명: 홍길동\r\n\r\n예약 확인\r\n내일 3시\r\n감사"));
}

TEST_F(TelephonyTest, LgRingsAreLoggedOnlyWhenIncomingWithTheLinesNumber) {
  telephony_.LoginLgLines();
  ASSERT_TRUE(telephony_.lineLoggedIn(1));
  ASSERT_TRUE(telephony_.lineLoggedIn(3));
  EXPECT_FALSE(telephony_.lineLoggedIn(2));
  EXPECT_EQ(gateway_.requestsNamed("LOGIN"),
            (QList<QStringList>{{"LOGIN", "07012340001", "pw1", ""}, {"LOGIN", "07012340003", "pw3", ""}}));
  const int third = gateway_.connections();  // the connection of line 03
  gateway_.push({"EVENT\tOnSendRingEvent\tEVENT:RING|ISDIAL:1|CALLERID:0212345678|", 
                 "EVENT\tOnSendRingEvent\tEVENT:RING|CALLERID:0212345678|",
                 "EVENT\tOnSendRingEvent\tEVENT:RING|ISDIAL:0|CALLERID:0319998888|EXTEN:100|   "},
                third);
  Settle();
  const QStringList logged = Logged();
  ASSERT_EQ(logged.size(), 1);
  EXPECT_EQ(logged[0].section('|', 0, 5), QStringLiteral("2026.03.05 10:11|031-999-8888|070-1234-0003|||T"));
  EXPECT_TRUE(logged[0].section('|', 6).startsWith("c260305-"));
}

TEST_F(TelephonyTest, LineCommandsCarryTheirArguments) {
  telephony_.LoginLgLines();
  telephony_.Dial(QStringLiteral("02-555 1234"));  // on the own line (index 2: line 03)
  ILgPhoneLine& line1 = telephony_.lgLine(1);
  telephony_.OnGatewayThread([&line1] {
    line1.Forward("1", "2", "0109998888", "2026030510", "", "");
    line1.Forward("0", "", "", "", "", "");
    line1.Pickup("102");
    line1.Hold();
    line1.Unhold();
    line1.RecordStart();
    line1.RecordStop();
    line1.Reject();
  });
  QList<QStringList> sent;
  for (const FakeGateway::Request& r : gateway_.requests())
    if (r.fields.value(0) != QLatin1String("LOGIN")) sent << r.fields;
  EXPECT_EQ(sent, (QList<QStringList>{{"DIAL", "025551234", "", ""},
                                      {"FORWARD", "1", "2", "0109998888", "2026030510", "", ""},
                                      {"FORWARD", "0", "", "", "", "", ""},
                                      {"PICKUP", "102"},
                                      {"HOLD"},
                                      {"UNHOLD"},
                                      {"REC_START"},
                                      {"REC_STOP"},
                                      {"REJECT"}}));
  EXPECT_EQ(line1.objectName(), QStringLiteral("LGUBaseOpenApi01"));
}

TEST_F(TelephonyTest, MalformedLinesAndAGatewayThatHangsUpRecordNothing) {
  gateway_.answer("LOGIN", {{"LOGIN\t200"}});
  telephony_.StartKt();
  gateway_.push({"EVENT\tOnEventCID\t02\\q1234\t07011\t200\t1\t0", "EVENT\tOnEventCID\t0212345678",
                 "HELLO\tthere", "EVENT\tOnSomethingElse\tx", "EVENT"});
  Settle();
  EXPECT_TRUE(Logged().isEmpty());
  int ignored = 0;
  telephony_.OnGatewayThread([&] { ignored = telephony_.kt().link().ignoredLines(); });
  EXPECT_GE(ignored, 2);
  // Hung up: the next operation fails, nothing is recorded or counted.
  gateway_.hangUp();
  Settle();
  bool open = true;
  telephony_.OnGatewayThread([&] { open = telephony_.kt().link().isOpen(); });
  EXPECT_FALSE(open);
  EXPECT_EQ(telephony_.FetchMissed(), 0);
  EXPECT_TRUE(Logged().isEmpty());
  // A gateway that stops answering mid-list: the count call fails with a status.
  IKtOpenApi kt;
  kt.setGateway(gateway_.address());
  kt.link().timeoutMs = 300;
  gateway_.answer("LOGIN", {{"LOGIN\t200"}});
  ASSERT_EQ(kt.Login(1, "k", "i", "p"), 200);
  gateway_.answer("LIST_MISSED_CALLS", {{"LIST_MISSED_CALLS\t1", "0212345678\t0701112222\t2026-03-05 09:58:00\t11"}});
  EXPECT_TRUE(kt.ListMissedCalls(1, 0, 1).isEmpty());
  EXPECT_EQ(kt.statusText(), QStringLiteral("전화 중계서버(%1)가 제시간에 응답하지 않습니다.").arg(gateway_.address()));
}

// The call window with both services in use over the fake gateway.
TEST_F(TelephonyTest, TheCallWindowLogsInShowsTheCodeFetchesMissedCallsAndDials) {
  data_.program().write("LOG/SLSERVICE.INI", "[KTAPI]\nGateway=" + gateway_.address() +
                                                 "\nPartnerKey=" + gateways_.partnerKey + "\n[LGAPI]\nGateway=" +
                                                 gateway_.address() + "\n");
  ASSERT_TRUE(accounts_.Write());
  gateway_.answer("LOGIN", {{"LOGIN\t301"}, {"LOGIN\t1"}});
  MessageCapture messages;
  QTimer timer;
  TFormSLCallerMain window(&recorder_, nullptr, &timer);
  window.StartCallSources(true);
  Finish(window.Telephony());
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: 다른위치사용"));
  EXPECT_FALSE(window.Telephony()->ktLoggedIn());
  EXPECT_TRUE(window.Telephony()->lgLoggedIn());
  // The menu entry does nothing while KT is not logged in.
  window.PopUpQookClick();
  EXPECT_TRUE(gateway_.requestsNamed("COUNT_MISSED_CALLS").isEmpty());

  gateway_.answer("LOGIN", {{"LOGIN\t200"}, {"LOGIN\t1"}});
  window.StopCallSources();
  window.StartCallSources(true);
  Finish(window.Telephony());
  EXPECT_EQ(window.windowTitle(), QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: 서버요청성공"));
  gateway_.answer("COUNT_MISSED_CALLS", {{"COUNT_MISSED_CALLS\t1"}});
  gateway_.answer("LIST_MISSED_CALLS", {{"LIST_MISSED_CALLS\t1", "0212345678\t0701112222\t2026-03-05 09:58:00\t11", ""}});
  gateway_.answer("COUNT_MISSED_SMS", {{"COUNT_MISSED_SMS\t0"}});
  for (QAction* a : window.GridMenu()->actions())
    if (a->objectName() == QLatin1String("PopUpQook")) a->trigger();
  Finish(window.Telephony());
  ASSERT_EQ(model_.count(), 1);
  EXPECT_EQ(model_.row(0).cell(CallColumn::kSerial), QStringLiteral("q11"));
  EXPECT_TRUE(model_.row(0).dateYellow);

  // F7 dials the selected call on the own line (03).
  window.show();
  QTest::qWaitForWindowExposed(&window);
  for (QAction* a : window.GridMenu()->actions())
    if (a->objectName() == QLatin1String("PopUpDial")) a->trigger();
  Finish(window.Telephony());
  EXPECT_EQ(gateway_.requestsNamed("DIAL"), (QList<QStringList>{{"DIAL", "0212345678", "", ""}}));
  EXPECT_EQ(messages.count(), 0) << messages.texts().join("\n").toStdString();
  window.StopCallSources();
  Finish(window.Telephony());
  EXPECT_FALSE(window.Telephony()->lgLoggedIn());
  // Lines 01 and 03 at both stops, KT only at the second (the first login failed).
  EXPECT_EQ(gateway_.requestsNamed("LOGOUT").size(), 5);
}

TEST_F(TelephonyTest, TheSettingsWindowLogsKtInByHandAndShowsTheEvents) {
  data_.program().write("LOG/SLSERVICE.INI", "[KTAPI]\nGateway=" + gateway_.address() + "\nPartnerKey=" +
                                                 gateways_.partnerKey + "\n");
  auto set = std::make_unique<TFormSLCallerSet>();
  auto* id = set->findChild<QLineEdit*>("EditKTUserID");
  auto* password = set->findChild<QLineEdit*>("EditKTUserPW");
  auto* label = set->findChild<QLabel*>("LabelQookStatus");
  auto button = [&set](const char* name) { return set->findChild<QPushButton*>(QLatin1String(name)); };
  ASSERT_TRUE(id && password && label);
  EXPECT_TRUE(button("SpeedButtonQookLogin")->isEnabled());
  EXPECT_FALSE(button("SpeedButtonQookLogOut")->isEnabled());

  id->setText(" shop1 ");
  password->clear();
  set->QookLoginClick();
  EXPECT_EQ(label->text(), QStringLiteral("로그인에 필요한 정보가 충분치 않습니다."));
  EXPECT_TRUE(gateway_.requestsNamed("LOGIN").isEmpty());

  password->setText("pw ");
  gateway_.answer("LOGIN", {{"LOGIN\t301"}, {"LOGIN\t200", "EVENT\tOnEventConnect\t1", "EVENT\tOnEventLogin\t200"}});
  set->QookLoginClick();
  EXPECT_EQ(label->text(), QStringLiteral("다른 위치에서 로그인"));
  EXPECT_TRUE(button("SpeedButtonQookForce")->isEnabled());
  set->QookLoginClick();
  EXPECT_EQ(label->text(), QStringLiteral("서버로 요청성공함"));
  Settle();
  EXPECT_EQ(label->text(), QStringLiteral("서버 접속 성공"));
  EXPECT_TRUE(set->KtLoggedIn());
  EXPECT_FALSE(button("SpeedButtonQookLogin")->isEnabled());
  EXPECT_TRUE(button("SpeedButtonQookLogOut")->isEnabled());
  EXPECT_TRUE(button("SpeedButtonQookSetMyInfo")->isEnabled());
  EXPECT_EQ(gateway_.requestsNamed("LOGIN").value(1), (QStringList{"LOGIN", "1", gateways_.partnerKey, "shop1", "pw"}));

  gateway_.push({"EVENT\tOnEventLogin\t400"});
  Settle();
  EXPECT_EQ(label->text(), QStringLiteral("다른곳에서 로그인함"));
  EXPECT_FALSE(set->KtLoggedIn());

  QTest::mouseClick(button("SpeedButtonQookLogOut"), Qt::LeftButton);
  EXPECT_TRUE(label->text().isEmpty());
  EXPECT_TRUE(button("SpeedButtonQookLogin")->isEnabled());
  EXPECT_FALSE(button("SpeedButtonQookForce")->isEnabled());
  EXPECT_EQ(gateway_.requestsNamed("LOGOUT").size(), 1);

  // Closing the window logs out a login still open.
  set->QookLoginClick();
  set->CancelClick();
  EXPECT_EQ(gateway_.requestsNamed("LOGOUT").size(), 2);
}

// The LG U+ tab: logins by hand and their results, a ring, a call and its
// end in the line's row, the row's buttons, dialling, picking up,
// forwarding and logging out.
TEST_F(TelephonyTest, TheSettingsWindowDrivesTheLgLinesByHand) {
  data_.program().write("LOG/SLSERVICE.INI", "[LGAPI]\nGateway=" + gateway_.address() + "\n");
  accounts_.lg.ownLine = 0;
  accounts_.lg.lines[0].forwardTo = QStringLiteral("010-9999 8888");
  accounts_.lg.lines[0].forwardMode = 2;  // 무응답
  ASSERT_TRUE(accounts_.Write());
  MessageCapture messages;
  auto set = std::make_unique<TFormSLCallerSet>();
  auto button = [&set](const QString& name) { return set->findChild<QPushButton*>(name); };
  auto box = [&set](const char* name) { return set->findChild<QCheckBox*>(QLatin1String(name)); };
  auto edit = [&set](const char* name) { return set->findChild<QLineEdit*>(QLatin1String(name)); };
  ASSERT_TRUE(button("SpeedButtonLGCenLogin") && box("CheckBoxLGCenU01") && edit("EditLGCenEX01"));
  EXPECT_FALSE(button("SpeedButtonLGCenLogout")->isEnabled());
  for (const char* name : {"SpeedButtonLGCenCall", "SpeedButtonLGCenPickUp", "SpeedButtonLGCenFW", "SpeedButtonLGCenTE01"})
    EXPECT_FALSE(button(QLatin1String(name))->isEnabled()) << name;

  gateway_.answer("LOGIN", {{"LOGIN\t1"}});
  button("SpeedButtonLGCenLogin")->click();
  EXPECT_EQ(gateway_.requestsNamed("LOGIN"),
            (QList<QStringList>{{"LOGIN", "07012340001", "pw1", ""}, {"LOGIN", "07012340003", "pw3", ""}}));
  EXPECT_FALSE(button("SpeedButtonLGCenLogin")->isEnabled());
  EXPECT_TRUE(button("SpeedButtonLGCenLogout")->isEnabled());
  EXPECT_EQ(box("CheckBoxLGCenU01")->text(), QStringLiteral("실패01"));  // not in until the result comes
  EXPECT_EQ(box("CheckBoxLGCenU02")->text(), QStringLiteral("회선02"));
  const int line03 = gateway_.connections(), line01 = line03 - 1;

  // Login results: STATUS above "0" is in, -1 and -2 and others say why.
  gateway_.push({"EVENT\tOnSendLoginResultEvent\tEVENT:LOGIN|STATUS:1|PEER_EXTEN:101|CALLERID:07012340001|"}, line01);
  Settle();
  EXPECT_TRUE(set->LgLineLoggedIn(1));
  EXPECT_EQ(box("CheckBoxLGCenU01")->toolTip(), QStringLiteral("로그인 성공함 전화번호(07012340001)  내선번호(101)"));
  EXPECT_EQ(box("CheckBoxLGCenU01")->text(), QStringLiteral("성공01"));
  EXPECT_EQ(edit("EditLGCenEX01")->text(), QStringLiteral("101"));
  EXPECT_TRUE(button("SpeedButtonLGCenCall")->isEnabled());
  const std::pair<const char*, const char*> results[] = {
      {"STATUS:-1|", "로그인 실패함 ( 계정없음 )"},
      {"STATUS:-2|MSG:x|", "로그인 실패함 ( 패스워드 오류 )"},
      {"STATUS:0|DOMAIN:a MSG:b|MSG:만료된 계정|", "로그인 실패함 ( 만료된 계정 )"},
      {"MSG:응답없음|", "로그인 실패함 ( 응답없음 )"}};
  for (const auto& [text, status] : results) {
    gateway_.push({QStringLiteral("EVENT\tOnSendLoginResultEvent\t") + text}, line03);
    Settle();
    EXPECT_FALSE(set->LgLineLoggedIn(3)) << text;
    EXPECT_EQ(set->LgStatus(3), QString::fromUtf8(status)) << text;
    EXPECT_EQ(box("CheckBoxLGCenU03")->text(), QStringLiteral("실패03"));
  }

  // A ring: the caller and the reject button; an outgoing one reads "발신" and rejects nothing.
  QPushButton* reject = button("SpeedButtonLGCenTE01");
  gateway_.push({"EVENT\tOnSendRingEvent\tEVENT:RING|ISDIAL:1|CALLERID:0212345678|"}, line01);
  Settle();
  EXPECT_EQ(reject->text(), QStringLiteral("발신"));
  reject->click();
  EXPECT_TRUE(gateway_.requestsNamed("REJECT").isEmpty());
  gateway_.push({"EVENT\tOnSendRingEvent\tEVENT:RING|ISDIAL:0|UNIQUEID:CALLERID:999|CALLERID:0319998888|"}, line01);
  Settle();
  EXPECT_EQ(edit("EditLGCenCL01")->text(), xPhoneFormat("0319998888"));
  EXPECT_TRUE(reject->isEnabled());
  EXPECT_EQ(reject->text(), QStringLiteral("거부"));
  reject->click();
  EXPECT_EQ(gateway_.requestsNamed("REJECT").size(), 1);

  // In call: hold and record toggle; the call's end disables them.
  QPushButton* hold = button("SpeedButtonLGCenHG01");
  QPushButton* record = button("SpeedButtonLGCenRC01");
  gateway_.push({"EVENT\tOnSendChannelListEvent\tCHANNELLIST|CALLER1ID:0212345678|CHANNEL1:CALLER1ID:1|"}, line01);
  Settle();
  EXPECT_EQ(edit("EditLGCenCL01")->text(), xPhoneFormat("0212345678"));
  EXPECT_FALSE(reject->isEnabled());
  ASSERT_TRUE(hold->isEnabled() && record->isEnabled());
  hold->click();
  EXPECT_EQ(hold->text(), QStringLiteral("해지"));
  hold->click();
  EXPECT_EQ(hold->text(), QStringLiteral("보류"));
  record->click();
  EXPECT_EQ(record->text(), QStringLiteral("종료"));
  record->click();
  EXPECT_EQ(record->text(), QStringLiteral("시작"));
  gateway_.push({"EVENT\tOnSendChannelOutEvent\tCHANNEL:1|"}, line01);
  Settle();
  EXPECT_FALSE(hold->isEnabled());
  EXPECT_FALSE(record->isEnabled());

  // Dial on the chosen line, pick up at line 01's extension or anywhere, forward.
  edit("xEditLGCenCall")->setText("02-555 1234");
  button("SpeedButtonLGCenCall")->click();
  auto* pickUp = set->findChild<QComboBox*>("ComboBoxLGCenPickUp");
  pickUp->setCurrentIndex(1);
  button("SpeedButtonLGCenPickUp")->click();
  pickUp->setCurrentIndex(0);
  button("SpeedButtonLGCenPickUp")->click();
  button("SpeedButtonLGCenFW")->click();
  EXPECT_EQ(edit("EditLGCenFD01")->text(), QStringLiteral("2026030510"));
  set->findChild<QComboBox*>("ComboBoxLGCenFW01")->setCurrentIndex(0);  // 해제
  button("SpeedButtonLGCenFW")->click();
  EXPECT_EQ(messages.texts(), (QStringList{"착신전환 처리되었습니다", "착신전환 처리되었습니다"}));
  QList<QStringList> sent;
  for (const FakeGateway::Request& r : gateway_.requests()) {
    if (r.fields.value(0) == QLatin1String("LOGIN")) continue;
    EXPECT_EQ(r.connection, line01) << r.fields.join(' ').toStdString();
    sent << r.fields;
  }
  EXPECT_EQ(sent, (QList<QStringList>{{"REJECT"},
                                      {"HOLD"},
                                      {"UNHOLD"},
                                      {"REC_START"},
                                      {"REC_STOP"},
                                      {"DIAL", "025551234", "", ""},
                                      {"PICKUP", "101"},
                                      {"PICKUP", ""},
                                      {"FORWARD", "1", "1", "01099998888", "2026030510", "", ""},
                                      {"FORWARD", "0", "", "", "", "", ""}}));

  // Every line's hold and record buttons act, not only those of lines 1, 4 and 7.
  gateway_.push({"EVENT\tOnSendLoginResultEvent\tSTATUS:1|", "EVENT\tOnSendChannelListEvent\tCALLER1ID:0212345678|"},
                line03);
  Settle();
  button("SpeedButtonLGCenHG03")->click();
  button("SpeedButtonLGCenRC03")->click();
  EXPECT_EQ(button("SpeedButtonLGCenHG03")->text(), QStringLiteral("해지"));
  const QList<FakeGateway::Request> all = gateway_.requests();
  ASSERT_GE(all.size(), 2);
  EXPECT_EQ(all[all.size() - 2].fields, QStringList{"HOLD"});
  EXPECT_EQ(all.last().fields, QStringList{"REC_START"});
  EXPECT_EQ(all.last().connection, line03);

  // Log out: both lines, the buttons back; closing after another login logs out again.
  button("SpeedButtonLGCenLogout")->click();
  EXPECT_EQ(gateway_.requestsNamed("LOGOUT").size(), 2);
  EXPECT_FALSE(set->LgLineLoggedIn(1));
  EXPECT_TRUE(button("SpeedButtonLGCenLogin")->isEnabled());
  EXPECT_FALSE(button("SpeedButtonLGCenCall")->isEnabled());
  button("SpeedButtonLGCenLogin")->click();
  set->CancelClick();
  EXPECT_EQ(gateway_.requestsNamed("LOGOUT").size(), 4);
}

// Logging in by hand against a gateway that says nothing: the settings
// window repaints under the wait window, "취소" ends the login at once, and
// the status says it was given up, naming the gateway.
TEST_F(TelephonyTest, TheSettingsWindowsLoginWaitsOffItsThreadAndIsCancellable) {
  data_.program().write("LOG/SLSERVICE.INI", "[KTAPI]\nGateway=" + gateway_.address() + "\nPartnerKey=" +
                                                 gateways_.partnerKey + "\n");
  gateway_.answer("LOGIN", {QStringList()});
  TFormSLCallerSet set;
  set.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&set));
  set.findChild<QLineEdit*>("EditKTUserID")->setText("shop1");
  set.findChild<QLineEdit*>("EditKTUserPW")->setText("pw");
  WaitWindowWatch watch(&set, 2300);
  set.QookLoginClick();
  watch.stop();
  EXPECT_EQ(watch.fault(2300 + 1500), "");
  EXPECT_EQ(watch.waitedFor().value(0), QStringLiteral("KT OPEN API에 로그인하는 중입니다."));
  EXPECT_EQ(set.findChild<QLabel*>("LabelQookStatus")->text(),
            QStringLiteral("전화 중계서버(%1)에 대한 요청을 그만두었습니다.").arg(gateway_.address()));
  EXPECT_FALSE(set.KtLoggedIn());
}

// A line whose login the gateway does not take says why in its hint.
TEST_F(TelephonyTest, AnLgLineWithoutAGatewaySaysWhyInItsHint) {
  data_.program().write("LOG/SLSERVICE.INI", "[LGAPI]\nGateway=\n");
  ASSERT_TRUE(accounts_.Write());
  TFormSLCallerSet set;
  set.LgLoginClick();
  EXPECT_FALSE(set.LgLineLoggedIn(1));
  EXPECT_TRUE(set.LgStatus(1).startsWith(QStringLiteral("로그인 실패함 ( "))) << set.LgStatus(1).toStdString();
  EXPECT_GT(set.LgStatus(1).size(), QStringLiteral("로그인 실패함 (  )").size());
  EXPECT_EQ(set.findChild<QCheckBox*>("CheckBoxLGCenU01")->text(), QStringLiteral("실패01"));
}

qint64 RssKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

// A gateway that keeps talking without giving the answer: each way ends
// the call within twice the time-out and a little, holds no more than a
// line's worth, says which gateway failed, and logs nothing.
TEST_F(TelephonyTest, AGatewayThatKeepsTalkingEndsTheCallInBoundedTimeAndMemory) {
  struct Case {
    const char* what;
    FakeGateway::Talk mode;
    const char* status;
  } const cases[] = {
      {"endless events", FakeGateway::Talk::kEndlessEvents, "전화 중계서버(%1)가 제시간에 응답하지 않습니다."},
      {"rows without the closing line", FakeGateway::Talk::kEndlessRows,
       "전화 중계서버(%1)가 제시간에 응답하지 않습니다."},
      {"flood without line ends", FakeGateway::Talk::kFlood, "전화 중계서버(%1)의 응답이 너무 길어 연결을 끊었습니다."},
      {"one byte at a time", FakeGateway::Talk::kTrickle, "전화 중계서버(%1)가 제시간에 응답하지 않습니다."},
  };
  for (const Case& c : cases) {
    FakeGateway gateway;
    gateway.talk("LIST_MISSED_CALLS", c.mode);
    gateway.answer("LOGIN", {{"LOGIN\t200"}});
    IKtOpenApi kt;
    kt.setGateway(gateway.address());
    kt.link().timeoutMs = 500;
    ASSERT_EQ(kt.Login(1, "k", "i", "p"), 200) << c.what;
    const qint64 before = RssKb();
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(kt.ListMissedCalls(1, 0, 1).isEmpty()) << c.what;
    EXPECT_LT(timer.elapsed(), 2 * 500 + 1500) << c.what;
    EXPECT_EQ(kt.statusText(), QString::fromUtf8(c.status).arg(gateway.address())) << c.what;
    EXPECT_LT(RssKb() - before, 32 * 1024) << c.what;
    Settle(300);  // what the gateway still says after the call
    EXPECT_LT(RssKb() - before, 32 * 1024) << c.what << ": " << gateway.talked() << " bytes talked";
    EXPECT_TRUE(Logged().isEmpty()) << c.what;
  }
}

// A flood outside any call (no line end ever) closes the link rather than
// growing without end.
TEST_F(TelephonyTest, AFloodBetweenCallsClosesTheLink) {
  gateway_.talk("COUNT_MISSED_SMS", FakeGateway::Talk::kAnswerThenFlood);
  IKtOpenApi kt;
  kt.setGateway(gateway_.address());
  kt.link().timeoutMs = 200;
  gateway_.answer("LOGIN", {{"LOGIN\t200"}});
  ASSERT_EQ(kt.Login(1, "k", "i", "p"), 200);
  QSignalSpy closed(&kt.link(), &TelephonyLink::disconnected);
  const qint64 before = RssKb();
  EXPECT_EQ(kt.CountMissedSms(1), 0);  // answered; the flood follows
  Settle(1000);
  EXPECT_FALSE(kt.link().isOpen());
  EXPECT_EQ(closed.count(), 1);
  EXPECT_LT(RssKb() - before, 32 * 1024);
}

// The call window starts while the gateway says nothing to the login (or
// keeps talking without answering): the start returns at once, the window
// takes the user's keys and repaints, a serial caller-ID box's call is
// logged meanwhile, and the login fails within its time-outs with a caption
// that names the gateway.
TEST_F(TelephonyTest, TheCallWindowTakesInputAndWatchesItsSerialLinesWhileTheGatewayLogsIn) {
  struct Case {
    const char* what;
    bool silent;
  } const cases[] = {{"silent", true}, {"endless events", false}};
  PtyPair com1;
  ASSERT_TRUE(com1.ok());
  data_.program().write("LOG/SLPORT.INI", "[PORTS]\nCOM1=" + com1.slavePath() + "\n");
  accounts_.lg.use = false;
  ASSERT_TRUE(accounts_.Write());
  CallerSet set = CallerSet::Read();
  set.set("CIDIS", "8");
  set.setOn("CIDP1", true);
  ASSERT_TRUE(set.Write());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeGateway gateway;
    data_.program().write("LOG/SLSERVICE.INI", "[KTAPI]\nGateway=" + gateway.address() + "\nPartnerKey=" +
                                                   gateways_.partnerKey + "\n");
    if (c.silent)
      gateway.answer("LOGIN", {QStringList()});
    else
      gateway.talk("LOGIN", FakeGateway::Talk::kEndlessEvents);
    CallerDevices devices;
    devices.OnCall = [this](int port, int line, const QString& dt, const QString& number, const QString& buffer) {
      recorder_.RecordCall(port, line, QString(), dt, number, buffer, QString());
    };
    QTimer timer;
    TFormSLCallerMain window(&recorder_, &devices, &timer);
    window.LoadSettings();
    window.show();
    ASSERT_TRUE(MakeActive(&window));
    const QStringList before = Logged();
    QElapsedTimer elapsed;
    elapsed.start();
    window.StartCallSources(true);
    EXPECT_LT(elapsed.elapsed(), 1000) << "the start waited for the gateway";
    QTest::qWait(300);
    ASSERT_TRUE(window.Telephony()->busy()) << "the login ended before the gateway could be shown waiting";
    // A key of the user: Ctrl+Down moves the window down by two points.
    const int y = window.y();
    QTest::keyClick(&window, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(window.y(), y + 2);
    int paints = 0;
    struct PaintCounter : QObject {
      int* count;
      explicit PaintCounter(int* n) : count(n) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++*count;
        return false;
      }
    } counter(&paints);
    window.installEventFilter(&counter);
    window.update();
    com1.Send("\x02" "1I0212345678\x03");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Logged().size() == before.size() + 1; }, 2000))
        << "the serial call was not logged while the gateway logged in";
    EXPECT_GE(paints, 1);
    EXPECT_TRUE(window.Telephony()->busy());
    window.removeEventFilter(&counter);
    Finish(window.Telephony());
    EXPECT_LT(elapsed.elapsed(), 2 * 5000 + 3000);
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral(" CID 수신내역 : ☏ KT OPEN API: 전화 중계서버(%1)가 제시간에 응답하지 않습니다.")
                  .arg(gateway.address()));
    EXPECT_FALSE(window.Telephony()->ktLoggedIn());
    window.StopCallSources();
  }
}

}  // namespace
