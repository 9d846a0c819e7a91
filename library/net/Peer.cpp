#include "library/net/Peer.h"

namespace net {

namespace {
thread_local const std::atomic_bool* tCancel = nullptr;
}  // namespace

void CancelRequests(const std::atomic_bool* flag) { tCancel = flag; }

const std::atomic_bool* CancelFlag() { return tCancel; }

QString WithParticle(const QString& word, const QString& withFinal, const QString& withoutFinal) {
  // The last Korean syllable decides; marks and blanks after it do not.
  for (qsizetype i = word.size() - 1; i >= 0; --i) {
    const char16_t c = word.at(i).unicode();
    if (c >= 0xAC00 && c <= 0xD7A3) {
      const int final = (c - 0xAC00) % 28;
      const bool rieul = final == 8;
      const bool takesRo = withoutFinal == QStringLiteral("로");
      const bool closed = final != 0 && !(takesRo && rieul);
      return word + (closed ? withFinal : withoutFinal);
    }
    if (c != u' ' && c != u')' && c != u']' && c != u'"' && c != u'\'') break;
  }
  return word + withoutFinal;
}

namespace {

// A host name or IPv4 address: letters, digits, "-" and ".", nothing that
// would change the meaning of the address it goes into.
bool PlainHost(const QString& host) {
  for (QChar c : host) {
    const char16_t u = c.unicode();
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.';
    if (!ok) return false;
  }
  return !host.isEmpty();
}

}  // namespace

Result CheckAddress(const Peer& peer) {
  Result r;
  if (tCancel && tCancel->load()) {
    // A cancelled wait starts no further request.
    r.cancelled = true;
    r.message = QStringLiteral("%1의 응답을 기다리다가 취소하였습니다 (보내지 않았습니다).").arg(peer.name);
    return r;
  }
  const QString host = peer.host.trimmed();
  if (PlainHost(host)) {
    r.ok = true;
    return r;
  }
  if (!host.isEmpty()) {
    r.message = peer.setting.isEmpty()
                    ? QStringLiteral("%1의 주소(%2)가 올바르지 않아 보내지 않았습니다.").arg(peer.name, host)
                    : QStringLiteral("%1의 주소(%2)가 올바르지 않아 보내지 않았습니다 (설정: %3).").arg(peer.name, host, peer.setting);
    return r;
  }
  r.message = peer.setting.isEmpty()
                  ? QStringLiteral("%1의 주소가 설정되어 있지 않아 보내지 않았습니다.").arg(peer.name)
                  : QStringLiteral("%1의 주소가 설정되어 있지 않아 보내지 않았습니다 (설정: %2).").arg(peer.name, peer.setting);
  return r;
}

}  // namespace net
