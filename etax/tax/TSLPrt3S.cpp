/*
 * Places the values of tax documents on pre-printed paper. Execute picks the report name for the
 * paper kind and gives the report its two callbacks; the second lends prt_ to PrintRecord for the
 * length of one record. PrintRecord loads doc_ and runs the same layout code twice, first dry to
 * find figures that are too wide, then for real. Out and Dots note the row in last_ in both
 * passes, and a copy counts its rows from there, so the last placement of a copy decides where the
 * next one starts.
 */
#include "etax/tax/TSLPrt3S.h"

#include "library/data/Dataset.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/ui/Message.h"
#include "library/text/TextConvert.h"
#include "library/text/TextMask.h"
#include "library/text/TextWrap.h"

namespace {

bool Yes(const QString& flag) { return flag == QLatin1String("Y"); }
QString Masked(qint64 value, const QString& mask) { return xFormatMask(QString::number(value), mask); }
QString Small(const QString& text) { return QStringLiteral("#F09") + text + QStringLiteral("#L"); }
QString Char(const QString& text, int n) { return text.mid(n - 1, 1); }  // character n, 1-based

// The supply sum right-aligned in eleven cells and its leading blanks.
QString Cells11(qint64 sum) { return QString::number(sum).rightJustified(11, QLatin1Char(' '), true); }
// 1250000 has seven digits, so its eleven cells start with 4 blanks; a sum of 0 gives 10.
int Blanks(const QString& cells) {
  int n = 0;
  while (n < cells.size() && cells.at(n) == QLatin1Char(' ')) ++n;
  return n;
}

}  // namespace

QString TSLPrt3S::FormFileFor(const QString& sForm) {
  if (sForm == QLatin1String("1")) return QStringLiteral("SLPRT#S2.TXT");
  if (sForm == QLatin1String("2")) return QStringLiteral("SLPRT#S3.TXT");
  if (sForm == QLatin1String("3")) return QStringLiteral("SLPRT#S4.TXT");
  if (sForm == QLatin1String("4")) return QStringLiteral("SLPRT#S5.TXT");
  return QString();
}

bool TSLPrt3S::Execute(const QString& title) {
  if (!Table || !LineTable) return false;
  paper_ = SGSet.sForm;
  FormFile = FormFileFor(paper_);
  if (FormFile.isEmpty()) {
    xMessage(QStringLiteral("세금계산서 인쇄양식 설정(SGS_SFORM = \"%1\")이 올바르지 않습니다.\r"
                            "[환경설정]의 \"1. 세금계산서 인쇄양식\"에서 양식을 1~5 중에서 선택하십시오.")
                 .arg(paper_));
    return false;
  }
  DatasetReportCursor cursor(*Table);
  TxDBReport2 report;
  report.Title = title;
  report.ReportName = FormFile;
  report.DataSet = &cursor;
  report.RangeOption = RangeOption != 0;
  report.FromStartOnly = FromStartFixed;
  // The fixed rows and columns of papers "1" to "3" are counted at 12 characters and 6 lines an
  // inch; another pitch would move the values out of their boxes. Paper "4" keeps the report's own
  // pitch.
  if (paper_ != QLatin1String("4")) {
    report.CPI = QStringLiteral("12");
    report.LPI = 6;
  }
  report.OnBeforeRecord = [this] { ClearTaxPrintDoc(doc_); };
  // prt_ belongs to the report and is set only during this call; PrintRecord returns at once when
  // it is null.
  report.OnPrintRecord = [this, &report] {
    prt_ = report.PrtOn;
    PrintRecord();
    prt_ = nullptr;
  };
  refusals_.clear();
  report.Execute();
  if (!refusals_.isEmpty()) xMessage(refusals_.join(QLatin1Char('\r')));
  return true;
}

void TSLPrt3S::PrintRecord() {
  if (!prt_ || Table->eof()) return;
  if (!LoadTaxPrintDoc(*Table, *LineTable, SGSet, &doc_)) return;
  // A first pass prints nothing and finds a number its mask would cut: such
  // a document is left out whole, and the user is told after the print.
  const int first = prt_->CurrentRow();
  dry_ = true;
  wide_.clear();
  last_ = first;
  PrintPaper();
  dry_ = false;
  if (!wide_.isEmpty()) {
    const QString refusal = WideFigureRefusal(doc_.DocNo, wide_, QStringLiteral("세금계산서"));
    if (!refusals_.contains(refusal)) refusals_ << refusal;
    return;
  }
  // The dry pass has moved last_ to the end of the paper; without this reset the real print would
  // start there.
  last_ = first;
  PrintPaper();
}

