/*
 * Moves the report options between an INI section and a ReportOptions value. Load fills the fields
 * from the file and falls back to a default for a missing entry, while save hands the five entries
 * to one writeEntries call and passes its result on.
 */
#include "customers/reports/ReportOptions.h"

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

ReportOptions ReportOptions::Load(const QString& fileName, const QString& section, const QString& defaultTitle) {
  // The result is not looked at, because loading reports no failure and has a default for each
  // entry.
  xEnsureLocalSettingsFolder();
  const IniFile ini(xLocalSettingsFile(fileName));
  ReportOptions o;
  o.form = ini.readString(section, QStringLiteral("RFORM"), QStringLiteral("0"));
  // Just an exact "Y" switches an option on; "y" or "1" reads as off.
  o.titleOk = ini.readString(section, QStringLiteral("RTITLEOK"), QStringLiteral("N")) == QStringLiteral("Y");
  o.title = ini.readString(section, QStringLiteral("RTITLE"), defaultTitle);
  o.noScope = ini.readString(section, QStringLiteral("RNOSCOPE"), QStringLiteral("N")) == QStringLiteral("Y");
  o.noLine = ini.readString(section, QStringLiteral("RNOLINE"), QStringLiteral("N")) == QStringLiteral("Y");
  return o;
}

bool ReportOptions::save(const QString& fileName, const QString& section, QString* error) const {
  // Without the folder there is no place for the file, so this stops before any entry is written.
  // error may be null, hence the test.
  if (!xEnsureLocalSettingsFolder()) {
    if (error) *error = QStringLiteral("설정 폴더를 만들 수 없어 보고서 환경설정을 저장하지 못했습니다.");
    return false;
  }
  return IniFile(xLocalSettingsFile(fileName))
      .writeEntries({{section, QStringLiteral("RFORM"), form},
                     {section, QStringLiteral("RTITLEOK"), YesNo(titleOk)},
                     {section, QStringLiteral("RTITLE"), title},
                     {section, QStringLiteral("RNOSCOPE"), YesNo(noScope)},
                     {section, QStringLiteral("RNOLINE"), YesNo(noLine)}},
                    error);
}
