/*
 * Reads and writes one INI section through a fixed list of keys and defaults, which also sets the
 * order of writing. Reads go through an IniFile from Open, which makes the folder first; WriteAll
 * gathers its entries in a list and hands them over in a single call.
 */
#include "library/settings/KeyTable.h"

#include "library/settings/Folders.h"
#include "library/settings/IniEntries.h"
#include "library/settings/IniFile.h"

LocalKeyTable::LocalKeyTable(const char* fileName, const char* section,
                             std::initializer_list<std::pair<const char*, const char*>> keys)
    : fileName_(QString::fromUtf8(fileName)), section_(QString::fromUtf8(section)) {
  for (const auto& [key, value] : keys) keys_.append({QString::fromUtf8(key), QString::fromUtf8(value)});
}

QString LocalKeyTable::FilePath() const { return xLocalSettingsFile(fileName_); }

QString LocalKeyTable::Default(const QString& key) const {
  for (const KeyDefault& k : keys_)
    if (k.key.compare(key, Qt::CaseInsensitive) == 0) return k.value;
  return QString();
}

IniFile LocalKeyTable::Open() const {
  xEnsureLocalSettingsFolder();
  return IniFile(FilePath());
}

QString LocalKeyTable::Read(const IniFile& ini, const QString& key) const {
  return ini.readString(section_, key, Default(key));
}

// The result is keyed by the table's own spelling, and a key missing from the file still appears,
// with its default.
QHash<QString, QString> LocalKeyTable::ReadAll() const {
  const IniFile ini = Open();
  QHash<QString, QString> values;
  for (const KeyDefault& k : keys_) values.insert(k.key, ini.readString(section_, k.key, k.value));
  return values;
}

bool LocalKeyTable::WriteAll(const QHash<QString, QString>& values, bool givenOnly, QString* error) const {
  if (!xEnsureLocalSettingsFolder()) {
    if (error) *error = QStringLiteral("설정 폴더(LOG)를 만들 수 없습니다.");
    return false;
  }
  // A text the file cannot hold stops the save before any key is written.
  IniEntries entries;
  for (const KeyDefault& k : keys_) {
    // The lookup needs the spelling used in the table, as ReadAll returns it; names in `values`
    // outside the table are ignored.
    const auto it = values.constFind(k.key);
    if (it != values.constEnd())
      entries.append({k.key, *it});
    else if (!givenOnly)
      entries.append({k.key, QString()});
  }
  return xWriteIniEntries(FilePath(), section_, entries, error);
}