// The first argument is the distance from last_, so a second copy follows from the end of the
// first. On paper "1" with four lines and current row 1, the first copy runs from row 3 to 30 and
// the second starts at 36.
void TSLPrt3S::PrintPaper() {
  if (paper_ == QLatin1String("1")) {
    PrintPaper1(2, 0.9, 0.5, true);
    PrintPaper1(6, 0.9, 0.4, true);
  } else if (paper_ == QLatin1String("2")) {
    PrintPaper1(1, 0.9, 0.5, false);
  } else if (paper_ == QLatin1String("3")) {
    PrintPaper3(2);
    PrintPaper3(8);
  } else if (paper_ == QLatin1String("4")) {
    PrintPaper4(0, 0.3);
    PrintPaper4(6, 0.2);
  }
}

// The shift of the copy is added to that of the value: on paper "1" the document number sits 0.5 +
// 0.3 = 0.8 of a line down in the first copy and 0.4 + 0.3 = 0.7 in the second. last_ must move in
// the dry pass too, or the second copy would get other rows there.
void TSLPrt3S::Out(int row, int column, const QString& text, double dy, double dx) {
  last_ = row;
  if (!dry_) prt_->PrintAtCellOffset(row, column, text, copyDy_ + dy, copyDx_ + dx);
}

void TSLPrt3S::Dots(int row, int column, const QString& text, int dy, int dx) {
  last_ = row;
  if (!dry_) prt_->PrintAtOffset(row, column, text, dy, dx);
}

// Keeps the first wide figure only, so a refusal names one per document. A figure that a setting
// leaves out never gets here and so cannot cause a refusal.
QString TSLPrt3S::Amount(qint64 value, const QString& mask, const QString& name) {
  if (dry_ && wide_.isEmpty()) wide_ = WideFigure(value, mask, name);
  return Masked(value, mask);
}

// The row number comes from the address of the line, so a copy of it would give a wrong one; the
// layouts therefore loop by reference. The third element gives 3.
QString TSLPrt3S::Amount(qint64 value, const QString& mask, const aTaxPrintLine& line, const char* what) {
  const int row = static_cast<int>(&line - doc_.Lines.data()) + 1;  // `line` is one of doc_.Lines
  return Amount(value, mask, QStringLiteral("%1번째 줄의 %2").arg(row).arg(QString::fromUtf8(what)));
}

// Three settings can blank a figure: zeroHide for a zero, detOk "N" for an item containing " 외"
// with its leading space, and noDans where the caller passes true, as PrintPaper1 does and the
// layouts of papers "3" and "4" do not.
bool TSLPrt3S::ShowQuantity(const aTaxPrintLine& line, qint64 value, bool noDans) const {
  if (Yes(SGSet.zeroHide) && value == 0) return false;
  if (SGSet.detOk == QLatin1String("N") && line.Item.contains(QStringLiteral(" 외"))) return false;
  return !(noDans && Yes(SGSet.noDans));
}

// With zeroBuga one zero blanks both amounts: supply 50000 with tax 0 prints neither.
bool TSLPrt3S::ShowAmounts(const aTaxPrintLine& line) const {
  return !(Yes(SGSet.zeroBuga) && (line.Supply == 0 || line.Tax == 0));
}

bool TSLPrt3S::HideTotals() const { return Yes(SGSet.zeroBuga) && doc_.TotalSum == 0; }

