#include "companies/paper/PaperStatements.h"

#include "library/report/TxPrtOn.h"

using PaperInvoices::Document;
using PaperInvoices::FormLimits;
using PaperInvoices::MaskDigits;
using PaperInvoices::Masked;
using PaperInvoices::Slot;

namespace {

const QString kStatement = QStringLiteral("거래명세서");
const QString kTotalMask = QStringLiteral("99,999,999,999");

const QString kA4QuantityMask = QStringLiteral("99,999");
const QString kA4PriceMask = QStringLiteral("9,999,999,999");
const QString kA4SupplyMask = QStringLiteral("99,999,999,999");
const QString kA4VatMask = QStringLiteral("9,999,999,999");

const QString kRollQuantityMask = QStringLiteral("99,999,999");
const QString kRollPriceMask = QStringLiteral("999,999");
const QString kRollSupplyMask = QStringLiteral("9,999,999,999");
const QString kRollVatMask = QStringLiteral("999,999,999");
const QString kRollVatTotalMask = QStringLiteral("9,999,999,999");

}  // namespace

// ---- TSLPrt46: the A4 form ---------------------------------------------------------

TSLPaperForm::Presets TSLPrt46::FormPresets() const { return {QStringLiteral("SLPRT#46"), QStringLiteral("12"), 8, 9}; }

FormLimits TSLPrt46::Limits() const {
  FormLimits l = PaperInvoices::LineMasks(kStatement, kSheetLines * kSheets, kA4QuantityMask, kA4PriceMask,
                                          kA4SupplyMask, kA4VatMask);
  l.supplyTotal = l.vatTotal = l.grandTotal = MaskDigits(kTotalMask);
  return l;
}

void TSLPrt46::Draw() {
  const int lines = static_cast<int>(doc_.lines.size());
  if (lines == 0) return;
  const int sheets = (lines + kSheetLines - 1) / kSheetLines;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (sheet > 1) prt_->NewPage();
    const int first = kSheetLines * (sheet - 1) + 1;
    DrawCopy(sheet, sheets, first, 2, -0.3, 0);
    DrawCopy(sheet, sheets, first, 5, 0.44, 0);
  }
}

void TSLPrt46::DrawCopy(int sheet, int sheets, int firstLine, int rowOffset, double dy, double dx) {
  const TSGSet& set = SGSet;
  const Document& d = doc_;
  BeginCopy(rowOffset, dx, dy);
  Out(0, 74, sheets >= 2 ? QStringLiteral("%1 / %2").arg(sheet).arg(sheets) : QString());
  Out(2, 6, d.date.mid(0, 4));
  Out(2, 14, d.date.mid(5, 2));
  Out(2, 21, d.date.mid(8, 2));
  Out(4, 18, PaperInvoices::Spaced(set.frNo));
  Out(4, 58, PaperInvoices::Spaced(d.buyer.bizNo));
  OutNames(6, {16, 34, 55, 73});

  const bool supplier2 = !set.frAddr2.trimmed().isEmpty();
  const bool buyer2 = !d.buyer.address2.trimmed().isEmpty();
  if (!supplier2 && !buyer2) {
    Out(8, 16, set.frAddr1);
    Out(8, 55, d.buyer.address1);
  } else {
    Out(7, 16, set.frAddr1, 0, 0.5);
    if (buyer2) {
      Out(7, 55, d.buyer.address1, 0, 0.5);
      if (supplier2) Out(8, 16, set.frAddr2, 0, 0.5);
      Out(8, 55, d.buyer.address2, 0, 0.5);
    } else {
      Out(8, 16, set.frAddr2, 0, 0.5);
      Out(8, 55, d.buyer.address1, 0, 0.5);
    }
  }
  OutKinds(10, {16, 30, 55, 69});

  prt_->PrintAtCellOffset(s_ + 12, 0, QString(), 0, 0);
  const bool withDate = Yes(set.gDate);
  for (int k = 1; k <= kSheetLines; ++k) {
    const int row = 12 + k;
    Out(row, 0, QString());
    const int index = firstLine + k - 2;
    if (index >= d.lines.size()) continue;
    const Slot& l = d.lines[index];
    if (l.item.trimmed().isEmpty()) continue;
    const double down = 0.46 * k + 0.3;
    if (withDate) {
      Out(row, 6,
          l.month + QLatin1Char('.') + l.day + QLatin1Char(' ') + l.item.trimmed() + QLatin1Char(' ') +
              l.standard.trimmed(),
          0, down);
    } else {
      Out(row, 6, l.item, 0, down);
      Out(row, 28, l.standard, 0, down);
    }
    Out(row, 38, Masked(l.quantity, kA4QuantityMask), 0, down);
    Out(row, 47, Masked(l.price, kA4PriceMask), 0, down);
    Out(row, 62, Masked(l.supply, kA4SupplyMask), 0, down);
    Out(row, 72, Masked(l.vat, kA4VatMask), 0, down);
  }
  Out(36, 12, Masked(d.supply, kTotalMask), 0, 0.2);
  Out(36, 31, Masked(d.vat, kTotalMask), 0, 0.2);
  Out(36, 52, Masked(d.total(), kTotalMask), 0, 0.2);
  Out(39, 4, Yes(set.gLineOk) ? set.gLine : QString(), 0, -0.5);
}

