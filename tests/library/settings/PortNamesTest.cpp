// Port names of the shop's settings ("COM1" ... "COM30", "LPT1") and the
// per-PC device each names, down to a round trip through the named port.
#include "library/settings/PortNames.h"

#include <gtest/gtest.h>

#include "support/TempProgramFolder.h"
#include "tests/support/PtyPair.h"

namespace {

TEST(PortNames, NamesAndTheirDevices) {
  struct Case {
    const char* text;
    const char* name;    // "" when no port
    const char* device;  // without a setting
  };
  // The device number is one below the port number, so COM30 is ttyS29. Numbers run from 1 to 30
  // without leading zeros and in ASCII digits only: the last row holds an Arabic digit one, which
  // a Unicode digit test would accept.
  const Case cases[] = {
      {"COM1", "COM1", "/dev/ttyS0"},     {"com5", "COM5", "/dev/ttyS4"},   {" COM12 ", "COM12", "/dev/ttyS11"},
      {"COM30", "COM30", "/dev/ttyS29"},  {"LPT1", "LPT1", "/dev/lp0"},     {"lpt1", "LPT1", "/dev/lp0"},
      {"COM0", "", ""},                   {"COM31", "", ""},                {"COM01", "", ""},
      {"COM", "", ""},                    {"LPT2", "", ""},                 {"COM1:", "", ""},
      {"", "", ""},                       {"/dev/ttyS0", "", ""},           {"COM١", "", ""},
  };
  TempProgramFolder home;
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(xPortName(text), QString::fromUtf8(c.name)) << c.text;
    EXPECT_EQ(xDefaultPortDevice(text), QString::fromUtf8(c.device)) << c.text;
    // With no settings file the default device is used, so both calls must agree.
    EXPECT_EQ(xPortDevice(text), QString::fromUtf8(c.device)) << c.text;
  }
}

TEST(PortNames, ThePcsSettingsNameTheDevice) {
  TempProgramFolder home;
  home.write("LOG/SLPORT.INI",
             "[PORTS]\n"
             "COM3=/dev/ttyUSB0\n"
             "com4 = /dev/ttyACM1\n"
             "COM5=\n"
             "LPT1=/dev/usb/lp0\n"
             "COM31=/dev/ttyUSB9\n");
  struct Case {
    const char* name;
    const char* device;
  };
  // An empty entry falls back to the default device, as for COM5. COM31 stays without a device
  // although the file names one, because the name is checked first.
  const Case cases[] = {{"COM3", "/dev/ttyUSB0"}, {"com3", "/dev/ttyUSB0"}, {"COM4", "/dev/ttyACM1"},
                        {"COM5", "/dev/ttyS4"},   {"COM1", "/dev/ttyS0"},   {"LPT1", "/dev/usb/lp0"},
                        {"COM31", ""}};
  for (const Case& c : cases) EXPECT_EQ(xPortDevice(c.name), QString::fromUtf8(c.device)) << c.name;
}

TEST(PortNames, OpeningByNameReachesTheNamedDevice) {
  TempProgramFolder home;
  // Pseudo-terminal pairs take the place of real devices: the settings name the slave side, and
  // the test talks through the other.
  PtyPair callerId;
  PtyPair printer;
  ASSERT_TRUE(callerId.ok() && printer.ok());
  // A path inside the temporary folder that is never created, so opening COM29 fails even on a PC
  // that has a real ttyS28.
  const QString missing = home.file("dev/ttyS28");
  home.write("LOG/SLPORT.INI", "[PORTS]\nCOM2=" + callerId.slavePath() + "\nLPT1=" + printer.slavePath() +
                                   "\nCOM29=" + missing + "\n");

  SerialPort port;
  QString error;
  ASSERT_TRUE(xOpenSerialPort(port, "COM2", {}, &error)) << error.toStdString();
  ASSERT_TRUE(callerId.Send("?V"));
  // The bytes may arrive a little after they are sent; reading without this wait could find
  // nothing.
  ASSERT_TRUE(port.WaitForData(2000));
  EXPECT_EQ(port.ReadAll(), "?V");
  ASSERT_TRUE(port.Write("SME"));
  EXPECT_EQ(callerId.Receive(3), "SME");

  DevicePort lpt;
  ASSERT_TRUE(xOpenDevicePort(lpt, "LPT1", &error)) << error.toStdString();
  ASSERT_TRUE(lpt.Write("\x1b@"));
  EXPECT_EQ(printer.Receive(2), "\x1b@");

  // What cannot be opened is said in one sentence naming port and device.
  SerialPort other;
  EXPECT_FALSE(xOpenSerialPort(other, "COM29", {}, &error));
  EXPECT_TRUE(error.contains("COM29") && error.contains(missing)) << error.toStdString();
  // LPT1 has a working device here, yet it is refused as a serial port. The error string is
  // reused, so finding LPT1 in it shows that the COM29 text was replaced.
  EXPECT_FALSE(xOpenSerialPort(other, "LPT1", {}, &error));
  EXPECT_TRUE(error.contains("LPT1")) << error.toStdString();
  EXPECT_FALSE(xOpenDevicePort(lpt, "PRN", &error));
  EXPECT_TRUE(error.contains("PRN")) << error.toStdString();
}

}  // namespace
