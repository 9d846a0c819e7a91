/*
 * Turns a port name from the settings into a device path and opens it. Both open functions first
 * normalise the text with xPortName, then ask xPortDevice, which prefers the entry in SLPORT.INI
 * over the built-in path. A refused name and a failed open give different messages, the latter
 * with the port, its device and the detail from Open.
 */
#include "library/settings/PortNames.h"

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

namespace {

const QString kSection = QStringLiteral("PORTS");

// "COM" and 1 to 30 without a leading zero; told by hand, not by a
// pattern: the port opens at start, before a ring, and compiling a
// pattern there costs more than the rest of the opening.
int SerialNumber(const QString& name) {
  // The length check leaves one or two digits, so n stays below 100: "COM30" gives 3, then 30;
  // "COM31" gives 31 and so 0.
  if (!name.startsWith(QLatin1String("COM")) || name.size() < 4 || name.size() > 5) return 0;
  int n = 0;
  for (int i = 3; i < name.size(); ++i) {
    const QChar c = name.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9') || (i == 3 && c == QLatin1Char('0'))) return 0;
    n = n * 10 + (c.unicode() - '0');
  }
  return n <= 30 ? n : 0;
}

QString Described(const QString& name, const QString& device) {
  return device.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, device);
}

}  // namespace

QString xPortName(const QString& text) {
  const QString name = text.trimmed().toUpper();
  if (name == QLatin1String("LPT1") || SerialNumber(name) > 0) return name;
  return QString();
}

QString xDefaultPortDevice(const QString& text) {
  const QString name = xPortName(text);
  if (name == QLatin1String("LPT1")) return QStringLiteral("/dev/lp0");
  const int n = SerialNumber(name);
  // COM ports count from 1 and ttyS from 0: "com3 " becomes COM3, then /dev/ttyS2.
  return n > 0 ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : QString();
}

QString xPortDevice(const QString& text) {
  const QString name = xPortName(text);
  if (name.isEmpty()) return QString();
  // Looking up the normalised name lets "com3 " find the entry COM3.
  const QString set = IniFile(xLocalSettingsFile(QStringLiteral("SLPORT.INI"))).readString(kSection, name);
  return set.isEmpty() ? xDefaultPortDevice(name) : set;
}

bool xOpenSerialPort(SerialPort& port, const QString& text, const SerialPort::Settings& settings, QString* error) {
  const QString name = xPortName(text);
  // xPortName also accepts LPT1, so the number is tested here to refuse it as a serial port.
  if (SerialNumber(name) == 0) {
    if (error) *error = QStringLiteral("%1은(는) 통신포트 이름이 아닙니다 (COM1~COM30).").arg(text.trimmed());
    return false;
  }
  const QString device = xPortDevice(name);
  QString detail;
  if (port.Open(device, settings, &detail)) return true;
  if (error) *error = QStringLiteral("통신포트 %1을(를) 열 수 없습니다: %2").arg(Described(name, device), detail);
  return false;
}

bool xOpenDevicePort(DevicePort& port, const QString& text, QString* error) {
  const QString name = xPortName(text);
  if (name.isEmpty()) {
    if (error) *error = QStringLiteral("%1은(는) 포트 이름이 아닙니다 (LPT1, COM1~COM30).").arg(text.trimmed());
    return false;
  }
  const QString device = xPortDevice(name);
  QString detail;
  if (port.Open(device, &detail)) return true;
  if (error) *error = QStringLiteral("포트 %1을(를) 열 수 없습니다: %2").arg(Described(name, device), detail);
  return false;
}
