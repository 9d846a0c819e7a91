// Mail through the network layer against aiosmtpd on 127.0.0.1.
#include "library/net/SmtpClient.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "library/text/Cp949.h"
#include "tests/support/MailParts.h"
#include "tests/support/NetPeers.h"

using namespace net;

using test_peers::BodyBytes;
using test_peers::DecodeWord;
using test_peers::HeaderOf;

namespace {

class SmtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no test meets a server that cannot
    // start.
    if (!test_peers::HasModule(QStringLiteral("aiosmtpd"))) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  }

  // The default login is the account the tests give to SmtpPeer; a test that wants a refusal
  // passes another password.
  static Peer Local(int port, const QString& user = QStringLiteral("shop@mail.test"),
                    const QString& password = QStringLiteral("4702")) {
    Peer p;
    p.name = QStringLiteral("메일서버");
    p.host = QStringLiteral("127.0.0.1");
    p.port = port;
    p.user = user;
    p.password = password;
    p.connectSeconds = 5;
    p.readSeconds = 5;
    return p;
  }

  static MailMessage Message() {
    MailMessage m;
    m.from = {QString(), QStringLiteral("shop@mail.test")};
    m.subject = QStringLiteral("12월 행사 안내");
    // A line with nothing but a dot ends the data of an SMTP session, so this body shows whether
    // the text after it still arrives.
    m.body = QStringLiteral("<pre>안녕하세요 ?\r\n.\r\n오늘 하루도 멋지게 보내세요 !</pre>");
    return m;
  }
};

}  // namespace

TEST_F(SmtpClientTest, OneSessionPerRecipientAndARefusedOneIsReported) {
  // The last argument lists the recipients the server is to refuse.
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"), {QStringLiteral("gone@mail.test")});
  ASSERT_TRUE(smtp.ok());
  SmtpClient client(Local(smtp.port()));
  const MailMessage m = Message();
  const MailAddress recipients[] = {{QStringLiteral("홍길동"), QStringLiteral("hong@mail.test")},
                                    {QStringLiteral("없는 분"), QStringLiteral("gone@mail.test")},
                                    {QString(), QStringLiteral("kim@mail.test")}};
  const Result first = client.send(m, recipients[0]);
  // The same client is used before and after the refusal, so a refused recipient must not spoil
  // the next send.
  const Result refused = client.send(m, recipients[1]);
  const Result third = client.send(m, recipients[2]);
  EXPECT_TRUE(first.ok) << first.message.toStdString();
  EXPECT_TRUE(third.ok) << third.message.toStdString();
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.code, 550);
  EXPECT_EQ(refused.message, QStringLiteral("메일서버가 받는 사람 주소(gone@mail.test)를 거부하였습니다."));

  const QList<test_peers::SmtpSession> sessions = smtp.sessions();
  ASSERT_EQ(sessions.size(), 3);
  EXPECT_EQ(sessions[1].refused, QStringList{QStringLiteral("gone@mail.test")});
  // The client gives up once the recipient is refused and sends no message text in that session.
  EXPECT_TRUE(sessions[1].data.isEmpty());
  for (int i : {0, 2}) {
    const test_peers::SmtpSession& s = sessions[i];
    EXPECT_FALSE(s.ehlo.isEmpty());
    EXPECT_EQ(s.authUser, QStringLiteral("shop@mail.test"));
    EXPECT_EQ(s.mailFrom, QStringLiteral("shop@mail.test"));
    EXPECT_EQ(s.recipients, QStringList{recipients[i].address});
    // Message() sets no charset, so this is the default label; the body is checked with Cp949 to
    // match.
    EXPECT_EQ(HeaderOf(s.data, "Content-Type"), "text/html; charset=\"euc-kr\"");
    EXPECT_EQ(DecodeWord(HeaderOf(s.data, "Subject")), m.subject);
    EXPECT_EQ(HeaderOf(s.data, "From"), "<shop@mail.test>");
    // The body starts after the blank line, that is 4 bytes past the start of the CR LF CR LF that
    // ends the headers.
    const QByteArray body = s.data.mid(s.data.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(Cp949::Decode(QByteArray::fromBase64(body)), m.body);
  }
  EXPECT_EQ(DecodeWord(HeaderOf(sessions[0].data, "To")), QStringLiteral("홍길동 <hong@mail.test>"));
  // Without a display name the address stands alone in angle brackets, with no empty quotes before
  // it.
  EXPECT_EQ(HeaderOf(sessions[2].data, "To"), "<kim@mail.test>");
}

