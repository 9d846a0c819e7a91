/*
 * Uploads, measures and renames files on one FTP server through libcurl. Each call checks the
 * address first, opens a handle of its own, and sets ok only once the server's answer bears it
 * out. upload configures its handle itself and uses it twice, to store the file and then to ask
 * its size; size and rename share Session and Open. On a failed transfer, Failure words the
 * message and MarkFailure copies the watch's flags to the Result.
 */
#include "library/net/FtpClient.h"

#include <QFile>

#include "library/net/Curl.h"
#include "library/net/FormBody.h"
#include "library/text/Cp949.h"

namespace net {

namespace {

size_t ReadFromFile(char* buffer, size_t size, size_t count, void* file) {
  // 0 at the end of the file tells curl that the data is complete. A read error has to abort
  // instead, or a cut file would look like a finished one.
  const qint64 got = static_cast<QFile*>(file)->read(buffer, static_cast<qint64>(size * count));
  if (got < 0) return CURL_READFUNC_ABORT;
  return static_cast<size_t>(got);
}

// The remote path as a URL path: CP949 bytes, each segment escaped.
QByteArray RemoteUrlPath(CURL* h, const QString& remotePath) {
  // "/WEB-BACK/a b" splits into "", "WEB-BACK" and "a b", joins again as "/WEB-BACK/a%20b", and
  // ends as "%2FWEB-BACK/a%20b". Without the leading "%2F" curl would take the path from the login
  // folder.
  QByteArray out;
  const QStringList parts = remotePath.trimmed().split(QLatin1Char('/'));
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QByteArray bytes = Cp949::Encode(parts[i]);
    // Escaped segment by segment, because curl would escape the separating slashes too.
    char* escaped = curl_easy_escape(h, bytes.constData(), static_cast<int>(bytes.size()));
    if (i > 0) out += '/';
    out += escaped ? escaped : "";
    curl_free(escaped);
  }
  // "/WEB-BACK/x" is from the root: the URL path then starts with "%2F".
  if (remotePath.trimmed().startsWith(QLatin1Char('/'))) out = "%2F" + out.mid(1);
  return out;
}

}  // namespace

FtpClient::FtpClient(Peer peer) : peer_(std::move(peer)) {}

Result FtpClient::upload(const QString& localPath, const QString& remotePath, bool makeFolders) {
  Result r = CheckAddress(peer_);
  if (!r.ok) return r;
  // CheckAddress left ok true; it is taken back here so that every early return below counts as a
  // failure.
  r.ok = false;
  const QString to = WithParticle(peer_.name, QStringLiteral("으로"), QStringLiteral("로"));
  QFile file(localPath);
  if (!file.open(QIODevice::ReadOnly)) {
    r.message = QStringLiteral("%1 보낼 파일 %2을(를) 읽을 수 없습니다.").arg(to, localPath);
    return r;
  }
  // Taken once, before the transfer: it is the length announced to curl and the one the stored
  // file is measured against.
  const qint64 localSize = file.size();
  const QString bad = UnmappableIn(remotePath);
  if (!bad.isEmpty()) {
    r.message = QStringLiteral("%1 보낼 파일 이름의 글자 '%2'는 완성형 한글 코드(CP949)로 나타낼 수 없어 보내지 않았습니다.")
                    .arg(to, bad);
    return r;
  }

  curl::Easy easy;
  if (!easy.h) {
    r.message = QStringLiteral("%1 보낼 준비를 할 수 없습니다.").arg(to);
    return r;
  }
  CURL* h = easy.h;
  const QByteArray url = "ftp://" + peer_.host.trimmed().toUtf8() + ':' +
                         QByteArray::number(peer_.port > 0 ? peer_.port : 21) + '/' + RemoteUrlPath(h, remotePath);
  const QByteArray user = Cp949::Encode(peer_.user);
  const QByteArray password = Cp949::Encode(peer_.password);
  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
  curl::IdleWatch watch;
  curl::ApplyTimeouts(h, peer_, &watch);
  // Setting a port makes curl use active mode, and "-" lets it pick the machine's default address.
  // Left unset, curl stays passive.
  if (!peer_.passive) curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
  // With RETRY curl makes a missing folder and then tries to enter it again even if making it
  // failed, which helps when another connection has just made the same folder.
  curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS,
                   static_cast<long>(makeFolders ? CURLFTP_CREATE_DIR_RETRY : CURLFTP_CREATE_DIR_NONE));
  // Binary mode: a text transfer may convert line ends, and the size comparison at the end would
  // then fail.
  curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadFromFile);
  curl_easy_setopt(h, CURLOPT_READDATA, &file);
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(localSize));

  CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) {
    // Needed by the test that follows. For a file of 1000 bytes read to its end, a last reply of
    // 150 leaves the outcome unknown, while 552 is a plain refusal.
    r.code = static_cast<int>(curl::ReplyCode(h));
    // Every byte went and the server refused nothing: it may hold the
    // whole file although its answer never came.
    watch.sent = file.pos() >= localSize && r.code < 400;
    r.message = curl::Failure(peer_, rc, r.code, watch);
    curl::MarkFailure(&r, watch);
    return r;
  }

  // What did the server store? Asked on the same connection.
  curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &curl::Discard);
  rc = curl_easy_perform(h);
  r.code = static_cast<int>(curl::ReplyCode(h));
  if (rc != CURLE_OK) {
    watch.sent = true;  // the server said the transfer was complete
    r.message = curl::Failure(peer_, rc, r.code, watch);
    curl::MarkFailure(&r, watch);
    return r;
  }
  // curl gives -1 when the server named no size. So -1 fails as unknown, while 900 for a local
  // file of 1000 bytes is a plain failure.
  curl_off_t remoteSize = -1;
  curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remoteSize);
  if (remoteSize < 0 || remoteSize != localSize || (localSize > 0 && remoteSize == 0)) {
    r.message = QStringLiteral("%1에 저장된 파일의 크기가 보낸 파일과 다릅니다.").arg(peer_.name);
    r.unknown = remoteSize < 0;  // stored whole, the server said; the size did not come
    return r;
  }
  r.ok = true;
  return r;
}

