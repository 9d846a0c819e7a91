/*
 * Builds the temporary surroundings the backup tests run in and creates the local peers they talk
 * to. A Sandbox redirects the program folder and fixes the clock, then copies the fixture data and
 * writes the INI files that lead to the copy. StartFtp and StartHttp give null when Python or its
 * FTP module is missing, so a caller tests the pointer first. ReadPosts turns the HTTP peer's log
 * into objects that tests can compare.
 */
#include "BackupTestSupport.h"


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

// Walks `from` with hidden entries included and rebuilds each relative path under `to`. It stops
// at the first failure and leaves what was copied so far. QFile::copy does not overwrite, so a
// file already at the target counts as a failure.
bool CopyTree(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
    if (it.fileInfo().isDir()) {
      if (!QDir().mkpath(target)) return false;
    } else {
      // Makes the copy independent of whether the iterator gave the folder before its files.
      QDir().mkpath(QFileInfo(target).absolutePath());
      if (!QFile::copy(path, target)) return false;
    }
  }
  return true;
}

// Relative keys let trees in different places be compared directly. Empty folders leave no trace
// in the map.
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

// ok_ turns true only at the very end, so a test checks ok() before relying on the folder. The
// program folder and clock are set early and are put back by the destructor even when the copying
// failed.
Sandbox::Sandbox() {
  if (!dir_.isValid()) return;
  Paths::SetProgramFolderForTesting(dir_.path());
  Clock::SetFixedForTesting(QDateTime(QDate(2024, 1, 5), QTime(9, 7, 30)));
  QDir().mkpath(dir_.filePath(QStringLiteral("LOG")));
  if (!CopyTree(FixtureDataFolder(), dataFolder())) return;
  // Code that finds its data through SLUSER.INI thus works on the copy and leaves the fixture
  // unchanged.
  IniFile(dir_.filePath(QStringLiteral("LOG/SLUSER.INI")))
      .writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), dataFolder());
  // Both services share one closed local port, so a test that starts no peer gets a refused
  // connection.
  const int closed = ClosedPort();
  setBackupSetting(QStringLiteral("FTPHOST"), QStringLiteral("127.0.0.1"));
  setBackupSetting(QStringLiteral("WEBHOST"), QStringLiteral("127.0.0.1"));
  setFtp(closed);
  setWeb(closed);
  IniFile service(dir_.filePath(QStringLiteral("LOG/SLSERVICE.INI")));
  service.writeString(QStringLiteral("BACKUP"), QStringLiteral("FTPUSER"), QStringLiteral("user"));
  service.writeString(QStringLiteral("BACKUP"), QStringLiteral("FTPPASS"), QStringLiteral("kite8146"));
  ok_ = true;
}

// Both settings are static, so two sandboxes alive at once would share them, and the first to go
// would reset them for the other.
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

// Standard error is merged into `output`, so a failing program's messages can be shown. A crash
// gives -1 just as a failed start does, but a failed start leaves `output` untouched.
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
  // The static keeps the answer, so the module is looked for once per process.
  static const bool has = test_peers::HasModule(QStringLiteral("pyftpdlib"));
  return has ? test_peers::Python() : QString();
}

QString Python() { return test_peers::Python(); }

std::unique_ptr<ScriptServer> StartFtp(const QString& root, const QString& password, const QString& mode) {
  if (PythonWithFtp().isEmpty()) return nullptr;
  return std::make_unique<test_peers::FtpPeer>(root, QStringLiteral("user"), password, mode);
}

std::unique_ptr<ScriptServer> StartHttp(const QString& logFile, int status, const QString& reply) {
  if (Python().isEmpty()) return nullptr;
  auto http = std::make_unique<test_peers::HttpRecorder>(logFile);
  http->answer(QStringLiteral("*"), {status, reply});
  return http;
}

// Requests other than POST are passed over. Latin-1 maps each byte to one character, so a CP949
// body keeps its bytes and toLatin1() gives them back.
QList<QJsonObject> ReadPosts(const QString& logFile) {
  QList<QJsonObject> posts;
  for (const test_peers::HttpRequest& r : test_peers::HttpRecorder::Read(logFile)) {
    if (r.method != "POST") continue;
    QJsonObject o;
    o.insert(QStringLiteral("path"), QString::fromLatin1(r.target));
    o.insert(QStringLiteral("content_type"), QString::fromLatin1(r.header("Content-Type")));
    o.insert(QStringLiteral("user_agent"), QString::fromLatin1(r.header("User-Agent")));
    o.insert(QStringLiteral("body"), QString::fromLatin1(r.body));
    posts << o;
  }
  return posts;
}

}  // namespace backup_test