TEST_F(SmtpClientTest, LoginAndAddressProblemsSendNothing) {
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"));
  test_peers::SmtpPeer open{QString(), QString()};
  ASSERT_TRUE(smtp.ok() && open.ok());
  const MailAddress to{QString(), QStringLiteral("hong@mail.test")};

  // The server expects 4702, so this login fails, and the message has to name the user but not the
  // password.
  const Result wrong = SmtpClient(Local(smtp.port(), QStringLiteral("shop@mail.test"), QStringLiteral("0000"))).send(Message(), to);
  EXPECT_FALSE(wrong.ok);
  EXPECT_EQ(wrong.message, QStringLiteral("메일서버가 로그인을 거부하였습니다 (사용자 shop@mail.test)."));

  Peer none = Local(smtp.port());
  none.host.clear();
  EXPECT_TRUE(SmtpClient(none).send(Message(), to).message.contains(QStringLiteral("메일서버의 주소가 설정되어 있지 않아")));

  MailMessage emoji = Message();
  // The emoji has no code in the default charset. The send must fail and quote the character
  // instead of replacing it silently.
  emoji.subject = QStringLiteral("축하 🎉");
  const Result unmappable = SmtpClient(Local(smtp.port())).send(emoji, to);
  EXPECT_FALSE(unmappable.ok);
  EXPECT_TRUE(unmappable.message.contains(QStringLiteral("'🎉'"))) << unmappable.message.toStdString();

  // A session may have been opened for the refused login, but none of the three failed sends may
  // have delivered text.
  for (const test_peers::SmtpSession& s : smtp.sessions()) EXPECT_TRUE(s.data.isEmpty());

  // A server that offers no AUTH, or AUTH without LOGIN, takes the mail
  // without a login; a server that is not there is named.
  test_peers::SmtpPeer plainOnly(QStringLiteral("shop@mail.test"), QStringLiteral("4702"), {}, QStringLiteral("PLAIN"));
  ASSERT_TRUE(plainOnly.ok());
  for (test_peers::SmtpPeer* server : {&open, &plainOnly}) {
    const Result sent = SmtpClient(Local(server->port())).send(Message(), to);
    EXPECT_TRUE(sent.ok) << sent.message.toStdString();
    const QList<test_peers::SmtpSession> sessions = server->sessions();
    ASSERT_FALSE(sessions.isEmpty());
    // Local() still supplies a user and password here; the client leaves them unused when it finds
    // no login method it can use.
    EXPECT_TRUE(sessions.last().authUser.isEmpty());
    EXPECT_FALSE(sessions.last().data.isEmpty());
  }
  const Result down = SmtpClient(Local(test_peers::ClosedPort())).send(Message(), to);
  EXPECT_TRUE(down.message.startsWith(QStringLiteral("메일서버에 연결할 수 없습니다"))) << down.message.toStdString();
  test_peers::SilentServer silent;
  Peer mute = Local(silent.port());
  // This test sits through the whole read timeout, so it is cut from 5 seconds to 1.
  mute.readSeconds = 1;
  const Result late = SmtpClient(mute).send(Message(), to);
  EXPECT_EQ(late.message, QStringLiteral("메일서버의 응답이 없어 시간이 초과되었습니다."));
}

