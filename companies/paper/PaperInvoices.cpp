/*
 * Turns one paper document into a print on one of four tax invoice forms. TSLPaperForm::Print
 * gathers the buyer and the item lines into doc_, refuses a document that would not fit the form,
 * and otherwise runs a report over a single record whose callback calls the form's Draw. Each form
 * brings its presets, its limits and its drawing; limits and drawing use the same masks and box
 * counts, so a change to one has to reach the other. The drawing helpers work on doc_, the printer
 * prt_ and the copy's origin, so they are usable only while that callback runs.
 */
#include "companies/paper/PaperInvoices.h"

#include "companies/paper/PaperDocs.h"
#include "library/data/Dataset.h"
#include "library/report/ReportCursor.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/text/TextMask.h"
#include "library/ui/Message.h"

namespace PaperInvoices {

// The buyer is the record `buyers` stands on, and the lines are whatever `lines` currently
// selects, so the caller must have chosen the document first; `docNo` is only copied, not searched
// for. The totals are summed from the amounts of LineAmounts, so they agree with the printed rows.
// Afterwards `lines` stands on its first record, not where it was.
Document Gather(const Dataset& buyers, Dataset& lines, const QString& docNo, const QString& receiptKind,
                const QString& date) {
  Document doc;
  doc.docNo = docNo;
  doc.receiptKind = receiptKind;
  doc.date = date;
  const PaperDocs::Buyer b = PaperDocs::ReadBuyer(buyers);
  doc.buyer = {b.bizNo, b.name, b.owner, b.address1, b.address2, b.bizType, b.bizItem};
  for (lines.first(); !lines.eof(); lines.next()) {
    const PaperDocs::PrintedAmounts a = PaperDocs::LineAmounts(lines);
    Slot slot;
    slot.month = lines.text(QStringLiteral("LST11"));
    slot.day = lines.text(QStringLiteral("LST12"));
    slot.item = lines.text(QStringLiteral("LST13"));
    slot.standard = lines.text(QStringLiteral("LST14"));
    slot.quantity = a.quantity;
    slot.price = a.price;
    slot.supply = a.supply;
    slot.vat = a.vat;
    doc.supply += a.supply;
    doc.vat += a.vat;
    doc.lines << slot;
  }
  lines.first();
  return doc;
}

// Returns the message for the first limit broken, in the order line count, single lines, totals;
// an empty string means the document may be printed.
QString Refusal(const Document& doc, const FormLimits& limits) {
  const QString name = QStringLiteral("문서번호 %1: ").arg(doc.docNo.trimmed());
  if (doc.lines.size() > limits.lines)
    return name + QStringLiteral("품목이 %1줄입니다. %2에는 %3줄까지 인쇄할 수 있습니다.")
                      .arg(doc.lines.size())
                      .arg(limits.form)
                      .arg(limits.lines);
  // Counts characters, so a minus sign takes a place: 999999 fits six digits, -999999 does not.
  const auto fits = [](qint64 value, int digits) { return QString::number(value).size() <= digits; };
  for (const Slot& s : doc.lines) {
    if (!fits(s.quantity, limits.quantity) || !fits(s.price, limits.price) || !fits(s.supply, limits.supply) ||
        !fits(s.vat, limits.vat))
      return name + QStringLiteral("품목 %1의 수량이나 금액이 %2 칸보다 커서 인쇄할 수 없습니다.")
                        .arg(s.item.trimmed(), limits.form);
  }
  // Lines that fit one by one can still add up to too much. With nine VAT digits, two lines of
  // 600,000,000 each fit, but their sum 1,200,000,000 needs ten.
  if (!fits(doc.supply, limits.supplyTotal) || !fits(doc.vat, limits.vatTotal) ||
      !fits(doc.total(), limits.grandTotal))
    return name + QStringLiteral("합계금액이 %1 칸보다 커서 인쇄할 수 없습니다.").arg(limits.form);
  return QString();
}

// Fills only the form's name, the line count and the limits of a single line; each caller has to
// set the three totals itself.
FormLimits LineMasks(const QString& form, int lines, const QString& quantity, const QString& price,
                     const QString& supply, const QString& vat) {
  FormLimits l;
  l.form = form;
  l.lines = lines;
  l.quantity = MaskDigits(quantity);
  l.price = MaskDigits(price);
  l.supply = MaskDigits(supply);
  l.vat = MaskDigits(vat);
  return l;
}

// Spreads a number over boxes two cells apart: "123-45" becomes "1 2 3 - 4 5 ". Dashes count as
// characters, and whatever follows the twelfth is dropped.
QString Spaced(const QString& number) {
  QString spaced;
  for (const QChar c : number.left(12)) spaced += c + QStringLiteral(" ");
  return spaced;
}

// Right-aligns so that each character can go to its own box: 1234567 at width 10 gets three
// leading blanks. A longer value is not cut, and the box loops would then lose its last digits;
// the limits on the totals prevent that.
QString DigitString(qint64 value, int width) { return QString::number(value).rightJustified(width, QLatin1Char(' ')); }

// Commas do not count: "999,999" gives 6. This is how a print mask also serves as a limit.
int MaskDigits(const QString& mask) { return static_cast<int>(mask.count(QLatin1Char('9'))); }

QString Masked(qint64 value, const QString& mask) { return xFormatMask(QString::number(value), mask); }

}  // namespace PaperInvoices

