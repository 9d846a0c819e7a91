/*
 * Turns the current tax document into the texts, rows and sums that a tax-invoice print places.
 * LoadTaxPrintDoc drives the work: it clears the rows and sums, reads the header, collects the
 * document's lines through TaxPrintLineOf, fills either detail rows or one summary row, and
 * derives the digit cells last. Each step writes into the same aTaxPrintDoc and builds on the
 * earlier ones, so their order matters. The refusal functions stand apart and return a message
 * when a figure is too wide for its places.
 */
#include "etax/tax/logic/TaxPrintDoc.h"

#include <QList>

#include <cstdlib>

#include "companies/paper/PaperInvoices.h"
#include "etax/tax/logic/TaxDocument.h"
#include "library/text/TextFill.h"

namespace {

bool Yes(const QString& flag) { return flag == QLatin1String("Y"); }

// a ÷ b to the nearest whole number, a half to the even neighbour (b ≠ 0).
qint64 DivideHalfEven(qint64 a, qint64 b) {
  // Integer division truncates toward zero, so q may need one step away from zero. Doubling the
  // remainder compares it with half the divisor without fractions: 7 ÷ 2 gives q 3 and a tie, and
  // the odd 3 becomes 4, while 5 ÷ 2 ties at the even 2 and stays. For -7 ÷ 2 the signs differ, so
  // -3 moves to -4.
  qint64 q = a / b;
  const qint64 r = a % b;
  const qint64 twice = 2 * std::llabs(r);
  const qint64 whole = std::llabs(b);
  if (twice > whole || (twice == whole && q % 2 != 0)) q += ((a < 0) != (b < 0)) ? -1 : 1;
  return q;
}

void Add(aTaxPrintDoc* doc, const aTaxPrintLine& line) {
  doc->SupplySum += line.Supply;
  doc->TaxSum += line.Tax;
  doc->TotalSum += line.Supply + line.Tax;
}

// The buyer number must be read before it is spread over its boxes, and FillSummary later cuts the
// month and day out of the IssueDate set here.
void ReadHeader(const Dataset& tax, const TSGSet& set, aTaxPrintDoc* doc) {
  doc->DocNo = tax.raw(QStringLiteral("SLTAX01"));
  doc->BuyerName = tax.text(QStringLiteral("SLTAX05"));
  doc->BuyerCeo = tax.text(QStringLiteral("SLTAX06"));
  doc->BuyerAddr1 = tax.text(QStringLiteral("SLTAX07"));
  doc->BuyerAddr2 = tax.text(QStringLiteral("SLTAX08"));
  doc->BuyerKind = tax.text(QStringLiteral("SLTAX09"));
  doc->BuyerItem = tax.text(QStringLiteral("SLTAX10"));
  doc->BuyerNo = tax.text(QStringLiteral("SLTAX04"));
  doc->BuyerSubNo = tax.text(QStringLiteral("SLTAX34"));
  doc->IssueMark = tax.text(QStringLiteral("SLTAX21"));
  doc->IssueDate = tax.text(QStringLiteral("SLTAX02"));
  doc->SupplierNoSpaced = PaperInvoices::Spaced(set.frNo);
  doc->BuyerNoSpaced = PaperInvoices::Spaced(doc->BuyerNo);
}

// The document's lines in line-character order.
DbResult ReadPrintLines(const Dataset& tax, Dataset& lines, const TSGSet& set, QList<aTaxPrintLine>* out) {
  out->clear();
  // The lookup uses the stored number untrimmed. Every line is collected, even beyond the rows of
  // the form, because the count decides between detail and summary.
  return TaxDocs::ForEachLine(lines, tax.raw(QStringLiteral("SLTAX01")),
                              [&](const Dataset& line) { out->append(TaxPrintLineOf(line, set)); });
}

// `filled` is the number of rows in use and therefore also the zero-based index of the next free
// row. With 3 rows filled the marker goes to Lines[3]; with 4 there is no room, and with 0 none is
// set.
void SetMarkerAfter(aTaxPrintDoc* doc, int filled, const TSGSet& set) {
  if (Yes(set.sSpcOk) && filled >= 1 && filled < kTaxPrintRows) doc->Lines[static_cast<size_t>(filled)] = TaxMarkerLine();
}

// The amounts come from the document header, not from adding up the lines, so they do not depend
// on how many lines were found.
void FillSummary(const Dataset& tax, const TSGSet& set, const QList<aTaxPrintLine>& found, aTaxPrintDoc* doc) {
  aTaxPrintLine& row = doc->Lines[0];
  row.Month = doc->IssueDate.mid(5, 2);
  row.Day = doc->IssueDate.mid(8, 2);
  if (found.size() <= 1) {
    // A single line gives its own name and a document without lines an empty one; the amounts are
    // printed in both cases. With three lines the branch below gives the first name followed by "
    // 외2건".
    row.Item = found.isEmpty() ? QString() : found.first().Item.trimmed();
    row.Spec = found.isEmpty() ? QString() : found.first().Spec;
  } else {
    row.Item = found.first().Item.trimmed() + QStringLiteral(" 외") + QString::number(found.size() - 1) +
               QStringLiteral("건");
  }
  row.Quantity = 1;
  row.UnitPrice = tax.integer(QStringLiteral("SLTAX13"));
  row.Supply = row.UnitPrice;
  row.Tax = tax.integer(QStringLiteral("SLTAX14"));
  SetMarkerAfter(doc, 1, set);
  doc->SupplySum = row.Supply;
  doc->TaxSum = row.Tax;
  doc->TotalSum = row.Supply + row.Tax;
}

// The sums are accumulated, so they must be 0 on entry; LoadTaxPrintDoc clears them first. The row
// check keeps the index inside the array whatever the length of the list.
void FillDetail(const TSGSet& set, const QList<aTaxPrintLine>& found, aTaxPrintDoc* doc) {
  int filled = 0;
  for (const aTaxPrintLine& line : found) {
    if (filled == kTaxPrintRows) break;
    doc->Lines[static_cast<size_t>(filled++)] = line;
    Add(doc, line);
  }
  SetMarkerAfter(doc, filled, set);
}

// Needs the final sums. A supply sum of 1234567 takes 7 of the 10 cells, so BlankCount becomes 3.
void FinishCells(aTaxPrintDoc* doc) {
  doc->SupplyCells = TaxDigitCells(doc->SupplySum);
  doc->TaxCells = TaxDigitCells(doc->TaxSum);
  int blanks = 0;
  while (blanks < doc->SupplyCells.size() && doc->SupplyCells.at(blanks) == QLatin1Char(' ')) ++blanks;
  doc->BlankCount = blanks;
}

}  // namespace

