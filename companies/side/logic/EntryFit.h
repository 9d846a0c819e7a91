// Checks of typed texts before a side record of a company is written: a
// character the tables cannot hold, or a text wider than its field, is
// named with the field's caption so that the window can put the focus back
// on that field. User-interface thread only.
#pragma once

#include <QString>

namespace Companies {

// One field that cannot be saved as typed.
struct FitProblem {
  QString field;    // the field to fix ("" when everything fits)
  QString message;  // one Korean sentence
  explicit operator bool() const { return !field.isEmpty(); }
};

// "" when `text` can be stored in a character field of `width` CP949
// bytes; otherwise the sentence naming `caption`.
QString FitMessage(const QString& caption, const QString& text, int width);

// The first of the (field, caption, text, width) rows that cannot be
// stored.
struct FitRow {
  QString field;
  QString caption;
  QString text;
  int width = 0;
};
FitProblem FirstMisfit(std::initializer_list<FitRow> rows);

}  // namespace Companies
