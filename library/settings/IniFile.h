// One INI file read and written with the semantics of the Windows profile
// functions, entry by entry.
//
// - Section and key names compare without regard to case.
// - A missing file, section or key yields the caller's default.
// - Values are trimmed of surrounding blanks; one pair of matching quotes
//   around a value is removed.
// - The first section of a name and its first key of a name count.
// - Lines end in CR LF or LF; a final line without a newline, a UTF-8 byte
//   order mark (the file is then UTF-8, otherwise CP949), comment lines
//   (";") and damaged lines (no "=", no closing "]") are read without harm.
// - Every call opens the file, handles one entry and closes it: nothing is
//   cached, so a value written anywhere is seen by the next read.
// - A write rewrites the whole file through a file beside it that takes its
//   name once it is whole on the disk (xSaveBytes), so a reader never sees
//   half a file and a full disk or a power cut leaves the old file or the
//   new one, whatever the number of entries written at once; all other
//   lines keep their bytes.
// - The file is found whatever the letter case of its name on disk.
//
// Thread-safe as far as the file system is: concurrent writers of one file
// may lose each other's entries, as with the Windows functions.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class IniFile {
 public:
  explicit IniFile(QString path);

  // The path as found on disk (resolved without regard to case), or the path
  // as given when no such file exists.
  QString path() const;

  QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
  // The entry read as a whole decimal number (leading blanks and a sign
  // allowed, trailing text ignored as Windows does); `def` when absent or
  // when it does not start with a number.
  int readInt(const QString& section, const QString& key, int def = 0) const;

  // Writes one entry, creating the file, the section or the key as needed.
  // False (with *error set) when the file cannot be written, or when the
  // text cannot be stored in the file's code page.
  bool writeString(const QString& section, const QString& key, const QString& value, QString* error = nullptr);
  bool writeInt(const QString& section, const QString& key, int value, QString* error = nullptr);
  // Writes many entries in one rewrite of the file, each as writeString
  // would; nothing is written when one of them cannot be stored.
  struct Entry {
    QString section, key, value;
  };
  bool writeEntries(const QList<Entry>& entries, QString* error = nullptr);

  bool removeKey(const QString& section, const QString& key, QString* error = nullptr);
  bool removeSection(const QString& section, QString* error = nullptr);

  // Names of the sections, and of the keys of one section, in file order.
  QStringList sections() const;
  QStringList keys(const QString& section) const;

 private:
  QString path_;
};
