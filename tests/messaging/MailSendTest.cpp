// The mail window's work against aiosmtpd on 127.0.0.1: the send loop and
// its error file, the test message, the recipients of a register, the
// mailto: link, the spreadsheet round trip, the account and stored texts.
#include "messaging/mail/MailSend.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/net/SmtpClient.h"
#include "library/settings/IniFile.h"
#include "library/sheet/SheetReader.h"
#include "library/sheet/XlsxWriter.h"
#include "library/text/Cp949.h"
#include "messaging/mail/MailAccount.h"
#include "messaging/mail/MailTexts.h"
#include "tests/support/MailParts.h"
#include "tests/support/NetPeers.h"

using test_peers::BodyBytes;
using test_peers::DecodeWord;
using test_peers::HeaderOf;

namespace {

// The mail tests that need a server share this fixture: a program folder for VNERR.TXT and the INI
// files, and an account pointing at a local peer. The tests of rows, links, sheets and settings
// further down use plain TEST, so they run without aiosmtpd too.
class MailSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_peers::HasModule(QStringLiteral("aiosmtpd"))) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  }

  // Host, password and address carry blanks on purpose. The peer knows the password as "4702" and
  // the sessions show the bare address, so a send succeeds only if the blanks are trimmed first.
  static MailAccount Account(int port, const QString& user = QStringLiteral("shop@mail.test")) {
    return {QStringLiteral(" 127.0.0.1 "), QString::number(port), user, QStringLiteral(" 4702 "),
            QStringLiteral(" shop@mail.test ")};
  }

  TempProgramFolder folder_;
};

const QString kSubject = QStringLiteral(" 12월 행사 안내 ");
// The line holding a single dot would end the message in SMTP unless it is escaped on the way, and
// the bare "\n" has to become CRLF. The comparisons of BodyBytes cover both.
const QString kBody = QStringLiteral("<pre>안녕하세요 ?\n.\n오늘도 좋은 하루 되세요 !</pre>");

}  // namespace

