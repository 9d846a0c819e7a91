// Serial caller-ID devices on real pseudo-terminals: per model the bytes a
// device sends (split across chunks, with noise, frame ends without a
// start, test answers, lines out of range, a stored call from last year)
// and the calls they leave in SLCIDT.DBF with their line labels, the bytes
// the program writes back and the line speed the device sees.
#include "callerid/logic/CallerDevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "../library/support/TempDataFolder.h"
#include "callerid/logic/CallRecorder.h"
#include "support/CallerFixture.h"
#include "platform/Clock.h"
#include "tests/support/PtyPair.h"

namespace {

// One expected row of the call log, compared as text. dateTime is CIDDATE and CIDTIME joined by a
// space and stops at the minute, as in "2025.01.05 10:20".
struct Call {
  const char* dateTime;
  const char* number;  // CIDDATA
  const char* line;    // CIDLINE
  const char* buffer;  // CIDBUFF
};

// One PC with its caller-ID box on COM1 (and COM2 when asked).
class Shop {
 public:
  // Wires one PC together: calls the devices decode go straight to the recorder, and their
  // messages collect in pane. The fixed clock decides expected values: a call without its own time
  // is logged at 10:20, and a stamp of 31 December belongs to the year before. COM3 names a path
  // inside the data folder instead of a pseudo-terminal, so that opening it fails.
  explicit Shop(const QString& model, const QByteArray& callKeeperKey = "0000000000") {
    Clock::SetFixedForTesting(QDateTime(QDate(2025, 1, 5), QTime(10, 20, 30)));
    EXPECT_TRUE(com1.ok() && com2.ok());
    data.program().write(QStringLiteral("LOG/SLPORT.INI"),
                         QStringLiteral("[PORTS]\nCOM1=%1\nCOM2=%2\nCOM3=%3\nCKKEY=%4\n")
                             .arg(com1.slavePath(), com2.slavePath(), data.program().file("dev/missing"),
                                  QString::fromLatin1(callKeeperKey)));
    CallerFixture::OpenLog(data.data(), log);
    set.set(QStringLiteral("CIDIS"), model);
    // The callbacks hold this, so a Shop has to stay where it was built; it must not be copied or
    // moved.
    devices.OnCall = [this](int port, int line, const QString& dt, const QString& number, const QString& buffer) {
      recorder.RecordCall(port, line, QString(), dt, number, buffer, QString());
    };
    devices.OnDeviceLines = [this](const QStringList& lines) { pane += lines; };
  }
  ~Shop() { Clock::SetFixedForTesting(QDateTime()); }

  // Turns on the CIDP switch of each port before the recorder and the devices are given the
  // settings. A test that needs another setting, such as MOSON, has to put it into set before
  // calling this.
  void Start(std::initializer_list<int> ports) {
    for (int p : ports) set.setOn(QStringLiteral("CIDP%1").arg(p), true);
    recorder.setSettings(set);
    devices.Start(set);
  }

