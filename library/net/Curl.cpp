/*
 * Runs the parts of a libcurl transfer that the clients have in common. ApplyTimeouts ties an
 * IdleWatch to a handle, and WatchIdle then runs during the transfer, stopping it on a cancel, a
 * passed deadline or silence and noting which it was. Afterwards Failure turns curl's code, the
 * peer's reply and those notes into a sentence, and MarkFailure copies the flags to the Result. A
 * client sets watch.sent before calling these two, since both read it.
 */
#include "library/net/Curl.h"

#include <mutex>

namespace net::curl {

// Threads that build their first handle at the same time wait on the flag, so the global set-up is
// finished before curl_easy_init runs. h stays null when curl gives no handle, and users test for
// that.
Easy::Easy() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  h = curl_easy_init();
}

Easy::~Easy() {
  if (h) curl_easy_cleanup(h);
}

namespace {

// Called by curl at least once a second while a transfer runs.
int WatchIdle(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  // A nonzero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK whatever the
  // cause, so each such path first records its reason in the watch.
  auto* w = static_cast<IdleWatch*>(user);
  if (w->cancel && w->cancel->load()) {
    w->cancelled = true;
    return 1;
  }
  curl_off_t connected = 0;  // microseconds until connected; 0 while connecting
  curl_easy_getinfo(w->h, CURLINFO_CONNECT_TIME_T, &connected);
  if (connected != 0 && !w->connected.isValid()) w->connected.start();
  if (w->connected.isValid()) {
    // Bytes already sent extend the deadline by one second per kUploadBytesPerSecond, so a long
    // upload that keeps up this rate is not cut off. The time spent connecting does not count.
    const qint64 base = w->totalSeconds > 0 ? w->totalSeconds : w->seconds + kDeadlineGraceSeconds;
    const qint64 allowed = base + static_cast<qint64>(ulnow) / kUploadBytesPerSecond;
    if (w->connected.elapsed() >= allowed * 1000) {
      w->overDeadline = true;
      w->allowedSeconds = allowed;
      return 1;
    }
  }
  // Any movement in either direction restarts the silence timer. So does every call while still
  // connecting, which leaves that phase to curl's connect time-out.
  if (connected == 0 || !w->quiet.isValid() || dlnow != w->down || ulnow != w->up) {
    w->down = dlnow;
    w->up = ulnow;
    w->quiet.start();
    return 0;
  }
  if (w->quiet.elapsed() >= w->seconds * 1000) {
    w->expired = true;
    return 1;
  }
  return 0;
}

}  // namespace

void ApplyTimeouts(CURL* h, const Peer& peer, IdleWatch* watch) {
  const long connect = peer.connectSeconds > 0 ? peer.connectSeconds : 15;
  const long read = peer.readSeconds > 0 ? peer.readSeconds : 50;
  // Without this curl may use signals to time out name lookups, which does not suit a program with
  // several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, connect);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, read);
  watch->h = h;
  watch->seconds = read;
  watch->totalSeconds = peer.totalSeconds;
  watch->cancel = CancelFlag();
  watch->quiet.invalidate();
  watch->connected.invalidate();
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &WatchIdle);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, watch);
  // Progress calls are off by default; without this line WatchIdle would never run, and idle
  // time-out, deadline and cancel would have no effect.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
}

size_t AppendTo(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const qint64 n = static_cast<qint64>(size * count);
  // The block that would pass the limit is dropped whole: with a limit of 65536 and 65000 bytes
  // held, 1000 more end the transfer. An answer of exactly the limit is accepted.
  if (sink->bytes->size() + n > sink->limit) {
    sink->over = true;
    return 0;  // curl ends the transfer with a write error
  }
  sink->bytes->append(data, static_cast<qsizetype>(n));
  return size * count;
}

void MarkFailure(Result* r, const IdleWatch& watch) {
  r->cancelled = watch.cancelled;
  r->unknown = watch.sent;
}

namespace {

// "64 KB", "4 MB": a limit as messages show it.
QString SizeText(qint64 bytes) {
  // Only whole units are shortened: 65536 gives "64 KB", 1572864 gives "1536 KB", and 1500 stays
  // in bytes.
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
  if (bytes >= 1024 && bytes % 1024 == 0) return QStringLiteral("%1 KB").arg(bytes / 1024);
  return QStringLiteral("%1바이트").arg(bytes);
}

}  // namespace