TEST_F(MailSendTest, EachRecipientGetsItsOwnConnectionAndFailuresGoToTheErrorFile) {
  // The account is the same in both passes, user and password included. A server that offers no
  // AUTH must still get the mails, just without a login.
  for (const bool login : {true, false}) {
    SCOPED_TRACE(login ? "with AUTH LOGIN" : "server without AUTH");
    test_peers::SmtpPeer smtp(login ? QStringLiteral("shop@mail.test") : QString(), QStringLiteral("4702"),
                              {QStringLiteral("gone@mail.test")});
    ASSERT_TRUE(smtp.ok());
    // Rows 1 and 6 are sent. Row 2 is refused by the server, and row 5 fails before any connection
    // because of its line break. Row 3 is empty and row 4 has no "@"; both count as blank, so the
    // run gives 2 successes, 2 failures and 2 blanks.
    const QList<MailRow> rows{{QStringLiteral(" hong@mail.test "), QStringLiteral(" 홍길동 ")},
                              {QStringLiteral("gone@mail.test"), QStringLiteral("없는분")},
                              {QString(), QString()},
                              {QStringLiteral("typed-by-hand"), QStringLiteral("메모")},
                              {QStringLiteral("x@mail.test>\r\nBcc: <y@evil.test"), QStringLiteral("끼어들기")},
                              {QStringLiteral("kim@mail.test"), QString()}};
    QList<int> told;
    const MailRun run = SendMailRows(rows, kSubject, kBody, Account(smtp.port()), [&](int row) { told.append(row); });
    ASSERT_TRUE(run.started) << run.message.toStdString();
    EXPECT_EQ(run.successes, 2);
    EXPECT_EQ(run.failures, 2);
    EXPECT_EQ(run.blanks, 2);
    // The callback gets row numbers counted from 1, for sent and failed rows alike, but not for
    // blank ones.
    EXPECT_EQ(told, (QList<int>{1, 2, 5, 6}));
    EXPECT_EQ(run.summaryText(), QStringLiteral("2명에게 성공적으로 메일을 보냈습니다\r실패 : 2\r공백 : 2"));

    // The malformed address never reached the server.
    const QList<test_peers::SmtpSession> sessions = smtp.sessions();
    // One session per attempted recipient: rows 1, 2 and 6 become sessions 0, 1 and 2. The check
    // has to stop the test, as the indexes below rely on it.
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[1].refused, QStringList{QStringLiteral("gone@mail.test")});
    for (int i : {0, 2}) {
      const test_peers::SmtpSession& s = sessions[i];
      EXPECT_EQ(s.authUser, login ? QStringLiteral("shop@mail.test") : QString());
      EXPECT_EQ(s.mailFrom, QStringLiteral("shop@mail.test"));
      EXPECT_EQ(HeaderOf(s.data, "From"), "<shop@mail.test>");
      EXPECT_EQ(HeaderOf(s.data, "Content-Type"), "text/html; charset=\"euc-kr\"");
      EXPECT_EQ(DecodeWord(HeaderOf(s.data, "Subject")), QStringLiteral("12월 행사 안내"));
      // The header says euc-kr while the bytes are compared with the CP949 encoding; for text that
      // EUC-KR can hold the two are the same.
      EXPECT_EQ(BodyBytes(s.data),
                Cp949::Encode(QStringLiteral("<pre>안녕하세요 ?\r\n.\r\n오늘도 좋은 하루 되세요 !</pre>")));
    }
    EXPECT_EQ(sessions[0].recipients, QStringList{QStringLiteral("hong@mail.test")});
    // With a name the header reads "name <address>"; without one, as in the last row, only the
    // address in angle brackets is left.
    EXPECT_EQ(DecodeWord(HeaderOf(sessions[0].data, "To")), QStringLiteral("홍길동 <hong@mail.test>"));
    EXPECT_EQ(HeaderOf(sessions[2].data, "To"), "<kim@mail.test>");

    QFile file(folder_.file(QStringLiteral("VNERR.TXT")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(run.errorFile, QFileInfo(file).absoluteFilePath());
    // The whole file is compared in both passes, so a run must replace the file of the run before
    // and not append to it. The line break inside the address of row 5 is dropped, which keeps
    // each entry on one line, and the "\r" of the summary becomes CRLF.
    EXPECT_EQ(file.readAll(), Cp949::Encode(QStringLiteral("[실패]     2 없는분 - gone@mail.test\r\n\r\n"
                                                           "[실패]     5 끼어들기 - x@mail.test>Bcc: <y@evil.test\r\n\r\n"
                                                           "2명에게 성공적으로 메일을 보냈습니다\r\n실패 : 2\r\n공백 : 2\r\n\r\n")));
  }
}

TEST_F(MailSendTest, ADeadServerFailsEachRowAndTheLoopGoesOn) {
  test_peers::SilentServer silent;
  // The silent server accepts the connection and never answers, so each of its rows lasts until
  // the read timeout; one second keeps the test short.
  IniFile(folder_.file(QStringLiteral("LOG/SLSERVICE.INI"))).writeString(QStringLiteral("MAIL"), QStringLiteral("READTIMEOUT"), QStringLiteral("1"));
  // Two ways to be dead: a port where nobody listens fails on connecting, a silent one fails on
  // reading. Both must give the same file.
  for (const int port : {test_peers::ClosedPort(), silent.port()}) {
    const MailRun run = SendMailRows({{QStringLiteral("a@mail.test"), QStringLiteral("가")}, {QStringLiteral("b@mail.test"), QStringLiteral("나")}},
                                     kSubject, kBody, Account(port));
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.failures, 2);
    EXPECT_EQ(run.successes, 0);
    // The summary has no "공백" line here: a count of zero is left out.
    EXPECT_EQ(folder_.read(QStringLiteral("VNERR.TXT")),
              Cp949::Encode(QStringLiteral("[실패]     1 가 - a@mail.test\r\n\r\n[실패]     2 나 - b@mail.test\r\n\r\n"
                                           "0명에게 성공적으로 메일을 보냈습니다\r\n실패 : 2\r\n\r\n")));
  }
}

