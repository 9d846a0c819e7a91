// The keyword search over the memo pads of all customers or all companies:
// <data folder>/MEMO/<prefix>-<number>.TXT, CP949 text. A memo is listed
// when it holds every keyword and its owner is still in the owner table.
//
// Keywords: the trimmed text cut at every ","; the pieces stand as typed
// (", 렌즈" looks for " 렌즈"), at most 100. An empty piece (two commas in a
// row) is found in no memo, so such a search lists nothing. Matching is
// exact and case-sensitive on the decoded text, so a keyword never matches
// from the middle of a double-byte character.
//
// Each memo is read whole into one buffer kept for the search; its bytes
// are searched for the keywords' CP949 forms, a match counting only where
// a character starts, and only a memo holding them all is decoded and
// checked as above.
//
// The search walks the files in name order and asks its caller after every
// file whether to go on; it stops at 50,000 listed memos. The owners are
// looked up on the tag named like the first key field, by the number of the
// file name right-aligned in ten characters.
//
// One thread; no Qt widgets.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "library/data/DbResult.h"

class Dataset;

namespace MemoSearch {

inline constexpr int kMaxKeywords = 100;
inline constexpr int kMaxRows = 50000;

QStringList Keywords(const QString& text);

// True when every keyword occurs in `text` (never for an empty keyword or
// an empty keyword list).
bool Matches(const QString& text, const QStringList& keywords);

// The owner number of a memo file name: the name without its prefix and
// "-" (four characters) and its ".TXT", right-aligned in ten characters.
QString OwnerNumber(const QString& fileName);

// The non-blank lines of a memo's CP949 bytes (CR LF, CR or LF ends a line).
QStringList LinesOf(QByteArrayView bytes);

// The non-blank lines of a memo file; *readable false when it cannot be read.
QStringList MemoLines(const QString& path, bool* readable);

struct Hit {
  QStringList lines;     // the memo's non-blank lines (empty when unreadable)
  bool unreadable = false;
  QStringList values;    // the seven key fields of the owner, as read
  quint32 recNo = 0;     // the owner's record
  QString fileName;      // the memo file
};

// What opens the owner table (the register's opener).
using Opener = std::function<DbResult(const QString& folder, Dataset& dataset)>;

struct Request {
  QString dataFolder;
  QString prefix;        // "ANM" or "SLC"
  QStringList keyFields; // seven fields; the first is the number and its tag
  Opener open;
  // Called before each file with its index and the number of files; false
  // stops the search (the hits so far stay).
  std::function<bool(int index, int total)> progress;
};

struct Result {
  QList<Hit> hits;
  int files = 0;         // memo files listed
  bool stopped = false;  // the caller stopped it
  DbResult status;       // the owner table's opening
};

// Searches; an empty keyword list finds nothing and opens nothing.
Result Search(const Request& run, const QStringList& keywords);

// The memo's lines as rich text, each keyword's first occurrence in red.
QString MarkedHtml(const QStringList& lines, const QStringList& keywords);

}  // namespace MemoSearch
