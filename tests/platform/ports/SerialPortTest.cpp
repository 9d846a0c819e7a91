// The port layer over pseudo-terminals: bytes both ways, the received-data
// event, line settings as the device sees them, modem lines a
// pseudo-terminal refuses, and the printer device written like a file.
#include "platform/ports/SerialPort.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ports/DevicePort.h"
#include "tests/support/PtyPair.h"

namespace {

// The received-data event needs an event loop.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

TEST(SerialPort, BytesGoBothWaysOverAPseudoTerminal) {
  EnsureApplication();
  PtyPair device;
  ASSERT_TRUE(device.ok()) << device.error().toStdString();
  SerialPort port;
  SerialPort::Settings settings;
  settings.baudRate = 19200;
  settings.discardNul = true;
  QString detail;
  ASSERT_TRUE(port.Open(device.slavePath(), settings, &detail)) << detail.toStdString();
  EXPECT_TRUE(port.IsOpen());
  EXPECT_TRUE(port.LineSettingsSet());
  EXPECT_FALSE(port.ModemLinesSet());  // a pseudo-terminal has no DTR or RTS

  // A caller-ID frame from the device, with a NUL the settings drop.
  QSignalSpy received(&port, &SerialPort::DataReceived);
  const QByteArray frame("\x02" "1I" "01012345678       " "\x03", 22);
  ASSERT_TRUE(device.Send(QByteArray("S", 1) + QByteArray(1, '\0') + frame));
  QByteArray got;
  for (int i = 0; i < 50 && got.size() < frame.size() + 1; ++i) {
    if (received.isEmpty()) received.wait(100);
    got += port.ReadAll();
  }
  EXPECT_GE(received.count(), 1);
  EXPECT_EQ(got, QByteArray("S") + frame);

  // An answer to the device, every byte as written (no CR added).
  ASSERT_TRUE(port.Write(QByteArray("SIE\n\x80\xff", 6), &detail)) << detail.toStdString();
  EXPECT_EQ(device.Receive(6), QByteArray("SIE\n\x80\xff", 6));

  // Closing and opening again works on the same line.
  port.Close();
  EXPECT_FALSE(port.IsOpen());
  settings.discardNul = false;
  ASSERT_TRUE(port.Open(device.slavePath(), settings, &detail)) << detail.toStdString();
  ASSERT_TRUE(device.Send(QByteArray("a\0b", 3)));
  ASSERT_TRUE(port.WaitForData(2000));
  QByteArray kept = port.ReadAll();
  while (kept.size() < 3 && port.WaitForData(200)) kept += port.ReadAll();
  EXPECT_EQ(kept, QByteArray("a\0b", 3));
}

// Speed, stop bits and flow control reach the line; a pseudo-terminal keeps
// 8 data bits without parity whatever it is asked, opens all the same and
// says so.
TEST(SerialPort, LineSettingsReachTheDevice) {
  EnsureApplication();
  using P = SerialPort::Parity;
  using S = SerialPort::StopBits;
  using F = SerialPort::FlowControl;
  struct Case {
    qint32 baud;
    int dataBits;
    P parity;
    S stopBits;
    F flow;
    int stopShown;
    bool hardware;
    bool software;
    bool allSet;
  };
  const Case cases[] = {
      {1200, 8, P::kNone, S::kOne, F::kNone, 1, false, false, true},
      {19200, 8, P::kNone, S::kOne, F::kNone, 1, false, false, true},
      {9600, 8, P::kNone, S::kTwo, F::kHardware, 2, true, false, true},
      {38400, 8, P::kNone, S::kOne, F::kSoftware, 1, false, true, true},
      {115200, 7, P::kEven, S::kTwo, F::kNone, 2, false, false, false},
      {4800, 8, P::kOdd, S::kOne, F::kNone, 1, false, false, false},
  };
  for (const Case& c : cases) {
    PtyPair device;
    ASSERT_TRUE(device.ok());
    SerialPort port;
    SerialPort::Settings settings;
    settings.baudRate = c.baud;
    settings.dataBits = c.dataBits;
    settings.parity = c.parity;
    settings.stopBits = c.stopBits;
    settings.flowControl = c.flow;
    QString detail;
    ASSERT_TRUE(port.Open(device.slavePath(), settings, &detail)) << c.baud << " " << detail.toStdString();
    EXPECT_EQ(port.LineSettingsSet(), c.allSet) << c.baud;
    const PtyPair::Line line = device.line();
    EXPECT_EQ(line.baudRate, c.baud);
    EXPECT_EQ(line.dataBits, 8) << c.baud;
    EXPECT_EQ(line.parity, 'N') << c.baud;
    EXPECT_EQ(line.stopBits, c.stopShown) << c.baud;
    EXPECT_EQ(line.hardwareFlow, c.hardware) << c.baud;
    EXPECT_EQ(line.softwareFlow, c.software) << c.baud;
    ASSERT_TRUE(device.Send("ok"));
    ASSERT_TRUE(port.WaitForData(2000));
    EXPECT_EQ(port.ReadAll(), "ok") << c.baud;
  }
}

TEST(SerialPort, MissingDeviceOrBadSettingsLeaveThePortClosed) {
  EnsureApplication();
  SerialPort port;
  QString detail;
  QTemporaryDir dir;
  EXPECT_FALSE(port.Open(dir.filePath("ttyS9"), {}, &detail));
  EXPECT_FALSE(detail.isEmpty());
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(port.Write("x", &detail));
  EXPECT_TRUE(port.ReadAll().isEmpty());

  PtyPair device;
  ASSERT_TRUE(device.ok());
  SerialPort::Settings nine;
  nine.dataBits = 9;
  EXPECT_FALSE(port.Open(device.slavePath(), nine, &detail));
  EXPECT_FALSE(port.IsOpen());
}

TEST(DevicePort, WritesEveryByteAtOnce) {
  PtyPair printer;
  ASSERT_TRUE(printer.ok());
  DevicePort port;
  QString detail;
  ASSERT_TRUE(port.Open(printer.slavePath(), &detail)) << detail.toStdString();
  // ESC/POS: initialise, double size, text, line feed, cut.
  const QByteArray receipt("\x1b\x40\x1d\x21\x12" "TOTAL\r\n" "\x1d\x56\x01", 15);
  ASSERT_TRUE(port.Write(receipt, &detail)) << detail.toStdString();
  EXPECT_EQ(printer.Receive(receipt.size()), receipt);
  port.Close();
  EXPECT_FALSE(port.Write("x", &detail));
}

TEST(DevicePort, AppendsToAFileAndRefusesAMissingDevice) {
  QTemporaryDir dir;
  const QString file = dir.filePath("lp0");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("first;");
  }
  DevicePort port;
  QString detail;
  ASSERT_TRUE(port.Open(file, &detail));
  ASSERT_TRUE(port.Write("second", &detail));
  port.Close();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "first;second");

  EXPECT_FALSE(port.Open(dir.filePath("missing"), &detail));
  EXPECT_FALSE(detail.isEmpty());
  EXPECT_FALSE(port.IsOpen());
}

}  // namespace
