/*
 * Reads and writes one key of the shared ini file through a new IniFile object for each call, so
 * no value is kept here.
 */
#include "library/settings/ShopName.h"

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Ascii.h"

namespace {

IniFile sharedUserIni() { return IniFile(xSharedSettingsFile(QStringLiteral("SLUSER.INI"))); }

}  // namespace

QString xShopName() {
  const QString name = sharedUserIni().readString(QStringLiteral("SHOP"), QStringLiteral("ShopName"), QString());
  // Trimming serves the test alone: a name of blanks gives "_", but " A " comes back with its
  // blanks.
  return Ascii::Trim(name).isEmpty() ? QStringLiteral("_") : name;
}

QString xNameOrBlank(const QString& name) { return xUnsetAsBlank(name); }

bool xWriteShopName(const QString& name, QString* error) {
  return sharedUserIni().writeString(QStringLiteral("SHOP"), QStringLiteral("ShopName"), name, error);
}
