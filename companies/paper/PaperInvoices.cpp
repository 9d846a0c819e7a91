#include "companies/paper/PaperInvoices.h"

#include "companies/paper/PaperDocs.h"
#include "library/data/Dataset.h"
#include "library/report/ReportCursor.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/text/TextMask.h"
#include "library/ui/Message.h"

namespace PaperInvoices {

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

QString Spaced(const QString& number) {
  QString spaced;
  for (const QChar c : number.left(12)) spaced += c + QStringLiteral(" ");
  return spaced;
}

QString DigitString(qint64 value, int width) { return QString::number(value).rightJustified(width, QLatin1Char(' ')); }

}  // namespace PaperInvoices

namespace {

using PaperInvoices::Document;
using PaperInvoices::Slot;

const QString kQuantityMask = QStringLiteral("999,999");
const QString kPriceMask = QStringLiteral("999,999,999");
const QString kAmountMask = QStringLiteral("9,999,999,999");
const QString kTotalMask = QStringLiteral("99,999,999,999");
constexpr int kSupplyDigits = 10;
constexpr int kVatDigits = 9;

int Digits(const QString& mask) { return static_cast<int>(mask.count(QLatin1Char('9'))); }
bool Fits(qint64 value, int digits) { return QString::number(value).size() <= digits; }
QString Masked(qint64 value, const QString& mask) { return xFormatMask(QString::number(value), mask); }
bool Yes(const QString& flag) { return flag == QLatin1String("Y"); }

}  // namespace

QString TSLPrt45::Refusal(const Document& doc) {
  const QString name = QStringLiteral("문서번호 %1: ").arg(doc.docNo.trimmed());
  if (doc.lines.size() > PaperInvoices::kInvoiceLines)
    return name + QStringLiteral("품목이 %1줄입니다. 세금계산서에는 %2줄까지 인쇄할 수 있습니다.")
                      .arg(doc.lines.size())
                      .arg(PaperInvoices::kInvoiceLines);
  for (const Slot& s : doc.lines) {
    if (!Fits(s.quantity, Digits(kQuantityMask)) || !Fits(s.price, Digits(kPriceMask)) ||
        !Fits(s.supply, Digits(kAmountMask)) || !Fits(s.vat, Digits(kAmountMask)))
      return name + QStringLiteral("품목 %1의 수량이나 금액이 세금계산서 칸보다 커서 인쇄할 수 없습니다.").arg(s.item.trimmed());
  }
  if (!Fits(doc.supply, kSupplyDigits) || !Fits(doc.vat, kVatDigits) || !Fits(doc.total(), Digits(kTotalMask)))
    return name + QStringLiteral("합계금액이 세금계산서 칸보다 커서 인쇄할 수 없습니다.");
  return QString();
}

void TSLPrt45::Print(const QString& title) {
  if (!BuyerTable || !LineTable || BuyerTable->eof()) return;
  doc_ = PaperInvoices::Gather(*BuyerTable, *LineTable, DocNo, DocKind, DocDate);
  const QString refusal = Refusal(doc_);
  if (!refusal.isEmpty()) {
    xMessage(refusal);
    return;
  }
  // One record: the document's own buyer, whatever the range.
  MemoryReportCursor one({QStringLiteral("ASDOC01")}, {{BuyerTable->raw(QStringLiteral("ASDOC01"))}});
  TxDBReport2 report;
  report.Title = title;
  report.ReportName = QStringLiteral("SLPRT#45");
  report.DataSet = &one;
  report.RangeOption = RangeOption;
  report.CPI = QStringLiteral("12");
  report.LPI = 6;
  report.OnPrintRecord = [this, &report] {
    prt_ = report.PrtOn;
    DrawCopy(1, 0.5, 0.5);
    DrawCopy(5, 0.5, 0.4);
    prt_ = nullptr;
  };
  report.Execute();
}

void TSLPrt45::Out(int row, int column, const QString& text, double dx, double dy) {
  prt_->PrintAtCellOffset(s_ + row, column, text, dy_ + dy, dx_ + dx);
}