QString TaxMarkerMonth() { return QStringLiteral("xx"); }
QString TaxMarkerItem() { return QStringLiteral("       --- 이하여백 ---"); }

bool aTaxPrintLine::isMarker() const { return Month == TaxMarkerMonth() && Item == TaxMarkerItem(); }

aTaxPrintLine TaxMarkerLine() {
  aTaxPrintLine line;
  line.Month = TaxMarkerMonth();
  line.Item = TaxMarkerItem();
  return line;
}

// An including line of 1100 with VAT 100 and quantity 3 gets a supply of 1000. Its unit price is
// then 333 under orgDan (1000 ÷ 3), or 366 under newDan (1100 ÷ 3, truncated).
aTaxPrintLine TaxPrintLineOf(const Dataset& line, const TSGSet& set) {
  aTaxPrintLine l;
  const QString date = line.text(QStringLiteral("SLTAXB03"));
  l.Month = date.mid(5, 2);
  l.Day = date.mid(8, 2);
  l.Item = line.raw(QStringLiteral("SLTAXB04"));
  l.Spec = line.raw(QStringLiteral("SLTAXB05"));
  l.Quantity = line.integer(QStringLiteral("SLTAXB07"));
  l.Unit = xCenterText(line.text(QStringLiteral("SLTAXB11")).trimmed(), 6);
  l.UnitPrice = line.integer(QStringLiteral("SLTAXB06"));
  l.Supply = line.integer(QStringLiteral("SLTAXB08"));
  l.Tax = line.integer(QStringLiteral("SLTAXB10"));
  if (line.text(QStringLiteral("SLTAXB09")) == QLatin1String("Y")) {
    // Has to come before both unit-price rules, which work on the supply without VAT.
    l.Supply -= l.Tax;
    if (Yes(set.orgDan) && l.Quantity != 0) l.UnitPrice = DivideHalfEven(l.Supply, l.Quantity);
  }
  // Runs last, so it replaces a price set by orgDan. For an including line, supply plus VAT is
  // again the stored amount.
  if (Yes(set.newDan) && l.Quantity != 0) l.UnitPrice = (l.Supply + l.Tax) / l.Quantity;
  return l;
}

