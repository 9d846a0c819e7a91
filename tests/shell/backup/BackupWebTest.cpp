/*
 * Drives WebBackupClient against servers on this machine: upload sends an archive by FTP into a
 * folder named after the day, and postReport sends the form built by ReportBody over HTTP and
 * returns the reply text. An upload is stored under a temporary name and then renamed, so the
 * tests break off, refuse or silence the server at either step and check both the outcome and the
 * files below the server's root. The outcome has three states: stored, failed, and unknown when
 * the answer to the rename was lost. The upload tests with a real archive share a fixture that
 * writes it afresh for each test.
 */
#include "shell/backup/BackupWeb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "library/net/Peer.h"
#include "library/text/Cp949.h"
#include "support/BackupTestSupport.h"
#include "tests/support/NetPeers.h"

using namespace backup;

namespace {

// Fixes the day folder, 2024-01-05, and the time in a successful result, so both can be compared
// as constants.
const QDateTime kMoment(QDate(2024, 1, 5), QTime(9, 7));

// Both servers are on the loopback address and differ only by port. A test that uses just one of
// them passes ClosedPort() for the other. The user and password must agree with those the test's
// FTP server is started with; the refused login comes from a server started with a different
// password.
ServerSettings Local(int ftpPort, int webPort) {
  ServerSettings s;
  s.ftpHost = QStringLiteral("127.0.0.1");
  s.ftpPort = ftpPort;
  s.ftpUser = QStringLiteral("user");
  s.ftpPassword = QStringLiteral("kite8146");
  s.webHost = QStringLiteral("127.0.0.1");
  s.webPort = webPort;
  return s;
}

// The servers use root_ as their root, so a test can look at stored files directly on disk instead
// of fetching them back. The skip in SetUp applies to each test of the fixture, including those
// that use FtpPeer.
class BackupWebUpload : public ::testing::Test {
 protected:
  void SetUp() override {
    if (backup_test::PythonWithFtp().isEmpty()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.filePath(QStringLiteral("ftproot"));
    QDir().mkpath(root_);
    archive_ = dir_.filePath(QStringLiteral("VK1-24-01-05-0907-000003.zip"));
    QFile f(archive_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit length 8 keeps the NUL and the text after it, where a plain C string would end.
    // Line ends, 0x1A and NUL are bytes that a transfer in text mode could change, so the byte for
    // byte comparisons would notice one. The archive is 4 + 70000 + 8 = 70012 bytes; f is flushed
    // and closed when SetUp returns, before a test reads it.
    bytes_ = QByteArray("PK\x03\x04", 4) + QByteArray(70000, '\xA5') + QByteArray("\r\n\x1a\x00 end", 8);
    f.write(bytes_);
  }

  QTemporaryDir dir_;
  QString root_;
  QString archive_;
  QByteArray bytes_;
};

}  // namespace

TEST_F(BackupWebUpload, StoresTheArchiveByteForByteInTheDayFolder) {
  auto ftp = backup_test::StartFtp(root_, QStringLiteral("kite8146"));
  ASSERT_TRUE(ftp && ftp->ok());
  WebBackupClient client(Local(ftp->port(), backup_test::ClosedPort()));
  // The blanks around the name are deliberate: the file is looked up below without them, so upload
  // has to trim the name.
  const UploadOutcome out = client.upload(archive_, QStringLiteral(" VK1-24-01-05-0907-000003.zip "), kMoment);
  ASSERT_TRUE(out.ok) << out.reason.toStdString();
  EXPECT_EQ(out.result, QStringLiteral("1|2024.01.05 09:07"));
  QFile stored(root_ + QStringLiteral("/WEB-BACK/2024-01-05/VK1-24-01-05-0907-000003.zip"));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), bytes_);
}

