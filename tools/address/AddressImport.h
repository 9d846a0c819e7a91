// The importers of the national address files ("|"-separated CP949 text,
// one record per line, every field trimmed):
//
//   post-office files  ZIPCODE.DBF from the national post service's
//                      road-name post-code files (13 files, folder
//                      "우편번호"): fields 1 post code (six digits, stored
//                      "123-456"), 3 SIDO, 4 GUGUN, 5 DONG, 6 DCODE, 7 DNAME,
//                      11 DR, 13 BNAME; at most 15 fields are read. DDD by
//                      RoadAreaCodeFor, ETC as the road-name search text. A
//                      line whose whole ETC was imported before is skipped.
//   matching files     the 16 province tables from the road-name address
//                      service's files (folder "매칭자료"): fields 2 SIDO,
//                      3 GUGUN, 4 DONG (digits removed), 5 RI, 6 SAN,
//                      7 GBON, 8 GBU, 10 DNAME, 11 SUB, 12 KBON, 13 KBU,
//                      14 KNAME, 20 ZIPCODE; at most 23 fields; every line
//                      is appended, ETC is the parcel key.
//
// Each import first checks that every one of its source files is there
// (a missing one is named, "파일누락 : <path>", and nothing is changed),
// then empties its tables in exclusive use: when another
// program has one open, the message names the database as in use and no
// table is emptied (the matching import takes all sixteen before it
// changes any). Records are appended without the index, whose tags are
// made once at the end. A source file that cannot be read stops the
// import with a message naming it; what was appended until then stays.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "library/data/DbResult.h"

class Dataset;

namespace AddressImport {

// The 13 post-office files in import order.
QStringList PostOfficeFiles();
// The 16 matching files in import order, each with its province table.
struct MatchingFile {
  QString file;
  QString table;
};
QList<MatchingFile> MatchingFiles();

// The subfolders of a source folder.
QString PostOfficeFolder(const QString& source);
QString MatchingFolder(const QString& source);

// What a window shows while an import runs: the file (n, count, name) and
// the line counter of the file being read.
struct Progress {
  std::function<void(int n, int count, const QString& file)> onFile;
  std::function<void(qint64 line)> onLine;
};

// The fields of one source line: cut at "|" (one appended), at most `max`,
// each trimmed.
QStringList SplitLine(const QString& line, int max);

// Imports the 13 post-office files of `folder` into ZIPCODE.DBF of the
// program folder's ZIPCODE folder.
DbResult ImportPostOffice(const QString& folder, const Progress& progress);

// Imports the 16 matching files of `folder` into the province tables of
// `programFolder`'s ZIPCODE folder. A missing file is named ("파일누락 : "
// and its path) before anything is changed.
DbResult ImportMatching(const QString& folder, const QString& programFolder, const Progress& progress);

}  // namespace AddressImport
