/*
 * Cuts the byte stream of one serial port into frames and turns the well-formed ones into calls.
 * Feed picks a reader by model; the reader keeps a half-read frame in slots_ or in the packet
 * fields, so the next chunk can go on with it. Readers number the bytes they read in fed_, Noise
 * stamps noiseAt_ with that number, and Takes compares it with the byte that opened the frame.
 * Sink calls are made from inside Feed, before the rest of the chunk is read.
 */
#include "callerid/logic/CallerIdParser.h"

#include <utility>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"
#include "platform/Clock.h"

namespace {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kBel = 0x07;
constexpr char kLf = 0x0A;
constexpr char kCr = 0x0D;
constexpr int kMaxPayload = 67;

// Characters m..n (1-based, inclusive) of a frame's text.
QString Chars(const QByteArray& text, int from, int to) {
  return QString::fromLatin1(text.mid(from - 1, to - from + 1));
}

}  // namespace

CallerIdParser::CallerIdParser(QString model, int port, CallerIdSink* sink, bool* checkFlag)
    : model_(std::move(model)), port_(port), sink_(sink), checkFlag_(checkFlag) {}

void CallerIdParser::setModel(const QString& model) {
  if (model == model_) return;
  model_ = model;
  Reset();
}

// The noise counters and fed_ stay as they are, and a frame cut off here is not counted as
// dropped.
void CallerIdParser::Reset() {
  slots_ = {};
  packetState_ = 1;
  packetLength_ = 0;
  payload_.clear();
}

QString CallerIdParser::ModelText(const QString& model) {
  if (model == QLatin1String("4")) return QStringLiteral(" 부르미 고객관리 CID 단말기가");
  if (model == QLatin1String("5")) return QStringLiteral(" 콜키퍼 CID 단말기가");
  if (model == QLatin1String("7")) return QStringLiteral(" 콜스타 버퍼기능 단말기가");
  if (model == QLatin1String("8")) return QStringLiteral(" 콜스타 USB전용 단말기가");
  if (model == QLatin1String("9")) return QStringLiteral(" 디지탈키폰 LDK50/100 시스템이");
  return QString();
}

QByteArray CallerIdParser::ReadCallKeeperKey() {
  const QString text = IniFile(xLocalSettingsFile(QStringLiteral("SLPORT.INI")))
                           .readString(QStringLiteral("PORTS"), QStringLiteral("CKKEY"))
                           .trimmed();
  QByteArray key(5, '\0');
  // Checked before decoding because fromHex skips characters that are not hex and would give a key
  // of another length; ten digits make five bytes.
  if (text.size() != 10) return key;
  for (QChar c : text)
    if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c)) return key;
  return QByteArray::fromHex(text.toLatin1());
}

QString CallerIdParser::Now() const { return Clock::Now().toString(QStringLiteral("yyyy.MM.dd HH:mm")); }

void CallerIdParser::Answer(const QString& device) {
  sink_->DeviceAnswer(port_, {QString(), QStringLiteral(" 현재시간: ") + Clock::Now().toString(QStringLiteral("HH:mm:ss")),
                              device + QString::number(port_), QStringLiteral(" 에서 정상적으로 동작하고 있습니다.")});
}

void CallerIdParser::Feed(const QByteArray& chunk) {
  if (chunk.isEmpty()) return;
  if (model_ == QLatin1String("4")) FeedLineBands(chunk);
  else if (model_ == QLatin1String("5")) FeedCallKeeper(chunk);
  else if (model_ == QLatin1String("7")) FeedCallstarBuffered(chunk);
  else if (model_ == QLatin1String("8")) FeedCallstarUsb(chunk);
  else if (model_ == QLatin1String("9")) FeedKeyPhone(chunk);
}

bool CallerIdParser::IsWithheld(const QString& number) {
  const QString n = number.trimmed();
  return n.isEmpty() || n == QLatin1String("?");
}