TEST_F(BackupWebUpload, FailuresSayWhyAndReportNoSuccess) {
  auto refusing = backup_test::StartFtp(root_, QStringLiteral("another password"));
  auto readOnly = backup_test::StartFtp(root_, QStringLiteral("kite8146"), QStringLiteral("readonly"));
  auto full = backup_test::StartFtp(root_, QStringLiteral("kite8146"), QStringLiteral("full"));
  // The three servers run side by side on the same root_, so the single check after the loop
  // covers them all.
  ASSERT_TRUE(refusing && refusing->ok() && readOnly && readOnly->ok() && full && full->ok());
  const struct {
    const char* what;
    int port;
    const char* reason;
  } cases[] = {
      {"server down", backup_test::ClosedPort(), "연결할 수 없습니다"},
      {"login refused", refusing->port(), "로그인을 거부"},
      {"upload refused", readOnly->port(), "저장을 거부"},
      {"server disk full", full->port(), "저장공간이 부족"},
  };
  for (const auto& c : cases) {
    WebBackupClient client(Local(c.port, backup_test::ClosedPort()));
    client.setTimeouts(5, 10);
    const UploadOutcome out = client.upload(archive_, QStringLiteral("a.zip"), kMoment);
    EXPECT_FALSE(out.ok) << c.what;
    EXPECT_EQ(out.result, QStringLiteral("0")) << c.what;
    // Only a characteristic part of the reason is compared; what distinguishes the cases for the
    // user is this text, since result is "0" for each.
    EXPECT_TRUE(out.reason.contains(QString::fromUtf8(c.reason))) << c.what << ": " << out.reason.toStdString();
  }
  // Neither a refusal nor a full disk may leave a file under the final name, where it would look
  // like a complete archive.
  EXPECT_FALSE(QFile::exists(root_ + QStringLiteral("/WEB-BACK/2024-01-05/a.zip")));
}

// A server that takes the archive at 512 bytes a second, and one that
// greets with an endless reply: each upload fails within the network
// layer's deadline (the answer time-out, its grace and a second per 16 KB
// sent), says why, and reports no success.
TEST_F(BackupWebUpload, ATricklingOrFloodingServerEndsTheUploadInBoundedTime) {
  const struct {
    const char* mode;
    // The upper limit for the whole upload: 14 seconds for the trickle and 12 for the flood. The 4
    // in both is the time for the data, 70012 bytes at 16 KB a second. At 512 bytes a second the
    // archive would need about 137 seconds, so staying below the limit means the upload was broken
    // off and not merely slow.
    qint64 withinMs;
    const char* reason;
  } cases[] = {
      {"trickle", (3 + 5 + 2 + 4) * 1000, "백업서버의 응답이 없어 시간이 초과"},
      {"flood", (3 + 5 + 4) * 1000, "백업서버"},
  };
  for (const auto& c : cases) {
    auto ftp = backup_test::StartFtp(root_, QStringLiteral("kite8146"), QString::fromLatin1(c.mode));
    ASSERT_TRUE(ftp && ftp->ok()) << c.mode;
    WebBackupClient client(Local(ftp->port(), backup_test::ClosedPort()));
    client.setTimeouts(3, 3);
    QElapsedTimer timer;
    timer.start();
    const UploadOutcome out = client.upload(archive_, QStringLiteral("b.zip"), kMoment);
    const qint64 took = timer.elapsed();
    EXPECT_FALSE(out.ok) << c.mode;
    EXPECT_EQ(out.result, QStringLiteral("0")) << c.mode;
    EXPECT_TRUE(out.reason.contains(QString::fromUtf8(c.reason))) << c.mode << ": " << out.reason.toStdString();
    EXPECT_LT(took, c.withinMs) << c.mode << ": " << out.reason.toStdString();
  }
}

