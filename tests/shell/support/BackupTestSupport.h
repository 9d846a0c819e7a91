// Test helpers of the backup and restore tests: a program folder with a
// data folder copied from the fixture, and small local servers (FTP, HTTP)
// run as child processes.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace backup_test {

// The fixture data folder of the source tree.
QString FixtureDataFolder();
// A file of tests/shell/data.
QString DataFile(const QString& name);

// Copies a folder tree; false when anything fails.
bool CopyTree(const QString& from, const QString& to);

// Relative path -> contents of every file under `root`.
QMap<QString, QByteArray> ReadTree(const QString& root);

// A program folder (ORVANE's folder with its LOG) in a temporary folder and
// a data folder "DATA" inside it, copied from the fixture and named in
// SLUSER.INI. The clock stands at 2024-01-05 09:07. The backup server and
// the web server point at a closed local port until a test sets them.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  bool ok() const { return ok_; }
  QString programFolder() const;  // ends with "/"
  QString dataFolder() const;     // without a trailing "/"
  // Writes one key of the per-PC SLBACK.INI, section BACKUP.
  void setBackupSetting(const QString& key, const QString& value);
  void setFtp(int port);
  void setWeb(int port);

 private:
  QTemporaryDir dir_;
  bool ok_ = false;
};

// A local TCP port nobody listens on.
int ClosedPort();

// A socket that accepts connections (through the kernel's backlog) but
// never answers: requests to it run into their time-out.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A python interpreter that has pyftpdlib, or empty.
QString PythonWithFtp();
// Any python3 interpreter, or empty.
QString Python();

// A child process running one of the server scripts; it prints its port.
class ScriptServer {
 public:
  ScriptServer(const QString& python, const QString& script, const QStringList& args);
  ~ScriptServer();
  int port() const { return port_; }
  bool ok() const { return port_ > 0; }

 private:
  QProcess process_;
  int port_ = 0;
};

// The FTP server on `root` for user "user" with `password`; `mode` "readonly"
// refuses writes, "full" answers uploads as a full disk.
std::unique_ptr<ScriptServer> StartFtp(const QString& root, const QString& password, const QString& mode = QString());
// The HTTP server logging posts to `logFile` and answering `status` `reply`.
std::unique_ptr<ScriptServer> StartHttp(const QString& logFile, int status, const QString& reply);
// The posts an HTTP server logged.
QList<QJsonObject> ReadPosts(const QString& logFile);

// Runs a program; its exit code (-1 when it did not run) and output.
int Run(const QString& program, const QStringList& args, QByteArray* output = nullptr);

}  // namespace backup_test
