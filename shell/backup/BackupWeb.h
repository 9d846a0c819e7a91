// The two requests of the web backup, through the network layer: the FTP
// upload of an archive to the backup server and the form post that reports
// a backup to the maker's web server.
//
// Both run synchronously on the calling thread (the backup runs them under
// its wait window, off the window's thread) and end within their time-outs
// and the network layer's overall deadline. Not for concurrent use
// of one object.
#pragma once

#include <QDateTime>
#include <QString>

#include "library/net/Peer.h"
#include "shell/backup/BackupSettings.h"
#include "shell/backup/BackupText.h"

namespace backup {

struct UploadOutcome {
  bool ok = false;
  // Not ok, but the server may hold the whole archive: its answer was lost,
  // or it holds it only under the upload's temporary name. Never to be
  // recorded as a plain failure.
  bool unknown = false;
  // "1|YYYY.MM.DD HH:MM" after a complete upload, else "0".
  QString result = QStringLiteral("0");
  // The name the archive is stored under on the server (after success).
  QString name;
  // Why the upload failed or is unknown, one Korean sentence; empty after
  // success.
  QString reason;
};

class WebBackupClient {
 public:
  explicit WebBackupClient(ServerSettings servers);

  // Time-outs in seconds: establishing a connection, and waiting for the
  // server (an answer, or any progress of a transfer). Defaults 15 and 50.
  void setTimeouts(int connectSeconds, int responseSeconds);

  // FTP login, the folder "/WEB-BACK/<YYYY-MM-DD of moment>" made when
  // missing (errors ignored), binary upload of `localPath` under a
  // temporary name of this upload's own ("<name>.<random>.part"), its size
  // read back (it must equal the local size), then renamed to the first
  // name the server does not hold yet: `name`, else `name` with "-2", "-3"
  // ... before ".zip" (WebArchiveNameAt), and that file's size read back.
  // So an upload never writes over an archive of another PC or of an
  // earlier upload, and one stopped halfway leaves only its temporary file.
  // An answer lost after the whole file went is asked after on a new
  // connection. The outcome is unknown only when the archive may stand
  // under its name without that being confirmed (the answer to the rename
  // lost and the server not to be asked); an archive that never got its
  // name is a failure, whose reason names the temporary file.
  // (Two uploads of one name whose renames meet within the moment between
  // the check and the rename are not told apart: the server's rename
  // decides.)
  UploadOutcome upload(const QString& localPath, const QString& name, const QDateTime& moment);

  // POST of the report form to /call/dureridiz/csBak.asp. Returns the reply
  // body (CP949 decoded), or kUnreachableReply when the server cannot be
  // reached or answers with an HTTP error.
  QString postReport(const BackupReport& report);

  // The URL the report goes to.
  QString reportUrl() const;

 private:
  net::Peer ftpPeer() const;
  net::Peer webPeer() const;

  ServerSettings servers_;
  int connectSeconds_ = 15;
  int responseSeconds_ = 50;
};

}  // namespace backup