// PC A's upload is reported good; PC B uploads an archive of the same name
// in the same minute and is stopped halfway (its connection gone), then
// again to its end: A's archive stays byte for byte, B's stopped upload
// leaves only its temporary file and its whole one a name of its own.
TEST_F(BackupWebUpload, AnotherUploadOfTheSameNameNeverWritesOverAnArchiveReportedGood) {
  test_peers::FtpPeer ftp(root_, QStringLiteral("user"), QStringLiteral("kite8146"));
  // Works on the same root_ as the first server, so the stopped upload meets the archive that PC A
  // has already stored there.
  test_peers::FtpPeer slow(root_, QStringLiteral("user"), QStringLiteral("kite8146"), QStringLiteral("trickle"));
  ASSERT_TRUE(ftp.ok() && slow.ok());
  const QString name = QStringLiteral("VK1-24-01-05-0907-000003.zip");
  const QString day = root_ + QStringLiteral("/WEB-BACK/2024-01-05/");
  const UploadOutcome a = WebBackupClient(Local(ftp.port(), backup_test::ClosedPort())).upload(archive_, name, kMoment);
  ASSERT_TRUE(a.ok) << a.reason.toStdString();
  EXPECT_EQ(a.name, name);

  const QString otherArchive = dir_.filePath(QStringLiteral("b/") + name);
  QDir().mkpath(dir_.filePath(QStringLiteral("b")));
  QFile other(otherArchive);
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  // Differs from bytes_ in both length and content, so a mix-up or a partial overwrite shows in
  // the comparisons below.
  const QByteArray otherBytes = QByteArray("PK\x03\x04", 4) + QByteArray(90000, 'B');
  other.write(otherBytes);
  other.close();
  std::atomic_bool cancel{false};
  // Written by the thread pcB and read only after join, so it needs no lock; cancel is touched
  // from both threads while the upload runs and is therefore atomic.
  UploadOutcome stopped;
  std::thread pcB([&] {
    // Registered and cleared inside the thread that runs the upload. Clearing it before the thread
    // ends keeps the network layer from holding on to a pointer to a local of this test.
    net::CancelRequests(&cancel);
    WebBackupClient b(Local(slow.port(), backup_test::ClosedPort()));
    b.setTimeouts(5, 20);
    stopped = b.upload(otherArchive, name, kMoment);
    net::CancelRequests(nullptr);
  });
  // Stopped once the server has begun to store it.
  QElapsedTimer waited;
  // Waits until STOR appears among the server's commands, for at most 15 seconds; after that the
  // upload is cancelled anyway, so the loop cannot hang the test.
  waited.start();
  while (slow.commands().filter(QStringLiteral("STOR ")).isEmpty() && waited.elapsed() < 15000) QThread::msleep(20);
  // Lets some of the data flow first, so that the cancellation falls into the transfer and not
  // right at its start.
  QThread::msleep(300);
  cancel = true;
  pcB.join();
  EXPECT_FALSE(stopped.ok);
  QFile kept(day + name);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), bytes_) << "A's archive was written over";
  // Closed so that it can be opened again below and read from the beginning, after the second
  // upload has finished.
  kept.close();

  const UploadOutcome b = WebBackupClient(Local(ftp.port(), backup_test::ClosedPort())).upload(otherArchive, name, kMoment);
  ASSERT_TRUE(b.ok) << b.reason.toStdString();
  // The name was taken, so a number goes in before the extension. The caller has to use the
  // returned name, not the one it asked for, to find the archive.
  EXPECT_EQ(b.name, QStringLiteral("VK1-24-01-05-0907-000003-2.zip"));
  QFile second(day + b.name);
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  EXPECT_EQ(second.readAll(), otherBytes);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), bytes_);
}