using PaperInvoices::Document;
using PaperInvoices::FormLimits;
using PaperInvoices::MaskDigits;
using PaperInvoices::Masked;
using PaperInvoices::Slot;

// ---- The frame -----------------------------------------------------------------

QString TSLPaperForm::Refusal(const Document& doc) const { return PaperInvoices::Refusal(doc, Limits()); }

void TSLPaperForm::Print(const QString& title) {
  // Without both tables, or with no current buyer, nothing is printed and no message appears.
  if (!BuyerTable || !LineTable || BuyerTable->eof()) return;
  doc_ = PaperInvoices::Gather(*BuyerTable, *LineTable, DocNo, DocKind, DocDate);
  // Checked before the report starts, so a refused document prints nothing at all.
  const QString refusal = Refusal(doc_);
  if (!refusal.isEmpty()) {
    xMessage(refusal);
    return;
  }
  // One record: the document's own buyer, whatever the range.
  MemoryReportCursor one({QStringLiteral("ASDOC01")}, {{BuyerTable->raw(QStringLiteral("ASDOC01"))}});
  const Presets presets = FormPresets();
  TxDBReport2 report;
  report.Title = title;
  report.ReportName = presets.reportName;
  // The report gets the address of a local cursor, which has to live until Execute returns.
  report.DataSet = &one;
  report.RangeOption = RangeOption;
  report.CPI = presets.cpi;
  report.LPI = presets.lpi;
  report.FontSize = presets.fontSize;
  // prt_ is set only around Draw and cleared again, since the printer belongs to the local report
  // and must not be used after it.
  report.OnPrintRecord = [this, &report] {
    prt_ = report.PrtOn;
    Draw();
    prt_ = nullptr;
  };
  report.Execute();
}

// Decides which figures of a row are printed. The first row judges quantity and price separately,
// later rows by their product: with zeros hidden, quantity 5 at price 0 still shows the 5 on the
// first row but leaves both out on a later one.
TSLPaperForm::Shown TSLPaperForm::ZeroRules(const Slot& s, bool first) const {
  Shown shown;
  const bool both = s.quantity * s.price != 0;
  if (first) {
    // On the first row only an exact "N" shows zeros; any other setting hides them.
    shown.quantity = SGSet.zeroHide == QLatin1String("N") || s.quantity > 0;
    shown.price = SGSet.zeroHide == QLatin1String("N") || s.price > 0;
  } else {
    shown.quantity = shown.price = !Yes(SGSet.zeroHide) || both;
  }
  // Supply and VAT appear or vanish together: with zeroBuga on, one of them being zero leaves out
  // both.
  shown.amounts = !Yes(SGSet.zeroBuga) || s.supply * s.vat != 0;
  return shown;
}

// Asked by TSLPrt45 and TSLPrt47 only; the other two forms print their totals even when zero.
bool TSLPaperForm::TotalsShown() const { return !Yes(SGSet.zeroBuga) || doc_.total() != 0; }

