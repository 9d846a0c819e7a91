// One section of keys, each with its default, in a settings file of the
// per-PC settings folder (the LOG folder of the program folder), as the
// settings windows read and write it whole. Keys compare in any case.
// User-interface thread.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

class IniFile;

struct KeyDefault {
  QString key;
  QString value;
};

class LocalKeyTable {
 public:
  // The keys in the order they are written, with their defaults.
  LocalKeyTable(const char* fileName, const char* section,
                std::initializer_list<std::pair<const char*, const char*>> keys);

  const QString& FileName() const { return fileName_; }
  const QString& Section() const { return section_; }
  const QList<KeyDefault>& Keys() const { return keys_; }
  QString FilePath() const;
  // The default of a key; empty for an unknown key.
  QString Default(const QString& key) const;

  // The file, read after creating the LOG folder when it is missing.
  IniFile Open() const;
  // A key of the section as `ini` holds it (its default when missing).
  QString Read(const IniFile& ini, const QString& key) const;
  // Every key as text (its default when missing).
  QHash<QString, QString> ReadAll() const;
  // Writes the keys in their order: every key (one `values` lacks as "")
  // or, with `givenOnly`, the keys `values` holds. False with *error when
  // the folder or file cannot be written or a text cannot be held in CP949
  // (nothing is written then).
  bool WriteAll(const QHash<QString, QString>& values, bool givenOnly, QString* error) const;

 private:
  QString fileName_;
  QString section_;
  QList<KeyDefault> keys_;
};
