// The quick search of a company (TFormCorpSeek) without its window, on the
// dialog's own open SLC.DBF dataset, inside the caller's selection when it
// hands one over; what the search keeps per PC between uses; and the fields
// a caller takes of the chosen company.
//
// Search items:
//   0  name, representative, contact and telephones (SLM65), the typed text
//      without blanks and dashes; "/12" finds company number 12 exactly.
//      With the continued search on, a text not found there is looked for
//      in the addresses (SLM66), then in the other items (SLM64), then as
//      part of the number (SLM05).
//   1  the addresses (SLM66), whatever the case of Latin letters
//   2  the other items (SLM64)
// Every typed text enters the expression as a literal (xQuote), so quotes
// are searched for like any other character.
//
// The hits are listed in name order (SLM01) or number order (SLM05). A
// search is one pass over the records (the engine's compiled condition);
// the grid then lists the hits in the tag's order.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/data/CompanyPick.h"
#include "library/data/Dataset.h"
#include "library/data/RegisterSeek.h"

namespace CorpSeekItems {
inline constexpr int kNamesAndPhones = 0;
inline constexpr int kAddresses = 1;
inline constexpr int kOthers = 2;
inline constexpr int kNone = 3;  // no item selected
}  // namespace CorpSeekItems

// What the search keeps per PC: SLSTRING.INI section "CorpSeek" and the
// search item in SLFOUND.INI under "CorpSeek". QUERY and SDATA are read back
// exactly as written (a query for lower-case Latin letters must still find
// them); the other values as the string store gives them.
struct CorpSeekState {
  int order = 0;          // ORDER
  QString query;          // QUERY
  qint64 count = 0;       // COUNT
  QString input;          // SDATA
  quint32 recNo = 1;      // RECNO
  bool byName = false;    // SORT
  bool next = false;      // NEXT
  int item = CorpSeekItems::kNamesAndPhones;  // -1: a stored value that selects none

  // `currentOrder` is the default of ORDER.
  static CorpSeekState Read(int currentOrder);
  // Writes every value; false with *error when the store cannot be written.
  bool Write(QString* error = nullptr) const;
};

class CorpSeek {
 public:
  using Result = RegisterSeekResult;

  // The caller's selection applies when `filterCount` is above 0 and
  // `filterText` is not blank.
  CorpSeek(Dataset& slc, int filterCount, const QString& filterText);

  // Name order (SLM01) or number order (SLM05).
  DbResult SetSortOrder(bool byName);
  // The start of a showing: with a stored search that found something, its
  // order, query and record, whatever the caller's selection; otherwise the
  // caller's selection (when there is one, `state.count` 0 or less) on its
  // last record. A stored query the engine refuses leaves the selection
  // and gives the message.
  DbResult Restore(const CorpSeekState& state, bool byName);

  // Runs one search. On an engine failure the kind is None and *error holds
  // the message; the previous hits stay.
  Result Run(int item, const QString& input, bool next, bool byName, DbResult* error);

  // The expression in force after the last search or restore ("" none) and
  // its hit count (0 after an exact number search): QUERY and COUNT.
  const QString& query() const { return query_; }
  qint64 count() const { return count_; }

  // The conditions a search tries in turn (without the caller's selection).
  static QStringList Conditions(int item, const QString& input, bool next);
  // " .and. (<selection>)" or "".
  QString Suffix() const;

  // The chosen company: the current record of `slc`.
  static CompanyPick Pick(const Dataset& slc);

  static QString Hint(const Result& result);
  static QString ReadyHint();

 private:
  DbResult QuerySelection();

  Dataset& slc_;
  bool filtered_;
  QString filter_;
  QString query_;
  qint64 count_ = 0;
};