void TSLPrt45::DrawCopy(int rowOffset, double dx, double dy) {
  const TSGSet& set = SGSet;
  const Document& d = doc_;
  dx_ = dx;
  dy_ = dy;
  s_ = prt_->CurrentRow() + rowOffset;
  Out(0, 79, QString(), 0.5, 0);
  Out(1, 68, Yes(set.seqOk) ? QString() : d.docNo, 0, 0.2);
  Out(3, 18, PaperInvoices::Spaced(set.frNo), 0, 0);
  Out(3, 54, PaperInvoices::Spaced(d.buyer.bizNo), 0, 0);
  Out(5, 15, set.frComp, 0, 0);
  Out(5, 35, set.frName, 0, 0);
  Out(5, 51, d.buyer.name, 0, 0);
  Out(5, 74, d.buyer.owner, 0, 0);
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
  Out(9, 15, set.frUp, 0, 0);
  Out(9, 31, set.frJong, 0, 0);
  Out(9, 51, d.buyer.bizType, 0, 0);
  Out(9, 67, d.buyer.bizItem, 0, 0);

  Out(13, 8, d.date.mid(0, 4), 0.7, 0);
  Out(13, 13, d.date.mid(5, 2), 0.4, 0);
  Out(13, 17, d.date.mid(8, 2), 0.4, 0);
  const bool amounts = !Yes(set.zeroBuga) || d.total() != 0;
  if (amounts) {
    const QString supply = PaperInvoices::DigitString(d.supply, kSupplyDigits);
    const QString vat = PaperInvoices::DigitString(d.vat, kVatDigits);
    Out(13, 22, QString::number(kSupplyDigits - QString::number(d.supply).size()), 0, 0);
    for (int i = 0; i < kSupplyDigits; ++i) Out(13, 25 + 2 * i, supply.mid(i, 1), 0, 0);
    for (int i = 0; i < kVatDigits; ++i) Out(13, 45 + 2 * i, vat.mid(i, 1), 0, 0);
  }

  for (int n = 0; n < PaperInvoices::kInvoiceLines; ++n) {
    const int row = 16 + 2 * n;
    const Slot s = n < d.lines.size() ? d.lines[n] : Slot();
    const bool first = n == 0;
    if (!first && (s.month + s.item).trimmed().isEmpty()) {
      Out(row, 8, QString(), 0.7, 0);
      continue;
    }
    Out(row, 8, s.month, 0.7, 0);
    Out(row, 11, s.day, 0.3, 0);
    if (first && !Yes(set.danOk)) {
      QString item = s.item.trimmed();
      if (!s.standard.trimmed().isEmpty()) item += QLatin1Char('/') + s.standard.trimmed();
      Out(row, 14, item, 0, 0);
    } else {
      Out(row, 14, s.item, 0, 0);
      Out(row, 35, s.standard, 0, 0);
    }
    const bool both = s.quantity * s.price != 0;
    const bool showQuantity = first ? (set.zeroHide == QLatin1String("N") || s.quantity > 0) : (!Yes(set.zeroHide) || both);
    const bool showPrice = first ? (set.zeroHide == QLatin1String("N") || s.price > 0) : (!Yes(set.zeroHide) || both);
    if (showQuantity) Out(row, 40, Masked(s.quantity, kQuantityMask), -0.2, 0);
    if (showPrice) Out(row, 47, Masked(s.price, kPriceMask), -0.4, 0);
    if (!Yes(set.zeroBuga) || s.supply * s.vat != 0) {
      Out(row, 56, Masked(s.supply, kAmountMask), 0, 0);
      Out(row, 68, Masked(s.vat, kAmountMask), 0, 0);
    }
  }

  prt_->PrintAtCellOffset(s_ + 25, 0, QString(), 0, 0);
  if (amounts) Out(25, 9, Masked(d.total(), kTotalMask), 0, 0.2);
  Out(25, 77, d.receiptKind, 0, -0.3);
  Out(28, 9, Yes(set.sLineOk) ? set.sLine : QString(), 0, 0);
}
