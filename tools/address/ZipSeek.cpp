#include "tools/address/ZipSeek.h"

#include <QFile>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/text/TextWrap.h"
#include "platform/Paths.h"

namespace {

const QString kZipTag = QStringLiteral("ZIPCODE");
const QString kEtcTag = QStringLiteral("ETC");

DbResult OpenTable(bool road, Dataset& table) {
  return road ? OpenZIPCODETable(xDataPath(), table, false, false) : OpenPOSTCODETable(xDataPath(), table, false, false);
}

ZipSeekRow ReadRow(bool road, const Dataset& table) {
  ZipSeekRow row;
  row.recNo = table.recNo();
  for (const QString& f : xZipSeekFields(road)) row.values << table.raw(f);
  return row;
}

// The parcel line before any cut: each non-blank part followed by a blank.
QString LotLine(const ZipSeekRow& row) {
  QString line = row.value(false, QStringLiteral("SIDO")).trimmed() + QLatin1Char(' ');
  for (const char* f : {"GUGUN", "DONG"}) {
    const QString part = row.value(false, QString::fromLatin1(f)).trimmed();
    if (!part.isEmpty()) line += part + QLatin1Char(' ');
  }
  return line;
}

QString RoadLine(const ZipSeekRow& row) {
  const auto f = [&](const char* name) { return row.value(true, QString::fromLatin1(name)).trimmed(); };
  QString line = f("SIDO") + QLatin1Char(' ') + f("GUGUN");
  if (!f("DONG").isEmpty()) line += QLatin1Char(' ') + f("DONG");
  return line + QLatin1Char(' ') + f("DNAME") + QLatin1Char(' ');
}

}  // namespace

QStringList xZipSeekFields(bool road) {
  if (road)
    return {QStringLiteral("ZIPCODE"), QStringLiteral("ETC"),   QStringLiteral("SIDO"),
            QStringLiteral("GUGUN"),   QStringLiteral("DONG"),  QStringLiteral("DNAME"),
            QStringLiteral("DR"),      QStringLiteral("BNAME"), QStringLiteral("DDD")};
  return {QStringLiteral("ZIPCODE"), QStringLiteral("ETC"),  QStringLiteral("SIDO"),
          QStringLiteral("GUGUN"),   QStringLiteral("DONG"), QStringLiteral("DDD")};
}

QStringList xZipSeekHeaders(bool road) {
  if (road)
    return {QStringLiteral("순번"),     QStringLiteral("우편번호"), QStringLiteral("도로명주소"), QStringLiteral("자료위치"),
            QStringLiteral("시도"),     QStringLiteral("구군"),     QStringLiteral("동"),         QStringLiteral("도로명"),
            QStringLiteral("대량배달처"), QStringLiteral("법정동"), QStringLiteral("DDD")};
  return {QStringLiteral("순번"), QStringLiteral("우편번호"), QStringLiteral("지번주소"), QStringLiteral("자료위치"),
          QStringLiteral("시도"), QStringLiteral("구군"),     QStringLiteral("동"),       QStringLiteral("DDD")};
}

QString ZipSeekRow::value(bool road, const QString& field) const {
  const qsizetype i = xZipSeekFields(road).indexOf(field);
  return i >= 0 && i < values.size() ? values.at(i) : QString();
}

bool xIsZipSearch(const QString& text) {
  for (QChar c : text)
    if (c != QLatin1Char('-') && !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) return false;
  return true;
}

DbResult xZipSearch(bool road, const QString& text, std::vector<ZipSeekRow>* rows) {
  rows->clear();
  Dataset table;
  DbResult r = OpenTable(road, table);
  if (!r) return r;
  const QString typed = text.trimmed();
  if (xIsZipSearch(typed)) {
    r = table.setOrder(kZipTag);
    if (!r) return r;
    bool found = false;
    if (typed.isEmpty()) {
      r = table.first();
    } else {
      r = table.seek(typed, &found);
      if (r && !found) return DbResult::Ok();  // no code begins with the digits
    }
  } else {
    r = table.setOrder(kEtcTag);
    if (r) r = table.setQuery(xQuote(typed) + QStringLiteral(" $ ETC"));
  }
  if (!r) return r;
  rows->reserve(64);
  for (; !table.eof() && static_cast<int>(rows->size()) < kZipSeekRows; table.next()) rows->push_back(ReadRow(road, table));
  return DbResult::Ok();
}