// The server takes each first message and then misbehaves with its answer
// (one case per fault): a mail the server took without confirming it is
// unknown ("[미확인]"), never "[실패]"; one the server refused at its end
// ("451") is failed; the second message goes as usual.
TEST_F(MailSendTest, AMailTheServerTookWithoutConfirmingItIsUnknownNotFailed) {
  // The default peer refuses no recipient, so whatever goes wrong below comes from the fault set
  // by misbehave.
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"));
  ASSERT_TRUE(smtp.ok());
  IniFile(folder_.file(QStringLiteral("LOG/SLSERVICE.INI"))).writeString(QStringLiteral("MAIL"), QStringLiteral("READTIMEOUT"), QStringLiteral("1"));
  const QList<MailRow> rows{{QStringLiteral("a@mail.test"), QStringLiteral("가")},
                            {QStringLiteral("b@mail.test"), QStringLiteral("나")}};
  // Sessions add up over all the faults, so the expected number grows by two with each run: 2
  // after the first fault, 4 after the second.
  int taken = 0;
  for (const test_peers::PeerFault fault : test_peers::kPeerFaults) {
    SCOPED_TRACE(test_peers::FaultName(fault));
    // Set anew before each run, since the fault spoils only the first message and the second one
    // is answered properly.
    smtp.misbehave(fault);
    const MailRun run = SendMailRows(rows, kSubject, kBody, Account(smtp.port()));
    ASSERT_TRUE(run.started);
    taken += 2;
    int messages = 0;
    // Only sessions in which message data arrived are counted. This proves that the server holds
    // the mail even when the sender could not learn of it, and that no mail was sent a second
    // time.
    for (const test_peers::SmtpSession& session : smtp.sessions()) messages += session.data.isEmpty() ? 0 : 1;
    EXPECT_EQ(messages, taken) << "the server took both";
    const QString file = Cp949::Decode(folder_.read(QStringLiteral("VNERR.TXT")));
    // A success answer that comes twice is still a success, and the surplus answer must not
    // disturb the second mail.
    if (fault == test_peers::PeerFault::SuccessTwice) {
      EXPECT_EQ(run.successes, 2);
    } else if (fault == test_peers::PeerFault::Status500) {
      // Here the server did answer, with a refusal, so the outcome is known and the row is a
      // failure.
      EXPECT_EQ(run.failures, 1);
      EXPECT_TRUE(file.startsWith(QStringLiteral("[실패]     1 가 - a@mail.test"))) << file.toStdString();
    } else {
      EXPECT_EQ(run.successes, 1);
      EXPECT_EQ(run.failures, 0);
      // Every other fault leaves the first row unknown. It has its own count and its own summary
      // line, so that nobody takes it for a failure and mails the customer twice.
      EXPECT_EQ(run.unknowns, 1);
      EXPECT_TRUE(file.startsWith(QStringLiteral("[미확인]     1 가 - a@mail.test\r\n\r\n1명에게 성공적으로 메일을 보냈습니다\r\n미확인 : 1")))
          << file.toStdString();
    }
  }
}

TEST_F(MailSendTest, NothingIsSentWithoutTheErrorFileOrWithTextEucKrCannotHold) {
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"));
  ASSERT_TRUE(smtp.ok());
  const QList<MailRow> rows{{QStringLiteral("hong@mail.test"), QStringLiteral("홍길동")}};

  // "똠" exists in CP949 but not among the 2,350 Hangul syllables of EUC-KR, so an encoder for
  // CP949 alone would let it pass under a charset that lacks it.
  MailRun run = SendMailRows(rows, QStringLiteral("똠방각하"), kBody, Account(smtp.port()));
  EXPECT_FALSE(run.started);
  EXPECT_TRUE(run.message.contains(QStringLiteral("'똠'"))) << run.message.toStdString();
  // The emoji takes two UTF-16 units in a QString; the message has to name the whole character and
  // not half of it.
  run = SendMailRows(rows, kSubject, QStringLiteral("축하합니다 🎉"), Account(smtp.port()));
  EXPECT_FALSE(run.started);
  EXPECT_TRUE(run.message.contains(QStringLiteral("'🎉'"))) << run.message.toStdString();
  // Text is checked before the error file is opened, so a refused send leaves no file behind. This
  // has to be asserted before the next step creates the path itself.
  EXPECT_FALSE(folder_.exists(QStringLiteral("VNERR.TXT")));

  // A folder of that name cannot be opened for writing. The send must find this out before the
  // first connection, because failures could not be recorded afterwards.
  ASSERT_TRUE(QDir().mkpath(folder_.file(QStringLiteral("VNERR.TXT"))));  // a folder where the file should be
  run = SendMailRows(rows, kSubject, kBody, Account(smtp.port()));
  EXPECT_FALSE(run.started);
  EXPECT_TRUE(run.message.contains(QStringLiteral("VNERR.TXT"))) << run.message.toStdString();
  EXPECT_TRUE(smtp.sessions().isEmpty());
  EXPECT_FALSE(folder_.exists(QStringLiteral("C"))) << "the drive of the error file is the program folder";
}

