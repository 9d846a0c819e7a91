// Shared by the caller-ID parser harnesses: the input, cut into chunks by
// its own bytes, is fed to one model's parser. Every call that comes out
// must carry a number a box can give, on a line the model can have.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "callerid/logic/CallerIdParser.h"

namespace calleridfuzz {

struct Sink : CallerIdSink {
  QString model;
  void DeviceCall(int port, int line, const QString& dateTime, const QString& number, const QString&) override {
    if (port != 1 || !CallerIdParser::IsCallerNumber(number) || dateTime.size() != 16) abort();
    if (model != QLatin1String("9") && model != QLatin1String("5") && (line < 1 || line > 4)) abort();
  }
  void DeviceAnswer(int, const QStringList& lines) override {
    if (lines.isEmpty()) abort();
  }
  void Acknowledge() override {}
};

inline int Run(const char* model, const uint8_t* data, size_t size) {
  Sink sink;
  sink.model = QString::fromLatin1(model);
  bool check = size > 0 && (data[0] & 1);
  CallerIdParser parser(sink.model, 1, &sink, &check);
  // Chunks: a byte giving the length (1..64), then that many bytes.
  size_t at = 0;
  while (at < size) {
    const size_t length = 1 + data[at] % 64;
    ++at;
    const size_t n = std::min(length, size - at);
    parser.Feed(QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(n)));
    at += n;
  }
  if (parser.noiseBytes() < 0 || parser.droppedFrames() < 0) abort();
  return 0;
}

}  // namespace calleridfuzz
