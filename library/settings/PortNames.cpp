#include "library/settings/PortNames.h"

#include <QRegularExpression>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

namespace {

const QString kSection = QStringLiteral("PORTS");

int SerialNumber(const QString& name) {
  static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]?)$"));
  const QRegularExpressionMatch m = com.match(name);
  if (!m.hasMatch()) return 0;
  const int n = m.captured(1).toInt();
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
  return n > 0 ? QStringLiteral("/dev/ttyS%1").arg(n - 1) : QString();
}

QString xPortDevice(const QString& text) {
  const QString name = xPortName(text);
  if (name.isEmpty()) return QString();
  const QString set = IniFile(xLocalSettingsFile(QStringLiteral("SLPORT.INI"))).readString(kSection, name);
  return set.isEmpty() ? xDefaultPortDevice(name) : set;
}

bool xOpenSerialPort(SerialPort& port, const QString& text, const SerialPort::Settings& settings, QString* error) {
  const QString name = xPortName(text);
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