TEST_F(MailSendTest, NoSenderAddressRefusesTheSendBeforeConnectingAndNamesTheSetting) {
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"));
  ASSERT_TRUE(smtp.ok());
  const QList<MailRow> rows{{QStringLiteral("hong@mail.test"), QStringLiteral("홍길동")}};
  // Empty, only blanks, no "@", and an address with a line break that would add a header of its
  // own. The first two must come out the same after trimming.
  for (const char* sender : {"", "   ", "shop", "shop@mail.test>\r\nBcc: x@evil.test"}) {
    SCOPED_TRACE(sender);
    MailAccount account = Account(smtp.port());
    account.addr = QString::fromUtf8(sender);
    const MailRun run = SendMailRows(rows, kSubject, kBody, account);
    EXPECT_FALSE(run.started);
    // No row is even tried, so both counts stay at zero; this is a refusal of the whole run and
    // not a failure per row.
    EXPECT_EQ(run.successes + run.failures, 0);
    EXPECT_TRUE(run.message.contains(QStringLiteral("'나의 메일주소'"))) << run.message.toStdString();
  }
  // Checked once after the loop: none of the four senders caused a connection.
  EXPECT_TRUE(smtp.sessions().isEmpty());
  EXPECT_FALSE(folder_.exists(QStringLiteral("VNERR.TXT")));
}

TEST_F(MailSendTest, TheTestMessageGoesOnceToEveryAddressWithoutASender) {
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"));
  ASSERT_TRUE(smtp.ok());
  // The addresses are one text split at the comma, with the blanks around them trimmed. An empty
  // result means success; otherwise the result is the text of the error.
  EXPECT_EQ(SendTestMail(Account(smtp.port()), QStringLiteral(" me@mail.test, boss@mail.test "), kBody), QString());
  const QList<test_peers::SmtpSession> sessions = smtp.sessions();
  // Unlike SendMailRows, which connects once per recipient, the test message goes to both
  // addresses in a single session.
  ASSERT_EQ(sessions.size(), 1);
  EXPECT_EQ(sessions[0].authUser, QStringLiteral("shop@mail.test"));
  EXPECT_EQ(sessions[0].mailFrom, QStringLiteral("<>"));  // the null sender
  EXPECT_EQ(sessions[0].recipients, (QStringList{QStringLiteral("me@mail.test"), QStringLiteral("boss@mail.test")}));
  // The test message is sent as UTF-8, so the body is compared with toUtf8 and not with
  // Cp949::Encode as in the send loop.
  EXPECT_EQ(HeaderOf(sessions[0].data, "Content-Type"), "text/html; charset=\"UTF-8\"");
  EXPECT_EQ(HeaderOf(sessions[0].data, "Subject"), "=?UTF-8?B?" + TestMailSubject().toUtf8().toBase64() + "?=");
  EXPECT_EQ(BodyBytes(sessions[0].data), QStringLiteral("<pre>안녕하세요 ?\r\n.\r\n오늘도 좋은 하루 되세요 !</pre>").toUtf8());

  // The peer accepts only the user it was built with, so this login is refused. The error text
  // names the user, which tells the reader which setting to correct.
  const QString failed = SendTestMail(Account(smtp.port(), QStringLiteral("nobody@mail.test")), QStringLiteral("me@mail.test"), kBody);
  EXPECT_EQ(failed, QStringLiteral("실패 : 메일서버가 로그인을 거부하였습니다 (사용자 nobody@mail.test)."));
}

