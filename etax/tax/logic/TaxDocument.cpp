/*
 * Holds the amount rules of a tax document, a header record with its line records, and saves it as
 * one unit. CheckPrice, CheckQuantity, SupplyOf and LineVat work on single amounts. SaveDocument
 * sums the lines again, runs Check, settles the number and merges the lines under the numbering
 * lock, then writes header and lines. An EditScope keeps the touched records, so that a save that
 * stops halfway can be undone. Lines are found by a key made of the padded number and one row
 * character, so a number must pass through NumberKey before it is used in a key.
 */
#include "etax/tax/logic/TaxDocument.h"

#include <QMap>

#include <QDate>

#include <limits>
#include <vector>

#include "library/data/EditScope.h"
#include "library/text/Cp949.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"

namespace TaxDocs {

namespace {

const QString kTax01 = QStringLiteral("SLTAX01");
const QString kLineTag = QStringLiteral("SLTAXB01");

// The position in this text is the row number: nine digits and 26 letters mark up to 35 rows. The
// characters stand in ascending code order, so sorting by them keeps the rows in order.
QString LineCharsText() { return QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"); }

// Amounts are calculated in 64 bits and compared with the 32-bit range here, so one that is too
// large is reported instead of being cut.
bool Fits32(qint64 v) {
  return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

// "YYYY.MM.DD" of a day the calendar knows.
bool IsRealDate(const QString& text) {
  // The calendar decides, not just the shape: 2023.02.29 fails. An empty text fails too, so a
  // caller that allows a blank date has to test for that first.
  return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy.MM.dd")).isValid();
}

// Only a lock failure gets this wording; any other error keeps its own text.
DbResult LockMessage(DbResult r) {
  if (r.code == dbf::Status::Code::kLocked)
    r.message = QStringLiteral("다른 사용자가 이 문서를 사용하고 있어 저장하지 못했습니다.\r잠시 후 다시 저장하십시오.");
  return r;
}

SaveOutcome Failed(const QString& message, const QString& field = QString()) {
  SaveOutcome o;
  o.message = message;
  o.field = field;
  return o;
}

// "공급가(10800000000)이(가) 저장할 수 있는 범위(-2147483648 ~ 2147483647)를
// 넘어 저장할 수 없습니다.": the amount as it is, with the range it missed.
QString TooLarge(const char* label, qint64 value) {
  return QStringLiteral("%1(%2)이(가) 저장할 수 있는 범위(%3 ~ %4)를 넘어 저장할 수 없습니다.")
      .arg(QString::fromUtf8(label))
      .arg(value)
      .arg(std::numeric_limits<qint32>::min())
      .arg(std::numeric_limits<qint32>::max());
}

// An empty message means no problem; field names the input box the problem belongs to.
struct Problem {
  QString message;
  QString field;
};

// What the save refuses before it writes anything.
Problem Check(const TaxDocument& doc) {
  // The checks run in a fixed order and the first problem is returned. SaveDocument calls this
  // after summing the lines, so the totals tested here are the computed ones.
  const TaxHeader& h = doc.header;
  if (!IsRealDate(h.issueDate))
    return {QStringLiteral("발행일자가 올바르지 않습니다.\r있는 날짜를 입력하십시오."), QStringLiteral("xEditSLTax02")};
  const std::pair<QString, QString> texts[] = {
      {h.number, QStringLiteral("xEditSLTax01")},   {h.buyerNo, QStringLiteral("xEditSLTax03")},
      {h.bizNo, QStringLiteral("xEditSLTax04")},    {h.subBizNo, QStringLiteral("xEditSLTax34")},
      {h.name, QStringLiteral("xEditSLTax05")},     {h.owner, QStringLiteral("xEditSLTax06")},
      {h.address1, QStringLiteral("xEditSLTax07")}, {h.address2, QStringLiteral("xEditSLTax08")},
      {h.bizType, QStringLiteral("xEditSLTax09")},  {h.bizItem, QStringLiteral("xEditSLTax10")},
      {h.remark1, QStringLiteral("xEditSLTax19")},  {h.remark2, QStringLiteral("xEditSLTax20")},
      {h.contact, QStringLiteral("xEditSLTax24")},  {h.mobile, QStringLiteral("xEditSLTax25")},
      {h.email, QStringLiteral("xEditSLTax26")},
  };
  auto unmappable = [](const QString& text, const QString& field) -> Problem {
    // The result is the position of the first character CP949 cannot hold, or negative when there
    // is none.
    const qsizetype bad = Cp949::Unmappable(text);
    if (bad < 0) return {};
    // A character outside the basic plane, such as an emoji, takes two QChars. Both are taken so
    // that the message shows the whole character and not half of it.
    const QString c = text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1);
    return {QStringLiteral("'%1' 문자는 저장할 수 없습니다.\r해당 문자를 지우고 다시 저장하십시오.").arg(c), field};
  };
  for (const auto& [text, field] : texts) {
    Problem p = unmappable(text, field);
    if (!p.message.isEmpty()) return p;
  }
  for (int n = 1; n <= kLines; ++n) {
    const TaxLine& l = doc.rows[static_cast<size_t>(n - 1)];
    // A row without an item is not saved, so whatever else stands in it cannot block the save.
    if (xIsEmpty(l.item)) continue;
    // Box names carry the row in two digits: the item of row 3 is xEditName03.
    const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    for (const auto& [text, field] : {std::pair{l.item, QStringLiteral("xEditName")},
                                       std::pair{l.standard, QStringLiteral("xEditSpec")},
                                       std::pair{l.unit, QStringLiteral("xEditKilo")}}) {
      Problem p = unmappable(text, field + nn);
      if (!p.message.isEmpty()) return p;
    }
    // Unlike the issue date, the date of a line may stay blank.
    if (!xIsEmpty(l.date) && !IsRealDate(l.date))
      return {QStringLiteral("%1번째 줄의 거래일자가 올바르지 않습니다.\r있는 날짜를 입력하십시오.").arg(n),
              QStringLiteral("xEditDate") + nn};
    const std::pair<qint64, const char*> amounts[] = {
        {l.price, "단가"}, {l.quantity, "수량"}, {l.supply, "공급가액"}, {l.vat, "부가세액"}};
    for (const auto& [value, label] : amounts)
      if (!Fits32(value))
        return {QStringLiteral("%1번째 줄의 %2\r금액을 줄여 주십시오.").arg(n).arg(TooLarge(label, value)),
                QStringLiteral("xEditCost") + nn};
  }
  // Lines that fit one by one can still add up to too much: two of 1,500,000,000 make
  // 3,000,000,000, beyond 2,147,483,647.
  const std::tuple<qint64, const char*, const char*> totals[] = {
      {h.supply, "공급가", "xEditSLTax13"},   {h.vat, "부가세", "xEditSLTax14"},
      {h.total, "합계", "xEditSLTax15"},      {h.unpaid, "이전미수", "xEditSLTax16"},
      {h.paid, "입금금액", "xEditSLTax17"},   {h.balance, "결제잔액", "xEditSLTax18"}};
  for (const auto& [value, label, field] : totals)
    if (!Fits32(value))
      return {TooLarge(label, value) + QStringLiteral("\r문서를 나누어 입력하십시오."), QString::fromLatin1(field)};
  return {};
}

// The live lines stored under `number` in key order.
DbResult LinesOf(Dataset& own, const QString& number, std::vector<quint32>* recnos) {
  DbResult r = own.setScope(number, number);
  if (r) r = own.visibleRecNos(recnos);
  // Cleared after a failure as well, so that the caller can go to any record afterwards.
  own.clearScope();
  return r;
}

// Sets the fields of the current record only; placing, locking and committing it is up to the
// caller. The first field that fails ends the work, and undoing the earlier ones is left to the
// caller's EditScope.
DbResult WriteHeader(Dataset& tax, const QString& number, const TaxHeader& h) {
  // One text to search in, without blanks and dashes: number 1000-00001, business number
  // 123-45-67890 and name "A B" give "100000001,1234567890,AB".
  QString search = number + QLatin1Char(',') + h.bizNo + QLatin1Char(',') + h.name;
  search.remove(QLatin1Char(' '));
  search.remove(QLatin1Char('-'));
  // The buyer number is stored right-aligned with blanks in front, while an empty one stays empty
  // instead of becoming a field of blanks. The document number comes in already padded by
  // NumberKey.
  const std::pair<const char*, QString> texts[] = {
      {"SLTAX01", number},
      {"SLTAX02", h.issueDate},
      {"SLTAX03", xIsEmpty(h.buyerNo) ? QString() : xPadLeft(h.buyerNo.trimmed(), kNumberWidth)},
      {"SLTAX04", h.bizNo},
      {"SLTAX34", h.subBizNo},
      {"SLTAX05", h.name},
      {"SLTAX06", h.owner},
      {"SLTAX07", h.address1},
      {"SLTAX08", h.address2},
      {"SLTAX09", h.bizType},
      {"SLTAX10", h.bizItem},
      {"SLTAX19", h.remark1},
      {"SLTAX20", h.remark2},
      {"SLTAX24", h.contact},
      {"SLTAX25", h.mobile},
      {"SLTAX26", h.email},
      {"SLTAX21", h.issueKind},
      {"SLTAX23", h.payKind},
      {"SLTAX29", h.state},
      {"SLTAX22", h.companyNo ? QStringLiteral("C") : QStringLiteral("P")},
      {"SLTAX65", search},
  };
  for (const auto& [field, value] : texts) {
    DbResult r = tax.setText(QLatin1String(field), value);
    if (!r) return r;
  }
  const std::pair<const char*, qint64> amounts[] = {{"SLTAX13", h.supply}, {"SLTAX14", h.vat},
                                                    {"SLTAX15", h.total},  {"SLTAX16", h.unpaid},
                                                    {"SLTAX17", h.paid},   {"SLTAX18", h.balance}};
  for (const auto& [field, value] : amounts) {
    DbResult r = tax.setInteger(QLatin1String(field), value);
    if (!r) return r;
  }
  return DbResult::Ok();
}

// Here k is the place among the kept lines, not the row in the window, and it becomes the row
// character of the key.
DbResult WriteLine(Dataset& own, const QString& number, int k, const TaxLine& l) {
  const std::pair<const char*, QString> texts[] = {
      {"SLTAXB01", number},     {"SLTAXB02", QString(TaxLineChar(k))},
      {"SLTAXB03", l.date},     {"SLTAXB04", l.item},
      {"SLTAXB05", l.standard},     {"SLTAXB09", l.included ? QStringLiteral("Y") : QStringLiteral("N")},
      {"SLTAXB11", l.unit}};
  for (const auto& [field, value] : texts) {
    DbResult r = own.setText(QLatin1String(field), value);
    if (!r) return r;
  }
  const std::pair<const char*, qint64> amounts[] = {
      {"SLTAXB06", l.price}, {"SLTAXB07", l.quantity}, {"SLTAXB08", l.supply}, {"SLTAXB10", l.vat}};
  for (const auto& [field, value] : amounts) {
    DbResult r = own.setInteger(QLatin1String(field), value);
    if (!r) return r;
  }
  return DbResult::Ok();
}

// Locks the record `recno` of `ds` and remembers it for the undo.
DbResult LockAndKeep(Dataset& ds, quint32 recno, EditScope& scope) {
  DbResult r = ds.go(recno);
  if (r) r = ds.lockRecord();
  if (!r) return LockMessage(r);
  r = scope.keep(ds);
  if (!r) ds.unlockRecord();
  return r;
}

DbResult Finish(Dataset& ds) {
  DbResult r = ds.unlockRecord();
  if (r) r = ds.commit();
  return r;
}

}  // namespace

// Not a number to hand out itself: in an empty table the first proposal is the one that follows
// it.
QString FirstNumberBase() { return QStringLiteral("1000-00000"); }

// Row 1 gives '1', row 10 'A' and row 35 'Z'; outside that range the result is a null character.
QChar TaxLineChar(int n) {
  const QString chars = LineCharsText();
  if (n < 1 || n > chars.size()) return QChar();
  return chars.at(n - 1);
}

// The fixed width keeps the row character at the same place in every line key. Without the blanks,
// row 1 of document "12" would have the key "121", which is also how document "121" begins.
QString NumberKey(const QString& typed) { return xPadRight(typed.trimmed(), kNumberWidth); }

QStringList IssueKinds() { return {QStringLiteral("영수"), QStringLiteral("청구"), QStringLiteral("제외")}; }
QStringList PaymentKinds() {
  return {QString(), QStringLiteral("현금"), QStringLiteral("수표"), QStringLiteral("어음"), QStringLiteral("외상")};
}
QStringList States() {
  return {QStringLiteral("연동예정"), QStringLiteral("연동완료"), QStringLiteral("수정예정"), QStringLiteral("발행안함")};
}

// Too large a price comes back as 0 with a message. Only the upper limit is tested; the lower end
// of the range is left to Check.
Checked CheckPrice(qint64 price) {
  if (price > kPriceLimit) return {0, QStringLiteral("단가의 최대범위(21억)를 넘어섰습니다.")};
  return {price, QString()};
}

Checked CheckQuantity(qint64 quantity) {
  if (quantity > kQuantityLimit) return {0, QStringLiteral("수량의 최대범위(9,999,999)를 넘어섰습니다.")};
  return {quantity, QString()};
}

Checked SupplyOf(qint64 price, qint64 quantity) {
  // Both are below 2^31 in magnitude after the checks the window makes, so
  // the product fits 64 bits; larger inputs saturate rather than wrap.
  qint64 product = 0;
  // On overflow the result takes the sign the true product would have: differing signs give the
  // smallest value, equal ones the largest, which then fails the limit test below.
  if (__builtin_mul_overflow(price, quantity, &product))
    product = ((price < 0) != (quantity < 0)) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
  // A supply over the limit comes back as 1, not 0 as in the two checks above, so callers should
  // go by the message and not by the value. A price of 1,000,000 and a quantity of 3,000 make
  // 3,000,000,000 and end here.
  if (product > kSupplyLimit) return {1, QStringLiteral("공급가액의 최대범위(21억)를 넘어섰습니다.")};
  return {product, QString()};
}

qint64 LineVat(const TaxLine& line, const TSGSet& settings) {
  // Any setting other than "N", an empty one included, counts as VAT switched on.
  return xLineVat(line.supply, line.included, settings.bugaOk != QStringLiteral("N"), xToInt(settings.bugaPer));
}

Totals SumLines(const std::array<TaxLine, kLines>& rows) {
  Totals t;
  for (const TaxLine& l : rows) {
    if (xIsEmpty(l.item)) continue;  // not a line: the save drops it
    // In an included line the supply already contains the VAT, so it is taken out here and counted
    // once. Supply 11,000 with VAT 1,000 adds 10,000 and 1,000; a line that is not included, with
    // supply 10,000 and VAT 1,000, adds the same.
    t.supply += l.included ? l.supply - l.vat : l.supply;
    t.vat += l.vat;
  }
  t.total = t.supply + t.vat;
  return t;
}

// With an earlier unpaid amount the balance is computed: 11,000 + 5,000 - 6,000 = 10,000. Without
// one, the balance the document already has is kept.
qint64 Balance(qint64 total, qint64 unpaid, qint64 paid, qint64 current) {
  return unpaid > 0 ? total + unpaid - paid : current;
}

// The counterpart of WriteHeader, except for the search text SLTAX65, which is built anew on each
// write and not read back.
TaxHeader ReadHeader(const Dataset& tax) {
  TaxHeader h;
  h.number = tax.text(QStringLiteral("SLTAX01")).trimmed();
  h.issueDate = tax.raw(QStringLiteral("SLTAX02"));
  h.buyerNo = tax.text(QStringLiteral("SLTAX03")).trimmed();
  // Any mark other than "C", a blank one too, reads as false, and WriteHeader then stores "P".
  h.companyNo = tax.text(QStringLiteral("SLTAX22")) == QStringLiteral("C");
  h.bizNo = tax.raw(QStringLiteral("SLTAX04"));
  h.subBizNo = tax.raw(QStringLiteral("SLTAX34"));
  h.name = tax.text(QStringLiteral("SLTAX05")).trimmed();
  h.owner = tax.text(QStringLiteral("SLTAX06")).trimmed();
  h.address1 = tax.text(QStringLiteral("SLTAX07")).trimmed();
  h.address2 = tax.text(QStringLiteral("SLTAX08")).trimmed();
  h.bizType = tax.text(QStringLiteral("SLTAX09")).trimmed();
  h.bizItem = tax.text(QStringLiteral("SLTAX10")).trimmed();
  h.remark1 = tax.text(QStringLiteral("SLTAX19")).trimmed();
  h.remark2 = tax.text(QStringLiteral("SLTAX20")).trimmed();
  h.contact = tax.text(QStringLiteral("SLTAX24")).trimmed();
  h.mobile = tax.text(QStringLiteral("SLTAX25")).trimmed();
  h.email = tax.text(QStringLiteral("SLTAX26")).trimmed();
  h.issueKind = tax.text(QStringLiteral("SLTAX21"));
  h.payKind = tax.text(QStringLiteral("SLTAX23"));
  h.state = tax.text(QStringLiteral("SLTAX29"));
  h.supply = tax.integer(QStringLiteral("SLTAX13"));
  h.vat = tax.integer(QStringLiteral("SLTAX14"));
  h.total = tax.integer(QStringLiteral("SLTAX15"));
  h.unpaid = tax.integer(QStringLiteral("SLTAX16"));
  h.paid = tax.integer(QStringLiteral("SLTAX17"));
  h.balance = tax.integer(QStringLiteral("SLTAX18"));
  return h;
}

// Works on a dataset of its own, so the position and order of the caller's stay as they are. Each
// possible key is sought in turn instead of walking the index, so a gap in the row characters is
// simply passed over and at most one record per row is visited. The visitor must not keep the
// dataset, which is closed to it after the call.
DbResult ForEachLine(Dataset& lines, const QString& number, const std::function<void(const Dataset&)>& visit) {
  Dataset own;
  DbResult r = own.openSameTable(lines);
  if (r) r = own.setOrder(kLineTag);
  if (!r) return r;
  for (int n = 1; n <= kLines; ++n) {
    bool hit = false;
    r = own.seekExact(number + TaxLineChar(n), &hit);
    if (!r) return r;
    if (hit) visit(own);
  }
  return DbResult::Ok();
}

DbResult ReadLines(Dataset& lines, const QString& number, std::array<TaxLine, kLines>* rows, int* found) {
  rows->fill(TaxLine{});
  if (found) *found = 0;
  size_t next = 0;
  const DbResult r = ForEachLine(lines, number, [&](const Dataset& own) {
    // Rows are packed from the top: stored rows 1 and 3 fill places 1 and 2. The index stays
    // within the array because ForEachLine makes at most kLines visits.
    TaxLine& l = (*rows)[next++];
    l.date = own.raw(QStringLiteral("SLTAXB03"));
    l.item = own.text(QStringLiteral("SLTAXB04")).trimmed();
    l.standard = own.text(QStringLiteral("SLTAXB05")).trimmed();
    l.price = own.integer(QStringLiteral("SLTAXB06"));
    l.quantity = own.integer(QStringLiteral("SLTAXB07"));
    l.unit = own.text(QStringLiteral("SLTAXB11")).trimmed();
    l.supply = own.integer(QStringLiteral("SLTAXB08"));
    l.included = own.text(QStringLiteral("SLTAXB09")) == QStringLiteral("Y");
    l.vat = own.integer(QStringLiteral("SLTAXB10"));
  });
  // On an error found stays 0, although some rows may be filled already.
  if (!r) return r;
  if (found) *found = static_cast<int>(next);
  return DbResult::Ok();
}

DbResult ProposeNumber(Dataset& tax, QString* number) { return ProposeNumberOn(tax, kTax01, number); }

// Takes the number after the last key of the tag. The tag's name is also used as the field to
// read, so the two must be the same. Nothing is reserved by this: the caller has to test the
// number again under the lock before writing.
DbResult ProposeNumberOn(Dataset& table, const QString& tag, QString* number) {
  Dataset own;
  DbResult r = own.openSameTable(table);
  if (r) r = own.setOrder(tag);
  if (r) r = own.last();
  if (!r) return r;
  const QString last = own.eof() ? FirstNumberBase() : own.text(tag).trimmed();
  const QString next = xNextNumber(last);
  // A longer number would not fit the key, so the call fails and leaves *number untouched.
  if (Cp949::ByteLength(next) > kNumberWidth)
    return DbResult::Fail(
        QStringLiteral("다음 문서번호(%1)가 10자를 넘어 자동으로 정할 수 없습니다.\r문서번호를 직접 입력하십시오.")
            .arg(next));
  *number = next;
  return DbResult::Ok();
}

NumberLock::NumberLock()
    : ::NewNumberLock(QStringLiteral("SLTAXNO.LCK"), QStringLiteral("문서번호"),
                      QStringLiteral("다른 사용자가 문서를 저장하고 있어 저장하지 못했습니다.\r잠시 후 다시 저장하십시오.")) {}

QString HeaderCaption(const QString& field) {
  static const QMap<QString, QString> captions{
      {QStringLiteral("SLTAX01"), QStringLiteral("문서번호")}, {QStringLiteral("SLTAX02"), QStringLiteral("발행일자")},
      {QStringLiteral("SLTAX21"), QStringLiteral("영수청구")}, {QStringLiteral("SLTAX03"), QStringLiteral("업체번호")},
      {QStringLiteral("SLTAX04"), QStringLiteral("사업자번호")}, {QStringLiteral("SLTAX05"), QStringLiteral("업체상호")},
      {QStringLiteral("SLTAX06"), QStringLiteral("대표자명")}, {QStringLiteral("SLTAX07"), QStringLiteral("주소1")},
      {QStringLiteral("SLTAX08"), QStringLiteral("주소2")},    {QStringLiteral("SLTAX09"), QStringLiteral("업태")},
      {QStringLiteral("SLTAX10"), QStringLiteral("종목")},     {QStringLiteral("SLTAX17"), QStringLiteral("입금액")},
      {QStringLiteral("SLTAX19"), QStringLiteral("비고1")},    {QStringLiteral("SLTAX20"), QStringLiteral("비고2")},
      {QStringLiteral("SLTAX23"), QStringLiteral("결제방법")}, {QStringLiteral("SLTAX24"), QStringLiteral("담당자명")},
      {QStringLiteral("SLTAX25"), QStringLiteral("휴대폰")},   {QStringLiteral("SLTAX26"), QStringLiteral("이메일")},
      {QStringLiteral("SLTAX28"), QStringLiteral("관리번호")}, {QStringLiteral("SLTAX34"), QStringLiteral("종사업장번호")}};
  return captions.value(field, field);
}

namespace {

// The row takes exactly two digits, as in "03.item"; LineCaption relies on that when it cuts the
// key apart.
QString LineKey(int n, const char* part) { return QStringLiteral("%1.%2").arg(n, 2, 10, QLatin1Char('0')).arg(QLatin1String(part)); }

}  // namespace

// Rows are compared by position. A row without an item gets no keys at all, so a removed line
// shows up as missing values and not as empty ones.
RecordMerge::Values LinesMergeBase(const std::array<TaxLine, kLines>& rows) {
  RecordMerge::Values v;
  for (int n = 1; n <= kLines; ++n) {
    const TaxLine& l = rows[static_cast<size_t>(n - 1)];
    if (xIsEmpty(l.item)) continue;
    v.insert(LineKey(n, "date"), l.date);
    v.insert(LineKey(n, "item"), l.item.trimmed());
    v.insert(LineKey(n, "standard"), l.standard.trimmed());
    v.insert(LineKey(n, "unit"), l.unit.trimmed());
    // The five values merge as one because they depend on each other: the price of one PC with the
    // quantity of another would leave a supply that matches neither.
    v.insert(LineKey(n, "amounts"), QStringLiteral("%1|%2|%3|%4|%5")
                                        .arg(l.price)
                                        .arg(l.quantity)
                                        .arg(l.supply)
                                        .arg(l.included ? QStringLiteral("Y") : QString())
                                        .arg(l.vat));
  }
  return v;
}

std::array<TaxLine, kLines> MergeLines(const RecordMerge& merge, const std::array<TaxLine, kLines>& mine,
                                       const std::array<TaxLine, kLines>& stored, QStringList* conflicts) {
  const RecordMerge::Result m = merge.merge(LinesMergeBase(mine), LinesMergeBase(stored));
  *conflicts = m.conflicts;
  // Nothing is half merged: with an open conflict the rows come back as typed, and the caller asks
  // the user and merges again.
  if (!m.conflicts.isEmpty()) return mine;
  std::array<TaxLine, kLines> rows;
  for (int n = 1; n <= kLines; ++n) {
    TaxLine& l = rows[static_cast<size_t>(n - 1)];
    l.item = m.merged.value(LineKey(n, "item"));
    // The item decides whether the line exists, so other parts that survived the merge without it
    // are dropped.
    if (xIsEmpty(l.item)) {
      l = TaxLine{};
      continue;
    }
    l.date = m.merged.value(LineKey(n, "date"));
    l.standard = m.merged.value(LineKey(n, "standard"));
    l.unit = m.merged.value(LineKey(n, "unit"));
    // The order must be that of LinesMergeBase: price, quantity, supply, included, VAT. A missing
    // part reads as 0 or as not included.
    const QStringList amounts = m.merged.value(LineKey(n, "amounts")).split(QLatin1Char('|'));
    l.price = amounts.value(0).toLongLong();
    l.quantity = amounts.value(1).toLongLong();
    l.supply = amounts.value(2).toLongLong();
    l.included = amounts.value(3) == QLatin1String("Y");
    l.vat = amounts.value(4).toLongLong();
  }
  return rows;
}

QString LineCaption(const QString& key) {
  static const QMap<QString, QString> parts{{QStringLiteral("date"), QStringLiteral("일자")},
                                            {QStringLiteral("item"), QStringLiteral("품목")},
                                            {QStringLiteral("standard"), QStringLiteral("규격")},
                                            {QStringLiteral("unit"), QStringLiteral("단위")},
                                            {QStringLiteral("amounts"), QStringLiteral("금액")}};
  // "03.item" becomes "3번째 줄 품목"; an unknown part shows the whole key.
  return QStringLiteral("%1번째 줄 %2").arg(key.left(2).toInt()).arg(parts.value(key.mid(3), key));
}

SaveOutcome SaveDocument(Dataset& tax, Dataset& lines, Mode mode, const QString& oldNumber, const TaxDocument& input,
                         const AskNewNumber& ask, RecordMerge* read, const MergeAsk& mergeAsk,
                         const std::array<TaxLine, kLines>* readRows) {
  // A copy, since the totals and later the merged rows are written into it while the caller's
  // document stays as typed.
  TaxDocument doc = input;
  // The totals are always the sums of the lines kept.
  const auto totalTheLines = [&doc] {
    const Totals sums = SumLines(doc.rows);
    doc.header.supply = sums.supply;
    doc.header.vat = sums.vat;
    doc.header.total = sums.total;
    doc.header.balance = Balance(doc.header.total, doc.header.unpaid, doc.header.paid, doc.header.balance);
  };
  totalTheLines();
  if (doc.header.number.trimmed().isEmpty())
    return Failed(QStringLiteral("문서번호가\r공백이면 안됩니다.!"), QStringLiteral("xEditSLTax01"));
  const Problem problem = Check(doc);
  if (!problem.message.isEmpty()) return Failed(problem.message, problem.field);

  // For a change, the dataset must stand on the document being changed. The record number is
  // remembered because the key searches below may move the position; 0 stands for a new document.
  const quint32 headerRecNo = mode == Mode::Change ? tax.recNo() : 0;
  if (mode == Mode::Change && (tax.eof() || headerRecNo == 0))
    return Failed(QStringLiteral("고칠 문서가 선택되지 않았습니다."));

  // The number is tested and the document written under the numbering lock,
  // so a new document of another PC cannot take the same number in between;
  // the lock is let go while the user is asked. A change's lines merge, row
  // by row, with the lines other PCs saved since it began, read under the
  // same lock (every save of a document holds it).
  NumberLock lock;
  QString number = NumberKey(doc.header.number);
  const QString stored = mode == Mode::Change ? NumberKey(oldNumber) : QString();
  RecordMerge lineMerge;
  if (readRows) lineMerge.setBase(LinesMergeBase(*readRows));
  // Every pass merges from these typed rows, not from the result of the pass before; the user's
  // decisions are carried in lineMerge.
  const std::array<TaxLine, kLines> typed = doc.rows;
  // Each pass takes the lock afresh, because it is released before any question. Both breaks leave
  // with the lock still held, so it covers the writing below as well.
  for (;;) {
    DbResult r = lock.Acquire(tax.folder());
    if (!r) return Failed(r.message);
    bool taken = false;
    quint32 holder = 0;
    r = xKeyTaken(tax, kTax01, number, &taken, &holder);
    if (!r) return Failed(r.message);
    // A change that keeps its number finds that number taken by its own record, which is no clash.
    if (!taken || (mode == Mode::Change && holder == headerRecNo)) {
      // A new document, or a change for which no earlier rows were given, has nothing to merge and
      // goes straight on.
      if (mode != Mode::Change || !readRows) break;
      std::array<TaxLine, kLines> storedRows;
      r = ReadLines(lines, stored, &storedRows);
      if (!r) return Failed(r.message);
      QStringList conflicts;
      doc.rows = MergeLines(lineMerge, typed, storedRows, &conflicts);
      if (conflicts.isEmpty()) break;
      lock.Release();
      QStringList captions;
      for (const QString& key : conflicts) captions << LineCaption(key);
      // Without a way to ask, this PC's lines win. The stored lines are then read again, as they
      // may have changed while the lock was free.
      lineMerge.decide(conflicts, mergeAsk ? mergeAsk(captions) : MergeSide::Mine);
      continue;
    }
    // Only a new document can be given another number; a change that runs into a used one is
    // refused.
    if (mode == Mode::Change)
      return Failed(QStringLiteral("문서번호는\r중복되어서는 안됩니다.!"), QStringLiteral("xEditSLTax01"));
    lock.Release();
    // Declining, or having no way to ask, ends as cancelled and not as an error, with nothing
    // written.
    if (!ask || !ask()) {
      SaveOutcome o;
      o.cancelled = true;
      return o;
    }
    QString proposed;
    r = ProposeNumber(tax, &proposed);
    if (!r) return Failed(r.message, QStringLiteral("xEditSLTax01"));
    // The proposal was made without the lock, so it goes through the test at the top of the loop
    // like a typed number.
    number = NumberKey(proposed);
  }
  // Lines merged with another PC's are totalled again.
  if (readRows) totalTheLines();
  // For a new document both are the same, so lines still stored under its number are found below
  // and reused or deleted.
  const QString old = mode == Mode::Change ? stored : number;

  // A separate dataset for the writing, so that the caller's position in the lines is not moved.
  Dataset own;
  DbResult r = own.openSameTable(lines);
  if (r) r = own.setOrder(kLineTag);
  if (!r) return Failed(r.message);

  // Each failure from here on returns before scope.commit(), with the records written so far still
  // held for the undo. A new write step must therefore register its record here before changing
  // it.
  EditScope scope;
  // The header.
  if (mode == Mode::New) {
    r = tax.appendBlank();
    if (!r) return Failed(r.message);
    scope.keepAppended(tax);
    r = WriteHeader(tax, number, doc.header);
    if (r) r = Finish(tax);
    if (!r) return Failed(r.message);
  } else {
    // What another PC saved in the header since the change began stays in
    // the fields this PC left alone; the amounts follow this PC's lines,
    // which are written whole.
    r = tax.go(headerRecNo);
    if (!r) return Failed(r.message);
    RecordMerge whole;
    RecordMerge& merge = read ? *read : whole;
    // SLTAX17, the amount paid, is not among the derived fields, so it merges like the texts, and
    // HeaderCaption has a name for it.
    merge.setDerived({QStringLiteral("SLTAX13"), QStringLiteral("SLTAX14"), QStringLiteral("SLTAX15"),
                      QStringLiteral("SLTAX16"), QStringLiteral("SLTAX18")},
                     {});
    r = xWriteMerged(
        tax, merge, [&](Dataset& ds) { return WriteHeader(ds, number, doc.header); }, mergeAsk, HeaderCaption,
        QStringLiteral("다른 곳에서 삭제된 문서입니다. 저장하지 않았습니다."), &scope);
    if (!r) return Failed(LockMessage(r).message);
  }

  // The lines: the records of the old number are rewritten in key order for
  // the kept rows, further rows are appended; what is left of the old
  // number, and any line stored under the new number by no document, goes.
  std::vector<quint32> reuse, surplus;
  r = LinesOf(own, old, &reuse);
  // Needed only when the number changed; otherwise the same records would be listed for reuse and
  // for deletion.
  if (r && old != number) r = LinesOf(own, number, &surplus);
  if (!r) return Failed(r.message);
  size_t used = 0;
  int k = 0;
  for (const TaxLine& l : doc.rows) {
    if (xIsEmpty(l.item)) continue;
    // Counts the kept lines only, so the row characters have no gaps: filled rows 1, 2 and 5 are
    // stored as '1', '2' and '3'.
    ++k;
    // With three stored lines and five kept ones, three records are rewritten and two appended.
    if (used < reuse.size()) {
      r = LockAndKeep(own, reuse[used++], scope);
    } else {
      r = own.appendBlank();
      if (r) scope.keepAppended(own);
    }
    if (r) r = WriteLine(own, number, k, l);
    if (r) r = Finish(own);
    if (!r) return Failed(LockMessage(r).message);
  }
  // With five stored lines and three kept ones, the last two records are left over and join those
  // to be deleted.
  surplus.insert(surplus.end(), reuse.begin() + static_cast<std::ptrdiff_t>(used), reuse.end());
  for (quint32 recno : surplus) {
    r = LockAndKeep(own, recno, scope);
    if (r) r = own.deleteRecord();
    if (r) r = Finish(own);
    if (!r) return Failed(LockMessage(r).message);
  }
  // From here the save stands; up to this point every record touched could still be put back.
  scope.commit();
  // Leaves the dataset on the saved document, for a new one the record just appended. The result
  // does not change the outcome, because everything is already written.
  r = tax.go(headerRecNo ? headerRecNo : tax.recNo());

  SaveOutcome o;
  o.ok = true;
  o.number = number;
  return o;
}

}  // namespace TaxDocs
