/*
 * Fills the text template of a transaction statement with a document's figures and can save the
 * result as a file. Triples turns the fixed data and the line slots into an ordered list of
 * placeholders and texts, and FillLines applies that list to each template line up to ".EOF".
 * TemplateWideFigure looks beforehand for a number the template would print too narrow.
 * WriteStatementFile runs the chain for a TTaxBaro document and prints wide numbers whole instead.
 */
#include "etax/tax/logic/TaxStatement.h"

#include <QDir>
#include <QFile>

#include "etax/tax/logic/TaxPrintDoc.h"
#include "library/files/TextFiles.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"
#include "library/text/TextMask.h"
#include "library/text/TextWrap.h"
#include "platform/Paths.h"

namespace TaxStatement {

namespace {

QString Masked(qint64 value, const QString& mask) { return xFormatMask(QString::number(value), mask); }

bool Yes(const QString& flag) { return flag == QLatin1String("Y"); }

// The masks of the template's numbers.
const QString kSumMoneyMask = QStringLiteral("999,999,999");
// A mask serves twice: its "9" characters set the digits that fit (ten here), and its full length,
// commas included, is the width Triples reserves in the template line.
const QString kSupplySumMask = QStringLiteral("9999,999,999");
const QString kTaxSumMask = QStringLiteral("9,999,999");
const QString kQuantityMask = QStringLiteral("9,999");
const QString kSupplyMask = QStringLiteral("999,999,999");
const QString kUnitPriceMask = QStringLiteral("99,999,999");
const QString kTaxMask = QStringLiteral("9,999,999");

}  // namespace

// Returns the first figure that is too wide, the sums before the line slots, or an empty text when
// all fit. It reads the template as FillLines does, from index 1 to the line before ".EOF", so a
// placeholder behind the end mark does not count.
QString TemplateWideFigure(const Fixed& f, const QList<Slot>& lineSlots, int firstLine, const QStringList& formLines) {
  QStringList used;
  for (int k = 1; k <= kTemplateLines; ++k) {
    const QString line = formLines.value(k);
    if (IndexOfNoCase(line, QStringLiteral(".EOF")) >= 0) break;
    used << line;
  }
  const QString text = used.join(QLatin1Char('\n'));
  struct Figure {
    QString placeholder;
    qint64 value;
    QString mask;
    QString name;
  };
  QList<Figure> figures = {{QStringLiteral(".SUMMONEY"), f.totalSum, kSumMoneyMask, QStringLiteral("합계금액")},
                           {QStringLiteral(".FS"), f.supplySum, kSupplySumMask, QStringLiteral("공급가액 합계")},
                           {QStringLiteral(".HS"), f.taxSum, kTaxSumMask, QStringLiteral("세액 합계")}};
  for (int n = 1; n <= std::min<int>(kLetterSlots, static_cast<int>(lineSlots.size())); ++n) {
    const Slot& s = lineSlots[n - 1];
    // Empty and marker slots print no numbers, so there is nothing to measure.
    if (!s.filled || s.marker) continue;
    const QString letter(SlotLetter(n));
    const QString line = QStringLiteral("%1번째 줄의 ").arg(firstLine + n - 1);
    figures << Figure{QStringLiteral(".E") + letter, s.quantity, kQuantityMask, line + QStringLiteral("수량")}
            << Figure{QStringLiteral(".F") + letter, s.supply, kSupplyMask, line + QStringLiteral("공급가액")}
            << Figure{QStringLiteral(".G") + letter, s.unitPrice, kUnitPriceMask, line + QStringLiteral("단가")}
            << Figure{QStringLiteral(".H") + letter, s.tax, kTaxMask, line + QStringLiteral("세액")};
  }
  for (const Figure& g : figures) {
    // A figure whose placeholder does not occur in the template is not printed and cannot be too
    // wide.
    if (IndexOfNoCase(text, g.placeholder) < 0) continue;
    const QString wide = WideFigure(g.value, g.mask, g.name);
    if (!wide.isEmpty()) return wide;
  }
  return QString();
}

// Slots 1 to 9 use their digit, 10 is "A" and 17 is "H"; outside the range a null character comes
// back. The text must hold at least kLetterSlots characters.
QChar SlotLetter(int n) {
  if (n < 1 || n > kLetterSlots) return QChar();
  return QStringLiteral("123456789ABCDEFGH").at(n - 1);
}

// A stored number holding nothing but separators and blanks counts as no number; otherwise its
// separators are kept.
QString BuyerNumber(const QString& stored) { return xDigitsOnly(stored).isEmpty() ? QString() : stored.trimmed(); }

// The order of the list is part of the result, because the triples are applied one after another.
// A new placeholder that begins with the text of another has to be added before the shorter one.
PrintTriples Triples(const Fixed& f, const TSGSet& set, const QList<Slot>& lineSlots) {
  const QString none;  // statements make no spreadsheet rows
  // Appended in the table's order, so a longer placeholder holding this one
  // (".HANMONEY" and ".HA") has already been replaced.
  const auto number = [&](PrintTriples& t, const QString& p, bool shown, qint64 value, const QString& mask) {
    // A hidden number still gets a triple with an empty text, so that its placeholder does not
    // remain in the print.
    if (!shown) return t.append({p, QString(), none});
    if (!f.whole || WideFigure(value, mask, QString()).isEmpty()) return t.append({p, Masked(value, mask), none});
    // The long mask has 21 places and a qint64 at most 19 digits, so no digit is lost here.
    const QString whole = Masked(value, QStringLiteral("999,999,999,999,999,999,999")).trimmed();
    if (mask.size() > p.size()) {
      // The places kept for the mask take a mark and the last digits (same
      // width, so the fill keeps the blanks after them); the mark then grows
      // into the first digits, so only they move what follows.
      const QString mark(1, QChar(0x1F));
      // For ".E1" with the mask "9,999" and the value 12345, `whole` is "12,345" and `tail` is 4.
      // The placeholder and two blanks (5 characters) become the mark and ",345"; the mark then
      // becomes "12".
      const qsizetype tail = mask.size() - 1;
      t.append({p + QString(mask.size() - p.size(), u' '), mark + whole.right(tail), none});
      // Must directly follow the triple that places the mark, since the next wide number uses the
      // same character.
      t.append({mark, whole.left(whole.size() - tail), none});
    }
    // Catches a placeholder that does not have enough blanks after it for the padded form above.
    t.append({p, whole, none});
  };
  PrintTriples t{
      {QStringLiteral(".PYYYY"), QLatin1Char(' ') + f.issueDate.left(4), none},
      {QStringLiteral(".PMM"), QStringLiteral("  ") + f.issueDate.mid(5, 2), none},
      {QStringLiteral(".PDD"), QStringLiteral("  ") + f.issueDate.mid(8, 2), none},
      {QStringLiteral(".NAME"), f.name, none},
      {QStringLiteral(".INFO"), f.info, none},
      // The buyer's number, beside the supplier's ".FRNO".
      {QStringLiteral(".TONO"), f.bizNo, none},
      {QStringLiteral(".BURU"), QString(), none},
      {QStringLiteral(".GHOME"), QString(), none},
      {QStringLiteral(".GMAIL"), QString(), none},
      {QStringLiteral(".SUMMISU"), QString(), none},
      {QStringLiteral(".GLINE"), Yes(set.gLineOk) ? set.gLine : QString(), none},
  };
  number(t, QStringLiteral(".SUMMONEY"), true, f.totalSum, kSumMoneyMask);
  t += PrintTriples{
      {QStringLiteral(".HANMONEY"), xNumberToHangul(f.totalSum) + QStringLiteral(" 원정"), none},
      {QStringLiteral(".FRNO"), set.frNo, none},
      {QStringLiteral(".FRCOMP"), set.frComp, none},
      {QStringLiteral(".FRNAME"), set.frName, none},
      {QStringLiteral(".FRADDR1"), set.frAddr1, none},
      {QStringLiteral(".FRADDR2"), set.frAddr2, none},
      {QStringLiteral(".FRUP"), set.frUp, none},
      {QStringLiteral(".FRJONG"), set.frJong, none},
  };
  number(t, QStringLiteral(".FS"), f.showSums, f.supplySum, kSupplySumMask);
  number(t, QStringLiteral(".HS"), f.showSums, f.taxSum, kTaxSumMask);
  t.append({QStringLiteral(".PAGE"), f.page, none});
  for (int n = 1; n <= kLetterSlots; ++n) {
    // Letters beyond the given slots are handled with a default Slot, so every letter gets its
    // triples however short the list is.
    const Slot s = n <= lineSlots.size() ? lineSlots[n - 1] : Slot();
    // A marker row shows its item text alone; the date, standard and numbers of that row are
    // blanked.
    const bool numbers = s.filled && !s.marker;
    const QString letter(SlotLetter(n));
    t.append({QStringLiteral(".B") + letter, numbers ? s.monthDay : QString(), none});
    t.append({QStringLiteral(".C") + letter, s.filled ? s.item : QString(), none});
    t.append({QStringLiteral(".D") + letter, numbers ? s.spec : QString(), none});
    number(t, QStringLiteral(".E") + letter, numbers, s.quantity, kQuantityMask);
    number(t, QStringLiteral(".F") + letter, numbers, s.supply, kSupplyMask);
    number(t, QStringLiteral(".G") + letter, numbers, s.unitPrice, kUnitPriceMask);
    number(t, QStringLiteral(".H") + letter, numbers, s.tax, kTaxMask);
  }
  return t;
}

// Index 0 of `formLines` is not used. The ".EOF" line itself is dropped, and a template without
// one gives kTemplateLines lines, with missing ones read as empty.
QStringList FillLines(const QStringList& formLines, const PrintTriples& triples) {
  QStringList out;
  for (int k = 1; k <= kTemplateLines; ++k) {
    const QString line = formLines.value(k);
    if (IndexOfNoCase(line, QStringLiteral(".EOF")) >= 0) break;
    out << xFillForm(line, triples);
  }
  return out;
}

QString StatementFilePath(const QString& key) {
  const QString folder = Paths::Resolve(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")));
  return Paths::Resolve(Paths::Join(folder, key + QStringLiteral(".TXT")));
}

// The sums are taken from the document, not added up from the slots. `error` may be null.
bool WriteStatementFile(const TTaxBaro& doc, const TSGSet& set, const QStringList& formLines, const QString& key,
                        QString* error) {
  Fixed fixed;
  fixed.issueDate = doc.IssueDate;
  // Keeps the first part that fits the width of 23 and drops the rest; the name is not continued
  // on another line.
  fixed.name = xSplitAtWidth(doc.BuyerName, 1, 23).head;
  fixed.info = xSplitAtWidth(doc.BuyerCeo, 1, 23).head;
  fixed.bizNo = BuyerNumber(doc.BizNo);
  fixed.supplySum = doc.SupplySum;
  fixed.taxSum = doc.TaxSum;
  fixed.totalSum = doc.TotalSum;
  // Makes Triples print a number wider than its mask in full, so a large amount does not stop the
  // file from being made.
  fixed.whole = true;
  QList<Slot> lineSlots;
  // The line arrays of TTaxBaro are read from index 1, and the count is capped at kSlots to stay
  // within them.
  for (int n = 1; n <= std::min(doc.LineCount, TTaxBaro::kSlots); ++n) {
    Slot s;
    s.filled = true;
    // Takes four characters from position 4, so "20240315" gives "0315".
    s.monthDay = doc.LineDate[n].mid(4, 4);
    s.item = doc.Item[n];
    s.spec = doc.Spec[n];
    s.quantity = doc.Quantity[n];
    s.supply = doc.Supply[n];
    s.unitPrice = doc.UnitPrice[n];
    s.tax = doc.Tax[n];
    lineSlots << s;
  }
  QStringList lines = FillLines(formLines, Triples(fixed, set, lineSlots));
  const QString path = StatementFilePath(key);
  QString why;
  if (xSaveLines(lines, path, &why)) return true;
  // Removes what a failed save may have left, so that a partly written statement is not taken for
  // a complete one. An older file under the same key goes as well.
  QFile::remove(path);
  if (error)
    *error = QStringLiteral("거래명세서 파일(%1)을 만들지 못했습니다: %2").arg(QDir::toNativeSeparators(path), why);
  return false;
}

}  // namespace TaxStatement