// Has to run before Out, which adds these three values to every position. The origin is read from
// the printer's current row at this moment, so a second copy's offset counts from where the
// printer stands after the first.
void TSLPaperForm::BeginCopy(int rowOffset, double dx, double dy) {
  s_ = prt_->CurrentRow() + rowOffset;
  dx_ = dx;
  dy_ = dy;
}

// Offsets are in fractions of a cell, added to the copy's own. Note the order: Out takes across
// before down, PrintAtCellOffset down before across.
void TSLPaperForm::Out(int row, int column, const QString& text, double dx, double dy) {
  prt_->PrintAtCellOffset(s_ + row, column, text, dy_ + dy, dx_ + dx);
}

// The columns are given as company and person from the settings, then name and owner of the buyer;
// OutKinds follows the same pattern.
void TSLPaperForm::OutNames(int row, const int (&columns)[4]) {
  Out(row, columns[0], SGSet.frComp);
  Out(row, columns[1], SGSet.frName);
  Out(row, columns[2], doc_.buyer.name);
  Out(row, columns[3], doc_.buyer.owner);
}

void TSLPaperForm::OutKinds(int row, const int (&columns)[4]) {
  Out(row, columns[0], SGSet.frUp);
  Out(row, columns[1], SGSet.frJong);
  Out(row, columns[2], doc_.buyer.bizType);
  Out(row, columns[3], doc_.buyer.bizItem);
}

// A row past the last line gets an empty Slot, so the forms can walk all their rows without
// checking the count.
Slot TSLPaperForm::Line(int n) const { return n < doc_.lines.size() ? doc_.lines[n] : Slot(); }

// ---- TSLPrt45: the A4 form ---------------------------------------------------------

namespace {

const QString kInvoice = QStringLiteral("세금계산서");
const QString kQuantityMask = QStringLiteral("999,999");
const QString kPriceMask = QStringLiteral("999,999,999");
const QString kAmountMask = QStringLiteral("9,999,999,999");
const QString kTotalMask = QStringLiteral("99,999,999,999");
// The numbers of digit boxes for the two totals, used both by the limits and by the loops that
// fill the boxes.
constexpr int kSupplyDigits = 10;
constexpr int kVatDigits = 9;

}  // namespace

TSLPaperForm::Presets TSLPrt45::FormPresets() const { return {QStringLiteral("SLPRT#45"), QStringLiteral("12"), 6, 0}; }

// The totals are limited by their digit boxes, not by the line masks: a line's VAT may have ten
// digits, the VAT total only nine.
FormLimits TSLPrt45::Limits() const {
  FormLimits l = PaperInvoices::LineMasks(kInvoice, PaperInvoices::kInvoiceLines, kQuantityMask, kPriceMask, kAmountMask, kAmountMask);
  l.supplyTotal = kSupplyDigits;
  l.vatTotal = kVatDigits;
  l.grandTotal = MaskDigits(kTotalMask);
  return l;
}

void TSLPrt45::Draw() {
  DrawCopy(1, 0.5, 0.5);
  DrawCopy(5, 0.5, 0.4);
}

