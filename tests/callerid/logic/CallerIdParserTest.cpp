// The caller-ID parsers on their own: line noise and runs without an end
// marker never become calls and never grow a frame past its bound; the
// numbers a box can give pass, anything else is dropped and counted.
#include "callerid/logic/CallerIdParser.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/Clock.h"

namespace {

struct Sink : CallerIdSink {
  QStringList calls;
  int answers = 0;
  void DeviceCall(int, int line, const QString&, const QString& number, const QString&) override {
    calls.append(QString::number(line) + QLatin1Char('/') + number.trimmed());
  }
  void DeviceAnswer(int, const QStringList&) override { ++answers; }
  void Acknowledge() override {}
};

QByteArray Band(int line, const QByteArray& digits) {
  const int base = (line - 1) * 0x40;
  QByteArray out(1, char(base + 0x10));
  for (char d : digits) out.append(char(base + d));
  out.append(char(base + 0x1F));
  return out;
}

QByteArray Frame7(const QByteArray& number) { return "SI1" + QByteArray("01051019") + number.leftJustified(15, ' ') + "E"; }
QByteArray Frame8(const QByteArray& number) { return "\x02" "1I" + number.leftJustified(18, ' ') + "\x03"; }
QByteArray Record9(const QByteArray& number) { return "\x07" "101   " + number + "\r\n"; }
QByteArray Packet5(const QByteArray& number) {
  return QByteArray("\x80\x81") + char(number.size() + 3) + "\x11\x02" + char(number.size()) + number;
}

// A clean call of each model, to show the parser still works afterwards.
QByteArray CleanCall(const QString& model) {
  if (model == "4") return Band(1, "0212345678");
  if (model == "5") return Packet5("0212345678");
  if (model == "7") return Frame7("0212345678");
  if (model == "8") return Frame8("0212345678");
  return Record9("0212345678");
}

class CallerIdParserTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2025, 1, 5), QTime(10, 20, 30))); }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
};

TEST_F(CallerIdParserTest, NumbersABoxCanGive) {
  for (const char* good : {"", "   ", "?", "0212345678", "02-123-4567", "010 1234 5678     ", "01",
                           "12345678901234567890"})
    EXPECT_TRUE(CallerIdParser::IsCallerNumber(QString::fromLatin1(good))) << good;
  for (const char* bad : {"K(8G*A$", "0212a45678", "--", "P", "O", "PP", "123456789012345678901", "02\x01" "12", "+82"})
    EXPECT_FALSE(CallerIdParser::IsCallerNumber(QString::fromLatin1(bad))) << bad;
  // What noise makes as easily as a box is taken only from a quiet line.
  for (const char* quiet : {"", " ", "?", "0", "75", "123", "0000000000"})
    EXPECT_TRUE(CallerIdParser::NeedsQuietLine(QString::fromLatin1(quiet))) << quiet;
  for (const char* number : {"1234", "555-6666", "0212345678"})
    EXPECT_FALSE(CallerIdParser::NeedsQuietLine(QString::fromLatin1(number))) << number;
}

// A short number or a withheld one on a quiet line is a call; the same
// frame right after noise is not, and a full number is a call either way.
TEST_F(CallerIdParserTest, ShortAndWithheldNumbersNeedAQuietLine) {
  struct Case {
    const char* model;
    QByteArray frame;  // gives a number noise makes as easily
    const char* call;
  };
  const Case cases[] = {
      {"4", Band(1, "75"), "1/75"},
      {"4", Band(2, ""), "2/"},
      {"4", Band(1, "?"), "1/?"},
      {"5", Packet5("0"), "1/0"},
      {"7", Frame7("?"), "1/?"},
      {"8", Frame8("75"), "1/75"},
      {"9", "\x07" "5\r\n", "5/"},
      {"9", Record9("0"), "101/0"},
  };
  for (const Case& c : cases) {
    const QString model = QString::fromLatin1(c.model);
    Sink quiet;
    CallerIdParser clean(model, 1, &quiet, nullptr);
    clean.Feed(c.frame);
    EXPECT_EQ(quiet.calls, QStringList{QString::fromLatin1(c.call)}) << c.model << " " << c.frame.toHex().toStdString();
    Sink noisy;
    CallerIdParser parser(model, 1, &noisy, nullptr);
    parser.Feed(QByteArray("\x01\xA5\x3C") + c.frame);
    EXPECT_TRUE(noisy.calls.isEmpty()) << c.model << ": " << noisy.calls.join(',').toStdString();
    // A full number right after the noise is a call.
    parser.Feed(QByteArray("\x01\xA5\x3C") + CleanCall(model));
    ASSERT_EQ(noisy.calls.size(), 1) << c.model;
    EXPECT_TRUE(noisy.calls[0].endsWith("/0212345678")) << noisy.calls[0].toStdString();
  }
}

