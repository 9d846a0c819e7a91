#include "callerid/logic/BigDisplay.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "library/files/FolderNames.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"
#include "platform/Paths.h"

namespace {

const QString kSection = QStringLiteral("BIG");

QString Flag(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

QString BigDisplaySettings::FilePath(const QString& dataFolder) {
  return Paths::Join(Paths::Join(dataFolder, QStringLiteral("LOG")), QStringLiteral("SLCALLER.INI"));
}

BigDisplaySettings BigDisplaySettings::Read(const QString& path) {
  const IniFile ini(path);
  BigDisplaySettings s;
  auto flag = [&ini](const char* key) { return ini.readString(kSection, QLatin1String(key), QStringLiteral("N")) == QLatin1String("Y"); };
  auto number = [&ini](const char* key, const QString& def) { return xToInt(ini.readString(kSection, QLatin1String(key), def)); };
  s.info = flag("INF");
  s.address = flag("ADR");
  s.clock = flag("TIM");
  s.picture = flag("PIC");
  s.fontTop = ini.readString(kSection, QStringLiteral("FNameTop"), s.fontTop);
  s.sizeTop = number("FSizeTop", QStringLiteral("28"));
  s.fontCenter = ini.readString(kSection, QStringLiteral("FNameCenter"), s.fontCenter);
  s.sizeCenter = number("FSizeCenter", QStringLiteral("36"));
  s.top = number("FormTop", QStringLiteral("10"));
  s.left = number("FormLeft", QStringLiteral("10"));
  s.height = number("FormHeight", QStringLiteral("600"));
  s.width = number("FormWidth", QStringLiteral("800"));
  return s;
}

bool BigDisplaySettings::Write(const QString& path, QString* error) const {
  QDir().mkpath(QFileInfo(path).absolutePath());
  auto e = [](const char* key, const QString& value) { return IniFile::Entry{kSection, QLatin1String(key), value}; };
  return IniFile(path).writeEntries({e("INF", Flag(info)), e("ADR", Flag(address)), e("TIM", Flag(clock)),
                                     e("PIC", Flag(picture)), e("FNameTop", fontTop),
                                     e("FSizeTop", QString::number(sizeTop)), e("FNameCenter", fontCenter),
                                     e("FSizeCenter", QString::number(sizeCenter)), e("FormTop", QString::number(top)),
                                     e("FormLeft", QString::number(left)), e("FormHeight", QString::number(height)),
                                     e("FormWidth", QString::number(width))},
                                    error);
}

namespace big_display {

QRect FitToScreen(const QRect& stored, const QSize& screen) {
  int top = std::max(0, stored.top());
  int left = std::max(0, stored.left());
  int height = stored.height();
  int width = stored.width();
  if (height > screen.height()) {
    height = screen.height();
    top = 0;
  }
  if (width > screen.width()) {
    width = screen.width();
    left = 0;
  }
  return QRect(left, top, width, height);
}

QString TextAfterLabel(const QString& callerText, const QStringList& labels) {
  for (const QString& label : labels) {
    const qsizetype at = callerText.indexOf(label);
    if (at < 0) continue;
    QString rest = callerText.mid(at + label.size());
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (end >= 0) rest.truncate(end);
    return rest.remove(QLatin1Char(':')).trimmed();
  }
  return QString();
}

QString CallerName(const QString& callerText) {
  return TextAfterLabel(callerText, {QStringLiteral("고객성명"), QStringLiteral("업 체 명"), QStringLiteral("고 객 명")});
}

QString CallerInfo(const QString& callerText) { return TextAfterLabel(callerText, {QStringLiteral("고객정보")}); }

QString CenterText(const QString& firstLine, const QString& name, bool withInfo, const QString& info,
                   bool withAddress, const QString& address) {
  QString text = firstLine.trimmed() + QLatin1Char('\n') + name;
  if (withInfo) text += QLatin1Char('\n') + info;
  if (withAddress)
    text += QLatin1Char('\n') + address.trimmed();
  else
    text.prepend(QLatin1Char('\n'));
  return text;
}

PictureChoice ChoosePicture(const QString& dataFolder, const QString& number, const QString& kind) {
  const QString n = number.trimmed();
  if (n.isEmpty()) return {};
  const QString folder = Paths::Join(dataFolder, QStringLiteral("IMAGE"));
  // The number comes from the call log: a picture file of the IMAGE folder,
  // or none ("" for a number that would lead out of it).
  auto file = [&folder](const QString& key) {
    return xPlaceInFolder(folder, QStringLiteral("M") + key + QStringLiteral(".OLE")).path;
  };
  if (file(n).isEmpty()) return {};
  if (kind == QLatin1String("C")) return {file(QStringLiteral("C") + n), QStringLiteral("C") + n};
  if (QFileInfo(file(n)).isFile()) return {file(n), n};
  return {file(QStringLiteral("P") + n), QStringLiteral("P") + n};
}

}  // namespace big_display