void TSLPrt45::DrawCopy(int rowOffset, double dx, double dy) {
  const TSGSet& set = SGSet;
  const Document& d = doc_;
  BeginCopy(rowOffset, dx, dy);
  Out(0, 79, QString(), 0.5, 0);
  Out(1, 68, Yes(set.seqOk) ? QString() : d.docNo, 0, 0.2);
  Out(3, 18, PaperInvoices::Spaced(set.frNo), 0, 0);
  Out(3, 54, PaperInvoices::Spaced(d.buyer.bizNo), 0, 0);
  OutNames(5, {15, 35, 51, 74});
  // Two address lines share one row, the first moved up and the second down; a single line stays
  // on the row itself.
  const auto address = [this](int column, const QString& line1, const QString& line2) {
    if (!line2.trimmed().isEmpty()) {
      Out(7, column, line1, 0, -0.3);
      Out(7, column, line2, 0, 0.5);
    } else {
      Out(7, column, line1, 0, 0);
    }
  };
  address(15, set.frAddr1, set.frAddr2);
  address(51, d.buyer.address1, d.buyer.address2);
  OutKinds(9, {15, 31, 51, 67});

  // The date is cut by position, so it must read like "2008.03.15": characters 0-3, 5-6 and 8-9
  // give 2008, 03 and 15.
  Out(13, 8, d.date.mid(0, 4), 0.7, 0);
  Out(13, 13, d.date.mid(5, 2), 0.4, 0);
  Out(13, 17, d.date.mid(8, 2), 0.4, 0);
  const bool amounts = TotalsShown();
  if (amounts) {
    const QString supply = PaperInvoices::DigitString(d.supply, kSupplyDigits);
    const QString vat = PaperInvoices::DigitString(d.vat, kVatDigits);
    // The number of boxes left blank before the supply total: 1234567 has seven digits, so 10 - 7
    // = 3 is printed.
    Out(13, 22, QString::number(kSupplyDigits - QString::number(d.supply).size()), 0, 0);
    // One digit to every second column. For 1234567 the first three boxes are blank, the 1 lands
    // in column 25 + 2 * 3 = 31 and the 7 in column 43.
    for (int i = 0; i < kSupplyDigits; ++i) Out(13, 25 + 2 * i, supply.mid(i, 1), 0, 0);
    for (int i = 0; i < kVatDigits; ++i) Out(13, 45 + 2 * i, vat.mid(i, 1), 0, 0);
  }

  for (int n = 0; n < PaperInvoices::kInvoiceLines; ++n) {
    const int row = 16 + 2 * n;
    const Slot s = Line(n);
    const bool first = n == 0;
    // A later row counts as empty when both month and item are blank; the first row is drawn in
    // any case.
    if (!first && (s.month + s.item).trimmed().isEmpty()) {
      Out(row, 8, QString(), 0.7, 0);
      continue;
    }
    Out(row, 8, s.month, 0.7, 0);
    Out(row, 11, s.day, 0.3, 0);
    // Unless danOk is set, the first row joins item and standard with a slash in the item column,
    // which lets a long item run on over the standard's column. Later rows keep the two apart.
    if (first && !Yes(set.danOk)) {
      QString item = s.item.trimmed();
      if (!s.standard.trimmed().isEmpty()) item += QLatin1Char('/') + s.standard.trimmed();
      Out(row, 14, item, 0, 0);
    } else {
      Out(row, 14, s.item, 0, 0);
      Out(row, 35, s.standard, 0, 0);
    }
    // The month, day and item stay even when the figures are suppressed.
    const Shown shown = ZeroRules(s, first);
    if (shown.quantity) Out(row, 40, Masked(s.quantity, kQuantityMask), -0.2, 0);
    if (shown.price) Out(row, 47, Masked(s.price, kPriceMask), -0.4, 0);
    if (shown.amounts) {
      Out(row, 56, Masked(s.supply, kAmountMask), 0, 0);
      Out(row, 68, Masked(s.vat, kAmountMask), 0, 0);
    }
  }

  // Goes to the printer directly, so the copy's fine offsets do not apply here.
  prt_->PrintAtCellOffset(s_ + 25, 0, QString(), 0, 0);
  if (amounts) Out(25, 9, Masked(d.total(), kTotalMask), 0, 0.2);
  Out(25, 77, d.receiptKind, 0, -0.3);
  Out(28, 9, Yes(set.sLineOk) ? set.sLine : QString(), 0, 0);
}

// ---- TSLPrt41: the continuous form -------------------------------------------------

namespace {

constexpr int kPrt41PriceEnd = 37;  // the unit price's last cell
constexpr int kPrt41PriceCells = 7;
const QString kPrt41QuantityMask = QStringLiteral("99,999,999");
const QString kPrt41SupplyMask = QStringLiteral("9,999,999,999");
const QString kPrt41VatMask = QStringLiteral("999,999,999");
constexpr int kPrt41SupplyTotal = 11;
constexpr int kPrt41VatTotal = 10;
constexpr int kTypeWidth = 16;

}  // namespace

TSLPaperForm::Presets TSLPrt41::FormPresets() const { return {QStringLiteral("SLPRT#41"), QString(), 0, 0}; }

