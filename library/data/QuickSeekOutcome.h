// What a quick search of a list found: nothing typed, nothing, one record
// or several, with the result label the search window shows.
#pragma once

#include <QString>

struct QuickSeekOutcome {
  enum Kind { Blank, NotFound, One, Many } kind = Blank;
  qint64 count = 0;
  QString message;  // the result label ("" when one record was found)
};
