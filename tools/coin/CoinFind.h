// The cash book's find: an entry matches when its description and remark
// (as stored, blank-padded to 12 and 26 characters, the pair trimmed at both
// ends) contain the search text ("중간문자검색") or equal it. Without
// "대소문자구분" ASCII letters are compared without regard to case; every
// other character compares exactly. An empty search text matches nothing.
// User-interface thread only.
#pragma once

#include <QString>

class Dataset;

namespace CoinFind {

struct Options {
  bool caseSensitive = false;  // "대소문자구분"
  bool substring = true;       // "중간문자검색"
  bool fromStart = true;       // "처음부터"; false: "현재부터" (after the current entry)
};

// The text an entry is searched in.
QString EntryText(const Dataset& table);
bool Matches(const QString& entryText, const QString& search, const Options& options);

// Walks the table in its current order; true with the table on the first
// matching entry and *shown = trimmed description + ", " + trimmed remark;
// false with the table at its end.
bool SearchNext(Dataset& table, const QString& search, const Options& options, QString* shown);

QString NotFoundText();

}  // namespace CoinFind