FormLimits TSLPrt41::Limits() const {
  FormLimits l = PaperInvoices::LineMasks(kInvoice, PaperInvoices::kInvoiceLines, kPrt41QuantityMask, kPriceMask, kPrt41SupplyMask, kPrt41VatMask);
  // Replaces the nine digits taken from the price mask: this form prints the price as bare digits
  // in seven cells, so 10,000,000 is refused.
  l.price = kPrt41PriceCells;
  l.supplyTotal = kPrt41SupplyTotal;
  l.vatTotal = kPrt41VatTotal;
  l.grandTotal = MaskDigits(kTotalMask);
  return l;
}

// Prints a single copy in whole cells and does without BeginCopy, Out and ZeroRules, so zero
// figures are printed too. The starting row is read once, before any output, so that all rows
// count from the same place.
void TSLPrt41::Draw() {
  const Document& d = doc_;
  TxPrtOn& p = *prt_;
  const int s = p.CurrentRow();
  p.PrintAt(s + 3, 46, d.buyer.bizNo);
  p.PrintAt(s + 6, 45, d.buyer.name);
  p.PrintAt(s + 6, 67, d.buyer.owner);
  p.PrintAt(s + 8, 45, d.buyer.address1);
  p.PrintAt(s + 9, 45, d.buyer.address2);
  const QString type = d.buyer.bizType.trimmed();
  const QString item = d.buyer.bizItem.trimmed();
  // When either text is longer than 16 characters, both move up to row 11 and continue on row 12.
  // A 20-character type prints 16 and then 4; a short item beside it stands on row 11 alone.
  if (type.size() <= kTypeWidth && item.size() <= kTypeWidth) {
    p.PrintAt(s + 12, 46, type);
    p.PrintAt(s + 12, 63, item);
  } else {
    p.PrintAt(s + 11, 46, type.left(kTypeWidth));
    p.PrintAt(s + 11, 63, item.left(kTypeWidth));
    p.PrintAt(s + 12, 46, type.mid(kTypeWidth));
    p.PrintAt(s + 12, 63, item.mid(kTypeWidth));
  }
  p.PrintAt(s + 16, 2, d.date.mid(0, 4));
  p.PrintAt(s + 16, 8, d.date.mid(5, 2));
  p.PrintAt(s + 16, 12, d.date.mid(8, 2));
  p.PrintAt(s + 16, 16, QString::number(d.supply));
  p.PrintAt(s + 16, 25, QString::number(d.vat));
  for (int n = 0; n < PaperInvoices::kInvoiceLines; ++n) {
    const int row = s + 22 + 2 * n;
    // Rows are judged by the number of lines here, so a line with a blank month is still printed.
    if (n >= d.lines.size()) {
      p.PrintAt(row, 1, QString());
      continue;
    }
    const Slot l = d.lines[n];
    p.PrintAt(row, 1, l.month);
    p.PrintAt(row, 3, l.day);
    p.PrintAt(row, 5, l.item);
    p.PrintAt(row, 18, l.standard);
    p.PrintAt(row, 21, Masked(l.quantity, kPrt41QuantityMask));
    // The seven cells end at column 37, so they begin at 37 - 7 + 1 = 31.
    p.PrintAt(row, kPrt41PriceEnd - kPrt41PriceCells + 1, PaperInvoices::DigitString(l.price, kPrt41PriceCells));
    p.PrintAt(row, 36, Masked(l.supply, kPrt41SupplyMask));
    p.PrintAt(row, 48, Masked(l.vat, kPrt41VatMask));
  }
  p.PrintAt(s + 34, 1, Masked(d.total(), kTotalMask));
  // The marks begin at column 54, or three cells further right for "영수".
  p.PrintAt(s + 35, 54, d.receiptKind == QStringLiteral("영수") ? QStringLiteral("   ===") : QStringLiteral("==="));
  p.PrintAt(s + 44, 0, QString());
}

// ---- TSLPrt43: another vendor's sheet, offsets in dots ---------------------------------