QString Failure(const Peer& peer, CURLcode code, long reply, const IdleWatch& watch, const Sink& sink) {
  // Comes before curl's own code, which would only speak of a write error and not of the size.
  if (sink.over && !watch.cancelled)
    return QStringLiteral("%1의 응답이 %2를 넘어 받지 않았습니다 (응답으로 올 수 있는 크기가 아닙니다).")
        .arg(peer.name, SizeText(sink.limit));
  return Failure(peer, code, reply, watch);
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

long ReplyCode(CURL* h) {
  long reply = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
  return reply;
}

QString Address(const Peer& peer, int defaultPort) {
  return peer.host + QLatin1Char(':') + QString::number(peer.port > 0 ? peer.port : defaultPort);
}

QString Failure(const Peer& peer, CURLcode code, long reply, const IdleWatch& watch) {
  const QString& n = peer.name;
  if (watch.cancelled && watch.sent)
    return QStringLiteral("%1의 응답을 기다리다가 취소하였습니다 (요청은 이미 보냈으므로 처리되었는지 알 수 없습니다).").arg(n);
  if (watch.cancelled) return QStringLiteral("%1의 응답을 기다리다가 취소하였습니다 (보내지 않았습니다).").arg(n);
  // The watch's reasons are taken before the switch, where their common code,
  // CURLE_ABORTED_BY_CALLBACK, would be reported as an unreadable file.
  if (watch.overDeadline)
    return QStringLiteral("%1의 응답이 %2초 안에 끝나지 않아 중단하였습니다.").arg(n).arg(watch.allowedSeconds);
  if (watch.expired) code = CURLE_OPERATION_TIMEDOUT;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return QStringLiteral("%1의 주소(%2)를 찾을 수 없으니 인터넷 연결과 주소 설정을 확인하십시오.").arg(n, peer.host);
    case CURLE_COULDNT_CONNECT:
      return QStringLiteral("%1 연결할 수 없습니다 (서버가 응답하지 않거나 인터넷 연결이 끊겼습니다).")
          .arg(n + QStringLiteral("에"));
    case CURLE_LOGIN_DENIED:
      return QStringLiteral("%1 로그인을 거부하였습니다.").arg(WithParticle(n, QStringLiteral("이"), QStringLiteral("가")));
    case CURLE_OPERATION_TIMEDOUT:
      return QStringLiteral("%1의 응답이 없어 시간이 초과되었습니다.").arg(n);
    case CURLE_REMOTE_DISK_FULL:
      return QStringLiteral("%1의 저장공간이 부족합니다.").arg(n);
    case CURLE_READ_ERROR:
    case CURLE_ABORTED_BY_CALLBACK:
      return QStringLiteral("%1 보낼 파일을 읽을 수 없습니다.").arg(WithParticle(n, QStringLiteral("으로"), QStringLiteral("로")));
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
      // FTP replies 452 and 552 stand for lack of storage, so they get the same sentence as a full
      // disk.
      if (reply == 452 || reply == 552) return QStringLiteral("%1의 저장공간이 부족합니다.").arg(n);
      return QStringLiteral("%1 파일 저장을 거부하였습니다.").arg(WithParticle(n, QStringLiteral("이"), QStringLiteral("가")));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return QStringLiteral("%1의 연결이 도중에 끊어졌습니다.").arg(WithParticle(n, QStringLiteral("과"), QStringLiteral("와")));
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
      return QStringLiteral("%1 파일 전송 연결을 맺을 수 없습니다 (수동/능동 전송 방식 설정을 확인하십시오).")
          .arg(WithParticle(n, QStringLiteral("과"), QStringLiteral("와")));
    default:
      return QStringLiteral("%1 통신하는 중 오류가 발생하였습니다 (%2).")
          .arg(WithParticle(n, QStringLiteral("과"), QStringLiteral("와")), QString::fromUtf8(curl_easy_strerror(code)));
  }
}

}  // namespace net::curl
