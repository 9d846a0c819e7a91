/*
 * Prints transaction statements in one of four layouts. Execute picks the layout from the
 * settings, loads a form for layouts "3" and "4" and runs the report, which calls PrintRecord for
 * a record. ReadDocument then gathers the document's fields, its lines as slots_ and its sums; the
 * slots are divided into pages, and PrintPage runs over them first dry, to find a figure too wide
 * for its mask, then for real. Layouts "1" and "2" place values on the character grid, the other
 * two fill the lines of the form.
 */
#include "etax/tax/TSLPrt3T.h"

#include "companies/paper/PaperInvoices.h"
#include "etax/tax/logic/TaxDocument.h"
#include "etax/tax/logic/TaxStatement.h"
#include "library/data/Dataset.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/PrintTemplate.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/ui/Message.h"
#include "library/text/Ascii.h"
#include "library/text/TextConvert.h"
#include "library/text/TextMask.h"
#include "library/text/TextWrap.h"

namespace {

constexpr int kTemplateLastIndex = 79;
constexpr int kMarkerEvery = 14;

bool Yes(const QString& flag) { return flag == QLatin1String("Y"); }
QString Masked(qint64 value, const QString& mask) { return xFormatMask(QString::number(value), mask); }
QString Small(const QString& text) { return QStringLiteral("#F09") + text + QStringLiteral("#L"); }

// PrintLayoutT2 and PrintLayoutT3 write their 14 and 18 out in their loops, so a change here must
// be made there too, or lines would be lost or repeated between pages.
int SlotsPerPage(const QString& gForm) {
  if (gForm == QLatin1String("1")) return 14;
  if (gForm == QLatin1String("2")) return 18;
  return 15;
}

}  // namespace

QString TSLPrt3T::FormFileFor(const QString& gForm) {
  if (gForm == QLatin1String("1")) return QStringLiteral("SLPRT#T2.TXT");
  if (gForm == QLatin1String("2")) return QStringLiteral("SLPRT#T3.TXT");
  if (gForm == QLatin1String("3")) return QStringLiteral("SLPRT#T4.TXT");
  if (gForm == QLatin1String("4")) return QStringLiteral("SLPRT#T5.TXT");
  return QString();
}

// Rounds up: 14 slots in layout "1" give 27 / 14 = 1 page, 15 give 28 / 14 = 2. A document without
// lines still gets one page.
int TSLPrt3T::PagesFor(const QString& gForm, int lineSlots) {
  const int per = SlotsPerPage(gForm);
  return std::max(1, (lineSlots + per - 1) / per);
}