namespace {

const QString kPrt43QuantityMask = QStringLiteral("999");
const QString kPrt43PriceMask = QStringLiteral("99,999,999");
const QString kPrt43SupplyMask = QStringLiteral("99,999,999,999");
const QString kPrt43VatMask = QStringLiteral("9,999,999,999");
// These two counts serve both TSLPrt43 and TSLPrt47 and size the box tables below.
constexpr int kWideSupplyDigits = 11;
constexpr int kWideVatDigits = 10;
constexpr int kPrt43NameWidth = 14;

// A column and a shift to the right in dots; a negative shift moves left.
struct Box {
  int column, right;
};
// The boxes of the supply and VAT digits, their fine offsets in dots.
constexpr Box kPrt43SupplyBoxes[kWideSupplyDigits] = {{22, 10}, {24, 0},  {27, 0},   {29, 20}, {32, 0}, {34, 20},
                                                      {37, -10}, {39, 4}, {42, -10}, {44, 0},  {46, 10}};
constexpr Box kPrt43VatBoxes[kWideVatDigits] = {{52, 0},  {54, 0}, {55, 30}, {58, 0},  {60, 30},
                                                {63, 0}, {65, 10}, {68, 0}, {70, 10}, {72, 30}};
// The document number's characters 1, 2, 4, 5, 6 and 7 (from 0: 3 is skipped).
constexpr int kDocNoChars[6] = {0, 1, 3, 4, 5, 6};
// Runs parallel to kDocNoChars: entry i is the place of the character picked by entry i there.
constexpr Box kPrt43DocNoBoxes[6] = {{72, 0}, {75, 0}, {82, 20}, {86, 0}, {90, 0}, {93, 20}};

}  // namespace

TSLPaperForm::Presets TSLPrt43::FormPresets() const { return {QStringLiteral("SLPRT#43"), QStringLiteral("15"), 6, 0}; }

// The quantity mask has only three digits, so a quantity of 1,000 is refused on this form though
// the other three take it.
FormLimits TSLPrt43::Limits() const {
  FormLimits l = PaperInvoices::LineMasks(kInvoice, PaperInvoices::kInvoiceLines, kPrt43QuantityMask, kPrt43PriceMask, kPrt43SupplyMask, kPrt43VatMask);
  l.supplyTotal = kWideSupplyDigits;
  l.vatTotal = kWideVatDigits;
  l.grandTotal = MaskDigits(kTotalMask);
  return l;
}

void TSLPrt43::Draw() {
  DrawCopy(2);
  DrawCopy(8);
}

// Uses the copy's starting row but not dx_ and dy_. The shifts are whole dots, down before right,
// the reverse of Out.
void TSLPrt43::OutDots(int row, int column, const QString& text, int down, int right) {
  prt_->PrintAtFormDots(s_ + row, column, text, down, right);
}