// The server stores the whole archive (or renames it) and then misbehaves
// with its answer (one case per fault): asked again on a new connection,
// the upload is settled as done under its name; a "451" to the upload
// refuses it (one to the rename is belied by the file under its name). A
// server gone after the lost answer to the rename leaves it unknown, never
// a plain failure; gone after the lost answer to the upload, the archive
// never got its name: a failure that names where it may lie.
TEST_F(BackupWebUpload, AnUploadWhoseAnswerWasLostIsAskedAfterAndNeverCalledFailedWhileUnknown) {
  test_peers::FtpPeer ftp(root_, QStringLiteral("user"), QStringLiteral("kite8146"));
  ASSERT_TRUE(ftp.ok());
  int n = 0;
  for (const QByteArray command : {"STOR", "RNTO"})
  for (const test_peers::PeerFault fault : test_peers::kPeerFaults) {
    // The rename's lost answers take one path: the faults that wait run for the upload only.
    if (command == "RNTO" && test_peers::FaultWaits(fault)) continue;
    SCOPED_TRACE(test_peers::FaultName(fault) + (" " + command).toStdString());
    // Each case gets a name of its own, 01, 02 and so on. With a repeated name, an archive left by
    // an earlier case could pass for this one or force a numbered name.
    const QString name = QStringLiteral("VK1-24-01-05-0907-0000%1.zip").arg(++n, 2, 10, QLatin1Char('0'));
    ftp.misbehave(fault, 1, command);
    WebBackupClient client(Local(ftp.port(), backup_test::ClosedPort()));
    client.setTimeouts(5, 1);
    const UploadOutcome out = client.upload(archive_, name, kMoment);
    QFile stored(root_ + QStringLiteral("/WEB-BACK/2024-01-05/") + name);
    // The one combination in this loop that expects a failure. The server has clearly said no, so
    // the outcome must not be unknown, and no file may carry the name. The same fault on the
    // rename goes on to the success checks below.
    if (fault == test_peers::PeerFault::Status500 && command == "STOR") {
      EXPECT_FALSE(out.ok);
      EXPECT_FALSE(out.unknown);
      EXPECT_FALSE(stored.exists());
      continue;
    }
    ASSERT_TRUE(out.ok) << out.reason.toStdString();
    EXPECT_EQ(out.name, name);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), bytes_);
  }
  for (const QByteArray command : {"STOR", "RNTO"}) {
    test_peers::FtpPeer going(root_, QStringLiteral("user"), QStringLiteral("kite8146"));
    ASSERT_TRUE(going.ok());
    going.misbehaveAndGo(command);
    WebBackupClient client(Local(going.port(), backup_test::ClosedPort()));
    client.setTimeouts(5, 1);
    // n goes on counting from the first loop, because root_ still holds the archives stored there.
    const UploadOutcome out = client.upload(archive_, QStringLiteral("VK1-24-01-05-0907-0000%1.zip").arg(++n), kMoment);
    EXPECT_FALSE(out.ok) << command.constData();
    // Checks both directions at once: unknown must be true for the lost rename and false for the
    // lost upload. ok is false in both, so a caller has to look at unknown to tell them apart.
    EXPECT_EQ(out.unknown, command == "RNTO") << out.reason.toStdString();
    EXPECT_TRUE(out.reason.contains(command == "RNTO" ? QStringLiteral("보관되었는지 확인하지 못했습니다")
                                                      : QStringLiteral("임시 이름")))
        << out.reason.toStdString();
  }
}

TEST(BackupWeb, ASilentServerRunsIntoTheTimeOut) {
  backup_test::SilentServer silent;
  ASSERT_GT(silent.port(), 0);
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("a.zip")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("zip");
  f.close();
  // The same silent port serves as FTP and web server, so the upload and the report both run into
  // it.
  WebBackupClient client(Local(silent.port(), silent.port()));
  client.setTimeouts(2, 2);
  QElapsedTimer timer;
  timer.start();
  const UploadOutcome out = client.upload(f.fileName(), QStringLiteral("a.zip"), kMoment);
  EXPECT_FALSE(out.ok);
  EXPECT_TRUE(out.reason.contains(QStringLiteral("시간이 초과"))) << out.reason.toStdString();
  EXPECT_EQ(client.postReport(BackupReport{}), QString::fromUtf8(kUnreachableReply));
  // The timer is not restarted between the calls, so the 20 seconds cover the upload and the
  // report together.
  EXPECT_LT(timer.elapsed(), 20000);
}

