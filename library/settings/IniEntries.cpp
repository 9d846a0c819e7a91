#include "library/settings/IniEntries.h"

#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"

bool xWriteIniEntries(const QString& path, const QString& section, const IniEntries& entries, QString* error) {
  for (const auto& [key, value] : entries) {
    const qsizetype bad = Cp949::Unmappable(value);
    if (bad < 0) continue;
    if (error)
      *error = QStringLiteral("'%1'의 글자 '%2'은(는) 저장할 수 없는 문자입니다. 다른 글자로 바꾸어 입력하십시오.")
                   .arg(value, value.mid(bad, value.at(bad).isHighSurrogate() ? 2 : 1));
    return false;
  }
  QList<IniFile::Entry> all;
  for (const auto& [key, value] : entries) all.append({section, key, value});
  return IniFile(path).writeEntries(all, error);
}