void TSLPrt43::DrawCopy(int rowOffset) {
  const TSGSet& set = SGSet;
  const Document& d = doc_;
  BeginCopy(rowOffset);
  // "12-3456" fills the boxes with 1, 2, 3, 4, 5 and 6, the character at index 2 being left out.
  // The number is taken as typed, so a shorter one leaves the last boxes empty.
  for (int i = 0; i < 6; ++i) {
    const QString c = d.docNo.mid(kDocNoChars[i], 1);
    OutDots(0, kPrt43DocNoBoxes[i].column, c, 30, kPrt43DocNoBoxes[i].right);
  }
  OutDots(2, 22, PaperInvoices::Spaced(set.frNo));
  OutDots(2, 66, PaperInvoices::Spaced(d.buyer.bizNo));
  // A name over 14 characters is split across rows 3 and 4: of 18 characters, 14 go above and 4
  // below. A shorter one stands on row 4 alone.
  const auto name = [this](int column, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() > kPrt43NameWidth) {
      OutDots(3, column, trimmed.left(kPrt43NameWidth), 50);
      OutDots(4, column, trimmed.mid(kPrt43NameWidth), 40);
    } else {
      OutDots(4, column, text);
    }
  };
  name(18, set.frComp);
  OutDots(4, 39, set.frName);
  name(62, d.buyer.name);
  OutDots(4, 83, d.buyer.owner);
  // A single address line goes on the lower of the two rows.
  const auto address = [this](int column, const QString& line1, const QString& line2) {
    if (!line2.trimmed().isEmpty()) {
      OutDots(5, column, line1, 50);
      OutDots(6, column, line2, 50);
    } else {
      OutDots(6, column, line1);
    }
  };
  address(18, set.frAddr1, set.frAddr2);
  address(62, d.buyer.address1, d.buyer.address2);
  OutKinds(8, {18, 35, 62, 79});

  OutDots(12, 6, d.date);
  OutDots(12, 17, QString::number(kWideSupplyDigits - QString::number(d.supply).size()), 0, 40);
  const QString supply = PaperInvoices::DigitString(d.supply, kWideSupplyDigits);
  const QString vat = PaperInvoices::DigitString(d.vat, kWideVatDigits);
  // The boxes are unevenly spaced, so each position comes from the table instead of a fixed step.
  for (int i = 0; i < kWideSupplyDigits; ++i) OutDots(12, kPrt43SupplyBoxes[i].column, supply.mid(i, 1), 0, kPrt43SupplyBoxes[i].right);
  for (int i = 0; i < kWideVatDigits; ++i) OutDots(12, kPrt43VatBoxes[i].column, vat.mid(i, 1), 0, kPrt43VatBoxes[i].right);

  // Each item row is printed 20 dots higher against the cell grid than the one before, which makes
  // the spacing slightly less than two full rows.
  constexpr int kLineDown[PaperInvoices::kInvoiceLines] = {20, 0, -20, -40};
  for (int n = 0; n < PaperInvoices::kInvoiceLines; ++n) {
    const int row = 15 + 2 * n;
    const int down = kLineDown[n];
    const Slot s = Line(n);
    const bool first = n == 0;
    // The month alone decides whether a later row is empty; TSLPrt45 looks at the item as well.
    if (!first && s.month.trimmed().isEmpty()) {
      OutDots(row, 6, QString(), down);
      continue;
    }
    OutDots(row, 6, s.month, down);
    OutDots(row, 8, QStringLiteral("."), down);
    OutDots(row, 9, s.day, down);
    OutDots(row, 12, s.item, down);
    OutDots(row, 33, s.standard, down);
    const Shown shown = ZeroRules(s, first);
    if (shown.quantity) OutDots(row, 44, Masked(s.quantity, kPrt43QuantityMask), down);
    if (shown.price) OutDots(row, 48, Masked(s.price, kPrt43PriceMask), down);
    if (shown.amounts) {
      OutDots(row, 59, Masked(s.supply, kPrt43SupplyMask), down);
      OutDots(row, 74, Masked(s.vat, kPrt43VatMask), down);
    }
  }
  OutDots(23, 5, Masked(d.total(), kTotalMask), 40);
  OutDots(23, 87, d.receiptKind);
}

// ---- TSLPrt47: another vendor's sheet, offsets in cells --------------------------------

namespace {

const QString kPrt47QuantityMask = QStringLiteral("999,999");
const QString kPrt47PriceMask = QStringLiteral("99,999,999");
const QString kPrt47SupplyMask = QStringLiteral("99,999,999,999");
const QString kPrt47VatMask = QStringLiteral("9,999,999,999");
constexpr int kPrt47DocNoColumns[6] = {60, 63, 69, 72, 75, 78};
// The buyer's registration number one character a box: characters 1-3,
// 5-6 and 8-12 (from 0), the dashes left out.
struct CharBox {
  int index, column;
};
constexpr CharBox kPrt47BizNoBoxes[10] = {{0, 51}, {1, 53}, {2, 55}, {4, 61},  {5, 63},
                                          {7, 70}, {8, 72}, {9, 74}, {10, 76}, {11, 78}};

}  // namespace

TSLPaperForm::Presets TSLPrt47::FormPresets() const { return {QStringLiteral("SLPRT#47"), QStringLiteral("12"), 6, 8}; }

FormLimits TSLPrt47::Limits() const {
  FormLimits l = PaperInvoices::LineMasks(kInvoice, PaperInvoices::kInvoiceLines, kPrt47QuantityMask, kPrt47PriceMask, kPrt47SupplyMask, kPrt47VatMask);
  l.supplyTotal = kWideSupplyDigits;
  l.vatTotal = kWideVatDigits;
  l.grandTotal = MaskDigits(kTotalMask);
  return l;
}

