// What the layer's clients share of libcurl: handles that clean up after
// themselves, the peer's time-outs, and the sentence for a failed transfer.
// Internal to library/net.
#pragma once

#include <curl/curl.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include "library/net/Peer.h"

namespace net::curl {

// One easy handle; curl's global set-up runs once before the first.
struct Easy {
  Easy();
  ~Easy();
  Easy(const Easy&) = delete;
  Easy& operator=(const Easy&) = delete;
  CURL* h = nullptr;
};

// A list of header or recipient lines.
struct List {
  ~List() { curl_slist_free_all(list); }
  void add(const QByteArray& line) { list = curl_slist_append(list, line.constData()); }
  curl_slist* list = nullptr;
};

// The watch over one transfer: the read time-out (how long nothing has come
// or gone), the overall deadline once connected, and the thread's cancel
// flag.
struct IdleWatch {
  CURL* h = nullptr;
  qint64 seconds = 50;
  qint64 totalSeconds = 0;  // 0: seconds + the grace
  curl_off_t down = -1;
  curl_off_t up = -1;
  QElapsedTimer quiet;
  QElapsedTimer connected;  // since the connection stood
  const std::atomic_bool* cancel = nullptr;
  bool expired = false;
  bool overDeadline = false;
  bool cancelled = false;
  qint64 allowedSeconds = 0;  // the deadline that was passed, for the message
  // Set by the client once the transfer has failed: the request had gone
  // out (see Result::unknown).
  bool sent = false;
};

// No signals, the connect time-out, the read time-out as "no byte and no
// reply for that long", the overall deadline and the cancel flag (`watch`
// lives as long as the transfer).
void ApplyTimeouts(CURL* h, const Peer& peer, IdleWatch* watch);

// Where an answer goes: bytes up to `limit`; more aborts the transfer.
struct Sink {
  QByteArray* bytes = nullptr;
  qint64 limit = kPageAnswer;
  bool over = false;
};
// Appends what arrives to the Sink given as user data.
size_t AppendTo(char* data, size_t size, size_t count, void* sink);
// Drops what arrives.
size_t Discard(char* data, size_t size, size_t count, void*);

// The last reply code of the peer (HTTP status, FTP or SMTP reply).
long ReplyCode(CURL* h);

// The sentence for a failed transfer: `code` as curl reports it, `reply`
// the peer's last reply code.
QString Failure(const Peer& peer, CURLcode code, long reply, const IdleWatch& watch);
// The same with what the answer's sink saw (an answer over its limit).
QString Failure(const Peer& peer, CURLcode code, long reply, const IdleWatch& watch, const Sink& sink);
// The flags of a failed transfer on a Result: cancelled, and unknown when
// the request had gone out (watch.sent).
void MarkFailure(Result* r, const IdleWatch& watch);

// "host:port" as messages show it.
QString Address(const Peer& peer, int defaultPort);

}  // namespace net::curl