// Blanks and dashes pass but do not count as digits: "010-1234-5678" has 11 and is taken, "--" has
// none and is refused.
bool CallerIdParser::IsCallerNumber(const QString& number) {
  if (IsWithheld(number)) return true;
  const QString n = number.trimmed();
  int digits = 0;
  for (QChar c : n) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
    else if (c != QLatin1Char('-') && c != QLatin1Char(' ')) return false;
  }
  return digits > 0 && digits <= 20;
}

bool CallerIdParser::NeedsQuietLine(const QString& number) {
  if (IsWithheld(number) || number == QLatin1String("0000000000")) return true;
  int digits = 0;
  for (QChar c : number)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digits;
  return digits < kShortDigits;
}

// For a frame opened at byte 100, "119" is taken when the last noise was at byte 83 and refused
// when it was at 84; "0101234567" is taken either way.
bool CallerIdParser::Takes(const QString& number, qint64 openedAt) const {
  return IsCallerNumber(number) && (!NeedsQuietLine(number) || QuietSince(openedAt));
}

void CallerIdParser::Append(Slot& slot, char c) {
  if (slot.text.size() >= kMaxFrame) {
    // The frame's 256 bytes and the one that did not fit all count as noise, 257 together. The
    // slot is now closed, so what follows is noise until the next opening byte.
    Drop(slot);
    Noise(1);
    return;
  }
  slot.text.append(c);
}

void CallerIdParser::Drop(Slot& slot) {
  if (slot.open || !slot.text.isEmpty()) {
    ++droppedFrames_;
    Noise(slot.text.size());
  }
  slot.open = false;
  slot.text.clear();
}

void CallerIdParser::FeedLineBands(const QByteArray& chunk) {
  if (chunk.size() >= 2 && chunk.at(1) == 'V') {
    Answer(QStringLiteral(" 부르미 단말기가 시리얼포트 COM"));
    return;
  }
  for (char c : chunk) {
    const int b = static_cast<unsigned char>(c);
    int line = 1, value = b;
    if (b >= 0xD0) line = 4, value = b - 0xC0;
    else if (b >= 0x90) line = 3, value = b - 0x80;
    else if (b >= 0x50) line = 2, value = b - 0x40;
    Slot& slot = slots_[line - 1];
    ++fed_;
    if (value == 0x10) {
      // A run left open is noise that came before this frame.
      if (slot.open) Drop(slot);
      slot.open = true;
      slot.openedAt = fed_;
      slot.text.clear();
    } else if (value == 0x1F) {
      if (!slot.open) {
        Noise(1);
        continue;
      }
      // The box sends a frame in one burst: a frame with noise amid its
      // bytes (on any line of the port) may hold noise's digits.
      const bool whole = noiseAt_ <= slot.openedAt;
      // A run dropped at this frame's opening byte leaves noiseAt_ equal to openedAt, which still
      // counts as whole; noise on any line after that makes it larger.
      if (whole && Takes(QString::fromLatin1(slot.text), slot.openedAt)) {
        sink_->DeviceCall(port_, line, Now(), QString::fromLatin1(slot.text), QString());
        slot.text.clear();
        slot.open = false;
      } else {
        Drop(slot);
      }
    } else if (!slot.open) {
      // The box sends digits only inside a frame.
      Noise(1);
    } else if ((value >= '0' && value <= '9') || value == '-' || value == ' ' || value == '?') {
      Append(slot, static_cast<char>(value));
    } else {
      Drop(slot);
      Noise(1);
    }
  }
}

QString CallerIdParser::CallKeeperNumber(const QByteArray& payload, const QByteArray& key) {
  QByteArray plain = payload;
  // The five key bytes repeat over the payload by XOR, so byte 5 uses key byte 0 again; with a key
  // of another size the bytes stay as they are.
  for (qsizetype i = 0; i < plain.size(); ++i)
    plain[i] = static_cast<char>(plain.at(i) ^ (key.size() == 5 ? key.at(i % 5) : 0));
  const qsizetype start = plain.indexOf(kStx);
  if (start < 0 || start + 1 >= plain.size()) return QStringLiteral("0000000000");
  // For the plain bytes 02 04 31 32 33 34 the length is 4 and the result "1234"; a length of 0
  // gives an empty number, which counts as withheld.
  const int length = static_cast<unsigned char>(plain.at(start + 1));
  if (length >= 16) return QStringLiteral("0000000000");
  // A packet shorter than its inner length gives what it holds.
  return QString::fromLatin1(plain.mid(start + 2, length));
}