void TSLPrt47::Draw() {
  DrawCopy(0, 0, 0.3);
  DrawCopy(6, 0, 0.2);
}

void TSLPrt47::DrawCopy(int rowOffset, double dx, double dy) {
  const TSGSet& set = SGSet;
  const Document& d = doc_;
  BeginCopy(rowOffset, dx, dy);
  // Padding on the left keeps a short number in the last boxes: "3456" becomes three blanks and
  // 3456, so its digits fill boxes three to six. A full "12-3456" is unchanged.
  const QString docNo = d.docNo.trimmed().rightJustified(7, QLatin1Char(' '));
  for (int i = 0; i < 6; ++i) Out(0, kPrt47DocNoColumns[i], docNo.mid(kDocNoChars[i], 1), 0, 0.2);
  Out(2, 18, PaperInvoices::Spaced(set.frNo));
  for (const CharBox& b : kPrt47BizNoBoxes) Out(2, b.column, d.buyer.bizNo.mid(b.index, 1));
  OutNames(4, {16, 33, 51, 69});
  const auto address = [this](int column, const QString& line1, const QString& line2) {
    if (!line2.trimmed().isEmpty()) {
      Out(6, column, line1, 0, -0.4);
      Out(6, column, line2, 0, 0.3);
    } else {
      Out(6, column, line1);
    }
  };
  address(16, set.frAddr1, set.frAddr2);
  address(51, d.buyer.address1, d.buyer.address2);
  OutKinds(8, {16, 31, 51, 67});

  // Only the last two digits of the year are printed: "2008.03.15" gives 08.
  Out(12, 8, d.date.mid(2, 2));
  Out(12, 11, d.date.mid(5, 2));
  Out(12, 14, d.date.mid(8, 2));
  const bool amounts = TotalsShown();
  if (amounts) {
    const QString supply = PaperInvoices::DigitString(d.supply, kWideSupplyDigits);
    const QString vat = PaperInvoices::DigitString(d.vat, kWideVatDigits);
    Out(12, 17, QString::number(kWideSupplyDigits - QString::number(d.supply).size()), 0.2);
    for (int i = 0; i < kWideSupplyDigits; ++i) Out(12, 20 + 2 * i, supply.mid(i, 1));
    for (int i = 0; i < kWideVatDigits; ++i) Out(12, 42 + 2 * i, vat.mid(i, 1));
  }

  // With danOk set, the standard starts five columns further right, leaving the item 17 columns
  // instead of 12.
  const int specColumn = Yes(set.danOk) ? 31 : 26;
  for (int n = 0; n < PaperInvoices::kInvoiceLines; ++n) {
    const int row = 15 + 2 * n;
    const Slot s = Line(n);
    const bool first = n == 0;
    if (!first && s.month.trimmed().isEmpty()) {
      Out(row, 8, QString());
      continue;
    }
    Out(row, 8, s.month);
    Out(row, 11, s.day);
    Out(row, 14, s.item);
    Out(row, specColumn, s.standard);
    const Shown shown = ZeroRules(s, first);
    if (shown.quantity) Out(row, 36, Masked(s.quantity, kPrt47QuantityMask));
    if (shown.price) Out(row, 42, Masked(s.price, kPrt47PriceMask));
    if (shown.amounts) {
      Out(row, 51, Masked(s.supply, kPrt47SupplyMask));
      Out(row, 64, Masked(s.vat, kPrt47VatMask));
    }
  }
  // The circle goes on row 23 for "영수" and on row 24 for anything else, with blanks in the other
  // place.
  const bool paid = d.receiptKind == QStringLiteral("영수");
  // The receipt mark depends on the totals: when these are suppressed, neither circle is printed.
  if (amounts) {
    Out(23, 73, paid ? QStringLiteral("○") : QStringLiteral("  "), 0, -0.4);
    Out(24, 7, Masked(d.total(), kTotalMask), 0, -0.4);
    Out(24, 73, paid ? QStringLiteral("  ") : QStringLiteral("○"), 0, -0.4);
  } else {
    Out(24, 0, QString());
  }
}
