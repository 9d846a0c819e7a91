#include "BackupTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include "library/settings/IniFile.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace backup_test {

QString FixtureDataFolder() { return QStringLiteral(ORVANE_SOURCE_DIR "/tests/shell/data/datafolder"); }

QString DataFile(const QString& name) { return QStringLiteral(ORVANE_SOURCE_DIR "/tests/shell/data/") + name; }

bool CopyTree(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
    if (it.fileInfo().isDir()) {
      if (!QDir().mkpath(target)) return false;
    } else {
      QDir().mkpath(QFileInfo(target).absolutePath());
      if (!QFile::copy(path, target)) return false;
    }
  }
  return true;
}

QMap<QString, QByteArray> ReadTree(const QString& root) {
  QMap<QString, QByteArray> out;
  QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    out.insert(QDir(root).relativeFilePath(path), f.readAll());
  }
  return out;
}

Sandbox::Sandbox() {
  if (!dir_.isValid()) return;
  Paths::SetProgramFolderForTesting(dir_.path());
  Clock::SetFixedForTesting(QDateTime(QDate(2024, 1, 5), QTime(9, 7, 30)));
  QDir().mkpath(dir_.filePath(QStringLiteral("LOG")));
  if (!CopyTree(FixtureDataFolder(), dataFolder())) return;
  IniFile(dir_.filePath(QStringLiteral("LOG/SLUSER.INI")))
      .writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), dataFolder());
  const int closed = ClosedPort();
  setBackupSetting(QStringLiteral("FTPHOST"), QStringLiteral("127.0.0.1"));
  setBackupSetting(QStringLiteral("WEBHOST"), QStringLiteral("127.0.0.1"));
  setFtp(closed);
  setWeb(closed);
  ok_ = true;
}

Sandbox::~Sandbox() {
  Paths::SetProgramFolderForTesting(QString());
  Clock::SetFixedForTesting(QDateTime());
}

QString Sandbox::programFolder() const { return dir_.path() + QLatin1Char('/'); }

QString Sandbox::dataFolder() const { return dir_.filePath(QStringLiteral("DATA")); }

void Sandbox::setBackupSetting(const QString& key, const QString& value) {
  IniFile(dir_.filePath(QStringLiteral("LOG/SLBACK.INI"))).writeString(QStringLiteral("BACKUP"), key, value);
}

void Sandbox::setFtp(int port) { setBackupSetting(QStringLiteral("FTPPORT"), QString::number(port)); }

void Sandbox::setWeb(int port) { setBackupSetting(QStringLiteral("WEBPORT"), QString::number(port)); }

namespace {

int BoundSocket(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

int ClosedPort() {
  int port = 0;
  const int fd = BoundSocket(&port);
  if (fd >= 0) ::close(fd);
  return port;
}

SilentServer::SilentServer() {
  fd_ = BoundSocket(&port_);
  if (fd_ >= 0) ::listen(fd_, 8);
}

SilentServer::~SilentServer() {
  if (fd_ >= 0) ::close(fd_);
}

int Run(const QString& program, const QStringList& args, QByteArray* output) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForStarted(10000)) return -1;
  p.waitForFinished(60000);
  if (output) *output = p.readAll();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString PythonWithFtp() {
  for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    const QString path = candidate.startsWith(QLatin1Char('/')) ? candidate : QStandardPaths::findExecutable(candidate);
    if (path.isEmpty() || !QFileInfo(path).isExecutable()) continue;
    if (Run(path, {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")}) == 0) return path;
  }
  return QString();
}

QString Python() {
  for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    const QString path = candidate.startsWith(QLatin1Char('/')) ? candidate : QStandardPaths::findExecutable(candidate);
    if (!path.isEmpty() && QFileInfo(path).isExecutable()) return path;
  }
  return QString();
}

ScriptServer::ScriptServer(const QString& python, const QString& script, const QStringList& args) {
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start(python, QStringList{script} + args);
  if (!process_.waitForStarted(10000)) return;
  QByteArray line;
  while (!line.contains('\n') && process_.waitForReadyRead(15000)) line += process_.readAllStandardOutput();
  if (line.startsWith("PORT ")) port_ = line.mid(5).trimmed().toInt();
}

ScriptServer::~ScriptServer() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

std::unique_ptr<ScriptServer> StartFtp(const QString& root, const QString& password, const QString& mode) {
  const QString python = PythonWithFtp();
  if (python.isEmpty()) return nullptr;
  QStringList args{root, password};
  if (!mode.isEmpty()) args << mode;
  return std::make_unique<ScriptServer>(python, DataFile(QStringLiteral("ftp_server.py")), args);
}

std::unique_ptr<ScriptServer> StartHttp(const QString& logFile, int status, const QString& reply) {
  const QString python = Python();
  if (python.isEmpty()) return nullptr;
  return std::make_unique<ScriptServer>(python, DataFile(QStringLiteral("http_server.py")),
                                        QStringList{logFile, QString::number(status), reply});
}

QList<QJsonObject> ReadPosts(const QString& logFile) {
  QList<QJsonObject> posts;
  QFile f(logFile);
  if (!f.open(QIODevice::ReadOnly)) return posts;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) posts << QJsonDocument::fromJson(line).object();
  return posts;
}

}  // namespace backup_test