void CallerIdParser::FeedCallKeeper(const QByteArray& chunk) {
  for (char c : chunk) {
    const int b = static_cast<unsigned char>(c);
    ++fed_;
    switch (packetState_) {
      case 1:
        if (b == 0x80) {
          packetState_ = 2;
          packetAt_ = fed_;
        } else {
          Noise(1);
        }
        break;
      case 2:
        packetState_ = b == 0x81 ? 3 : 1;
        // The 0x80 already taken turns out to be noise too, so both bytes count; state 3 counts
        // three in the same way.
        if (packetState_ == 1) Noise(2);
        break;
      case 3:
        if (b >= 1 && b <= kMaxPayload) {
          packetLength_ = b;
          payload_.clear();
          packetState_ = 4;
        } else {
          packetState_ = 1;
          Noise(3);
        }
        break;
      default:
        payload_.append(c);
        if (payload_.size() < packetLength_) break;
        // b is the last payload byte as received, before unscrambling. Clearing the shared flag
        // lets one port answer per test.
        if (b == 0x20 && checkFlag_ && *checkFlag_) {
          Answer(QStringLiteral(" 콜키퍼(Call Keeper) 단말기가 시리얼포트 COM"));
          *checkFlag_ = false;
        } else if (packetLength_ != 1) {
          const QString number = CallKeeperNumber(payload_, key_);
          if (Takes(number, packetAt_)) {
            sink_->DeviceCall(port_, 1, Now(), number, QString());
          } else {
            ++droppedFrames_;
            Noise(payload_.size() + 3);
          }
        }
        packetState_ = 1;
        payload_.clear();
        break;
    }
  }
}

void CallerIdParser::FeedCallstarBuffered(const QByteArray& chunk) {
  Slot& slot = slots_[0];
  for (qsizetype i = 0; i < chunk.size(); ++i) {
    const char c = chunk.at(i);
    ++fed_;
    if (c == 'S') {
      if (slot.open) Drop(slot);
      slot.open = true;
      slot.openedAt = fed_;
      slot.text.clear();
      continue;
    }
    if (c != 'E') {
      // Bytes outside a frame are never read: the next "S" clears them.
      if (slot.open) Append(slot, c);
      else Noise(1);
      continue;
    }
    // Sent before the frame is checked, so an "E" outside a frame or at the end of a refused one
    // is acknowledged too.
    sink_->Acknowledge();
    if (!slot.open) {  // the rest of this chunk is dropped
      Noise(chunk.size() - i);
      return;
    }
    const QByteArray text = std::exchange(slot.text, QByteArray());
    slot.open = false;
    const char kind = text.isEmpty() ? '\0' : text.at(0);
    if (kind == 'B') {
      Answer(QStringLiteral(" 콜스타 CID 단말기가 시리얼포트 COM"));
      continue;
    }
    const QString number = Chars(text, 11, 25);
    if ((kind != 'M' && kind != 'I') || text.size() < 10 || text.size() > 25 || !Takes(number, slot.openedAt)) {
      ++droppedFrames_;
      Noise(text.size() + 2);
      continue;
    }
    const int line = xToInt(Chars(text, 2, 2));
    // A well-shaped frame for another line is passed over without counting as noise.
    if (line < 1 || line > 4) continue;
    const QDateTime now = Clock::Now();
    QString stamp = Chars(text, 3, 10);
    // A stamp that is not eight digits cannot be a time: the call takes
    // the PC's clock rather than a date no one could sort.
    if ((kind == 'I' && clockOfPc_) || stamp.size() != 8 || !xIsDigits(stamp))
      stamp = now.toString(QStringLiteral("MMddHHmm"));
    int year = now.date().year();
    // Text comparison works because both sides are zero-padded month and day: "1231" read on
    // "0102" is from last year, while a later time today stays in this year.
    if (kind == 'M' && stamp.left(4) > now.toString(QStringLiteral("MMdd"))) --year;
    const QString dateTime = QStringLiteral("%1.%2.%3 %4:%5")
                                 .arg(year, 4, 10, QLatin1Char('0'))
                                 .arg(stamp.mid(0, 2), stamp.mid(2, 2), stamp.mid(4, 2), stamp.mid(6, 2));
    sink_->DeviceCall(port_, line, dateTime, number, kind == 'M' ? QStringLiteral("B") : QString());
  }
}