// Papers "1" (two type rows in 9 pt) and "2" (type and item whole).
void TSLPrt3S::PrintPaper1(int start, double dx, double dy, bool twoTypeRows) {
  const TSGSet& s = SGSet;
  const aTaxPrintDoc& d = doc_;
  copyDx_ = dx;
  copyDy_ = dy;
  int r = last_ + start;
  Out(r, 79, QString(), 0, 0.5);
  Out(++r, 68, Yes(s.seqOk) ? QString() : d.DocNo, 0.3);
  r += 2;
  Out(r, 18, d.SupplierNoSpaced);
  Out(r, 54, d.BuyerNoSpaced);
  r += 2;
  Out(r, 15, s.frComp);
  Out(r, 35, s.frName);
  Out(r, 51, d.BuyerName);
  Out(r, 74, d.BuyerCeo);
  r += 2;
  // A single address line sits on the row itself; two share the row, 0.3 of a line up and 0.5
  // down. r is captured by reference, so the calls must come before r moves on.
  const auto address = [&](int column, const QString& line1, const QString& line2) {
    if (xIsEmpty(line2)) {
      Out(r, column, line1);
    } else {
      Out(r, column, line1, -0.3);
      Out(r, column, line2, 0.5);
    }
  };
  address(15, s.frAddr1, s.frAddr2);
  address(51, d.BuyerAddr1, d.BuyerAddr2);
  r += 2;
  const QString kinds[] = {s.frUp, s.frJong, d.BuyerKind, d.BuyerItem};
  const int kindColumns[] = {15, 31, 51, 67};
  // Both branches go down four rows in total, so the date and what follows land on the same rows
  // for either paper. The split width of 16 equals the distance between the two columns of a party
  // (15 and 31, 51 and 67).
  if (twoTypeRows) {
    for (int i = 0; i < 4; ++i) Out(r, kindColumns[i], Small(xSplitAtWidth(kinds[i], 1, 16).head));
    ++r;
    for (int i = 0; i < 4; ++i) Out(r, kindColumns[i], Small(xSplitAtWidth(kinds[i], 1, 16).rest), -0.2);
    r += 3;
  } else {
    for (int i = 0; i < 4; ++i) Out(r, kindColumns[i], kinds[i]);
    r += 4;
  }
  Out(r, 8, d.IssueDate.left(4), 0, 0.7);
  Out(r, 13, d.IssueDate.mid(5, 2), 0, 0.4);
  Out(r, 17, d.IssueDate.mid(8, 2), 0, 0.4);
  if (!HideTotals()) {
    Out(r, 22, QString::number(d.BlankCount));
    // Supply cells 1 to 10 take columns 25 to 43. Tax starts with its cell 2 in column 45, since
    // cell 1 would fall on column 43, the last supply cell.
    for (int i = 1; i <= 10; ++i) Out(r, 23 + 2 * i, Char(d.SupplyCells, i));
    if (Yes(s.bugaOk))
      for (int i = 2; i <= 10; ++i) Out(r, 41 + 2 * i, Char(d.TaxCells, i));
  }
  Out(++r, 0, QString());
  for (const aTaxPrintLine& l : d.Lines) {
    r += 2;
    if (l.isMarker()) {
      Out(r, 8, l.Item);
      continue;
    }
    Out(r, 8, l.Month, 0, 0.7);
    Out(r, 11, l.Day, 0, 0.3);
    if (xIsEmpty(l.Item) && xIsEmpty(l.Spec)) continue;
    QString item = l.Item.trimmed();
    if (Yes(s.danOk) && !xIsEmpty(l.Spec)) item += QLatin1Char(' ') + l.Spec.trimmed();
    Out(r, 14, item);
    Out(r, 39, l.Unit);
    // The mask holds six digits: a quantity of 1234567 is noted in the dry pass and the whole
    // document is left out.
    if (ShowQuantity(l, l.Quantity, true)) Out(r, 44, Amount(l.Quantity, QStringLiteral("999,999"), l, "수량"));
    if (ShowQuantity(l, l.UnitPrice, true)) Out(r, 51, Amount(l.UnitPrice, QStringLiteral("999,999,999"), l, "단가"), 0, -0.4);
    if (ShowAmounts(l)) {
      Out(r, 61, Amount(l.Supply, QStringLiteral("9,999,999,999"), l, "공급가액"));
      if (Yes(s.bugaOk)) Out(r, 74, Amount(l.Tax, QStringLiteral("999,999,999"), l, "세액"));
    }
  }
  r += 3;
  if (!HideTotals()) Out(r, 8, Amount(d.TotalSum, QStringLiteral("99,999,999,999"), QStringLiteral("합계금액")), 0.2);
  Out(r, 77, d.IssueMark, -0.4);
  r += 2;
  // Placed even without a text, because this call leaves last_ on the bottom row from which the
  // next copy is counted.
  Out(r, 9, Yes(s.sLineOk) ? s.sLine : QString(), 0.5);
}