TEST(MailRows, ARegisterSelectionGivesOneRowPerAddressWithAnAt) {
  TempDataFolder folder;
  {
    // This Dataset holds the table exclusively, so it lives in a block of its own and is gone
    // before OpenCustomerTable opens the same file.
    Dataset anm;
    anm.setFolder(folder.data());
    anm.setTableName(QStringLiteral("ANM.DBF"));
    ASSERT_TRUE(anm.open({.exclusive = true, .index = false}).ok);
    for (int n = 1; n <= 1200; ++n) {
      ASSERT_TRUE(anm.appendBlank().ok);
      anm.setText(QStringLiteral("SLM01"), QStringLiteral("고객%1").arg(n));
      anm.setText(QStringLiteral("SLM05"), QStringLiteral("%1").arg(n, 10));
      // Every 12th customer has a text without "@", which makes 100 of 1200 and leaves 1100 rows.
      // Among the first 600, the ones marked T1, it makes 50 and leaves 550.
      anm.setText(QStringLiteral("SLM18"), n % 12 == 0 ? QStringLiteral("없음") : QStringLiteral("c%1@mail.test").arg(n));
      anm.setText(QStringLiteral("SLM99"), n <= 600 ? QStringLiteral("T1") : QString());
      ASSERT_TRUE(anm.commit().ok);
    }
  }
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(folder.data(), anm, false, false).ok);
  int pumped = 0;
  QList<MailRow> rows = CollectMailRows(anm, QStringLiteral("SLM01"), QStringLiteral("SLM18"), [&] { ++pumped; });
  ASSERT_EQ(rows.size(), 1100);
  EXPECT_EQ(MailGridRows(rows.size()) + 1, 1101);
  // The callback must come more than once over a long register; how often is left open.
  EXPECT_GT(pumped, 1);
  EXPECT_EQ(rows[0].address, QStringLiteral("c1@mail.test"));
  EXPECT_EQ(rows[0].name, QStringLiteral("고객1"));

  // With a query set, only the matching records are collected. The callback is optional and left
  // out here.
  ASSERT_TRUE(anm.setQuery(QStringLiteral("SLM99 = 'T1'")).ok);
  rows = CollectMailRows(anm, QStringLiteral("SLM01"), QStringLiteral("SLM18"));
  EXPECT_EQ(rows.size(), 550);
  // MailGridRows never goes below 998 in these cases: 550 and 997 both give 998, while 1100 stays
  // 1100.
  EXPECT_EQ(MailGridRows(rows.size()), 998);
  EXPECT_EQ(MailGridRows(997), 998);
}

TEST(Mailto, TheLinkIsPercentEncodedAndCarriesAtMost90BlindCopies) {
  const QString body = QStringLiteral("가격 50% 할인 & 사은품 #1 ?\n다음 줄");
  QList<MailRow> rows;
  // Row 3 is blank on purpose, to show that the limit of 90 counts rows and not addresses.
  for (int i = 1; i <= 150; ++i) rows.append({i == 3 ? QString() : QStringLiteral("c%1@mail.test").arg(i), QString()});
  const QByteArray link = MailtoLink(QStringLiteral("shop@mail.test"), QStringLiteral(" 행사 & 안내 "), body, rows);
  // Everything outside printable ASCII, the blank included, has to be percent-encoded.
  for (char c : link) EXPECT_TRUE(c > 32 && c < 127) << link.constData();
  EXPECT_TRUE(link.startsWith("mailto:shop@mail.test?subject=")) << link.constData();
  EXPECT_TRUE(link.contains("%0D%0A")) << link.constData();

  const QUrl url = MailtoUrl(link);
  ASSERT_TRUE(url.isValid());
  // Turning the link into a QUrl and back must not change a byte, or a "%" in the text could be
  // encoded twice or decoded too early.
  EXPECT_EQ(url.toEncoded(), link);
  // The texts contain "&", "#", "?" and "%". Left bare, "&" would start another parameter and "#"
  // would cut the query off; reading the values back whole, and the empty fragment below, show
  // that neither happened.
  const QUrlQuery query(url);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("행사 & 안내"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("가격 50% 할인 & 사은품 #1 ?\r\n다음 줄"));
  const QStringList bcc = query.queryItemValue(QStringLiteral("bcc"), QUrl::FullyDecoded).split(QLatin1Char(','));
  ASSERT_EQ(bcc.size(), 89);  // rows 1 to 90, row 3 blank
  EXPECT_EQ(bcc.first(), QStringLiteral("c1@mail.test"));
  EXPECT_EQ(bcc.last(), QStringLiteral("c90@mail.test"));
  EXPECT_EQ(url.fragment(), QString());

  // Without rows the link has no bcc parameter at all.
  EXPECT_EQ(MailtoLink(QStringLiteral("me@mail.test"), QStringLiteral("t"), QStringLiteral("b")), "mailto:me@mail.test?subject=t&body=b");
}