ZipChoice xPickLotRow(const ZipSeekRow& row, QString* detail) {
  ZipChoice c;
  c.kind = 0;
  c.recNo = row.recNo;
  c.zip = row.value(false, QStringLiteral("ZIPCODE"));
  c.ddd = row.value(false, QStringLiteral("DDD"));
  const QString line = LotLine(row);
  const SplitText split = xSplitAtWidth(line, 1, 40);
  if (split.rest.isEmpty()) {
    c.line1 = line;
    c.line2 = *detail;
    return c;
  }
  c.line1 = split.head;
  // A detail that already begins with the rest came from an earlier lookup
  // of the same address.
  if (detail->contains(split.rest)) detail->remove(0, split.rest.size());
  c.line2 = split.rest + *detail;
  return c;
}

ZipChoice xPickRoadRow(const ZipSeekRow& row) {
  ZipChoice c;
  c.kind = 1;
  c.recNo = row.recNo;
  c.zip = row.value(true, QStringLiteral("ZIPCODE"));
  c.ddd = row.value(true, QStringLiteral("DDD"));
  c.line1 = RoadLine(row);
  QString bracket = row.value(true, QStringLiteral("BNAME")).trimmed();
  const QString dr = row.value(true, QStringLiteral("DR")).trimmed();
  if (!dr.isEmpty()) bracket += bracket.isEmpty() ? dr : QLatin1Char(',') + dr;
  if (!bracket.isEmpty()) c.line2 = QStringLiteral("  (") + bracket + QLatin1Char(')');
  return c;
}

DbResult xLookupZip(bool road, const QString& code, bool* found, ZipChoice* choice) {
  *found = false;
  Dataset table;
  DbResult r = OpenTable(road, table);
  if (!r) return r;
  r = table.setOrder(kZipTag);
  if (r) r = table.seekExact(code, found);
  if (!r || !*found) return r;
  const ZipSeekRow row = ReadRow(road, table);
  if (road) {
    *choice = xPickRoadRow(row);
  } else {
    QString none;
    *choice = xPickLotRow(row, &none);
    choice->line1 = LotLine(row);  // the direct lookup never cuts the line
  }
  return r;
}

bool xAddressTableEmpty(bool road) {
  Dataset table;
  if (!OpenTable(road, table)) return false;
  return table.recordCount() == 0;
}

QString xAddressDataMissingText(bool road) {
  if (road)
    return QStringLiteral(
        "전국도로명주소 자료가 비어 있어 찾을 수 있는 주소가 없습니다.\r"
        "부가서비스의 \"2. 전국도로명주소관리 (ZipCode)\" 목록에서 마우스 오른쪽 버튼을 눌러 "
        "\"1. 우정사업본부 TXT파일불러오기\"로 우정사업본부의 도로명주소 우편번호 파일을 먼저 불러오십시오.");
  return QStringLiteral(
      "전국우편번호(지번주소) 자료가 비어 있어 찾을 수 있는 주소가 없습니다.\r"
      "전국우편번호 자료(POSTCODE.DBF)를 프로그램 폴더의 ZIPCODE 폴더에 설치하거나, "
      "부가서비스의 \"1. 전국우편번호관리(PostCode)\"에서 주소를 입력하십시오.");
}

QString xRoadDataMissingText() { return QStringLiteral("자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다"); }

bool xRoadDataInstalled() {
  // A fresh installation lays the table out empty: only records make the
  // road-name data installed. The record count stands in bytes 4-7 of the
  // table's header.
  QFile table(Paths::Resolve(
      Paths::Join(Paths::Join(Paths::ProgramFolder(), QStringLiteral("ZIPCODE")), QStringLiteral("ZIPCODE.DBF"))));
  if (!table.open(QIODevice::ReadOnly)) return false;
  const QByteArray header = table.read(8);
  if (header.size() < 8) return false;
  const auto byte = [&header](int i) { return static_cast<quint32>(static_cast<unsigned char>(header.at(i))); };
  return (byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24) > 0;
}
