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

// The read time-out of one transfer: how long nothing has come or gone.
struct IdleWatch {
  CURL* h = nullptr;
  qint64 seconds = 50;
  curl_off_t down = -1;
  curl_off_t up = -1;
  QElapsedTimer quiet;
  bool expired = false;
};

// No signals, the connect time-out, and the read time-out as "no byte and
// no reply for that long" (`watch` lives as long as the transfer).
void ApplyTimeouts(CURL* h, const Peer& peer, IdleWatch* watch);

// Appends what arrives to the QByteArray given as user data.
size_t AppendTo(char* data, size_t size, size_t count, void* bytes);
// Drops what arrives.
size_t Discard(char* data, size_t size, size_t count, void*);

// The last reply code of the peer (HTTP status, FTP or SMTP reply).
long ReplyCode(CURL* h);

// The sentence for a failed transfer: `code` as curl reports it, `reply`
// the peer's last reply code.
QString Failure(const Peer& peer, CURLcode code, long reply, const IdleWatch& watch);

// "host:port" as messages show it.
QString Address(const Peer& peer, int defaultPort);

}  // namespace net::curl