TEST(BackupWeb, AServerWithoutAnAddressIsNotContacted) {
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("a.zip")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("zip");
  f.close();
  // Default settings carry no server address. The upload must then fail with a reason that names
  // the setting to fill in, and the report gives the same reply as for an unreachable server.
  WebBackupClient client(ServerSettings{});
  const UploadOutcome out = client.upload(f.fileName(), QStringLiteral("a.zip"), kMoment);
  EXPECT_FALSE(out.ok);
  EXPECT_TRUE(out.reason.startsWith(QStringLiteral("백업서버의 주소가 설정되어 있지 않아 보내지 않았습니다 (설정: ")));
  // Only the beginning and the end are compared, which leaves the text between them, in front of
  // the file name, free to vary.
  EXPECT_TRUE(out.reason.endsWith(QStringLiteral("SLSERVICE.INI [BACKUP] FTPHOST)."))) << out.reason.toStdString();
  EXPECT_EQ(client.postReport(BackupReport{}), QString::fromUtf8(kUnreachableReply));
}

TEST(BackupWeb, PostsTheReportFormAndReturnsTheReply) {
  QTemporaryDir dir;
  const QString log = dir.filePath(QStringLiteral("posts.jsonl"));
  auto http = backup_test::StartHttp(log, 200, QStringLiteral("9|정상처리|1"));
  if (!http) GTEST_SKIP() << "python3 is not installed";
  ASSERT_TRUE(http->ok());
  WebBackupClient client(Local(backup_test::ClosedPort(), http->port()));
  BackupReport r;
  r.installationId = QStringLiteral("VK1");
  r.date = QStringLiteral("2024.01.05");
  r.time = QStringLiteral("09:07");
  r.computer = QStringLiteral("카운터 PC");
  r.location = QStringLiteral("웹VK1-24-01-05-0907-000003.zip");
  r.size = QStringLiteral("0.1");
  r.customers = 3;
  EXPECT_EQ(client.postReport(r), QStringLiteral("9|정상처리|1"));

  const QList<QJsonObject> posts = backup_test::ReadPosts(log);
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(posts[0].value(QStringLiteral("path")).toString(), QStringLiteral("/call/dureridiz/csBak.asp"));
  EXPECT_EQ(posts[0].value(QStringLiteral("content_type")).toString(), QStringLiteral("application/x-www-form-urlencoded"));
  EXPECT_EQ(posts[0].value(QStringLiteral("user_agent")).toString(),
            QStringLiteral("Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)"));
  // The body has its Korean text percent-encoded, so it is plain ASCII and toLatin1 loses nothing.
  const QByteArray body = posts[0].value(QStringLiteral("body")).toString().toLatin1();
  EXPECT_EQ(body, ReportBody(r));
  // The encoded fields decode back to the CP949 texts.
  const QList<QByteArray> pairs = body.split('&');
  ASSERT_EQ(pairs.size(), 8);
  // mid(5) skips "USER=" here and "FILE=" in the next line. The plus signs have to become spaces
  // before the percent decoding: afterwards a real plus, sent as %2b, could no longer be told from
  // an encoded space.
  EXPECT_EQ(Cp949::Decode(QByteArray::fromPercentEncoding(pairs[3].mid(5).replace('+', ' '))), r.computer);
  EXPECT_EQ(Cp949::Decode(QByteArray::fromPercentEncoding(pairs[4].mid(5))), r.location);
}

TEST(BackupWeb, AnUnreachableOrFailingServerGivesTheConnectionErrorReply) {
  QTemporaryDir dir;
  auto http = backup_test::StartHttp(dir.filePath(QStringLiteral("posts.jsonl")), 500, QStringLiteral("oops"));
  if (!http) GTEST_SKIP() << "python3 is not installed";
  ASSERT_TRUE(http->ok());
  // An answer with status 500 and a refused connection must look the same to the caller: the
  // server's own text "oops" is not passed on, and ReplyCode reads -21 from the fixed reply.
  for (int port : {http->port(), backup_test::ClosedPort()}) {
    WebBackupClient client(Local(backup_test::ClosedPort(), port));
    EXPECT_EQ(client.postReport(BackupReport{}), QStringLiteral("-21|접속오류|0")) << port;
  }
}