  // Sends each chunk on its own and waits until the program has read it.
  void Send(PtyPair& pty, int port, const std::vector<QByteArray>& chunks) {
    for (const QByteArray& chunk : chunks) {
      // The counter runs on over the whole life of the port, so each chunk is measured from where
      // the last one ended.
      const qint64 before = devices.ReceivedBytes(port);
      // A port that discards NUL never counts those bytes. A chunk of three bytes with one NUL
      // then raises the counter by two, and waiting for three would run into the time-out.
      const qint64 expected = devices.PortSettings(devices.model(), port).discardNul
                                  ? QByteArray(chunk).replace('\0', QByteArray()).size()
                                  : chunk.size();
      ASSERT_TRUE(pty.Send(chunk));
      QElapsedTimer waited;
      waited.start();
      // The devices run on this thread's event loop, so the wait has to pump it. Waiting here
      // before the next chunk is sent also keeps two chunks from being read as one, which the
      // split-frame cases depend on.
      while (devices.ReceivedBytes(port) < before + expected && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      // A failed ASSERT leaves only this helper. The calling test goes on, so later failures in
      // the same test may just follow from this one.
      ASSERT_EQ(devices.ReceivedBytes(port), before + expected) << "chunk not read in time";
    }
  }

  // The calls of the log in record order: date and time, number, line, buffered mark.
  void Logged() {
    storage.clear();
    log.setOrder(0);
    for (DbResult r = log.first(); r && !log.eof(); r = log.next())
      storage.push_back(QStringList{log.text("CIDDATE") + " " + log.text("CIDTIME"), log.text("CIDDATA"),
                                    log.text("CIDLINE"), log.text("CIDBUFF")});
  }

  // Compares the whole log, not just what came since the last check: a test that sends twice has
  // to list the earlier calls too. The size is asserted first because the loop indexes storage by
  // the expected rows.
  void ExpectLogged(const std::vector<Call>& expected, const char* what) {
    Logged();
    ASSERT_EQ(storage.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(storage[i][0], QString::fromUtf8(expected[i].dateTime)) << what << " #" << i;
      EXPECT_EQ(storage[i][1], QString::fromUtf8(expected[i].number)) << what << " #" << i;
      EXPECT_EQ(storage[i][2], QString::fromUtf8(expected[i].line)) << what << " #" << i;
      EXPECT_EQ(storage[i][3], QString::fromUtf8(expected[i].buffer)) << what << " #" << i;
    }
  }

  // Members are destroyed in reverse order, so the folder and the terminals outlive the log and
  // the devices that use them. The recorder is given the addresses of log and model and therefore
  // comes after both.
  TempDataFolder data;
  PtyPair com1, com2;
  Dataset log;
  CallListModel model;
  CallRecorder recorder{&log, &model};
  CallerSet set;
  CallerDevices devices;
  QStringList pane;
  std::vector<QStringList> storage;
};

// One scenario: the chunks go out in order, one read at a time, and calls is the complete log
// expected afterwards.
struct Stream {
  const char* what;
  std::vector<QByteArray> chunks;
  std::vector<Call> calls;
  QByteArray written;  // what the program sends back meanwhile
};

// Each stream gets a new Shop, so neither a half-received frame nor a logged call carries over to
// the next. The bytes sent on opening are read off first; otherwise they would stand in front of
// the replies compared with written. The key only goes into the CKKEY entry.
void RunStreams(const char* model, const std::vector<Stream>& streams, const QByteArray& onOpen = QByteArray(),
         const QByteArray& key = "0000000000") {
  for (const Stream& s : streams) {
    Shop shop(QString::fromLatin1(model), key);
    shop.Start({1});
    ASSERT_EQ(shop.devices.PortStatus(1), "Y") << shop.pane.join('|').toStdString();
    EXPECT_EQ(shop.com1.Receive(onOpen.size(), 2000), onOpen) << s.what;
    shop.Send(shop.com1, 1, s.chunks);
    shop.ExpectLogged(s.calls, s.what);
    EXPECT_EQ(shop.com1.Receive(s.written.isEmpty() ? 0 : s.written.size(), 2000), s.written) << s.what;
  }
}

// Model "4": each byte carries its line.
QByteArray Band(int line, const QByteArray& digits) {
  const int base = (line - 1) * 0x40;
  QByteArray out(1, char(base + 0x10));
  for (char d : digits) out.append(char(base + d));
  out.append(char(base + 0x1F));
  return out;
}

TEST(CallerDevices, LineBandsBox) {
  const QByteArray l2 = Band(2, "0212345678");
  RunStreams("4", {
               {"two digits on line 2", {"\x50", "\x70\x71", "\x5F"}, {{"2025.01.05 10:20", "01", "회선1x2", ""}}, {}},
               {"end in the next chunk", {"\x10\x31", "\x1F"}, {{"2025.01.05 10:20", "1", "회선1x1", ""}}, {}},
               {"split number", {l2.left(4), l2.mid(4)}, {{"2025.01.05 10:20", "0212345678", "회선1x2", ""}}, {}},
               {"lines 3 and 4 interleaved",
                {"\xD0\x90\xF0\xB1\xF1", "\xB2\xDF\x9F"},
                {{"2025.01.05 10:20", "01", "회선1x4", ""}, {"2025.01.05 10:20", "12", "회선1x3", ""}},
                {}},
               {"end without start", {"\x31\x32\x1F"}, {}, {}},
               {"test answer", {"?V1.0\x10\x31\x1F"}, {}, {}},
           });
}

// Noise before a frame keeps itself out of the log and never costs the
// frame after it, whatever the noise left behind on the frame's line;
// noise amid a frame's bytes costs that frame only.
TEST(CallerDevices, LineBandsBoxLogsTheFirstFrameAfterNoise) {
  const QByteArray l1 = Band(1, "01098765432");
  const QByteArray l2 = Band(2, "0212345678");
  const Call call1 = {"2025.01.05 10:20", "01098765432", "회선1x1", ""};
  const Call call2 = {"2025.01.05 10:20", "0212345678", "회선1x2", ""};
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(5);
  QByteArray kilobyte(1024, '\0');
  for (char& c : kilobyte) c = static_cast<char>(1 + random() % 255);
  const QByteArray interleaved = l1.left(5) + "\x35\x75\x36" + l1.mid(5);
  RunStreams("4", {
               {"start and 64 digits, no end", {"\x10" + QByteArray(64, '5'), l1}, {call1}, {}},
               {"start and 300 digits, no end", {"\x10" + QByteArray(300, '7') + l1}, {call1}, {}},
               {"digits of the line outside a frame", {QByteArray(96, '\x35'), l1}, {call1}, {}},
               {"digits of another line", {QByteArray(96, '\x75') + l2}, {call2}, {}},
               {"a frame of letters", {Band(2, "K(8G*A$") + l2}, {call2}, {}},
               {"a kilobyte of noise", {kilobyte, l2}, {call2}, {}},
               {"noise amid the frame drops it, not the next", {interleaved, l1}, {call1}, {}},
           });
}

// Model "5": packets scrambled with the box's key.
QByteArray Packet(const QByteArray& plain, const QByteArray& key) {
  // Only the payload is XORed, with the five key bytes repeating; the two header bytes and the
  // length stay plain. The key needs at least five bytes, and the payload length has to fit into
  // one byte.
  QByteArray payload = plain;
  for (int i = 0; i < payload.size(); ++i) payload[i] = char(payload[i] ^ key[i % 5]);
  return QByteArray("\x80\x81") + char(payload.size()) + payload;
}

TEST(CallerDevices, CallKeeperBox) {
  const QByteArray key = QByteArray::fromHex("0123456789");
  // Inside the payload, 0x02 is followed by the length of the number, here 0x0A for ten digits.
  // The payload is 3 + 10 + 3 = 16 bytes and the packet 19, so the cuts at 2 and 7 fall behind the
  // header and inside the payload.
  const QByteArray call = Packet(QByteArray("\x11\x02\x0A") + "0311112222" + "\x20\x20\x21", key);
  // The key text at the end of this call has to be the hex form of key above, or the program would
  // unscramble with other bytes than Packet used. A packet without an inner number is still
  // logged, as ten zeros.
  RunStreams("5",
      {
          {"packet over three chunks", {call.left(2), call.mid(2, 5), call.mid(7)},
           {{"2025.01.05 10:20", "0311112222", "회선1x1", ""}}, {}},
          {"noise, a bad second byte, length 0 and 68",
           {QByteArray("\x33\x80\x55") + call.left(1), QByteArray("\x80\x81\x00\x80\x81\x44") + call},
           {{"2025.01.05 10:20", "0311112222", "회선1x1", ""}},
           {}},
          {"length 1 is no call", {QByteArray("\x80\x81\x01\x30")}, {}, {}},
          {"no inner number", {Packet("abcdef", key)}, {{"2025.01.05 10:20", "0000000000", "회선1x1", ""}}, {}},
      },
      {}, "0123456789");
}

TEST(CallerDevices, CallKeeperTestAnswerAndLine) {
  Shop shop("5");
  shop.Start({1});
  const PtyPair::Line line = shop.com1.line();
  EXPECT_EQ(line.baudRate, 1200);
  EXPECT_EQ(line.dataBits, 8);
  EXPECT_EQ(line.parity, 'N');
  EXPECT_EQ(line.stopBits, 1);
  EXPECT_FALSE(line.hardwareFlow || line.softwareFlow);
  // The answer of this box looks like any packet, so the check flag decides: the packet that
  // arrives while it is up is reported on the pane instead of logged, and takes the flag down.
  shop.devices.DeviceTest();
  EXPECT_TRUE(shop.devices.checkFlag());
  shop.pane.clear();
  shop.Send(shop.com1, 1, {Packet("\x01\x02\x20", QByteArray(5, '\0'))});
  shop.ExpectLogged({}, "answer");
  EXPECT_FALSE(shop.devices.checkFlag());
  EXPECT_TRUE(shop.pane.join('|').contains("콜키퍼(Call Keeper) 단말기가 시리얼포트 COM1")) << shop.pane.join('|').toStdString();
  // Afterwards the same packet is a call again.
  shop.Send(shop.com1, 1, {Packet("\x01\x02\x02" "12\x20", QByteArray(5, '\0'))});
  shop.ExpectLogged({{"2025.01.05 10:20", "12", "회선1x1", ""}}, "call after answer");
}

// Model "7": S ... E frames.
QByteArray Frame7(char kind, char line, const QByteArray& stamp, const QByteArray& number) {
  // The frame is 27 bytes: S, kind, line, eight stamp digits (month, day, hour, minute), the
  // number padded to 15, and E. Padding does not cut, so a number over 15 characters would make
  // the frame longer.
  return QByteArray("S") + kind + line + stamp + number.leftJustified(15, ' ') + "E";
}

TEST(CallerDevices, CallstarWithBuffer) {
  const QByteArray live = Frame7('I', '1', "01051019", "01012345678");
  const QByteArray stored = Frame7('M', '3', "12312359", "01098765432");
  RunStreams("7",
      {
          {"live call split", {live.left(5), live.mid(5, 9), live.mid(14)},
           {{"2025.01.05 10:19", "01012345678", "회선1x1", ""}}, "SIE"},
          {"stored call from last year", {stored}, {{"2024.12.31 23:59", "01098765432", "회선1x3", "B"}}, "SIE"},
          {"stored call of this year", {Frame7('M', '2', "01041230", "0212345678")},
           {{"2025.01.04 12:30", "0212345678", "회선1x2", "B"}}, "SIE"},
          {"end without start drops the chunk", {"E" + live}, {}, "SIE"},
          {"line 5 and noise", {"xyz" + Frame7('I', '5', "01051019", "0212345678") + "\x00\x00" + live},
           {{"2025.01.05 10:19", "01012345678", "회선1x1", ""}}, "SIESIE"},
          {"test answer", {"SB0001E"}, {}, "SIE"},
      },
      "SME");
}

TEST(CallerDevices, CallstarWithBufferTakesThePcsClockWhenAsked) {
  Shop shop("7");
  // Has to be set before Start. With it the stamp 12312359 is ignored and the call gets the PC's
  // 10:20.
  shop.set.setOn("MOSON", true);
  shop.Start({1});
  EXPECT_EQ(shop.com1.Receive(3), "SME");
  EXPECT_EQ(shop.com1.line().baudRate, 19200);
  shop.Send(shop.com1, 1, {Frame7('I', '4', "12312359", "0212345678")});
  shop.ExpectLogged({{"2025.01.05 10:20", "0212345678", "회선1x4", ""}}, "live with MOSON");
  shop.devices.DeviceTest();
  // "SIE" is the reply to the call, unread until now; "SME" is the device test, the same command
  // that is sent on opening.
  EXPECT_EQ(shop.com1.Receive(6), "SIESME");
}

TEST(CallerDevices, CallstarUsb) {
  // The literal is split after \x02 because a hex escape takes in every hex digit that follows:
  // the 2 of the line number would become part of it.
  const QByteArray call = "\x02" "2I" + QByteArray("01012345678").leftJustified(18, ' ') + "\x03";
  RunStreams("8", {
               {"line 2 split", {call.left(3), call.mid(3)}, {{"2025.01.05 10:20", "01012345678", "회선1x2", ""}}, {}},
               {"end without start", {"\x03" + call}, {}, {}},
               {"line 0 dropped, noise kept out", {"junk\x02" "0I0212345678\x03" + call},
                {{"2025.01.05 10:20", "01012345678", "회선1x2", ""}}, {}},
               {"test answer", {"\x02?P\x03"}, {}, {}},
           });
}

TEST(CallerDevices, KeyTelephoneSystem) {
  RunStreams("9", {
               {"line 101", {"\x07" "101   02123", "45678\r\n"}, {{"2025.01.05 10:20", "0212345678", "회선1x10", ""}}, {}},
               {"line 3", {"\x07  3     01012345678\r", "\n"}, {{"2025.01.05 10:20", "01012345678", "회선1x3", ""}}, {}},
               {"end without start", {"\n\x07" "101   0212345678\n"}, {}, {}},
           });
}

TEST(CallerDevices, CommandsOfTheDeviceTest) {
  struct Case {
    const char* model;
    QByteArray written;
  };
  // The command for model "8" has the layout of its call frames: 0x02, two characters, 18 blanks,
  // 0x03. Model "9" is sent nothing.
  const Case cases[] = {{"4", "?"}, {"8", QByteArray("\x02 P") + QByteArray(18, ' ') + "\x03"}, {"9", ""}};
  for (const Case& c : cases) {
    Shop shop(c.model);
    shop.Start({1, 2});
    shop.devices.DeviceTest();
    EXPECT_EQ(shop.com1.Receive(c.written.size(), 1000), c.written) << c.model;
    EXPECT_EQ(shop.com2.Receive(c.written.size(), 1000), c.written) << c.model;
  }
  Shop none("1");
  none.Start({1});
  none.devices.DeviceTest();
  EXPECT_TRUE(none.pane.join('|').contains(" 현재 지정된 단말기가 없습니다."));
  EXPECT_EQ(none.com1.Receive(0, 300), "");
}

// These answers are recognised by their content, without a device test before them.
TEST(CallerDevices, AnswersOfTheBoxesGoToTheDevicePage) {
  struct Case {
    const char* model;
    QByteArray answer;
    const char* text;
  };
  const Case cases[] = {{"4", "?V", " 부르미 단말기가 시리얼포트 COM1"},
                        {"7", "SB01E", " 콜스타 CID 단말기가 시리얼포트 COM1"},
                        {"8", "\x02?P\x03", " USB 전용 콜스타 CID 단말기가 시리얼포트 COM1"}};
  for (const Case& c : cases) {
    Shop shop(c.model);
    shop.Start({1});
    // Start has already put its port messages on the pane, and the comparison below covers the
    // whole pane.
    shop.pane.clear();
    shop.Send(shop.com1, 1, {c.answer});
    const QStringList expected = {"", " 현재시간: 10:20:30", QString::fromUtf8(c.text), " 에서 정상적으로 동작하고 있습니다."};
    EXPECT_EQ(shop.pane, expected) << c.model;
  }
}

TEST(CallerDevices, APortThatCannotOpenIsReportedAndTheOthersWork) {
  Shop shop("8");
  shop.Start({1, 3});
  EXPECT_EQ(shop.devices.PortStatus(1), "Y");
  EXPECT_EQ(shop.devices.PortStatus(3), "N");
  // "N" is also the status of a port that was not asked for; only the pane tells it from one that
  // failed, since COM2 gets no lines there.
  EXPECT_EQ(shop.devices.PortStatus(2), "N");
  const QStringList expected = {"", " 통신포트 COM1", " 콜스타 USB전용 단말기가 정상적으로 준비되었습니다.",
                                "", " 통신포트 COM3", " 콜스타 USB전용 단말기가 초기화에 문제가 발생하였습니다."};
  EXPECT_EQ(shop.pane, expected);
  shop.Send(shop.com1, 1, {"\x02" "1I0212345678\x03"});
  shop.ExpectLogged({{"2025.01.05 10:20", "0212345678", "회선1x1", ""}}, "the open port works");

  // Two boxes: each port keeps its own frame.
  Shop two("8");
  two.Start({1, 2});
  // Leaves the frame on COM1 open while COM2 receives a complete one. The rest, "12222", must join
  // "02111" to give 0211112222, and COM2's call is logged first because it ended first.
  two.Send(two.com1, 1, {"\x02" "1I02111"});
  two.Send(two.com2, 2, {"\x02" "2I0312345678\x03"});
  two.Send(two.com1, 1, {"12222\x03"});
  two.ExpectLogged({{"2025.01.05 10:20", "0312345678", "회선2x2", ""}, {"2025.01.05 10:20", "0211112222", "회선1x1", ""}},
                   "two ports");

  // Stop closes the ports in use; a call afterwards reaches nobody.
  two.devices.Stop();
  // The port object is still asked after Stop, so Stop may close it but not delete it.
  EXPECT_FALSE(two.devices.Port(1)->IsOpen());
  EXPECT_EQ(two.devices.PortStatus(1), "N");
}

// What line noise makes of each model now and then: a frame around a number
// no caller has ("75", "0") or none at all.
QByteArray NoiseFrame(const QString& model) {
  if (model == "4") return "\x10\x37\x35\x1F";
  if (model == "5") return QByteArray("\x80\x81\x04\x11\x02\x01" "0");
  if (model == "7") return Frame7('I', '1', "01051019", "?");
  if (model == "8") return "\x02" "1I" + QByteArray("0").leftJustified(18, ' ') + "\x03";
  return "\x07" "1\r\n";
}

// 20 KB of line noise on COM1 of each model, with the frames noise makes
// now and then inside it: no call in the log, the noise counted for COM1
// and told on the device page (not chunk by chunk), COM2 untouched.
TEST(CallerDevices, LineNoiseIsToldOnTheDevicePageAndLogsNoCall) {
  for (const char* model : {"4", "5", "7", "8", "9"}) {
    Shop shop(model);
    shop.Start({1, 2});
    // Comparing with a QByteArray compares the text; two char pointers would compare addresses.
    shop.com1.Receive(model == QByteArray("7") ? 3 : 0, 1000);  // "SME"
    shop.pane.clear();
    // Seeded anew for each model, so all of them get the same noise around their own frame.
    std::mt19937 random(7);
    std::vector<QByteArray> chunks;
    for (int i = 0; i < 20; ++i) {
      QByteArray chunk(1024, '\0');
      for (char& c : chunk) c = static_cast<char>(1 + random() % 255);  // NUL is dropped by some ports
      const QByteArray frame = NoiseFrame(QString::fromLatin1(model));
      // Overwrites as many bytes as the frame has, so the chunk stays at 1024 bytes.
      chunk.replace(512, frame.size(), frame);
      chunks.push_back(chunk);
    }
    shop.Send(shop.com1, 1, chunks);
    shop.ExpectLogged({}, model);
    // 20 chunks make 20480 bytes; more than half must count as noise, which leaves room for bytes
    // a model takes as parts of frames.
    EXPECT_GT(shop.devices.NoiseBytes(1), 10 * 1024) << model;
    EXPECT_EQ(shop.devices.NoiseBytes(2), 0) << model;
    const QStringList told = shop.pane.filter(" 통신포트 COM1 잡음 ");
    // Told when it starts, not for every chunk (once more only on a very slow run).
    ASSERT_GE(told.size(), 1) << model << shop.pane.join('|').toStdString();
    EXPECT_LE(told.size(), 2) << model;
    EXPECT_TRUE(told[0].endsWith("건)")) << told[0].toStdString();
  }
}

}  // namespace