TEST(MailSheet, AnExportedGridLoadsBackAsItWasSaved) {
  TempProgramFolder folder;
  // The empty middle row has to survive the round trip, or later rows would move up. The last row
  // tests an address starting with a zero and a name with a comma and quotes.
  QList<MailRow> rows{{QStringLiteral("hong@mail.test"), QStringLiteral("홍길동")},
                      {QString(), QString()},
                      {QStringLiteral("0101@mail.test"), QStringLiteral("Kim, \"Jr\"")}};
  // The year is written with two digits: 2026-12-24 gives MAIL--26-12-24.xlsx.
  const QString path = folder.file(QStringLiteral("DOC/") + MailExportName(QDate(2026, 12, 24)));
  EXPECT_TRUE(path.endsWith(QStringLiteral("/DOC/MAIL--26-12-24.xlsx")));
  QDir().mkpath(folder.file(QStringLiteral("DOC")));
  ASSERT_TRUE(WriteXlsx(path, MailSheet(rows)).ok);
  SheetRows sheet;
  ASSERT_TRUE(ReadFirstSheet(path, &sheet, 3).ok);
  // One heading and three rows, the blank one included.
  ASSERT_EQ(sheet.size(), 4);
  EXPECT_EQ(sheet[0], (QStringList{QStringLiteral(" 순번"), QStringLiteral("이메일"), QStringLiteral("이름")}));
  // The number column counts the blank row too, so the last row is 3. It is trimmed because the
  // cell may be padded.
  EXPECT_EQ(sheet[3].value(0).trimmed(), QStringLiteral("3"));
  const QList<MailRow> back = MailRowsOfSheet(sheet);
  ASSERT_EQ(back.size(), rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(back[i].address, rows[i].address) << i;
    EXPECT_EQ(back[i].name, rows[i].name) << i;
  }
}

TEST(MailAccountSettings, APcWithoutTheSectionTakesTheInstallationsValues) {
  TempProgramFolder folder;
  // No INI file has been written yet, so these are the built-in values: port 25, no host and no
  // password.
  MailAccount a = ReadMailAccount(MailDefaults::Window);
  EXPECT_EQ(a.site, QString());
  EXPECT_EQ(a.port, QStringLiteral("25"));
  EXPECT_EQ(a.pass, QString()) << "no password that looks like the shop's own";
  folder.write(QStringLiteral("LOG/SLSERVICE.INI"),
               QStringLiteral("[MAIL]\nSMTPHOST=smtp.hanmail.net\nSMTPPORT=587\nSMTPUSER=vornik@hanmail.net\n"
                              "SAMPLEHOST=mail.hanmail.net\nSAMPLEADDR=someone@naver.com\nCONNECTTIMEOUT=3\n"));
  a = ReadMailAccount(MailDefaults::Window);
  EXPECT_EQ(a.site, QStringLiteral("smtp.hanmail.net"));
  EXPECT_EQ(a.port, QStringLiteral("587"));
  EXPECT_EQ(a.user, QStringLiteral("vornik@hanmail.net"));
  // No address is set for the window, so it takes the user name, which is a full address here.
  EXPECT_EQ(a.addr, QStringLiteral("vornik@hanmail.net"));
  // The dialog takes host and address from the SAMPLE keys but shares SMTPUSER with the window.
  const MailAccount d = ReadMailAccount(MailDefaults::Dialog);
  EXPECT_EQ(d.site, QStringLiteral("mail.hanmail.net"));
  EXPECT_EQ(d.user, QStringLiteral("vornik@hanmail.net"));
  EXPECT_EQ(d.addr, QStringLiteral("someone@naver.com"));

  EXPECT_EQ(MailProviderLabel(), QStringLiteral("hanmail"));
  // A user name that is a full address at the host's domain becomes the address, whatever the case
  // of the host. For the bare "me" the third argument comes back unchanged, even when it is empty.
  EXPECT_EQ(AddressAfterUser(QStringLiteral("smtp.HANMAIL.net"), QStringLiteral("me@hanmail.net"), QString()), QStringLiteral("me@hanmail.net"));
  EXPECT_EQ(AddressAfterUser(QStringLiteral("smtp.hanmail.net"), QStringLiteral("me"), QStringLiteral("kept@x.test")), QStringLiteral("kept@x.test"));
  EXPECT_EQ(AddressAfterUser(QStringLiteral("smtp.other.com"), QStringLiteral("me"), QString()), QString());

  ASSERT_TRUE(WriteMailAccount({QStringLiteral("smtp.x.test "), QStringLiteral("2525x"), QStringLiteral("Me"), QStringLiteral("pw"), QStringLiteral("me@x.test")}));
  // Once an account is stored, it goes before the SAMPLE values that the dialog showed above. The
  // host was trimmed, while the port is kept as typed.
  a = ReadMailAccount(MailDefaults::Dialog);
  EXPECT_EQ(a.site, QStringLiteral("smtp.x.test"));
  EXPECT_EQ(a.port, QStringLiteral("2525x"));
  const net::Peer peer = MailPeer(a);
  // The port becomes a number only here: "2525x" is read as 2525.
  EXPECT_EQ(peer.port, 2525);
  EXPECT_EQ(peer.user, QStringLiteral("Me"));
  // The timeout still comes from LOG/SLSERVICE.INI; storing an account does not touch it.
  EXPECT_EQ(peer.connectSeconds, 3);
  EXPECT_TRUE(peer.setting.endsWith(QStringLiteral("SLUSER.INI [Mail] Site"))) << peer.setting.toStdString();
}