bool TSLPrt3T::Execute(const QString& title) {
  if (!Table || !LineTable) return false;
  layout_ = SGSet.gForm;
  FormFile = FormFileFor(layout_);
  if (FormFile.isEmpty()) {
    xMessage(QStringLiteral("거래명세서 인쇄양식 설정(SGS_GFORM = \"%1\")이 올바르지 않습니다.\r"
                            "[환경설정]의 \"1. 거래명세서 인쇄양식\"에서 양식을 1~4 중에서 선택하십시오.")
                 .arg(layout_));
    return false;
  }
  form_.clear();
  const bool fromTemplate = layout_ == QLatin1String("3") || layout_ == QLatin1String("4");
  // Only the template layouts need a form; one that does not load ends the call before the report
  // runs. For the others form_ stays empty.
  if (fromTemplate && !xLoadPrintForm(xPrintFormPath(FormFile), form_, kTemplateLastIndex)) return false;

  DatasetReportCursor cursor(*Table);
  TxDBReport2 report;
  report.Title = title;
  report.ReportName = FormFile;
  report.DataSet = &cursor;
  report.RangeOption = RangeOption != 0;
  if (layout_ == QLatin1String("1")) {
    report.CPI = QStringLiteral("12");
    report.LPI = 8;
  } else if (layout_ == QLatin1String("3")) {
    report.Landscape = true;
    report.FontSize = 8;
    report.LPI = 8;
    report.CPI = QStringLiteral("12");
  }
  report.OnBeforeRecord = [this] { BeforeRecord(); };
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

// ReadDocument clears the same sums itself, so a document's totals do not depend on this callback
// having run.
void TSLPrt3T::BeforeRecord() { supplySum_ = taxSum_ = totalSum_ = 0; }

void TSLPrt3T::ReadDocument() {
  const Dataset& t = *Table;
  docNo_ = t.raw(QStringLiteral("SLTAX01"));
  name_ = t.text(QStringLiteral("SLTAX05")).trimmed();
  ceo_ = t.text(QStringLiteral("SLTAX06")).trimmed();
  addr1_ = t.text(QStringLiteral("SLTAX07")).trimmed();
  addr2_ = t.text(QStringLiteral("SLTAX08")).trimmed();
  kind_ = t.text(QStringLiteral("SLTAX09")).trimmed();
  item_ = t.text(QStringLiteral("SLTAX10")).trimmed();
  bizNo_ = TaxStatement::BuyerNumber(t.text(QStringLiteral("SLTAX04")));
  buyerSpaced_ = PaperInvoices::Spaced(t.text(QStringLiteral("SLTAX04")));
  purpose_ = t.text(QStringLiteral("SLTAX21"));
  date_ = t.text(QStringLiteral("SLTAX02"));
  supplierSpaced_ = PaperInvoices::Spaced(SGSet.frNo);
  unpaid_ = t.integer(QStringLiteral("SLTAX16"));
  balance_ = t.integer(QStringLiteral("SLTAX18"));

  slots_.clear();
  supplySum_ = taxSum_ = totalSum_ = 0;
  // The sums cover the whole document, not a page, and are complete before the first page is laid
  // out; that is why any page can show them.
  TaxDocs::ForEachLine(*LineTable, docNo_, [this](const Dataset& line) {
    const aTaxPrintLine l = TaxPrintLineOf(line, SGSet);
    slots_ << l;
    supplySum_ += l.Supply;
    taxSum_ += l.Tax;
    totalSum_ += l.Supply + l.Tax;
  });
  // The marker takes a slot of its own after the last line and counts for the pages. 15 lines get
  // it in slot 16; 0, 14 or 28 lines get none. The step of 14 applies to each layout, also those
  // with 15 or 18 slots a page.
  if (Yes(SGSet.gSpcOk) && slots_.size() % kMarkerEvery != 0) slots_ << TaxMarkerLine();
}

// In the dry pass the printer's row does not move, so the rows worked out there mean nothing; that
// pass only serves the width tests in Amount.
void TSLPrt3T::At(int row, int column, const QString& text) {
  if (!dry_) prt_->PrintAt(row, column, text);
}

QString TSLPrt3T::Amount(qint64 value, const QString& mask, const QString& name) {
  if (dry_ && wide_.isEmpty()) wide_ = WideFigure(value, mask, name);
  return Masked(value, mask);
}

QString TSLPrt3T::LineName(int slot, const char* what) {
  return QStringLiteral("%1번째 줄의 %2").arg(slot).arg(QString::fromUtf8(what));
}

// Slots count from 1. A number outside the list gives an empty line, so the layouts can run
// through all rows of a last page without a bounds test.
aTaxPrintLine TSLPrt3T::SlotAt(int n) const { return n >= 1 && n <= slots_.size() ? slots_[n - 1] : aTaxPrintLine(); }

void TSLPrt3T::PrintRecord() {
  if (!prt_ || Table->eof()) return;
  ReadDocument();
  const int pages = PagesFor(layout_, static_cast<int>(slots_.size()));
  const int per = SlotsPerPage(layout_);
  // A first pass prints nothing and finds a number its mask would cut: such
  // a document is left out whole, and the user is told after the print.
  dry_ = true;
  wide_.clear();
  // Stops at the first page with a wide figure, since one is enough to refuse the document. The
  // last argument is the page's first slot: page 2 of layout "1" starts at 14 * 1 + 1 = 15.
  for (int page = 1; page <= pages && wide_.isEmpty(); ++page) PrintPage(page, pages, per * (page - 1) + 1);
  dry_ = false;
  if (!wide_.isEmpty()) {
    const QString refusal = WideFigureRefusal(docNo_, wide_, QStringLiteral("거래명세서"));
    if (!refusals_.contains(refusal)) refusals_ << refusal;
    return;
  }
  for (int page = 1; page <= pages; ++page) {
    // Asked for between pages only, so a document of one page never calls it. After a printer
    // failure the remaining pages are dropped.
    if (page > 1) prt_->NewPage();
    PrintPage(page, pages, per * (page - 1) + 1);
    if (prt_->failed()) return;
  }
}

// Layout "1" puts two copies with the same slots on one sheet, each with its own fine shift and
// distance from the printer's current row; the second therefore relies on where the first one
// ended.
void TSLPrt3T::PrintPage(int page, int pages, int first) {
  {
    if (layout_ == QLatin1String("1")) {
      PrintLayoutT2(page, pages, 0, -0.3, 2, first);
      PrintLayoutT2(page, pages, 0, 0.44, 5, first);
    } else if (layout_ == QLatin1String("2")) {
      PrintLayoutT3(page, pages, first);
    } else {
      PrintTemplatePage(page, pages, first);
    }
  }
}

void TSLPrt3T::Out(int row, int column, const QString& text, double dy, double dx) {
  if (dry_) return;
  prt_->PrintAtCellOffset(row, column, text, copyDy_ + dy, copyDx_ + dx);
}

void TSLPrt3T::PrintLayoutT2(int page, int pages, double dx, double dy, int rowStep, int firstSlot) {
  const TSGSet& s = SGSet;
  copyDx_ = dx;
  copyDy_ = dy;
  int row = prt_->CurrentRow() + rowStep;
  if (pages > 1) Out(row, 74, QStringLiteral("%1 / %2").arg(page).arg(pages), 0.5);
  row += 2;
  Out(row, 6, date_.left(4), -0.1);
  Out(row, 14, date_.mid(5, 2), -0.1);
  Out(row, 21, date_.mid(8, 2), -0.1);
  row += 2;
  Out(row, 18, supplierSpaced_, -0.1);
  Out(row, 58, buyerSpaced_, -0.1);
  row += 2;
  Out(row, 16, s.frComp, -0.1);
  Out(row, 34, s.frName, -0.1);
  Out(row, 55, name_, -0.1);
  Out(row, 73, ceo_, -0.1);

  // Addresses over two rows, by which second lines are present.
  const bool supplier2 = !xIsEmpty(s.frAddr2);
  const bool buyer2 = !xIsEmpty(addr2_);
  const int first = row + 1;
  const int second = row + 2;
  // The two address rows are used as a pair. With no second line at all, both addresses stand
  // unshifted on the lower row. If only the buyer has one, the supplier's address goes on the
  // upper row; if only the supplier has one, the buyer's goes on the lower. What follows starts
  // two rows below the lower row in each case.
  if (supplier2 && buyer2) {
    Out(first, 16, s.frAddr1, 0.7);
    Out(first, 55, addr1_, 0.7);
    Out(second, 16, s.frAddr2, 0.7);
    Out(second, 55, addr2_, 0.7);
  } else if (!supplier2 && !buyer2) {
    Out(second, 16, s.frAddr1, 0);
    Out(second, 55, addr1_, 0);
  } else if (buyer2) {
    Out(first, 16, s.frAddr1, 0.7);
    Out(first, 55, addr1_, 0.7);
    Out(second, 55, addr2_, 0.7);
  } else {
    Out(first, 16, s.frAddr1, 0.7);
    Out(second, 16, s.frAddr2, 0.7);
    Out(second, 55, addr1_, 0.7);
  }
  row = second + 2;
  const SplitText up = xSplitAtWidth(s.frUp, 1, 14);
  const SplitText jong = xSplitAtWidth(s.frJong, 1, 16);
  const SplitText kind = xSplitAtWidth(kind_, 1, 14);
  const SplitText item = xSplitAtWidth(item_, 1, 16);
  Out(row, 16, Small(up.head), 0);
  Out(row, 31, Small(jong.head), 0);
  Out(row, 55, Small(kind.head), 0);
  Out(row, 70, Small(item.head), 0);
  ++row;
  Out(row, 16, Small(up.rest), 0);
  Out(row, 31, Small(jong.rest), 0);
  Out(row, 55, Small(kind.rest), 0);
  Out(row, 70, Small(item.rest), 0);

  row += 2;
  for (int n = 1; n <= 14; ++n, ++row) {
    const aTaxPrintLine l = SlotAt(firstSlot + n - 1);
    // The paper's rows are 1.46 grid lines apart: the row moves by one and this adds the rest.
    // Slot 1 is shifted by 0.76 of a line, slot 14 by 6.74, nearly seven lines below its grid row.
    const double fine = n * 0.46 + 0.3;
    if (l.isMarker()) {
      Out(row, 6, l.Item, fine);
      continue;
    }
    if (xIsEmpty(l.Item)) continue;
    // gDate wins over gTrmOk. With it, date, item and specification become one text in which
    // simplified() also shrinks runs of blanks; gTrmOk joins the last two and keeps leading blanks
    // of the item; otherwise the specification has its own column.
    if (Yes(s.gDate)) {
      const QString text = l.Month + QLatin1Char('.') + l.Day + QLatin1Char(' ') + l.Item.trimmed() + QLatin1Char(' ') +
                           l.Spec.trimmed();
      Out(row, 6, text.simplified(), fine);
    } else if (Yes(s.gTrmOk)) {
      Out(row, 6, Ascii::TrimRight(l.Item) + QLatin1Char(' ') + l.Spec.trimmed(), fine);
    } else {
      Out(row, 6, l.Item.trimmed(), fine);
      Out(row, 28, l.Spec.trimmed(), fine);
    }
    // Quantity and unit price need exactly "N" here; an empty setting leaves them out.
    if (s.noDans == QLatin1String("N")) {
      Out(row, 38, Amount(l.Quantity, QStringLiteral("9,999,999"), LineName(firstSlot + n - 1, "수량")), fine);
      Out(row, 46, Amount(l.UnitPrice, QStringLiteral("999,999,999"), LineName(firstSlot + n - 1, "단가")), fine);
    }
    Out(row, 56, l.Unit, fine);
    Out(row, 61, Amount(l.Supply, QStringLiteral("99,999,999,999"), LineName(firstSlot + n - 1, "공급가액")), fine, 0.2);
    if (Yes(s.bugaOk)) Out(row, 72, Amount(l.Tax, QStringLiteral("9,999,999,999"), LineName(firstSlot + n - 1, "세액")), fine, 0.4);
  }

  row += 8;  // nine rows below the last slot row
  const QString sumMask = QStringLiteral("99,999,999,999");
  Out(row, 12, Amount(supplySum_, sumMask, QStringLiteral("공급가액 합계")), -0.4);
  if (Yes(s.bugaOk)) Out(row, 31, Amount(taxSum_, sumMask, QStringLiteral("세액 합계")), -0.4);
  // Modes "2" and "4" show the balance in place of the total. On the last page mode "1" adds both
  // the earlier unpaid sum and the balance, mode "2" only the unpaid sum, as its balance already
  // stands here.
  const bool owing = s.gMisMode == QLatin1String("2") || s.gMisMode == QLatin1String("4");
  Out(row, 52, owing ? Amount(balance_, sumMask, QStringLiteral("결제잔액")) : Amount(totalSum_, sumMask, QStringLiteral("합계금액")), -0.4);
  row += 2;
  if (page == pages) {
    if (s.gMisMode == QLatin1String("1")) {
      Out(row, 5, QStringLiteral("이전미수"), -0.4, 0.4);
      Out(row, 12, Amount(unpaid_, sumMask, QStringLiteral("이전미수")), -0.4);
      Out(row, 24, QStringLiteral("결제잔액"), -0.4, 0.2);
      Out(row, 31, Amount(balance_, sumMask, QStringLiteral("결제잔액")), -0.4);
    } else if (s.gMisMode == QLatin1String("2")) {
      Out(row, 5, QStringLiteral("이전미수"), -0.4, 0.4);
      Out(row, 12, Amount(unpaid_, sumMask, QStringLiteral("이전미수")), -0.4);
    }
    if (Yes(s.gLineOk)) Out(row, 45, s.gLine, -0.4);
  }
  // The empty placement below is needed although it shows nothing: the second copy counts its rows
  // from the printer's row.
  ++row;
  if (!dry_) prt_->PrintAtCellOffset(row, 1, QString(), copyDy_, copyDx_);  // end of the copy
}

void TSLPrt3T::PrintLayoutT3(int page, int pages, int firstSlot) {
  const TSGSet& s = SGSet;
  const bool vat = Yes(s.bugaOk);
  int row = prt_->CurrentRow() + 3;
  At(row, 46, buyerSpaced_);
  if (pages > 1) At(row, 74, QStringLiteral("%1 / %2").arg(page).arg(pages));
  row += 3;
  At(row, 46, name_);
  At(row, 62, ceo_);
  row += 3;
  At(row, 46, addr1_);
  // For 영수 the mark moves three columns to the right, from 75 to 78; any other purpose leaves it
  // at 75.
  At(row, 75, purpose_ == QStringLiteral("영수") ? QStringLiteral("   ===") : QStringLiteral("==="));
  row += 1;
  At(row, 46, addr2_);
  row += 2;
  At(row, 46, kind_);
  At(row, 61, item_);
  At(row, 74, Amount(totalSum_, QStringLiteral("99,999,999,999"), QStringLiteral("합계금액")));
  row += 4;
  for (int n = 0; n < 18; ++n) {
    // The row moves before the slot is tested, so empty slots keep their space and the sums below
    // stay in place.
    ++row;
    const aTaxPrintLine l = SlotAt(firstSlot + n);
    if (l.isEmpty()) continue;
    if (l.isMarker()) {
      At(row, 7, l.Item);
      continue;
    }
    At(row, 1, l.Month);
    At(row, 4, l.Day);
    At(row, 7, l.Item);
    At(row, 26, l.Spec);
    At(row, 35, Amount(l.Quantity, QStringLiteral("99,999,999"), LineName(firstSlot + n, "수량")));
    At(row, 46, Amount(l.UnitPrice, QStringLiteral("999,999"), LineName(firstSlot + n, "단가")));
    At(row, 55, Amount(l.Supply, QStringLiteral("9,999,999,999"), LineName(firstSlot + n, "공급가액")));
    if (vat) At(row, 69, Amount(l.Tax, QStringLiteral("999,999,999"), LineName(firstSlot + n, "세액")));
  }
  row += 3;
  // The supply and tax sums wait for the last page, while the total above prints on each page.
  if (page == pages) {
    At(row, 54, Amount(supplySum_, QStringLiteral("99,999,999,999"), QStringLiteral("공급가액 합계")));
    if (vat) At(row, 67, Amount(taxSum_, QStringLiteral("9,999,999,999"), QStringLiteral("세액 합계")));
  }
  row += 7;
  At(row, 1, QString());  // end of the document
}

void TSLPrt3T::PrintTemplatePage(int page, int pages, int firstSlot) {
  TaxStatement::Fixed fixed;
  fixed.issueDate = date_;
  fixed.name = name_;
  fixed.info = ceo_;
  fixed.bizNo = bizNo_;
  fixed.supplySum = supplySum_;
  fixed.taxSum = taxSum_;
  fixed.totalSum = totalSum_;
  fixed.showSums = page == pages;
  fixed.page = pages > 1 ? QStringLiteral("%1 / %2").arg(page).arg(pages) : QString();
  QList<TaxStatement::Slot> lineSlots;
  for (int n = 0; n < SlotsPerPage(layout_); ++n) {
    const aTaxPrintLine l = SlotAt(firstSlot + n);
    TaxStatement::Slot s;
    s.filled = !l.isEmpty();
    s.marker = l.isMarker();
    s.monthDay = l.Month + l.Day;
    // The marker is a fixed text and keeps its words whole.
    s.item = s.marker ? l.Item : xSplitAtWidth(l.Item, 1, 19).head;
    s.spec = xSplitAtWidth(l.Spec, 1, 16).head;
    s.quantity = l.Quantity;
    s.supply = l.Supply;
    s.unitPrice = l.UnitPrice;
    s.tax = l.Tax;
    lineSlots << s;
  }
  // The width test needs the filled slots but no printer, so it comes after the loop and returns
  // before anything is placed. firstSlot lets a line be named by its place in the document.
  if (dry_) {
    if (wide_.isEmpty()) wide_ = TaxStatement::TemplateWideFigure(fixed, lineSlots, firstSlot, form_);
    return;
  }
  const QStringList lines = TaxStatement::FillLines(form_, TaxStatement::Triples(fixed, SGSet, lineSlots));
  // Form lines go to fixed rows from 1, not counted from the current row, so each page must start
  // on a fresh sheet.
  for (int k = 0; k < lines.size(); ++k) prt_->PrintAt(k + 1, 1, lines[k]);
}
