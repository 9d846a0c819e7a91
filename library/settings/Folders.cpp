#include "library/settings/Folders.h"

#include <QDir>
#include <QFileInfo>

#include "library/settings/IniFile.h"
#include "library/text/Ascii.h"
#include "platform/Paths.h"

namespace {

const QString kEmptyDateText = QStringLiteral("    .  .  ");

bool isBlank(const QString& text) { return Ascii::Trim(text).isEmpty(); }

bool localFolderExists() { return QFileInfo(xLocalSettingsFolder()).isDir(); }

QString storeFile(const char* name) { return xLocalSettingsFile(QString::fromLatin1(name)); }

// Whole decimal number with an optional sign and surrounding blanks.
bool parseWholeNumber(const QString& text, int* value) {
  bool ok = false;
  const int v = Ascii::Trim(text).toInt(&ok, 10);
  if (ok) *value = v;
  return ok;
}

}  // namespace

QString xLocalSettingsFolder() {
  QString folder = Paths::Resolve(Paths::Join(Paths::ProgramFolder(), QStringLiteral("LOG")));
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

bool xEnsureLocalSettingsFolder() {
  const QString folder = xLocalSettingsFolder();
  if (QFileInfo(folder).isDir()) return true;
  return QDir().mkpath(folder);
}

QString xLocalSettingsFile(const QString& name) {
  return Paths::Resolve(Paths::Join(xLocalSettingsFolder(), name));
}

QString xSharedSettingsFolder() {
  QString folder = Paths::Resolve(Paths::Join(xDataPath(), QStringLiteral("LOG")));
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

QString xSharedSettingsFile(const QString& name) {
  return Paths::Resolve(Paths::Join(xSharedSettingsFolder(), name));
}

QString xDataPath() {
  const QString programFolder = Paths::ProgramFolder();
  if (!localFolderExists()) return programFolder;
  const QString stored =
      IniFile(storeFile("SLUSER.INI")).readString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), programFolder);
  if (isBlank(stored) || stored == programFolder) return programFolder;
  return Paths::Resolve(Ascii::Upper(stored));
}

bool xAutoSave() {
  if (!localFolderExists()) return true;
  const QString mode =
      IniFile(storeFile("SLUSER.INI")).readString(QStringLiteral("SERVER"), QStringLiteral("AutoSaveMode"), QStringLiteral("1"));
  return mode != QLatin1String("0");
}

QString xReadString(const QString& section, const QString& key, const QString& def) {
  QString fallback = def;
  if (isBlank(fallback) || fallback == kEmptyDateText) fallback = QStringLiteral("_");
  xEnsureLocalSettingsFolder();
  QString value = Ascii::Upper(IniFile(storeFile("SLSTRING.INI")).readString(section, key, fallback));
  if (key == QLatin1String("SORT") && value == QLatin1String("0")) value = QStringLiteral("1");
  return value;
}

QString xUnsetAsBlank(const QString& value) { return Ascii::Trim(value) == QLatin1String("_") ? QString() : value; }

bool xWriteString(const QString& section, const QString& key, const QString& value, QString* error) {
  xEnsureLocalSettingsFolder();
  return IniFile(storeFile("SLSTRING.INI")).writeString(section, key, value, error);
}

int xReadFound(const QString& key) {
  xEnsureLocalSettingsFolder();
  const QString text = IniFile(storeFile("SLFOUND.INI")).readString(QStringLiteral("SET"), key, QString());
  int value = 0;
  return parseWholeNumber(text, &value) ? value : 0;
}

bool xWriteFound(const QString& key, int value, QString* error) {
  xEnsureLocalSettingsFolder();
  return IniFile(storeFile("SLFOUND.INI")).writeInt(QStringLiteral("SET"), key, value, error);
}
