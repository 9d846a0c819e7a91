/*
 * Walks a file of fixed-size records front to back. Each read takes one record, joins the used
 * part of its nine strings as bytes, decodes them together and then cuts the text into cells, so a
 * two-byte character split between two strings survives.
 */
#include "library/sheet/RowFile.h"

#include "library/text/Cp949.h"

SheetOutcome RowFileReader::open(const QString& path) {
  file_.close();
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) {
    return SheetOutcome::Fail(QStringLiteral("보고서의 엑셀자료 파일을 열 수 없습니다: %1").arg(path));
  }
  return SheetOutcome::Ok();
}

qint64 RowFileReader::recordCount() const {
  return file_.isOpen() ? file_.size() / kRecordBytes : 0;
}

bool RowFileReader::readNext(QStringList* cells) {
  if (!file_.isOpen()) return false;
  const QByteArray record = file_.read(kRecordBytes);
  if (record.size() < kRecordBytes) return false;
  *cells = SplitCells(JoinStrings(record));
  return true;
}

QString RowFileReader::JoinStrings(const QByteArray& record) {
  QByteArray joined;
  for (int s = 0; s < 9; ++s) {
    const int base = s * 251;
    if (base >= record.size()) break;
    // A length byte can say 255, but a string has only 250 bytes; more would take in the next
    // string's length byte.
    const int len = std::min<int>(static_cast<unsigned char>(record[base]), 250);
    joined.append(record.mid(base + 1, len));
  }
  return Cp949::Decode(joined);
}

QStringList RowFileReader::SplitCells(const QString& joined) {
  QStringList cells = joined.split(QStringLiteral("||"));
  // The closing "||" leaves an empty piece: "a||b||" splits into "a", "b" and "", and the last is
  // dropped.
  if (!cells.isEmpty() && cells.last().isEmpty()) cells.removeLast();
  if (cells.size() > kMaxCells) cells.resize(kMaxCells);
  return cells;
}
