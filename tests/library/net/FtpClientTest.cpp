// FTP uploads of the network layer against pyftpdlib on 127.0.0.1.
#include "library/net/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/NetPeers.h"

using namespace net;

namespace {

// Uploads one generated file to FTP servers started for the tests and checks what arrived, which
// commands were sent and what a failure says. SetUp writes the file and creates the folder the
// servers use as their root; Local builds the connection settings; Stored reads a file back from
// that root. The tests use separate server objects, because the mode that makes a server refuse
// something is fixed when it is created.
class FtpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip comes first, so without the Python module the tests are reported as skipped and not
    // as failed.
    if (!test_peers::HasModule(QStringLiteral("pyftpdlib"))) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.filePath(QStringLiteral("root"));
    QDir().mkpath(root_);
    local_ = dir_.filePath(QStringLiteral("test261224180000.jpg"));
    // The tail holds CR LF, 0x1A, a zero byte and a lone LF, bytes that a text-mode transfer or
    // zero-terminated handling would alter. The explicit lengths keep the zero byte.
    bytes_ = QByteArray("\xFF\xD8", 2) + QByteArray(100000, '\x5A') + QByteArray("\r\n\x1a\x00\n", 5);
    // f is closed when SetUp returns, which flushes the file before a test uploads it.
    QFile f(local_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes_);
  }

  Peer Local(int port, bool passive) const {
    Peer p;
    p.name = QStringLiteral("사진 전송 서버");
    p.host = QStringLiteral("127.0.0.1");
    p.port = port;
    p.user = QStringLiteral("uurtedk");
    p.password = QStringLiteral("upl9856");
    p.passive = passive;
    p.connectSeconds = 5;
    p.readSeconds = 5;
    return p;
  }

  QByteArray Stored(const QString& relative) const {
    QFile f(root_ + QLatin1Char('/') + relative);
    // A file that is missing reads as empty, which can't equal bytes_, so a lost upload fails the
    // comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  QTemporaryDir dir_;
  QString root_;
  QString local_;
  QByteArray bytes_;
};

}  // namespace

TEST_F(FtpClientTest, StoresByteForByteInPassiveAndActiveMode) {
  const struct {
    bool passive;
    const char* serverMode;  // the server refuses the other kind of data connection
    const char* dataCommand;
  } cases[] = {{true, "passive", "EPSV"}, {false, "active", "EPRT"}};
  for (const auto& c : cases) {
    // Because the server refuses the other kind of data connection, a client that ignored the
    // passive setting could not get its upload through.
    test_peers::FtpPeer ftp(root_, QStringLiteral("uurtedk"), QStringLiteral("upl9856"), QString::fromLatin1(c.serverMode));
    ASSERT_TRUE(ftp.ok());
    const QString name = QStringLiteral("pic-%1.jpg").arg(c.serverMode);
    const Result r = FtpClient(Local(ftp.port(), c.passive)).upload(local_, name);
    ASSERT_TRUE(r.ok) << c.serverMode << ": " << r.message.toStdString();
    EXPECT_EQ(Stored(name), bytes_) << c.serverMode;
    const QStringList commands = ftp.commands();
    EXPECT_TRUE(commands.contains(QStringLiteral("TYPE I"))) << commands.join(QLatin1Char('|')).toStdString();
    // Exactly one such command means one data connection for the upload. The pattern is anchored
    // so that it matches the start of a command and not its arguments.
    EXPECT_TRUE(commands.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(c.dataCommand))).size() == 1)
        << commands.join(QLatin1Char('|')).toStdString();
    // Asking for the size afterwards lets the client notice a file that was cut short, the case
    // the "short" server plays below.
    EXPECT_TRUE(commands.contains(QStringLiteral("SIZE ") + name)) << commands.join(QLatin1Char('|')).toStdString();
  }
}