TEST(ComposeMail, UsesTheCharsetLabelAndBase64Lines) {
  MailMessage m;
  m.from = {QStringLiteral("Shop"), QStringLiteral("a@b.test")};
  m.subject = QStringLiteral("plain subject");
  // 200 bytes become 268 base64 characters, which is too long for one line and has to be wrapped,
  // for example as 76, 76, 76 and 40.
  m.body = QString(200, QLatin1Char('x'));
  m.charset = "utf-8";
  // The time and its offset are passed in, so the Date header does not depend on the machine's
  // clock or zone: 9 * 3600 seconds give +0900.
  const QByteArray text = ComposeMail(m, {QStringLiteral("김"), QStringLiteral("c@d.test")},
                                      QDateTime(QDate(2026, 12, 24), QTime(18, 0), QTimeZone(9 * 3600)));
  EXPECT_EQ(HeaderOf(text, "Date"), "Thu, 24 Dec 2026 18:00:00 +0900");
  EXPECT_EQ(HeaderOf(text, "From"), "\"Shop\" <a@b.test>");
  // A name outside ASCII becomes an encoded word: 김 is EA B9 80 in UTF-8, which is 6rmA in base64.
  // A plain ASCII name is quoted instead, as in the From header.
  EXPECT_EQ(HeaderOf(text, "To"), "=?utf-8?B?6rmA?= <c@d.test>");
  EXPECT_EQ(HeaderOf(text, "Subject"), "plain subject");
  EXPECT_EQ(HeaderOf(text, "Content-Type"), "text/html; charset=\"utf-8\"");
  // Splitting at the line feed leaves the carriage return on each line, so 76 characters of base64
  // count as 77.
  for (const QByteArray& line : text.mid(text.indexOf("\r\n\r\n") + 4).split('\n')) EXPECT_LE(line.size(), 77);
}

TEST_F(SmtpClientTest, OneMessageToSeveralRecipientsWithoutASender) {
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"));
  ASSERT_TRUE(smtp.ok());
  MailMessage m = Message();
  m.from = {};
  m.charset = "UTF-8";
  const QList<MailAddress> to{{QString(), QStringLiteral("a@mail.test")}, {QString(), QStringLiteral("b@mail.test")}};
  // Passing a list puts all recipients into one session and one To header, unlike repeated calls
  // with a single address, which open a session each.
  const Result sent = SmtpClient(Local(smtp.port())).send(m, to);
  ASSERT_TRUE(sent.ok) << sent.message.toStdString();
  const QList<test_peers::SmtpSession> sessions = smtp.sessions();
  ASSERT_EQ(sessions.size(), 1);
  EXPECT_EQ(sessions[0].mailFrom, QStringLiteral("<>"));  // the null sender
  EXPECT_EQ(sessions[0].recipients, (QStringList{QStringLiteral("a@mail.test"), QStringLiteral("b@mail.test")}));
  // An empty sender leaves the From header out altogether; only the envelope carries the null
  // sender.
  EXPECT_EQ(HeaderOf(sessions[0].data, "From"), QByteArray());
  EXPECT_EQ(HeaderOf(sessions[0].data, "To"), "<a@mail.test>, <b@mail.test>");
  EXPECT_EQ(HeaderOf(sessions[0].data, "Content-Type"), "text/html; charset=\"UTF-8\"");
  // An empty list is an error, not a send that succeeds with nobody to receive it.
  EXPECT_FALSE(SmtpClient(Local(smtp.port())).send(m, QList<MailAddress>{}).ok);
}

TEST(ComposeMail, LineBreaksInValuesStartNoHeaderOfTheirOwn) {
  MailMessage m;
  // The breaks are tried in names, addresses and the subject, as CR LF and as a lone line feed,
  // since either could end a header line.
  m.from = {QStringLiteral("Shop\r\nBcc: x@evil.test"), QStringLiteral("a@b.test\r\nBcc: y@evil.test")};
  m.subject = QStringLiteral("sale\r\nBcc: z@evil.test");
  m.body = QStringLiteral("hi");
  const QByteArray text = ComposeMail(m, {QStringLiteral("Kim\nCc: w@evil.test"), QStringLiteral("c@d.test\r\n")},
                                      QDateTime(QDate(2026, 12, 24), QTime(18, 0), QTimeZone(9 * 3600)));
  const QByteArray headers = text.left(text.indexOf("\r\n\r\n"));
  // Only a Bcc at the start of a line would be a header; the same letters inside a value are
  // allowed to stay.
  EXPECT_FALSE(headers.contains("\nBcc")) << headers.constData();
  EXPECT_FALSE(headers.contains("\nCc")) << headers.constData();
  // The break is removed without a space in its place, so Kim and Cc run together.
  EXPECT_EQ(HeaderOf(text, "To"), "\"KimCc: w@evil.test\" <c@d.test>");
  EXPECT_EQ(HeaderOf(text, "Subject"), "saleBcc: z@evil.test");
  // The cut falls before the line end of the last header, so seven headers hold six line feeds; an
  // extra line from any value would raise the count.
  EXPECT_EQ(headers.count('\n'), 6);  // seven headers: Date From To Subject MIME-Version Content-Type Encoding
}
