/*
 * Looks at the first eight bytes of a file to choose between the .xlsx and the .xls reader, then
 * turns a sheet without content into a failure of its own.
 */
#include "library/sheet/SheetReader.h"

#include "library/sheet/XlsReader.h"
#include "library/sheet/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

SheetOutcome ReadFirstSheet(const QString& path, SheetRows* rows, int maxColumns) {
  rows->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return SheetOutcome::Fail(QStringLiteral("파일을 열 수 없습니다: %1").arg(path));
  }
  const QByteArray head = file.read(8);
  file.close();
  static const QByteArray kZip("PK\x03\x04", 4);
  static const QByteArray kCompound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  SheetOutcome outcome;
  if (head.startsWith(kZip)) {
    outcome = ReadXlsxFirstSheet(path, rows, maxColumns);
  } else if (head == kCompound) {
    outcome = ReadXlsFirstSheet(path, rows, maxColumns);
  } else {
    return SheetOutcome::Fail(QStringLiteral("엑셀파일(xlsx, xls)이 아니어서 불러올 수 없습니다: %1")
                                  .arg(QFileInfo(path).fileName()));
  }
  if (!outcome.ok) return outcome;
  // Both readers drop trailing empty rows, so a sheet without any text arrives here as a success
  // with no rows.
  if (rows->isEmpty()) {
    return SheetOutcome::Fail(QStringLiteral("엑셀파일의 첫번째 시트에 자료가 없습니다: %1")
                                  .arg(QFileInfo(path).fileName()));
  }
  return SheetOutcome::Ok();
}