TEST_F(FtpClientTest, MakesMissingFoldersOfTheRemotePathWhenAsked) {
  test_peers::FtpPeer ftp(root_, QStringLiteral("uurtedk"), QStringLiteral("upl9856"));
  ASSERT_TRUE(ftp.ok());
  // Neither folder level exists yet, and the leading slash refers to the root of the server.
  const Result r = FtpClient(Local(ftp.port(), true)).upload(local_, QStringLiteral("/WEB-BACK/2026-12-24/a.zip"), true);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(Stored(QStringLiteral("WEB-BACK/2026-12-24/a.zip")), bytes_);
  // Without leave to make them, a missing folder is a failure.
  const Result no = FtpClient(Local(ftp.port(), true)).upload(local_, QStringLiteral("/NEW/a.zip"), false);
  // A different folder is used because WEB-BACK exists by now and would hide the failure.
  EXPECT_FALSE(no.ok);
}

TEST_F(FtpClientTest, FailuresNameTheServerAndNothingCountsAsStored) {
  // Each server fails at a different stage, so the messages can be told apart: login, storing,
  // space, size check or data connection.
  test_peers::FtpPeer wrongPassword(root_, QStringLiteral("uurtedk"), QStringLiteral("other"));
  test_peers::FtpPeer readOnly(root_, QStringLiteral("uurtedk"), QStringLiteral("upl9856"), QStringLiteral("readonly"));
  test_peers::FtpPeer full(root_, QStringLiteral("uurtedk"), QStringLiteral("upl9856"), QStringLiteral("full"));
  test_peers::FtpPeer shortSize(root_, QStringLiteral("uurtedk"), QStringLiteral("upl9856"), QStringLiteral("short"));
  test_peers::FtpPeer activeOnly(root_, QStringLiteral("uurtedk"), QStringLiteral("upl9856"), QStringLiteral("active"));
  test_peers::SilentServer silent;
  ASSERT_TRUE(wrongPassword.ok() && readOnly.ok() && full.ok() && shortSize.ok() && activeOnly.ok());
  const struct {
    const char* what;
    int port;
    bool passive;
    const char* says;
  } cases[] = {
      {"server down", test_peers::ClosedPort(), true, "사진 전송 서버에 연결할 수 없습니다"},
      {"login refused", wrongPassword.port(), true, "사진 전송 서버가 로그인을 거부하였습니다."},
      {"upload refused", readOnly.port(), true, "사진 전송 서버가 파일 저장을 거부하였습니다."},
      {"disk full", full.port(), true, "사진 전송 서버의 저장공간이 부족합니다."},
      {"stored size differs", shortSize.port(), true, "사진 전송 서버에 저장된 파일의 크기가 보낸 파일과 다릅니다."},
      {"passive refused", activeOnly.port(), true, "사진 전송 서버와 파일 전송 연결을 맺을 수 없습니다"},
      {"no answer", silent.port(), true, "사진 전송 서버의 응답이 없어 시간이 초과되었습니다."},
  };
  for (const auto& c : cases) {
    Peer p = Local(c.port, c.passive);
    // Shortens the wait for the server that accepts and then says nothing.
    p.readSeconds = 2;
    const Result r = FtpClient(p).upload(local_, QStringLiteral("x.jpg"));
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << c.what << ": " << r.message.toStdString();
  }
  // A missing local file and an empty address send nothing.
  const Result missing = FtpClient(Local(readOnly.port(), true)).upload(dir_.filePath(QStringLiteral("none.jpg")), QStringLiteral("y.jpg"));
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.message.contains(QStringLiteral("읽을 수 없습니다"))) << missing.message.toStdString();
  // A host of blanks counts as not set.
  Peer none = Local(readOnly.port(), true);
  none.host = QStringLiteral("  ");
  EXPECT_TRUE(FtpClient(none).upload(local_, QStringLiteral("y.jpg")).message.contains(QStringLiteral("주소가 설정되어 있지 않아")));
  // The name y.jpg is used just for these two uploads. The earlier x.jpg did reach this server, so
  // a check for an empty command list would not work here.
  EXPECT_TRUE(readOnly.commands().filter(QStringLiteral("y.jpg")).isEmpty());
}
