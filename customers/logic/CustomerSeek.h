// The quick search of a customer (TFormANGuestSeek) without its window: the
// searches by name and telephones, by number ("/" and the number) and by
// address, on the dialog's own open customer dataset, inside the caller's
// selection when it hands one over.
//
// Mode 1 (NameAndPhone): the typed text without blanks and "-" is looked
// for in SLM65 (name and telephones); with the continued search on and no
// hit there, in SLM66 (address). "/12" finds customer number 12. Mode 2
// (Address): the text without blanks is looked for in SLM66. Texts with
// Latin letters match whatever their case.
//
// The hits are listed in record order (the order customers were entered,
// which is their number order unless numbers were typed): over a large
// table a search then costs one pass over the records, wherever its hits
// lie.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/data/RegisterSeek.h"

class CustomerSeek {
 public:
  enum class Mode { NameAndPhone = 0, Address = 1 };

  using Result = RegisterSeekResult;

  // `outerFilter` applies when `useFilter` is above 0.
  CustomerSeek(Dataset& anm, int useFilter, const QString& outerFilter);

  // Back to the caller's selection (its filter as the query), or to the
  // whole table.
  DbResult Reset();
  // Runs one search. On an engine failure the result kind is None and
  // *error holds the message.
  Result Run(Mode mode, const QString& input, bool continued, DbResult* error);

  // The hint line after a search.
  static QString Hint(const Result& result);
  static QString ReadyHint();

 private:
  QString Tail() const;
  DbResult InRecordOrder();

  Dataset& anm_;
  bool filtered_;
  QString outer_;
};
