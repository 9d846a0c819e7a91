// What a serial caller-ID device says, byte by byte: one parser per port,
// fed the chunks as they arrive (a frame or packet may span any number of
// chunks). The parser tells its sink about calls, about the device's
// answer to the test and about the acknowledgement the device waits for.
//
// Device models (SLCALLER.INI [SET] CIDIS):
//   "4"  부르미, 2 or 4 lines: every byte carries its line in its high bits
//        (line 1 below 0x50, line 2 from 0x50, line 3 from 0x90, line 4
//        from 0xD0); value 0x10 opens a number, 0x1F ends it; a chunk whose
//        second byte is "V" is the answer to "?".
//   "5"  Call Keeper, 1 line: packets 0x80 0x81 <length 1..67> <payload>;
//        the payload is scrambled with a 5-byte key (SLPORT.INI [PORTS]
//        CKKEY, ten hex digits); inside it 0x02 <length> <digits>. A
//        packet ending in 0x20 after the test is the device's answer.
//   "7"  Callstar with call buffer, 4 lines: frames "S" ... "E"; "M" a
//        stored call with its own month, day and time (a stamp later in the
//        year than today is from last year), "I" a live call, "B" the
//        answer to "SME". Every "E" is acknowledged with "SIE".
//   "8"  Callstar USB, 1 or 2 lines: frames STX ... ETX, "<line>I<number>"
//        or "?P" for the answer to the check.
//   "9"  LG key telephone system: records BEL ... LF holding the line and
//        the number in fixed columns.
// Any other model ignores what it receives.
//
// Calls on lines outside 1 to 4 are dropped (models "4", "7", "8"); the key
// telephone's line goes on whatever its value.
//
// Line noise never becomes a call: a frame keeps at most kMaxFrame bytes (a
// longer run without its end is dropped), and a frame is a call only when
// its fields have the shape the model gives them and its number is one a
// caller can have (IsCallerNumber); a withheld number or one of fewer than
// four digits, which noise makes as easily, only on a quiet line. Model
// "4" frames come in one burst: one with noise amid its bytes is dropped,
// while noise before a frame never costs the frame after it. Bytes no
// frame can hold and the frames dropped are counted (noiseBytes,
// droppedFrames). One thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

class CallerIdSink {
 public:
  virtual ~CallerIdSink() = default;
  // A call: dateTime "YYYY.MM.DD HH:MM"; bufferFlag "B" for a stored call.
  virtual void DeviceCall(int port, int line, const QString& dateTime, const QString& number,
                          const QString& bufferFlag) = 0;
  // The device's answer to the test: lines for the device page.
  virtual void DeviceAnswer(int port, const QStringList& lines) = 0;
  // Model "7": "SIE" goes to every open port (before the frame is read).
  virtual void Acknowledge() = 0;
};

class CallerIdParser {
 public:
  // `port` 1..5. `checkFlag` is shared by the ports (the Call Keeper test).
  CallerIdParser(QString model, int port, CallerIdSink* sink, bool* checkFlag);

  void setModel(const QString& model);
  const QString& model() const { return model_; }
  // MOSON: a live Callstar call takes the PC's clock instead of the box's.
  void setClockOfPc(bool on) { clockOfPc_ = on; }
  // The Call Keeper's 5-byte key.
  void setCallKeeperKey(const QByteArray& key) { key_ = key; }

  // Every frame closed, every packet back to idle.
  void Reset();
  void Feed(const QByteArray& chunk);

  // The Call Keeper's number in a payload (scrambled as received);
  // "0000000000" when there is none.
  static QString CallKeeperNumber(const QByteArray& payload, const QByteArray& key);
  // CKKEY of SLPORT.INI [PORTS]: ten hex digits; all zero when missing or
  // not ten hex digits.
  static QByteArray ReadCallKeeperKey();
  // The device's name in messages (" 콜스타 버퍼기능 단말기가"); "" for none.
  static QString ModelText(const QString& model);
  // A withheld number as the boxes give it: empty or "?".
  static bool IsWithheld(const QString& number);
  // What a box can give as a caller's number: withheld (IsWithheld), or up
  // to 20 digits with blanks and dashes between them; trailing and leading
  // blanks are padding.
  static bool IsCallerNumber(const QString& number);
  // Numbers that line noise makes as easily as a box: withheld, the Call
  // Keeper's "0000000000", and fewer than kShortDigits digits. Such a
  // number is a call only on a quiet line (QuietSince).
  static bool NeedsQuietLine(const QString& number);
  static constexpr int kShortDigits = 4;

  // The most a frame of any model holds before its end marker.
  static constexpr int kMaxFrame = 256;
  // Bytes thrown away as noise (outside every frame, or in a frame dropped)
  // and frames dropped for their length or shape, since the parser was made.
  qint64 noiseBytes() const { return noiseBytes_; }
  qint64 droppedFrames() const { return droppedFrames_; }

 private:
  void FeedLineBands(const QByteArray& chunk);
  void FeedCallKeeper(const QByteArray& chunk);
  void FeedCallstarBuffered(const QByteArray& chunk);
  void FeedCallstarUsb(const QByteArray& chunk);
  void FeedKeyPhone(const QByteArray& chunk);
  void Answer(const QString& device);
  QString Now() const;

  struct Slot {
    bool open = false;
    QByteArray text;
    qint64 openedAt = 0;  // the byte that opened it
  };
  // Appends `c` to an open frame; a frame over kMaxFrame is dropped.
  void Append(Slot& slot, char c);
  // Drops the frame (counted when it was open or held bytes).
  void Drop(Slot& slot);
  void Noise(qint64 bytes) {
    noiseBytes_ += bytes;
    noiseAt_ = fed_;
  }
  // True when no noise came within kQuietBytes before the frame that
  // opened at byte `openedAt` or while it was open.
  bool QuietSince(qint64 openedAt) const { return noiseAt_ < openedAt - kQuietBytes; }
  // A frame's number is a call: one a caller can have, and when it is one
  // noise makes as easily (NeedsQuietLine), heard on a quiet line.
  bool Takes(const QString& number, qint64 openedAt) const;
  static constexpr qint64 kQuietBytes = 16;

  QString model_;
  int port_;
  CallerIdSink* sink_;
  bool* checkFlag_;
  bool clockOfPc_ = false;
  QByteArray key_ = QByteArray(5, '\0');
  std::array<Slot, 4> slots_;
  // Call Keeper packet: 1 idle, 2 after 0x80, 3 after 0x81, 4 payload.
  int packetState_ = 1;
  int packetLength_ = 0;
  QByteArray payload_;
  qint64 noiseBytes_ = 0;
  qint64 droppedFrames_ = 0;
  // Bytes read, and the count when noise last came.
  qint64 fed_ = 0;
  qint64 noiseAt_ = -(qint64(1) << 40);
  qint64 packetAt_ = 0;
};
