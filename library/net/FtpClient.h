// File upload to one outside FTP server (backup archives, message
// pictures, statement attachments).
//
// The upload logs in with the peer's user and password, sends the file in
// binary, passive or active as the peer says, then asks the server for the
// stored file's size: it counts as stored only when that size equals the
// local file's. Synchronous on the calling thread, within the peer's
// time-outs; each call has its own connection.
//
//   net::FtpClient ftp(net::ServicePeer(net::Service::Backup, "FTP"));
//   net::Result r = ftp.upload(archive, "/WEB-BACK/2024-01-05/" + name, true);
//   if (!r) show(r.message);
//
// One object per thread.
#pragma once

#include <QString>

#include "library/net/Peer.h"

namespace net {

class FtpClient {
 public:
  explicit FtpClient(Peer peer);

  // Stores `localPath` as `remotePath` ("/FOLDER/name" from the server's
  // root, or a bare name in the login folder); names go as CP949 bytes.
  // `makeFolders`: missing folders of the remote path are made first.
  // A failure after every byte went out, without a refusal, is unknown
  // (Result::unknown): the server may hold the whole file.
  Result upload(const QString& localPath, const QString& remotePath, bool makeFolders = false);

  // The size of the stored file `remotePath`, -1 when the server has none
  // (ok: the server answered); not ok when it could not be asked.
  Result size(const QString& remotePath, qint64* size);

  // Renames the stored file `from` to `to`, both paths of one folder (RNFR
  // and RNTO). Many servers replace a file already called `to`: ask size()
  // first. A connection lost before the answer to RNTO is unknown.
  Result rename(const QString& from, const QString& to);

 private:
  Peer peer_;
};

}  // namespace net
