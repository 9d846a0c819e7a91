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
// Characters one cell holds; a reader keeps no more of a cell.
constexpr int kMaxCellChars = 32767;
// What reading one sheet may unpack (the parts of an .xlsx inflated, the
// size of an .xls) and the characters its cells may hold together; a sheet
// over either is refused.
constexpr qint64 kMaxUnpackedBytes = qint64(256) << 20;
constexpr qint64 kMaxSheetChars = qint64(64) << 20;
// The messages of a sheet refused.
inline QString TooLargeMessage(const QString& path) {
  return QStringLiteral("엑셀 시트의 내용이 너무 커서 읽을 수 없습니다: %1").arg(path);
}
inline QString DamagedMessage(const QString& path) {
  return QStringLiteral("엑셀파일의 내용이 손상되어 읽을 수 없습니다: %1").arg(path);
}
}  // namespace SheetLimits