// Paper "3": fine offsets in printer dots.
void TSLPrt3S::PrintPaper3(int start) {
  const TSGSet& s = SGSet;
  const aTaxPrintDoc& d = doc_;
  int r = last_ + start;
  Dots(r, 72, Char(d.DocNo, 1), 30);
  Dots(r, 75, Char(d.DocNo, 2), 30);
  Dots(r, 82, Char(d.DocNo, 4), 30, 20);
  Dots(r, 86, Char(d.DocNo, 5), 30);
  Dots(r, 90, Char(d.DocNo, 6), 30);
  Dots(r, 93, Char(d.DocNo, 7), 30, 20);
  r += 2;
  Dots(r, 22, d.SupplierNoSpaced);
  Dots(r, 66, d.BuyerNoSpaced);
  r += 2;
  const int nameRow = r;
  const auto name = [&](int column, const QString& text) {
    const QString t = text.trimmed();
    // Up to 14 bytes, not characters, stay on one row. A longer name is split over the row above
    // and this one, moved down by 50 and 40 dots.
    if (xByteCount(t) > 14) {
      const SplitText cut = xSplitAtWidth(t, 1, 14);
      Dots(nameRow - 1, column, cut.head, 50);
      Dots(nameRow, column, cut.rest, 40);
    } else {
      Dots(nameRow, column, t);
    }
  };
  name(18, s.frComp);
  name(62, d.BuyerName);
  Dots(nameRow, 39, s.frName);
  Dots(nameRow, 83, d.BuyerCeo);
  r = nameRow + 2;
  const int addressRow = r;
  const auto address = [&](int column, const QString& line1, const QString& line2) {
    if (xIsEmpty(line2)) {
      Dots(addressRow, column, line1);
    } else {
      Dots(addressRow - 1, column, line1, 50);
      Dots(addressRow, column, line2, 50);
    }
  };
  address(18, s.frAddr1, s.frAddr2);
  address(62, d.BuyerAddr1, d.BuyerAddr2);
  r = addressRow + 2;
  Dots(r, 18, s.frUp);
  Dots(r, 35, s.frJong);
  Dots(r, 62, d.BuyerKind);
  Dots(r, 79, d.BuyerItem);
  r += 4;
  Dots(r, 6, d.IssueDate);
  const QString supply = Cells11(d.SupplySum);
  Dots(r, 17, QString::number(Blanks(supply)), 0, 40);
  const int supplyColumns[] = {22, 24, 27, 29, 32, 34, 37, 39, 42, 44, 46};
  const int supplyDx[] = {10, 0, 0, 20, 0, 20, -10, 4, -10, 0, 10};
  // Entry i of both tables belongs to cell i + 1, so they must change together; the dots correct
  // what whole columns cannot reach. For 1250000 the first four cells are blank and the digits
  // start at column 32.
  for (int i = 0; i < 11; ++i) Dots(r, supplyColumns[i], Char(supply, i + 1), 0, supplyDx[i]);
  if (Yes(s.bugaOk)) {
    const int taxColumns[] = {52, 54, 55, 58, 60, 63, 65, 68, 70, 72};
    const int taxDx[] = {0, 0, 30, 0, 30, 0, 10, 0, 10, 30};
    for (int i = 0; i < 10; ++i) Dots(r, taxColumns[i], Char(d.TaxCells, i + 1), 0, taxDx[i]);
  }
  Dots(++r, 0, QString());
  // The lines step by two rows, but each is shifted 20 dots less than the one before, which makes
  // the real step a little smaller than two rows. The table needs an entry for each of the
  // kTaxPrintRows lines.
  const int rowDy[] = {20, 0, -20, -40};
  for (int i = 0; i < kTaxPrintRows; ++i) {
    r += 2;
    const aTaxPrintLine& l = d.Lines[static_cast<size_t>(i)];
    const int dy = rowDy[i];
    Dots(r, 6, l.isMarker() ? QString() : l.Month, dy);
    Dots(r, 8, QStringLiteral("."), dy);
    Dots(r, 9, l.Day, dy);
    Dots(r, 12, l.Item, dy);
    Dots(r, 33, l.Spec, dy);
    if (ShowQuantity(l, l.Quantity, false)) Dots(r, 44, Amount(l.Quantity, QStringLiteral("999"), l, "수량"), dy);
    if (ShowQuantity(l, l.UnitPrice, false)) Dots(r, 48, Amount(l.UnitPrice, QStringLiteral("99,999,999"), l, "단가"), dy);
    if (ShowAmounts(l)) {
      Dots(r, 59, Amount(l.Supply, QStringLiteral("99,999,999,999"), l, "공급가액"), dy);
      if (Yes(s.bugaOk)) Dots(r, 74, Amount(l.Tax, QStringLiteral("9,999,999,999"), l, "세액"), dy);
    }
  }
  r += 2;
  Dots(r, 87, d.IssueMark);
  Dots(r, 5, Amount(d.TotalSum, QStringLiteral("99,999,999,999"), QStringLiteral("합계금액")), 40);
}