namespace {

// A handle for one command exchange with the server about `remotePath`,
// its folder when `folderOnly`: logged in, NOBODY, the peer's time-outs.
struct Session {
  curl::Easy easy;
  // The handle holds a pointer to this watch, so a Session has to stay where Open found it; Easy's
  // deleted copy already rules out copying and moving.
  curl::IdleWatch watch;
  QByteArray url, user, password;
};

bool Open(Session& s, const Peer& peer, const QString& remotePath, bool folderOnly) {
  if (!s.easy.h) return false;
  CURL* h = s.easy.h;
  QString path = remotePath.trimmed();
  // "/WEB-BACK/a.zip" has its last slash at 9 and keeps the first 10 characters, "/WEB-BACK/". A
  // bare name has none, and -1 + 1 leaves an empty path, the login folder.
  if (folderOnly) path = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  s.url = "ftp://" + peer.host.trimmed().toUtf8() + ':' + QByteArray::number(peer.port > 0 ? peer.port : 21) + '/' +
          RemoteUrlPath(h, path);
  s.user = Cp949::Encode(peer.user);
  s.password = Cp949::Encode(peer.password);
  curl_easy_setopt(h, CURLOPT_URL, s.url.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(h, CURLOPT_USERNAME, s.user.constData());
  curl_easy_setopt(h, CURLOPT_PASSWORD, s.password.constData());
  curl::ApplyTimeouts(h, peer, &s.watch);
  if (!peer.passive) curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
  curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &curl::Discard);
  return true;
}

QString BaseName(const QString& path) { return path.trimmed().mid(path.trimmed().lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

// *size is -1 from the start and so also after a failure: only ok tells "no such file" from "could
// not be asked". The pointer must not be null.
Result FtpClient::size(const QString& remotePath, qint64* size) {
  *size = -1;
  Result r = CheckAddress(peer_);
  if (!r.ok) return r;
  r.ok = false;
  Session s;
  if (!Open(s, peer_, remotePath, false)) {
    r.message = QStringLiteral("%1 연결할 준비를 할 수 없습니다.").arg(peer_.name + QStringLiteral("에"));
    return r;
  }
  const CURLcode rc = curl_easy_perform(s.easy.h);
  r.code = static_cast<int>(curl::ReplyCode(s.easy.h));
  if (rc == CURLE_REMOTE_FILE_NOT_FOUND) {
    r.ok = true;  // answered: there is no such file
    return r;
  }
  if (rc != CURLE_OK) {
    r.message = curl::Failure(peer_, rc, r.code, s.watch);
    curl::MarkFailure(&r, s.watch);
    return r;
  }
  curl_off_t stored = -1;
  curl_easy_getinfo(s.easy.h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &stored);
  *size = stored;
  r.ok = true;
  return r;
}

Result FtpClient::rename(const QString& from, const QString& to) {
  Result r = CheckAddress(peer_);
  if (!r.ok) return r;
  r.ok = false;
  const QString bad = UnmappableIn(from + to);
  Session s;
  if (!bad.isEmpty() || !Open(s, peer_, from, true)) {
    r.message = QStringLiteral("%1에서 파일 이름을 바꿀 수 없습니다.").arg(peer_.name);
    return r;
  }
  curl::List commands;
  // Open's URL leads curl into the folder of `from`, so the commands carry bare names. The folder
  // part of `to` is dropped, hence the rule that both lie in one folder.
  commands.add("RNFR " + Cp949::Encode(BaseName(from)));
  commands.add("RNTO " + Cp949::Encode(BaseName(to)));
  // Run after curl has entered the folder; commands given as CURLOPT_QUOTE would go out before
  // that. curl keeps only the pointer, so the list has to outlive the perform.
  curl_easy_setopt(s.easy.h, CURLOPT_POSTQUOTE, commands.list);
  const CURLcode rc = curl_easy_perform(s.easy.h);
  r.code = static_cast<int>(curl::ReplyCode(s.easy.h));
  if (rc == CURLE_OK) {
    r.ok = true;
    return r;
  }
  // Refused (a 4xx or 5xx reply), or gone without the answer to RNTO: then
  // the name may have changed.
  s.watch.sent = r.code < 400;
  // CURLE_QUOTE_ERROR means the server refused one of the two commands. Failure would word that as
  // a refusal to store a file, so it gets its own sentence here.
  r.message = rc == CURLE_QUOTE_ERROR
                  ? QStringLiteral("%1 파일 이름 바꾸기를 거부하였습니다 (응답 %2).")
                        .arg(WithParticle(peer_.name, QStringLiteral("이"), QStringLiteral("가")))
                        .arg(r.code)
                  : curl::Failure(peer_, rc, r.code, s.watch);
  curl::MarkFailure(&r, s.watch);
  return r;
}

}  // namespace net