// ---- TSLPrt42: the continuous form -------------------------------------------------

TSLPaperForm::Presets TSLPrt42::FormPresets() const { return {QStringLiteral("SLPRT#42"), QString(), 0, 0}; }

FormLimits TSLPrt42::Limits() const {
  FormLimits l = PaperInvoices::LineMasks(kStatement, kLines, kRollQuantityMask, kRollPriceMask, kRollSupplyMask,
                                          kRollVatMask);
  l.supplyTotal = l.grandTotal = MaskDigits(kTotalMask);
  l.vatTotal = MaskDigits(kRollVatTotalMask);
  return l;
}

void TSLPrt42::Draw() {
  const Document& d = doc_;
  TxPrtOn& p = *prt_;
  const int s = p.CurrentRow();
  p.PrintAt(s + 3, 46, d.buyer.bizNo);
  p.PrintAt(s + 6, 46, d.buyer.name);
  p.PrintAt(s + 6, 62, d.buyer.owner);
  p.PrintAt(s + 9, 46, d.buyer.address1);
  p.PrintAt(s + 9, 75, d.receiptKind == QStringLiteral("영수") ? QStringLiteral("   ===") : QStringLiteral("==="));
  p.PrintAt(s + 10, 46, d.buyer.address2);
  p.PrintAt(s + 12, 46, d.buyer.bizType);
  p.PrintAt(s + 12, 61, d.buyer.bizItem);
  p.PrintAt(s + 12, 74, Masked(d.total(), kTotalMask));
  p.PrintAt(s + 16, 0, QString());
  for (int n = 0; n < kLines; ++n) {
    const int row = s + 17 + n;
    const Slot l = Line(n);
    if (l.month.trimmed().isEmpty()) {
      p.PrintAt(row, 1, QString());
      continue;
    }
    p.PrintAt(row, 1, l.month);
    p.PrintAt(row, 4, l.day);
    p.PrintAt(row, 7, l.item);
    p.PrintAt(row, 26, l.standard);
    p.PrintAt(row, 35, Masked(l.quantity, kRollQuantityMask));
    p.PrintAt(row, 46, Masked(l.price, kRollPriceMask));
    p.PrintAt(row, 55, Masked(l.supply, kRollSupplyMask));
    p.PrintAt(row, 69, Masked(l.vat, kRollVatMask));
  }
  p.PrintAt(s + 37, 54, Masked(d.supply, kTotalMask));
  p.PrintAt(s + 37, 67, Masked(d.vat, kRollVatTotalMask));
  p.PrintAt(s + 44, 0, QString());
}
