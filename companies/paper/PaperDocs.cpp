/*
 * Reads, saves, deletes and finds buyers and their item lines, computes line amounts and builds
 * the query texts for documents and issue lists. Buyers and lines are tied by the buyer number,
 * padded on the left to a fixed width, so a changed or deleted number is followed through to the
 * lines. Changes to existing records pass through a RecordMerge, and SaveBuyer and DeleteBuyer
 * hold their changes to both tables in one EditScope that is committed last. Lookups open the
 * table a second time, so the caller's record position stays put.
 */
#include "companies/paper/PaperDocs.h"

#include <limits>

#include <QMap>

#include "library/data/EditScope.h"
#include "library/data/Openers.h"
#include "library/dates/DateCheck.h"
#include "library/text/Ascii.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"

namespace PaperDocs {

namespace {

const QString kBlankNumber =
    QStringLiteral("관리번호를 공백으로 입력하면 안됩니다.\r관리번호를 부여한 후 저장버튼을 누르시면 됩니다.");
const QString kNumberTaken = QStringLiteral(
    "이미 존재하는 관리번호입니다.\r관리번호는 중복해서 입력이 불가능합니다.\r관리번호를 변경한 후 저장버튼을 누르면 됩니다.");

// The digits of a text with its sign as a 64-bit number; a number past the
// 64-bit range stands at the end of the range, so it is over every limit.
qint64 Digits64(const QString& text) {
  const QString digits = xDigitsOnly(text, true);
  bool ok = false;
  const qint64 v = digits.toLongLong(&ok);
  if (ok) return v;
  // One above the minimum, so the value can still be negated within 64 bits.
  return digits.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min() + 1
                                             : std::numeric_limits<qint64>::max();
}

// The lenient integer of a text; past the 64-bit range as Digits64.
qint64 Lenient64(const QString& text) {
  bool ok = false;
  const qint64 v = xToInt64(text, &ok);
  if (ok) return v;
  return Ascii::Trim(text).startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min() + 1
                                                        : std::numeric_limits<qint64>::max();
}

// a × b, held at the ends of the 64-bit range instead of wrapping.
qint64 SaturatedProduct(qint64 a, qint64 b) {
  qint64 out = 0;
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  // An overflow means neither factor is zero, so unlike signs are enough to tell a negative
  // product. A product that is too large ends at the maximum and so fails the limit test in
  // ComputeLine.
  return ((a < 0) != (b < 0)) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// The lines of `partyNo` in tag order LST01: the seek takes the whole
// 10-character number, so it finds exactly that number.
DbResult SeekLinesOf(Dataset& lines, const QString& partyNo, bool* found) {
  return lines.seek(xPadLeft(partyNo, kNumberWidth), found);
}

// The order must be set here, since SeekLinesOf seeks in whichever order the table has.
DbResult OpenLines(const QString& folder, Dataset& lines) {
  DbResult r = OpenASDOCLSTTable(folder, lines, true, false);
  if (r) r = lines.setOrder(QStringLiteral("LST01"));
  return r;
}

}  // namespace

// Trims first and then pads, so "12" and " 12 " both become eight blanks followed by "12". Saving
// and comparing numbers rely on this one form.
QString PartyNo(const QString& typed) { return xPadLeft(Ascii::Trim(typed), kNumberWidth); }

// ---- Parties ----------------------------------------------------------------------------

Buyer ReadBuyer(const Dataset& d) {
  Buyer b;
  // The number is taken raw, with its padding, so it can be used as a key; the other short texts
  // are trimmed for showing.
  b.no = d.raw(QStringLiteral("ASDOC01"));
  b.bizNo = d.text(QStringLiteral("ASDOC12")).trimmed();
  b.owner = d.text(QStringLiteral("ASDOC04")).trimmed();
  b.name = d.text(QStringLiteral("ASDOC03")).trimmed();
  b.address1 = d.text(QStringLiteral("ASDOC05")).trimmed();
  b.address2 = d.text(QStringLiteral("ASDOC06")).trimmed();
  b.bizType = d.text(QStringLiteral("ASDOC07")).trimmed();
  b.bizItem = d.text(QStringLiteral("ASDOC09")).trimmed();
  b.memo = d.memo(QStringLiteral("ASDOC88"));
  return b;
}

// Tells whether a record other than `except` holds the number. Pass 0 as `except` to leave no
// record out, as SaveBuyer does for a new buyer.
DbResult PartyTaken(Dataset& buyers, const QString& partyNo, quint32 except, bool* taken) {
  *taken = false;
  // A second opening of the same table, because the seek would otherwise move the record the
  // caller is working on.
  Dataset look;
  DbResult r = look.openSameTable(buyers);
  if (r) r = look.setOrder(QStringLiteral("ASDOC01"));
  if (!r) return r;
  const QString no = xPadLeft(partyNo, kNumberWidth);
  bool found = false;
  r = look.seek(no, &found);
  // Numbers can occur more than once, so one hit is not enough. If records 5 and 9 share the
  // number and `except` is 5, the walk passes 5 and reports 9.
  while (r && found && !look.eof() && look.raw(QStringLiteral("ASDOC01")) == no) {
    if (look.recNo() != except) {
      *taken = true;
      break;
    }
    r = look.next();
  }
  return r;
}

QString BuyerDeletedText() { return QStringLiteral("이 업체는 다른 곳에서 삭제되었습니다."); }

QString BuyerCaption(const QString& field) {
  static const QMap<QString, QString> captions{
      {QStringLiteral("ASDOC01"), QStringLiteral("관리번호")}, {QStringLiteral("ASDOC12"), QStringLiteral("사업번호")},
      {QStringLiteral("ASDOC04"), QStringLiteral("대표자명")}, {QStringLiteral("ASDOC03"), QStringLiteral("업체명")},
      {QStringLiteral("ASDOC05"), QStringLiteral("사업장")},   {QStringLiteral("ASDOC06"), QStringLiteral("사업장(상세주소)")},
      {QStringLiteral("ASDOC07"), QStringLiteral("업태")},     {QStringLiteral("ASDOC09"), QStringLiteral("종목")},
      {QStringLiteral("ASDOC88"), QStringLiteral("메모")}};
  // A field without a caption is shown under its own name.
  return captions.value(field, field);
}

// Checks the number, writes the buyer and then moves the item lines if the stored number changed.
// Each early return leaves the scope uncommitted, so a new step that can fail belongs before
// scope.commit().
DbResult SaveBuyer(Dataset& buyers, bool isNew, const Buyer& buyer, const QString& linesFolder, RecordMerge* read,
                   const MergeAsk& ask) {
  if (xIsEmpty(buyer.no)) return DbResult::Fail(kBlankNumber);
  const QString no = PartyNo(buyer.no);
  // 0 stands for no record. For a new buyer it makes PartyTaken test every record; for a change it
  // means there is nothing to edit.
  const quint32 current = isNew || buyers.eof() ? 0 : buyers.recNo();
  if (!isNew && !current) return DbResult::Fail(QStringLiteral("수정할 자료가 없습니다."));
  // The number the change began from: a number this PC did not change is
  // never tested (another PC may have changed it meanwhile).
  const QString shownNo = isNew               ? QString()
                          : read && read->isSet() ? read->base().value(QStringLiteral("ASDOC01"))
                                                  : buyers.raw(QStringLiteral("ASDOC01"));
  // Both sides are compared in padded form, so retyping the same number with other blanks does not
  // count as a change.
  if (isNew || PartyNo(shownNo) != no) {
    bool taken = false;
    DbResult r = PartyTaken(buyers, no, current, &taken);
    if (!r) return r;
    if (taken) return DbResult::Fail(kNumberTaken);
  }
  // Shared by the append and the merge. It stores the padded `no`, not the number as typed,
  // because lookups compare with the padded form.
  const auto write = [&](Dataset& buyers) {
    const std::pair<const char*, const QString*> fields[] = {
        {"ASDOC01", &no},          {"ASDOC03", &buyer.name},    {"ASDOC04", &buyer.owner},
        {"ASDOC05", &buyer.address1}, {"ASDOC06", &buyer.address2}, {"ASDOC07", &buyer.bizType},
        {"ASDOC09", &buyer.bizItem}, {"ASDOC12", &buyer.bizNo}};
    DbResult r;
    for (const auto& [field, value] : fields) {
      r = buyers.setText(QLatin1String(field), *value);
      if (!r) return r;
    }
    return buyers.setMemo(QStringLiteral("ASDOC88"), buyer.memo);
  };

  // Declared ahead of both branches because it has to span the buyer's record and the lines
  // changed after it.
  EditScope scope;
  DbResult r;
  QString storedNo;  // the number as it stood when the record was locked
  if (isNew) {
    r = buyers.appendBlank();
    if (!r) return r;
    scope.keepAppended(buyers);
    r = write(buyers);
    // The appended record is cancelled and its lock released here, since the normal unlock below
    // is not reached.
    if (!r) {
      buyers.cancel();
      buyers.unlockRecord();
      return r;
    }
    r = buyers.unlockRecord();
    if (r) r = buyers.commit();
    if (!r) return r;
  } else {
    // Used when the caller passes no record state from its own reading.
    RecordMerge whole;
    r = xWriteMerged(
        buyers, read ? *read : whole,
        [&](Dataset& ds) {
          // Must come before write(), which replaces ASDOC01. The old number is needed below to
          // find the lines.
          storedNo = ds.raw(QStringLiteral("ASDOC01"));
          return write(ds);
        },
        ask, BuyerCaption, BuyerDeletedText() + QStringLiteral(" 저장하지 않았습니다."), &scope);
    if (!r) return r;
  }

  // A changed number takes the party's lines along while no other party
  // still holds the old one.
  const QString savedNo = buyers.raw(QStringLiteral("ASDOC01"));
  if (!isNew && storedNo != savedNo) {
    bool oldShared = true;
    // This record already carries the new number, so a hit means another buyer still uses the old
    // one, and the lines stay with it.
    r = PartyTaken(buyers, storedNo, current, &oldShared);
    if (!r) return r;
    if (!oldShared) {
      Dataset lines;
      r = OpenLines(linesFolder, lines);
      if (!r) return r;
      bool found = false;
      // Seeks afresh each round instead of stepping on, because changing LST01 moves the line
      // within the tag. Every changed line leaves the old number, so the loop ends when none
      // remains; this needs savedNo to differ from storedNo, as tested above.
      for (r = SeekLinesOf(lines, storedNo, &found); r && found; r = SeekLinesOf(lines, storedNo, &found)) {
        r = lines.lockRecord();
        if (r) r = scope.keep(lines);
        if (r) r = lines.setText(QStringLiteral("LST01"), savedNo);
        if (r) r = lines.unlockRecord();
        if (r) r = lines.commit();
        if (!r) return r;
      }
      // The loop also ends when a seek fails, which must not pass for having no more lines.
      if (!r) return r;
    }
  }
  scope.commit();
  return DbResult::Ok();
}

// Deletes the current buyer, and its item lines only when no other buyer shares the number.
// linesDeleted may be null; it counts lines as they go, so after a failure it can be above 0.
DbResult DeleteBuyer(Dataset& buyers, const QString& linesFolder, int* linesDeleted) {
  if (linesDeleted) *linesDeleted = 0;
  if (buyers.eof() || buyers.isEmpty()) return DbResult::Fail(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
  const quint32 at = buyers.recNo();
  buyers.go(at);
  const QString no = buyers.raw(QStringLiteral("ASDOC01"));
  bool shared = false;
  // Asked before the deletion, with the buyer's own record left out.
  DbResult r = PartyTaken(buyers, no, at, &shared);
  if (!r) return r;

  EditScope scope;
  r = buyers.lockRecord();
  if (r) r = scope.keep(buyers);
  if (r) r = buyers.deleteRecord();
  if (r) r = buyers.unlockRecord();
  if (r) r = buyers.commit();
  if (!r) return r;
  if (!shared) {
    Dataset lines;
    r = OpenLines(linesFolder, lines);
    if (!r) return r;
    bool found = false;
    // The same seek is repeated until it finds nothing, which relies on a deleted line no longer
    // being found.
    for (r = SeekLinesOf(lines, no, &found); r && found; r = SeekLinesOf(lines, no, &found)) {
      r = lines.lockRecord();
      if (r) r = scope.keep(lines);
      if (r) r = lines.deleteRecord();
      if (r) r = lines.unlockRecord();
      if (r) r = lines.commit();
      if (!r) return r;
      if (linesDeleted) ++*linesDeleted;
    }
    if (!r) return r;
  }
  scope.commit();
  // The table stands on the record after the deleted one (or the last).
  buyers.go(at);
  buyers.next();
  if (buyers.eof()) buyers.last();
  return DbResult::Ok();
}

// Searches forward from the first record or from the one after the current, without wrapping
// round. A hit leaves the table on the found record. No hit is not an error: `found` stays false
// and the result is Ok.
DbResult FindBuyer(Dataset& buyers, const FindRequest& request, bool* found, QString* resultLine) {
  *found = false;
  const QString wanted = request.caseSensitive ? request.text.trimmed() : request.text.trimmed().toUpper();
  const quint32 start = buyers.eof() ? 0 : buyers.recNo();
  DbResult r;
  if (request.fromStart) {
    r = buyers.first();
  } else {
    if (start) buyers.go(start);
    r = buyers.next();
  }
  for (; r && !buyers.eof(); r = buyers.next()) {
    // Three fields are joined as stored and only the outer blanks are trimmed. A contained text
    // may therefore span two fields, while a full match has to equal the joined text including
    // blanks inside it.
    QString candidate = (buyers.raw(QStringLiteral("ASDOC01")) + buyers.raw(QStringLiteral("ASDOC02")) +
                         buyers.raw(QStringLiteral("ASDOC03")))
                            .trimmed();
    if (!request.caseSensitive) candidate = candidate.toUpper();
    // With `middle` set, an empty search text is contained in everything and stops at the first
    // record looked at.
    if (request.middle ? candidate.contains(wanted) : candidate == wanted) {
      *found = true;
      if (resultLine)
        *resultLine = QStringLiteral("%1, %2, %3")
                          .arg(buyers.text(QStringLiteral("ASDOC01")).trimmed(),
                               buyers.text(QStringLiteral("ASDOC02")).trimmed(),
                               buyers.text(QStringLiteral("ASDOC03")).trimmed());
      return DbResult::Ok();
    }
  }
  // Puts the table back where the search began. If it began at the end of the table, there is no
  // record to return to.
  if (start) buyers.go(start);
  return r;
}

// ---- Item lines -------------------------------------------------------------------------

QStringList ComputeLine(LineFigures& f) {
  // Corrects the figures in place and returns one message per limit exceeded. Price and quantity
  // are checked first, because a figure set to 0 there also makes the product 0.
  QStringList messages;
  if (Digits64(f.price) > kPriceLimit) {
    messages << QStringLiteral("단가의 최대범위(21억)를 넘어섰습니다.");
    f.price = QStringLiteral("0");
  }
  if (Lenient64(f.quantity) > kQuantityLimit) {
    messages << QStringLiteral("수량의 최대범위(9,999,999)를 넘어섰습니다.");
    f.quantity = QStringLiteral("0");
  }
  qint64 product = SaturatedProduct(Digits64(f.quantity), Digits64(f.price));
  // Both factors may be allowed and the product still too large: 50,000 × 50,000 is 2.5 billion,
  // over the 2.1 billion the message names. Price, quantity and supply amount then all become 1,
  // so they still agree.
  if (product > kSupplyLimit) {
    messages << QStringLiteral("공급가액의 최대범위(21억)를 넘어섰습니다.");
    f.price = QStringLiteral("1");
    f.quantity = QStringLiteral("1");
    product = 1;
  }
  // A product of 0 leaves the supply amount as it was, so an amount entered without price or
  // quantity survives. 1,500 × 3 replaces it with 4500.
  if (product != 0) f.supply = QString::number(product);
  const qint64 amount = Digits64(f.supply);
  const int rate = xToInt(f.rate);
  f.vat = QString::number(xLineVat(amount, f.included, true, rate));
  return messages;
}

// Gives the amounts without VAT. For a line marked "Y" the stored price and supply amount include
// it: a supply of 11,000 with VAT 1,000 becomes 10,000.
PrintedAmounts LineAmounts(const Dataset& d) {
  PrintedAmounts a;
  a.price = d.integer(QStringLiteral("LST15"));
  a.quantity = d.integer(QStringLiteral("LST16"));
  a.supply = d.integer(QStringLiteral("LST17"));
  a.vat = d.integer(QStringLiteral("LST19"));
  if (d.raw(QStringLiteral("LST20")) == QLatin1String("Y")) {
    // The VAT stored with the line belongs to the whole supply amount, so the share in the unit
    // price is worked out separately. Because of rounding, price times quantity need not equal the
    // supply amount exactly.
    a.price -= xVatOf(a.price);
    a.supply -= a.vat;
  }
  return a;
}

Line ReadLine(const Dataset& d) {
  // Line carries no buyer number, which is why SaveLine takes it separately. Amounts become texts,
  // the form ComputeLine works on.
  Line l;
  l.docNo = d.text(QStringLiteral("LST02"));
  l.year = d.text(QStringLiteral("LST10"));
  l.month = d.text(QStringLiteral("LST11"));
  l.day = d.text(QStringLiteral("LST12"));
  l.item = d.text(QStringLiteral("LST13")).trimmed();
  l.standard = d.text(QStringLiteral("LST14")).trimmed();
  l.figures.price = QString::number(d.integer(QStringLiteral("LST15")));
  l.figures.quantity = QString::number(d.integer(QStringLiteral("LST16")));
  l.figures.supply = QString::number(d.integer(QStringLiteral("LST17")));
  l.figures.rate = QString::number(d.integer(QStringLiteral("LST18")));
  l.figures.vat = QString::number(d.integer(QStringLiteral("LST19")));
  l.figures.included = d.text(QStringLiteral("LST20")) == QLatin1String("Y");
  return l;
}

// Changes `line` as well as checking it: month "3" and day "5" become "03" and "05" before the
// date is tested. IssueSelection compares dates as text and needs the two digits.
QString CheckLineDate(Line& line) {
  for (QString* part : {&line.month, &line.day}) {
    const QString t = part->trimmed();
    if (t.size() == 1 && t.at(0).isDigit()) *part = QLatin1Char('0') + t;
  }
  return xDateProblem(QStringLiteral("년월일"), line.year + QLatin1Char('.') + line.month + QLatin1Char('.') + line.day);
}

QString NoDocumentNoQuestion() {
  return QStringLiteral(
      "문서번호가 없는 품목은 세금계산서나 거래명세서로 인쇄할 수 없습니다.\r"
      "(인쇄할 때 문서번호로 그 문서의 품목을 찾습니다)\r\r"
      "문서번호 없이 저장하겠습니까 ?");
}

QString LineDeletedText() { return QStringLiteral("이 품목은 다른 곳에서 삭제되었습니다."); }

QString LineCaption(const QString& field) {
  static const QMap<QString, QString> captions{
      {QStringLiteral("LST02"), QStringLiteral("문서번호")}, {QStringLiteral("LST10"), QStringLiteral("작성일자(년)")},
      {QStringLiteral("LST11"), QStringLiteral("작성일자(월)")}, {QStringLiteral("LST12"), QStringLiteral("작성일자(일)")},
      {QStringLiteral("LST13"), QStringLiteral("품목")},     {QStringLiteral("LST14"), QStringLiteral("규격")},
      {QStringLiteral("LST15"), QStringLiteral("단가")},     {QStringLiteral("LST16"), QStringLiteral("수량")},
      {QStringLiteral("LST17"), QStringLiteral("공급가액")}, {QStringLiteral("LST18"), QStringLiteral("세율")},
      {QStringLiteral("LST19"), QStringLiteral("부가세")},   {QStringLiteral("LST20"), QStringLiteral("부가세 포함")}};
  return captions.value(field, field);
}

DbResult SaveLine(Dataset& lines, bool isNew, const QString& buyerNo, const Line& line, RecordMerge* read,
                  const MergeAsk& ask) {
  const struct {
    const char* field;
    const char* label;
    const QString* text;
  } amounts[] = {{"LST15", "단가", &line.figures.price},    {"LST16", "수량", &line.figures.quantity},
                 {"LST17", "공급가액", &line.figures.supply}, {"LST18", "세율", &line.figures.rate},
                 {"LST19", "부가세", &line.figures.vat}};
  int values[5] = {};
  // All five amounts are converted before any record is touched, so an unusable number leaves the
  // table unchanged. values[i] belongs to amounts[i]; write relies on that pairing.
  for (int i = 0; i < 5; ++i) {
    bool ok = false;
    values[i] = xToInt(*amounts[i].text, &ok);
    if (!ok)
      return DbResult::Fail(QStringLiteral("%1: %2").arg(QString::fromUtf8(amounts[i].label),
                                                          xNumberRangeMessage(*amounts[i].text)));
  }
  // The document number is stored in capitals, as DocumentQuery and DocumentExists look for it.
  // The buyer number goes in as given, so callers should pass the padded form.
  const auto write = [&](Dataset& lines) {
    const std::pair<const char*, QString> texts[] = {
        {"LST01", buyerNo},   {"LST02", line.docNo.toUpper()}, {"LST10", line.year}, {"LST11", line.month},
        {"LST12", line.day},  {"LST13", line.item},            {"LST14", line.standard},
        {"LST20", line.figures.included ? QStringLiteral("Y") : QString()}};
    DbResult r;
    for (const auto& [field, value] : texts) {
      r = lines.setText(QLatin1String(field), value);
      if (!r) return r;
    }
    for (int i = 0; r && i < 5; ++i) r = lines.setInteger(QLatin1String(amounts[i].field), values[i]);
    return r;
  };
  if (!isNew) {
    if (lines.eof()) return DbResult::Fail(QStringLiteral("수정할 자료가 없습니다."));
    RecordMerge whole;
    RecordMerge& merge = read ? *read : whole;
    // Supply amount and VAT follow the merged price, quantity and VAT box.
    merge.setDerived({QStringLiteral("LST17"), QStringLiteral("LST19")}, [&lines] {
      // Runs on the record after merging, so it sees changes from both sides: with a price of
      // 2,000 from one PC and a quantity of 3 from another, the supply amount becomes 6,000. The
      // callback holds `lines` by reference and may sit in the caller's RecordMerge, so `lines`
      // must live as long as that is used.
      const Line merged = ReadLine(lines);
      LineFigures f = merged.figures;
      ComputeLine(f);
      DbResult r = lines.setInteger(QStringLiteral("LST17"), xToInt(f.supply));
      if (r) r = lines.setInteger(QStringLiteral("LST19"), xToInt(f.vat));
      return r;
    });
    return xWriteMerged(lines, merge, write, ask, LineCaption, LineDeletedText() + QStringLiteral(" 저장하지 않았습니다."));
  }
  // A new line has nothing to merge with and touches one record, so it is written directly and
  // without an EditScope.
  DbResult r = lines.appendBlank();
  if (!r) return r;
  r = write(lines);
  if (!r) {
    lines.cancel();
    lines.unlockRecord();
    return r;
  }
  r = lines.unlockRecord();
  if (r) r = lines.commit();
  return r;
}

QString BuyerLinesQuery(const QString& buyerNo) {
  return QStringLiteral("LST01 == %1").arg(xQuote(xPadLeft(buyerNo, kNumberWidth)));
}

// The two numbers are padded on opposite sides: buyer "12" becomes blanks and "12", document "ab1"
// becomes "AB1" and blanks. Swapping the sides would find nothing.
QString DocumentQuery(const QString& buyerNo, const QString& docNo) {
  return QStringLiteral("%1 .and. LST02 == %2")
      .arg(BuyerLinesQuery(buyerNo), xQuote(xPadRight(docNo.toUpper(), kNumberWidth)));
}

DbResult DocumentExists(Dataset& lines, const QString& buyerNo, const QString& docNo, bool* exists) {
  *exists = false;
  Dataset look;
  DbResult r = look.openSameTable(lines);
  // The key sought here is buyer number and document number together. SeekLinesOf uses only the
  // first part in the same order.
  if (r) r = look.setOrder(QStringLiteral("LST01"));
  if (r)
    r = look.seekExact(xPadLeft(buyerNo, kNumberWidth) + xPadRight(docNo.toUpper(), kNumberWidth), exists);
  return r;
}

// Last means last in text order over all buyers, not the highest number: "9" sorts after "10",
// whereas "09" sorts before it. An empty table gives an empty text.
DbResult LastDocumentNo(Dataset& lines, QString* docNo) {
  docNo->clear();
  Dataset look;
  DbResult r = look.openSameTable(lines);
  if (r) r = look.setOrder(QStringLiteral("LST02"));
  if (r) r = look.last();
  if (r && !look.eof()) *docNo = look.text(QStringLiteral("LST02")).trimmed();
  return r;
}

// ---- Issue list -------------------------------------------------------------------------

DbResult TidyNumbers(Dataset& lines, int width, const std::function<bool(quint32)>& onRecord, int* changed) {
  if (changed) *changed = 0;
  if (width > kMaxTidyWidth)
    return DbResult::Fail(QStringLiteral(
        "10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오."));
  const int order = lines.order();
  // Walks in record order, because the loop rewrites LST02: in an order keyed on it, a changed
  // line would move and others could be skipped or met twice.
  DbResult r = lines.setOrder(0);
  for (r = r ? lines.first() : r; r && !lines.eof(); r = lines.next()) {
    // Stopping through onRecord is not a failure: lines already changed stay changed and the
    // result is Ok.
    if (onRecord && !onRecord(lines.recNo())) break;
    const QString number = lines.text(QStringLiteral("LST02")).trimmed();
    // With width 6, "123" becomes "000123". A number already long enough is passed over
    // completely, so its date parts are not filled up either.
    if (number.size() >= width) continue;
    r = lines.lockRecord();
    if (!r) break;
    r = lines.setText(QStringLiteral("LST02"), xPadLeft(number, width, QLatin1Char('0')));
    if (r && xIsEmpty(lines.text(QStringLiteral("LST10")))) r = lines.setText(QStringLiteral("LST10"), QStringLiteral("2008"));
    for (const char* f : {"LST11", "LST12"})
      if (r) r = lines.setText(QLatin1String(f), xPadLeft(lines.text(QLatin1String(f)).trimmed(), 2, QLatin1Char('0')));
    // Leaves by break, not return, so that the order is still restored below.
    if (!r) {
      lines.cancel();
      lines.unlockRecord();
      break;
    }
    r = lines.unlockRecord();
    if (r) r = lines.commit();
    if (!r) break;
    if (changed) ++*changed;
  }
  // Noted before the order is switched back. After a stop the table stays on the record reached,
  // not on the one it stood on before the call.
  const quint32 at = lines.eof() ? 0 : lines.recNo();
  const DbResult back = lines.setOrder(order);
  if (at) lines.go(at);
  // An error from the walk takes precedence over one from restoring the order.
  return r ? back : r;
}

QString IssueSelection(int kind, const QString& from, const QString& to, const QString& buyerNo) {
  // The joined date compares correctly as text only with two-digit months and days: "2024.3.5"
  // would sort after "2024.12.01".
  const QString day = QStringLiteral("LST10+\".\"+LST11+\".\"+LST12");
  QString selection;
  switch (kind) {
    case 1: selection = QStringLiteral("(%1 == %2)").arg(day, xQuote(from)); break;
    case 2: selection = QStringLiteral("(LST10+\".\"+LST11 == %1)").arg(xQuote(from)); break;
    case 3: selection = QStringLiteral("(%1 >= %2 .and. %1 <= %3)").arg(day, xQuote(from), xQuote(to)); break;
    // A condition that is true for all lines, so the buyer term can still be joined with .and.
    // below.
    default: selection = QStringLiteral(".T."); break;
  }
  if (!buyerNo.isEmpty()) selection += QStringLiteral(" .and. (%1)").arg(BuyerLinesQuery(buyerNo));
  return selection;
}

QString IssueTitle(bool byBuyer, int kind, const QString& from, const QString& to) {
  // Only a period shows both ends; other kinds print `from` alone.
  const QString range = kind == 3 ? QStringLiteral("%1 ~ %2").arg(from, to) : from;
  if (byBuyer) {
    const char* word = kind == 1 ? "일별" : kind == 2 ? "월별" : "기간별";
    return QStringLiteral("업체별 세금계산서 발행내역 ( %1: %2 )").arg(QString::fromUtf8(word), range);
  }
  const char* word = kind == 1 ? "일별" : kind == 2 ? "월별" : "기간별";
  return QStringLiteral("%1 발행내역 ( %2 )").arg(QString::fromUtf8(word), range);
}

// An unknown name is not an error: buyerNo is left empty and the result is Ok. When a name occurs
// more than once, the record the seek lands on is taken.
DbResult BuyerNoByName(Dataset& buyers, const QString& name, QString* buyerNo) {
  buyerNo->clear();
  Dataset look;
  DbResult r = look.openSameTable(buyers);
  if (r) r = look.setOrder(QStringLiteral("ASDOC03"));
  bool found = false;
  if (r) r = look.seek(name, &found);
  // Taken raw, so the padded number can be used directly as a key for the lines.
  if (r && found && !look.eof()) *buyerNo = look.raw(QStringLiteral("ASDOC01"));
  return r;
}

// The name comes from the caller because the line itself holds only the buyer's number.
QString LineDeleteQuestion(const Dataset& l, const QString& buyerName) {
  return QStringLiteral("확실히 삭제하겠습니까 ?\r\r관리번호: %1\r업체상호: %2\r문서번호: %3\r년도월일: %4.%5.%6\r")
      .arg(l.text(QStringLiteral("LST01")), buyerName, l.text(QStringLiteral("LST02")), l.text(QStringLiteral("LST10")),
           l.text(QStringLiteral("LST11")), l.text(QStringLiteral("LST12")));
}

}  // namespace PaperDocs