// Twenty megabytes of line noise per model, cut into chunks as a port
// delivers them: not one call.
TEST_F(CallerIdParserTest, MegabytesOfLineNoiseLogNoCall) {
  for (const char* model : {"4", "5", "7", "8", "9"}) {
    Sink sink;
    bool check = false;
    CallerIdParser parser(QString::fromLatin1(model), 1, &sink, &check);
    std::mt19937 random(11);
    QByteArray chunk(4096, '\0');
    for (int n = 0; n < 20 * 256; ++n) {
      for (char& c : chunk) c = static_cast<char>(random() & 0xFF);
      parser.Feed(chunk.left(1 + n % 4096));
      parser.Feed(chunk.mid(1 + n % 4096));
    }
    EXPECT_TRUE(sink.calls.isEmpty()) << model << ": " << sink.calls.join(',').left(200).toStdString();
  }
}

// 20 KB of line noise logs no call on any model, is counted, and a clean
// call afterwards still comes through.
TEST_F(CallerIdParserTest, LineNoiseIsCountedNeverACaller) {
  for (const char* model : {"4", "5", "7", "8", "9"}) {
    for (unsigned seed : {1u, 2u, 3u}) {
      Sink sink;
      bool check = false;
      CallerIdParser parser(QString::fromLatin1(model), 1, &sink, &check);
      std::mt19937 random(seed);
      QByteArray noise(20 * 1024, '\0');
      for (char& c : noise) c = static_cast<char>(random() & 0xFF);
      for (qsizetype at = 0; at < noise.size(); at += 61) parser.Feed(noise.mid(at, 61));
      EXPECT_TRUE(sink.calls.isEmpty()) << model << " seed " << seed << ": " << sink.calls.join(',').toStdString();
      EXPECT_GT(parser.noiseBytes(), 10 * 1024) << model;
      // A box's next calls: the first may still be taken for the end of the noise.
      for (int i = 0; i < 3; ++i) parser.Feed(CleanCall(QString::fromLatin1(model)));
      EXPECT_GE(sink.calls.size(), 2) << model << " seed " << seed;
      for (const QString& call : sink.calls) EXPECT_TRUE(call.endsWith("0212345678")) << call.toStdString();
    }
  }
}

// A run without an end marker is bounded and dropped; so are frames whose
// number is no number. The parser goes on with the next frame.
TEST_F(CallerIdParserTest, RunsWithoutEndAndMisshapenFramesAreDropped) {
  const QByteArray megabyteOfDigits(1 << 20, '5');
  struct Case {
    const char* model;
    QByteArray bytes;
  };
  QByteArray band(1, '\x10');
  band += megabyteOfDigits;
  band += '\x1F';
  const Case cases[] = {
      {"4", band},
      {"4", Band(2, "K(8G*A$")},
      {"7", "SI101051019" + megabyteOfDigits + "E"},
      {"7", Frame7("K(8G*A$")},
      {"7", "SX101051019" "0212345678     E"},
      {"8", "\x02" "1I" + megabyteOfDigits + "\x03"},
      {"8", Frame8("K(8G*A$")},
      {"8", "\x02" "xI0212345678\x03"},
      {"9", "\x07" "101   " + megabyteOfDigits + "\n"},
      {"9", Record9("K(8G*A$")},
      {"9", "\x07" "1x1   0212345678\n"},
      {"5", Packet5("K(8G*A$")},
  };
  for (const Case& c : cases) {
    Sink sink;
    CallerIdParser parser(QString::fromLatin1(c.model), 1, &sink, nullptr);
    for (qsizetype at = 0; at < c.bytes.size(); at += 4096) parser.Feed(c.bytes.mid(at, 4096));
    EXPECT_TRUE(sink.calls.isEmpty()) << c.model << ": " << sink.calls.join(',').left(80).toStdString();
    EXPECT_GE(parser.droppedFrames(), 1) << c.model << " " << c.bytes.left(20).toHex().toStdString();
    parser.Feed(CleanCall(QString::fromLatin1(c.model)));
    parser.Feed(CleanCall(QString::fromLatin1(c.model)));
    EXPECT_GE(sink.calls.size(), 1) << c.model;
    for (const QString& call : sink.calls) EXPECT_TRUE(call.endsWith("0212345678")) << call.toStdString();
  }
}

}  // namespace
