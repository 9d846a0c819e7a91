// Reads the spreadsheet row file that a list report writes for the target
// "EXC" (the work file VORNIK.TXT of the program's DOC folder).
//
// The file is a run of records of 2,259 bytes: nine short strings, each one
// length byte followed by 250 CP949 bytes. A record's cells are the nine
// strings joined, each cell followed by "||". The first record holds the
// column captions. Not thread-safe per reader.
#pragma once

#include "library/sheet/SheetData.h"

#include <QFile>

class RowFileReader {
 public:
  static constexpr int kRecordBytes = 2259;
  static constexpr int kMaxCells = 90;

  // Opens the file; a clear message when it cannot be read.
  SheetOutcome open(const QString& path);
  // Whole records in the file (captions included).
  qint64 recordCount() const;
  // The cells of the next record, at most kMaxCells; false at the end of the
  // file (a trailing partial record is not read).
  bool readNext(QStringList* cells);

  // The cells of one record's joined strings.
  static QStringList SplitCells(const QString& joined);
  // The joined strings of one record's bytes.
  static QString JoinStrings(const QByteArray& record);

 private:
  QFile file_;
};