// Paper "4": fine offsets in lines and cells.
void TSLPrt3S::PrintPaper4(int start, double dy) {
  const TSGSet& s = SGSet;
  const aTaxPrintDoc& d = doc_;
  copyDx_ = 0;
  copyDy_ = dy;
  int r = last_ + start;
  const int numberColumns[] = {60, 63, 69, 72, 75, 78};
  const int numberChars[] = {1, 2, 4, 5, 6, 7};
  for (int i = 0; i < 6; ++i) Out(r, numberColumns[i], Char(d.DocNo, numberChars[i]), 0.2);
  r += 2;
  Out(r, 18, d.SupplierNoSpaced);
  // Characters 4 and 7 of the number are skipped, which leaves ten characters for the ten columns.
  const int bizColumns[] = {51, 53, 55, 61, 63, 70, 72, 74, 76, 78};
  const int bizChars[] = {1, 2, 3, 5, 6, 8, 9, 10, 11, 12};
  for (int i = 0; i < 10; ++i) Out(r, bizColumns[i], Char(d.BuyerNo, bizChars[i]));
  r += 2;
  Out(r, 16, s.frComp);
  Out(r, 33, s.frName);
  Out(r, 51, d.BuyerName);
  Out(r, 69, d.BuyerCeo);
  r += 2;
  const auto address = [&](int column, const QString& line1, const QString& line2) {
    if (xIsEmpty(line2)) {
      Out(r, column, line1);
    } else {
      Out(r, column, line1, -0.4);
      Out(r, column, line2, 0.3);
    }
  };
  address(16, s.frAddr1, s.frAddr2);
  address(51, d.BuyerAddr1, d.BuyerAddr2);
  r += 2;
  Out(r, 16, s.frUp);
  Out(r, 31, s.frJong);
  Out(r, 51, d.BuyerKind);
  Out(r, 67, d.BuyerItem);
  r += 4;
  Out(r, 8, d.IssueDate.mid(2, 2));
  Out(r, 11, d.IssueDate.mid(5, 2));
  Out(r, 14, d.IssueDate.mid(8, 2));
  if (!HideTotals()) {
    const QString supply = Cells11(d.SupplySum);
    Out(r, 17, QString::number(Blanks(supply)), 0, 0.2);
    for (int i = 1; i <= 11; ++i) Out(r, 18 + 2 * i, Char(supply, i));
    if (Yes(s.bugaOk))
      for (int i = 1; i <= 10; ++i) Out(r, 40 + 2 * i, Char(d.TaxCells, i));
  }
  Out(++r, 0, QString());
  for (const aTaxPrintLine& l : d.Lines) {
    r += 2;
    Out(r, 8, l.isMarker() ? QString() : l.Month);
    Out(r, 11, l.Day);
    Out(r, 14, l.Item);
    Out(r, Yes(s.danOk) ? 31 : 26, l.Spec);
    if (ShowQuantity(l, l.Quantity, false)) Out(r, 36, Amount(l.Quantity, QStringLiteral("999,999"), l, "수량"), 0, -0.2);
    if (ShowQuantity(l, l.UnitPrice, false)) Out(r, 42, Amount(l.UnitPrice, QStringLiteral("99,999,999"), l, "단가"), 0, -0.4);
    if (ShowAmounts(l)) {
      Out(r, 51, Amount(l.Supply, QStringLiteral("99,999,999,999"), l, "공급가액"));
      if (Yes(s.bugaOk)) Out(r, 64, Amount(l.Tax, QStringLiteral("9,999,999,999"), l, "세액"));
    }
  }
  // The path below ends at r + 3 (two rows, then one more). With the totals hidden nothing is
  // placed there, so last_ is set by hand; otherwise the second copy would start too high.
  if (HideTotals()) {
    last_ = r + 3;
    return;
  }
  r += 2;
  const QString circle = QStringLiteral("○");
  const QString none = QStringLiteral("  ");
  Out(r, 73, d.IssueMark == QStringLiteral("영수") ? circle : none, -0.4);
  ++r;
  Out(r, 7, Amount(d.TotalSum, QStringLiteral("99,999,999,999"), QStringLiteral("합계금액")), -0.4);
  Out(r, 73, d.IssueMark == QStringLiteral("청구") ? circle : none);
}
