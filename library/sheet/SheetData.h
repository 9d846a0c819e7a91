// Plain values shared by the spreadsheet export and import.
//
// A sheet travels as rows of texts: row 0 is the sheet's first row (the
// column captions of an export, the heading row of an import). Every
// operation that can fail returns a SheetOutcome: ok, or one Korean
// sentence the window shows as it stands.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

using SheetRows = QList<QStringList>;

struct SheetOutcome {
  bool ok = true;
  QString message;  // empty when ok

  static SheetOutcome Ok() { return {}; }
  static SheetOutcome Fail(const QString& message) { return {false, message}; }
};

namespace SheetLimits {
// Rows and columns of one sheet of the .xlsx format.
constexpr qint64 kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// Characters one cell holds.
constexpr int kMaxCellChars = 32767;
}  // namespace SheetLimits