// The final `true` lets rightJustified cut a longer text at its right end: 12345678901 becomes
// "1234567890".
QString TaxDigitCells(qint64 sum) { return QString::number(sum).rightJustified(10, QLatin1Char(' '), true); }

// The length is that of the decimal text, so a minus sign takes a cell: a tax sum of -12345678
// just fits nine cells, -123456789 does not. The supply sum is tested first, and the first one too
// wide gives the message.
QString TaxCellsRefusal(const aTaxPrintDoc& doc) {
  const struct {
    qint64 sum;
    const char* name;
    int cells;
  } sums[] = {{doc.SupplySum, "공급가액", kSupplyDigitCells}, {doc.TaxSum, "세액", kTaxDigitCells}};
  for (const auto& s : sums) {
    if (QString::number(s.sum).size() <= s.cells) continue;
    return WideFigureRefusal(
        doc.DocNo, QStringLiteral("%1(%2)이(가) %3칸보다").arg(QString::fromUtf8(s.name)).arg(s.sum).arg(s.cells),
        QStringLiteral("세금계산서"));
  }
  return QString();
}

// Counts the "9" characters and ignores the commas: "9,999" has four places, so 9999 and -9999 fit
// and 12345 does not.
QString WideFigure(qint64 value, const QString& mask, const QString& name) {
  const int places = static_cast<int>(mask.count(QLatin1Char('9')));
  if (QString::number(value).remove(QLatin1Char('-')).size() <= places) return QString();
  return QStringLiteral("%1(%2)이(가) %3칸보다").arg(name).arg(value).arg(places);
}

QString WideFigureRefusal(const QString& docNo, const QString& wide, const QString& form) {
  if (wide.isEmpty()) return QString();
  // The three texts go in with one arg call, so a "%" sequence inside one of them is not taken for
  // another place to fill.
  return QStringLiteral("문서번호 %1: %2 커서 %3 양식에 인쇄할 수 없습니다.").arg(docNo.trimmed(), wide, form);
}

// Leaves the header texts, LineCount and digit cells as they are; LoadTaxPrintDoc overwrites those
// itself.
void ClearTaxPrintDoc(aTaxPrintDoc& doc) {
  doc.Lines.fill(aTaxPrintLine{});
  doc.SupplySum = doc.TaxSum = doc.TotalSum = 0;
}

DbResult LoadTaxPrintDoc(const Dataset& tax, Dataset& lines, const TSGSet& set, aTaxPrintDoc* doc) {
  ClearTaxPrintDoc(*doc);
  ReadHeader(tax, set, doc);
  QList<aTaxPrintLine> found;
  const DbResult r = ReadPrintLines(tax, lines, set, &found);
  // After a failed read the header is new and the rows are empty, but LineCount and the digit
  // cells still hold their earlier values, so the caller must check the result before printing.
  if (!r) return r;
  doc->LineCount = static_cast<int>(found.size());
  // Four rows cannot show more lines: such a document prints its summary
  // row, whose sums are the document's own.
  if (Yes(set.detOk) && found.size() <= kTaxPrintRows)
    FillDetail(set, found, doc);
  else
    FillSummary(tax, set, found, doc);
  FinishCells(doc);
  return r;
}