void CallerIdParser::FeedCallstarUsb(const QByteArray& chunk) {
  Slot& slot = slots_[0];
  for (qsizetype i = 0; i < chunk.size(); ++i) {
    const char c = chunk.at(i);
    ++fed_;
    if (c == kStx) {
      if (slot.open) Drop(slot);
      slot.open = true;
      slot.openedAt = fed_;
      slot.text.clear();
      continue;
    }
    if (c != kEtx) {
      if (slot.open) Append(slot, c);
      else Noise(1);
      continue;
    }
    if (!slot.open) {
      // Counts from the stray ETX to the end of the chunk, which is skipped: at index 4 of 10
      // bytes that is 6.
      Noise(chunk.size() - i);
      return;
    }
    const QByteArray text = std::exchange(slot.text, QByteArray());
    slot.open = false;
    const QString kind = Chars(text, 2, 2);
    if (kind == QLatin1String("P")) {
      Answer(QStringLiteral(" USB 전용 콜스타 CID 단말기가 시리얼포트 COM"));
      continue;
    }
    const QString lineText = Chars(text, 1, 1), number = Chars(text, 3, 20);
    if (kind != QLatin1String("I") || text.size() > 20 || !xIsDigits(lineText) || !Takes(number, slot.openedAt)) {
      ++droppedFrames_;
      Noise(text.size() + 2);
      continue;
    }
    const int line = xToInt(lineText);
    if (line >= 1 && line <= 4) sink_->DeviceCall(port_, line, Now(), number, QString());
  }
}

void CallerIdParser::FeedKeyPhone(const QByteArray& chunk) {
  Slot& slot = slots_[0];
  for (qsizetype i = 0; i < chunk.size(); ++i) {
    const char c = chunk.at(i);
    ++fed_;
    if (c == kBel) {
      if (slot.open) Drop(slot);
      slot.open = true;
      slot.openedAt = fed_;
      slot.text.clear();
      continue;
    }
    // Left out of the record without closing it or counting as noise.
    if (c == kCr) continue;
    if (c != kLf) {
      if (slot.open) Append(slot, c);
      else Noise(1);
      continue;
    }
    if (!slot.open) {
      Noise(chunk.size() - i);
      return;
    }
    const QByteArray text = std::exchange(slot.text, QByteArray()).trimmed();
    slot.open = false;
    QString lineText, number;
    if (text.startsWith("--")) {
      lineText = Chars(text, 13, 15);
      number = Chars(text, 9, 19);
    } else {
      // In "012   01012345678" the line is "012", columns 4 to 6 are blank and the number is
      // "01012345678".
      lineText = Chars(text, 1, 3);
      number = Chars(text, 7, 17);
    }
    // The record's columns: a line number and a caller's number, nothing else.
    const QString lineDigits = lineText.trimmed();
    // The size limit applies to the trimmed text. Columns 4 to 6 of a plain record must pass as a
    // number or be blank, so letters there refuse it.
    const bool shaped = text.size() <= 80 && !lineDigits.isEmpty() && xIsDigits(lineDigits) &&
                        Takes(number, slot.openedAt) &&
                        (text.startsWith("--") || IsCallerNumber(Chars(text, 4, 6)));
    if (!shaped) {
      ++droppedFrames_;
      Noise(text.size() + 2);
      continue;
    }
    sink_->DeviceCall(port_, xToInt(lineText), Now(), number, QString());
  }
}
