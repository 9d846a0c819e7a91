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

#include "tests/support/NetPeers.h"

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
// the web server point at a closed local port until a test sets them; the
// backup server's account (SLSERVICE.INI) is "user" / "kite8146".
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

// The shared local peers (tests/support/NetPeers.h).
using test_peers::ClosedPort;
using test_peers::SilentServer;
using ScriptServer = test_peers::PeerProcess;

// A python interpreter that has pyftpdlib, or empty.
QString PythonWithFtp();
// Any python3 interpreter, or empty.
QString Python();

// The FTP server on `root` for user "user" with `password`; `mode` "readonly"
// refuses writes, "full" answers uploads as a full disk, "trickle" takes an
// upload at 512 bytes a second, "flood" greets with an endless reply.
std::unique_ptr<ScriptServer> StartFtp(const QString& root, const QString& password, const QString& mode = QString());
// The HTTP recorder logging requests to `logFile` and answering every one
// with `status` and `reply` (CP949).
std::unique_ptr<ScriptServer> StartHttp(const QString& logFile, int status, const QString& reply);
// The posts an HTTP recorder logged: path, content_type, user_agent and
// body (as latin-1 text).
QList<QJsonObject> ReadPosts(const QString& logFile);

// Runs a program; its exit code (-1 when it did not run) and output.
int Run(const QString& program, const QStringList& args, QByteArray* output = nullptr);

}  // namespace backup_test