TEST(MailTexts, TitlesAreCutAtFiftyBytesOnACharacterBoundary) {
  TempDataFolder folder;
  const QString body = QStringLiteral("<p>본문</p>\r\n둘째 줄");
  struct Case {
    QString title;
    // In the second case "a" takes 1 byte and each Hangul syllable 2. 24 syllables make 49 bytes
    // and a 25th would make 51, so the cut falls at 49 and no character is split.
    QString stored;
  } cases[] = {{QString(60, QLatin1Char('t')), QString(50, QLatin1Char('t'))},
               {QStringLiteral("a") + QString(30, QChar(0xAC00)), QStringLiteral("a") + QString(24, QChar(0xAC00))},
               {QStringLiteral("12월 안내"), QStringLiteral("12월 안내")}};
  for (const Case& c : cases) ASSERT_TRUE(StoreMailText(folder.data(), c.title, body).ok);
  EXPECT_FALSE(StoreMailText(folder.data(), QStringLiteral("축하 🎉"), body).ok);

  Dataset table;
  ASSERT_TRUE(OpenSLMAILTable(folder.data(), table, true, false).ok);
  // Order 0 walks the records as they were stored, so they line up with the cases; an index would
  // sort them.
  ASSERT_TRUE(table.setOrder(0).ok);
  ASSERT_TRUE(table.first().ok);
  for (const Case& c : cases) {
    // ASSERT stops the test at a missing record before its fields are read.
    ASSERT_FALSE(table.eof());
    const MailText t = CurrentMailText(table);
    EXPECT_EQ(t.group, QString());
    EXPECT_EQ(t.title, c.stored);
    EXPECT_EQ(t.body, body);
    table.next();
  }
  EXPECT_TRUE(table.eof());  // the refused text left no blank record

  ASSERT_TRUE(table.first().ok);
  // With false the current record is changed and none is added, which the final count confirms:
  // three stored, one deleted, two left.
  ASSERT_TRUE(SaveMailText(table, false, {QStringLiteral("행사"), QStringLiteral("바뀐 제목"), QStringLiteral("새 본문")}).ok);
  ASSERT_TRUE(DeleteMailText(table).ok);
  table.setOrder(QStringLiteral("MAILGRP"));
  qint64 live = 0;
  for (table.first(); !table.eof(); table.next()) ++live;
  EXPECT_EQ(live, 2);
}
