/*
 * Prints three cash-book reports through TxDBReport, filling numbered lines of a loaded form.
 * TSLPrt91 opens the month tables of a period one after the other, lists the entries that pass its
 * filters and ends with totals by description and remark. TSLPrt92 prints one line of sums per
 * description, TSLPrt97 the entries with sums per description; both read a table the caller has
 * open, in description order, and then put its order and place back. Run sets the callbacks that
 * do the printing. They need report_, which points at the engine only while Execute runs.
 */
#include "tools/coin/CoinReports.h"

#include <algorithm>

#include "library/data/PeriodTables.h"
#include "platform/Paths.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/Folders.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "platform/Clock.h"

namespace {

const QString kAmount = QStringLiteral("999,999,999");

QString Amount(qint64 value, const QString& mask = kAmount) { return xFormatMask(QString::number(value), mask); }
QString Today() { return Clock::Now().date().toString(QStringLiteral("yyyy.MM.dd")); }
QString Page(int page) { return xIntToStrPad(page, 3); }

// Walks the month tables of a period: the open dataset's records, nothing
// while no month table is open.
class MonthCursor : public DatasetReportCursor {
 public:
  explicit MonthCursor(Dataset& d) : DatasetReportCursor(d) {}
  void First() override {
    if (dataset().isOpen()) DatasetReportCursor::First();
  }
  void Next() override {
    if (dataset().isOpen()) DatasetReportCursor::Next();
  }
  // A closed table counts as ended, so a period without month tables yields no entry and the base
  // cursor is not asked about a closed dataset.
  bool Eof() const override { return !dataset().isOpen() || DatasetReportCursor::Eof(); }
  qint64 RecNo() const override { return dataset().isOpen() ? DatasetReportCursor::RecNo() : 0; }
  void GoTo(qint64 recNo) override {
    if (dataset().isOpen()) DatasetReportCursor::GoTo(recNo);
  }
  QString FieldText(const QString& field) const override {
    return dataset().isOpen() ? DatasetReportCursor::FieldText(field) : QString();
  }
};

// Puts a month table's order and record back when the report is done.
class PlaceBack {
 public:
  explicit PlaceBack(Dataset& t) : t_(t), order_(t.order()), recno_(t.recNo()), eof_(t.eof()) {}
  ~PlaceBack() {
    if (!t_.isOpen()) return;
    t_.setOrder(order_);
    // The end is not a record that go can reach, so it is restored by stepping past the last one.
    if (eof_) {
      t_.last();
      t_.next();
    } else {
      t_.go(recno_);
    }
  }

 private:
  Dataset& t_;
  int order_;
  quint32 recno_;
  bool eof_;
};

void PrintNext(TxDBReport* report, const QString& text) {
  TxPrtOn& prt = *report->PrtOn;
  prt.PrintAt(prt.CurrentRow() + 1, 1, text);
}

// Runs a report of the cash book's month table in description order (tag
// SLB02) and puts the table's order and record back afterwards. `report`
// holds the title, name, footer lines and callbacks; `slot` points the
// report object at the engine while it runs.
void RunByDescription(Dataset& table, TxDBReport& report, TxDBReport*& slot) {
  // Declared first and so destroyed last, after the cursor is gone. Description order brings equal
  // descriptions together, which the grouping in TSLPrt92 and TSLPrt97 depends on.
  PlaceBack back(table);
  table.setOrder(QStringLiteral("SLB02"));
  table.first();
  DatasetReportCursor cursor(table);
  report.Table = &cursor;
  slot = &report;
  report.Execute();
  slot = nullptr;
}

}  // namespace

// ---- TSLPrt91 ----------------------------------------------------------------------------------

void TSLPrt91::Run(const QString& title) {
  if (!xLoadPrintForm(xPrintFormPath(QStringLiteral("SLPRT#91.txt")), form_, 19)) return;
  // One cursor serves the whole period: it stays bound to month_, while the table open in month_
  // changes from month to month.
  MonthCursor cursor(month_);
  TxDBReport report;
  report_ = &report;
  report.Title = title;
  report.ReportName = QStringLiteral("SLPRT#91");
  report.Landscape = true;  // the entry line is wider than a portrait page
  report.FooterLines = 10;
  report.Table = &cursor;
  report.RangeOption = AllowFromStart;
  report.OnReportStart = [this] { StartReport(); };
  report.OnPageHeader = [this] { PrintHeading(); };
  report.OnDetail = [this] { PrintEntry(); };
  report.OnPageFooter = [this] { PrintFoot(); };
  report.OnNextTable = [this] { return OpenNextMonth(); };
  report.Execute();
  report_ = nullptr;
  month_.close();
}

void TSLPrt91::Print(int line, const PrintTriples& triples) {
  PrintNext(report_, triples.isEmpty() ? form_.value(line) : xFillForm(form_.value(line), triples));
}

void TSLPrt91::StartReport() {
  descriptions_.clear();
  remarks_.clear();
  page_ = 1;
  seq_ = 0;
  vatIncome_ = vatExpense_ = 0;
  headed_ = false;
  // The dates are cut by position: in 2024.03.15 the year is characters 0 to 3 and the month
  // characters 5 and 6. The day plays no part here; PrintEntry applies it.
  year_ = xToInt(FromDate.mid(0, 4));
  monthNo_ = xToInt(FromDate.mid(5, 2));
  lastYear_ = xToInt(ToDate.mid(0, 4));
  lastMonth_ = xToInt(ToDate.mid(5, 2));
  // A start year below 1900 becomes 2000 and a month of 0 or less becomes 1, so the month walk
  // does not begin at a year like 0. The last month has no such default; an end before the start
  // opens nothing.
  if (year_ < 1900) year_ = 2000;
  if (monthNo_ <= 0) monthNo_ = 1;
  month_.close();
  OpenMonthFrom();
}

// Opens the first month table that exists from the walk's month to the
// last month; false (nothing open) when none does.
bool TSLPrt91::OpenMonthFrom() {
  month_.close();
  // Months compare as one number, so 202312 comes before 202401 across the turn of the year. On
  // success year_ and monthNo_ stay at the month opened, and PrintEntry builds its dates from
  // them.
  while (lastYear_ * 100 + lastMonth_ >= year_ * 100 + monthNo_) {
    const QString period = QString::number(year_ * 100 + monthNo_);
    const QString file = Paths::Join(Paths::Join(xDataPath(), QStringLiteral("COIN")), CoinMonthFileName(period));
    // The file is looked for first, as the open call can create a missing month
    // (CoinBook::OpenMonth uses it for that). Months without a file are passed over.
    if (Paths::Exists(file) && OpenCoinMonthTable(xDataPath(), month_, false, period, false)) {
      month_.first();
      return true;
    }
    if (++monthNo_ > 12) {
      monthNo_ = 1;
      ++year_;
    }
  }
  return false;
}

bool TSLPrt91::OpenNextMonth() {
  // Steps off the finished month before looking on, or OpenMonthFrom would open the same one
  // again.
  if (++monthNo_ > 12) {
    monthNo_ = 1;
    ++year_;
  }
  if (year_ * 100 + monthNo_ > lastYear_ * 100 + lastMonth_ || !OpenMonthFrom()) {
    month_.close();
    PrintSummary();
    return false;
  }
  return true;
}

void TSLPrt91::PrintHeading() {
  QString title = QStringLiteral("금  전  관  리 ( 기간별 ");
  if (VatChoice == QStringLiteral("1")) title += QStringLiteral("/ 부가세가 포함된 자료만");
  if (VatChoice == QStringLiteral("2")) title += QStringLiteral("/ 부가세가 포함되지 않은 자료만");
  title += QStringLiteral(" )");
  const PrintTriples triples{
      {QStringLiteral(".TITLE"), xCenterText(title, int(Cp949::ByteLength(form_.value(3)))), QString()},
      {QStringLiteral(".DATE"), Today(), QString()},
      {QStringLiteral(".HEAD"), QStringLiteral("기간: ") + FromDate + QStringLiteral(" ~ ") + ToDate, QString()},
      {QStringLiteral(".PG"), Page(page_), QString()}};
  for (int line = 0; line <= 5; ++line) report_->PrtOn->PrintAt(line + 1, 1, xFillForm(form_.value(line), triples));
  ++page_;
  headed_ = true;
}

void TSLPrt91::AddTo(QList<Group>& groups, const QString& name, qint64 income, qint64 expense) {
  // Names compare exactly, and groups stay in order of first appearance. A group at count 1 and
  // expense 3,000 that gets an entry of 5,000 becomes count 2 and expense 8,000.
  auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == name; });
  if (it == groups.end()) {
    groups.append({name, 1, income, expense});
  } else {
    ++it->count;
    it->income += income;
    it->expense += expense;
  }
}

void TSLPrt91::PrintEntry() {
  const Dataset& t = month_;
  // The table holds just the day, so the date is put together from the walk's month, for example
  // 2024.03.07. Zero padding lets plain text comparison with FromDate and ToDate follow the
  // calendar.
  const QString date = QStringLiteral("%1.%2.%3")
                           .arg(year_)
                           .arg(monthNo_, 2, 10, QLatin1Char('0'))
                           .arg(t.raw(QStringLiteral("SLB01")));
  // Month tables are read whole, so the first and last month can hold days outside the period:
  // with a start of 2024.03.15 the entry of 2024.03.07 is dropped. This test and the filters come
  // before any counting, so sequence, groups and totals cover the printed entries alone.
  if (date < FromDate || date > ToDate) return;
  if (!DescriptionFilter.isEmpty() && t.text(QStringLiteral("SLB02")).trimmed() != DescriptionFilter) return;
  if (!RemarkFilter.isEmpty() && t.text(QStringLiteral("SLB03")).trimmed() != RemarkFilter) return;
  const bool vat = t.text(QStringLiteral("SLB05")) == QStringLiteral("VAT");
  if (VatChoice == QStringLiteral("1") && !vat) return;
  if (VatChoice == QStringLiteral("2") && vat) return;

  const qint64 income = t.integer(QStringLiteral("SLB11"));
  const qint64 expense = t.integer(QStringLiteral("SLB12"));
  AddTo(descriptions_, t.raw(QStringLiteral("SLB02")), income, expense);
  AddTo(remarks_, t.raw(QStringLiteral("SLB03")), income, expense);

  ++seq_;
  QString vatText;
  // An entry's VAT counts on the expense side when its expense is above 0, otherwise on the income
  // side, the same choice CoinBook::VatAmount makes. An entry without the VAT mark prints a blank
  // cell and adds nothing.
  if (vat) {
    const qint64 amount = t.integer(QStringLiteral("SLB14"));
    vatText = Amount(amount);
    (expense > 0 ? vatExpense_ : vatIncome_) += amount;
  }
  const PrintTriples triples{
      {QStringLiteral(".SEQ"), QString::asprintf("%3d", seq_), QStringLiteral("순번")},
      {QStringLiteral(".SLB01"), date, QStringLiteral("적요일")},
      {QStringLiteral(".SLB02"), t.raw(QStringLiteral("SLB02")), QStringLiteral("적요")},
      {QStringLiteral(".SLB03"), t.raw(QStringLiteral("SLB03")), QStringLiteral("비고")},
      {QStringLiteral(".SLB04"), t.raw(QStringLiteral("SLB04")), QStringLiteral("기타사항")},
      {QStringLiteral(".SLB12"), Amount(expense), QStringLiteral("지출")},
      {QStringLiteral(".SLB11"), Amount(income), QStringLiteral("수입")},
      {QStringLiteral(".SLB13"),
       NoBalance == QStringLiteral("Y") ? QString() : Amount(t.integer(QStringLiteral("SLB13"))),
       QStringLiteral("잔액")},
      {QStringLiteral(".SLB05"), vatText, QStringLiteral("부가세")}};
  if (!headed_) Print(6);
  Print(7, triples);
  report_->PrtOn->ExcelRow(triples);
  headed_ = false;
}

void TSLPrt91::PrintFoot() { Print(8); }

void TSLPrt91::PrintSummary() {
  qint64 count = 0, income = 0, expense = 0;
  // Every printed entry is in exactly one description group, so these sums cover the whole report
  // even when the description list is not printed.
  for (const Group& g : descriptions_) {
    count += g.count;
    income += g.income;
    expense += g.expense;
  }
  const bool byDescription = NoDescriptionTotals != QStringLiteral("Y");
  const bool byRemark = NoRemarkTotals != QStringLiteral("Y");
  TxPrtOn& prt = *report_->PrtOn;
  if (byDescription || byRemark) {
    // A new page when either list that is wanted would not fit below the
    // current row with its opening and closing lines.
    const auto overflows = [&](qsizetype groups) { return prt.CurrentRow() + groups + 3 > prt.UsableLines; };
    // With the current row at 40, a list of 12 groups needs 40 + 12 + 3 = 55 lines and starts a
    // new page when UsableLines is less.
    const bool full = (byDescription && overflows(descriptions_.size())) || (byRemark && overflows(remarks_.size()));
    if (full) {
      Print(8);
      prt.NewPage();
    }
    Print(8);
  }
  auto groups = [&](const QList<Group>& list, int first, int further) {
    for (qsizetype i = 0; i < list.size(); ++i) {
      const Group& g = list[i];
      Print(i == 0 ? first : further, {{QStringLiteral(".TLB01"), g.name, QString()},
                                       {QStringLiteral(".TCNT"), Amount(g.count, QStringLiteral("999,999")), QString()},
                                       {QStringLiteral(".TLB11"), Amount(g.income), QString()},
                                       {QStringLiteral(".TLB12"), Amount(g.expense), QString()}});
    }
  };
  if (byDescription) groups(descriptions_, 9, 10);
  if (byRemark) {
    if (byDescription) Print(11);
    groups(remarks_, 12, 13);
  }
  // The balance is income minus expense of the printed entries, not a stored SLB13: 500,000 in and
  // 320,000 out give 180,000. The VAT difference runs the other way, expense side minus income
  // side.
  const PrintTriples closing{
      {QStringLiteral(".HCNT"), Amount(count, QStringLiteral("999,999")), QString()},
      {QStringLiteral(".HLB05_O"), Amount(vatExpense_), QString()},
      {QStringLiteral(".HLB05_I"), Amount(vatIncome_), QString()},
      {QStringLiteral(".HLB05"), Amount(vatExpense_ - vatIncome_), QString()},
      {QStringLiteral(".HLB11"), Amount(income), QString()},
      {QStringLiteral(".HLB12"), Amount(expense), QString()},
      {QStringLiteral(".HLB13"), NoBalance == QStringLiteral("Y") ? QString() : Amount(income - expense), QString()}};
  Print(14, closing);
  Print(15, closing);
  // With choice 2 the entries marked VAT were filtered out, so both VAT sums are 0 and these two
  // lines are dropped.
  if (VatChoice != QStringLiteral("2")) {
    Print(16, closing);
    Print(17, closing);
  }
  Print(18, closing);
  Print(19, closing);
}

// ---- TSLPrt92 ----------------------------------------------------------------------------------

void TSLPrt92::Run(const QString& title) {
  if (!Table || !Table->isOpen()) return;
  if (!xLoadPrintForm(xPrintFormPath(QStringLiteral("slprt#92.txt")), form_, 11)) return;
  title_ = title;
  TxDBReport report;
  report.Title = title;
  report.ReportName = QStringLiteral("SLPRT#92");
  report.FooterLines = 10;
  report.RangeOption = AllowFromStart;
  report.OnReportStart = [this] {
    page_ = 1;
    seq_ = 0;
    totalCount_ = totalIncome_ = totalExpense_ = 0;
    // XX stands for no group yet. Stored descriptions are blank-padded to 12 characters, so none
    // can equal it.
    group_ = QStringLiteral("XX");
    count_ = income_ = expense_ = 0;
    headed_ = false;
  };
  report.OnPageHeader = [this] { PrintHeading(); };
  report.OnDetail = [this] { CollectEntry(); };
  report.OnPageFooter = [this] { PrintFoot(); };
  RunByDescription(*Table, report, report_);
}

void TSLPrt92::Print(int line, const PrintTriples& triples) {
  PrintNext(report_, triples.isEmpty() ? form_.value(line) : xFillForm(form_.value(line), triples));
}

void TSLPrt92::PrintHeading() {
  const PrintTriples triples{{QStringLiteral(".DATE"), Today(), QString()},
                             {QStringLiteral(".HEAD"), title_, QString()},
                             {QStringLiteral(".PG"), Page(page_), QString()}};
  for (int line = 0; line <= 5; ++line) report_->PrtOn->PrintAt(line + 1, 1, xFillForm(form_.value(line), triples));
  ++page_;
  headed_ = true;
}

void TSLPrt92::CollectEntry() {
  const QString name = Table->raw(QStringLiteral("SLB02"));
  if (name != group_) {
    // An entry prints nothing itself; its group is printed when the next description arrives. For
    // A, A, B the line of A with count 2 comes out at B, and B is left to PrintFoot.
    if (group_ != QStringLiteral("XX")) PrintGroup();
    group_ = name;
    count_ = income_ = expense_ = 0;
  }
  ++count_;
  income_ += Table->integer(QStringLiteral("SLB11"));
  expense_ += Table->integer(QStringLiteral("SLB12"));
}

void TSLPrt92::PrintGroup() {
  ++seq_;
  totalCount_ += count_;
  totalIncome_ += income_;
  totalExpense_ += expense_;
  const QString wide = QStringLiteral("9,999,999,999");
  const PrintTriples triples{{QStringLiteral(".SEQ"), QString::asprintf("%3d", seq_), QStringLiteral("순번")},
                             {QStringLiteral(".CNT"), Amount(count_, QStringLiteral("99,999")), QStringLiteral("건수")},
                             {QStringLiteral(".T01"), group_, QStringLiteral("적요")},
                             {QStringLiteral(".T11"), Amount(income_, wide), QStringLiteral("수입")},
                             {QStringLiteral(".T12"), Amount(expense_, wide), QStringLiteral("지출")}};
  if (!headed_) Print(6);
  Print(7, triples);
  report_->PrtOn->ExcelRow(triples);
  headed_ = false;
}

void TSLPrt92::PrintFoot() {
  // The group still being collected has to be printed before the totals, because PrintGroup is
  // what adds it to them. Clearing count_ keeps a second call from printing it again. While
  // entries remain, the foot is just the two closing lines.
  if (Table->eof()) {
    if (count_ > 0) PrintGroup();
    count_ = 0;
    const QString wide = QStringLiteral("9,999,999,999");
    const PrintTriples totals{{QStringLiteral(".SCNT"), Amount(totalCount_, QStringLiteral("99,999")), QString()},
                              {QStringLiteral(".S11"), Amount(totalIncome_, wide), QString()},
                              {QStringLiteral(".S12"), Amount(totalExpense_, wide), QString()}};
    Print(8, totals);
    Print(9, totals);
  }
  Print(10);
  Print(11);
}

// ---- TSLPrt97 ----------------------------------------------------------------------------------

void TSLPrt97::Run(const QString& title) {
  if (!Table || !Table->isOpen()) return;
  if (!xLoadPrintForm(xPrintFormPath(QStringLiteral("SLPRT#97.txt")), form_, 21)) return;
  title_ = title;
  TxDBReport report;
  report.Title = title;
  report.ReportName = QStringLiteral("SLPRT#97");
  report.Landscape = true;
  report.FooterLines = 9;
  report.RangeOption = AllowFromStart;
  report.OnReportStart = [this] {
    page_ = 1;
    // Marker for no group yet; like XX in TSLPrt92 it is shorter than a padded description and so
    // matches none.
    group_ = QStringLiteral("xxxxxx");
    income_ = expense_ = totalIncome_ = totalExpense_ = 0;
    headed_ = false;
  };
  report.OnPageHeader = [this] { PrintHeading(); };
  report.OnDetail = [this] { PrintEntry(); };
  report.OnPageFooter = [this] { PrintFoot(); };
  RunByDescription(*Table, report, report_);
}

void TSLPrt97::Print(int line, const PrintTriples& triples) {
  PrintNext(report_, triples.isEmpty() ? form_.value(line) : xFillForm(form_.value(line), triples));
}

PrintTriples TSLPrt97::Sums() const {
  // Sum11 and Sum12 are the current group, the Tot values all entries so far, so a call in the
  // middle of the report gives running totals.
  return {{QStringLiteral(".Sum11"), Amount(income_), QString()},
          {QStringLiteral(".Sum12"), Amount(expense_), QString()},
          {QStringLiteral(".Tot11"), Amount(totalIncome_), QString()},
          {QStringLiteral(".Tot12"), Amount(totalExpense_), QString()},
          {QStringLiteral(".Tot13"), Amount(totalIncome_ - totalExpense_), QString()}};
}

void TSLPrt97::PrintHeading() {
  const PrintTriples triples{{QStringLiteral(".HEAD"), title_, QString()},
                             {QStringLiteral(".DATE"), Today(), QString()},
                             {QStringLiteral(".PG"), Page(page_), QString()}};
  for (int line = 0; line <= 4; ++line) report_->PrtOn->PrintAt(line + 1, 1, xFillForm(form_.value(line), triples));
  ++page_;
  headed_ = true;
}

void TSLPrt97::PrintEntry() {
  const QString name = Table->raw(QStringLiteral("SLB02"));
  const bool sameGroup = name == group_;
  if (!sameGroup && group_ != QStringLiteral("xxxxxx")) {
    Print(8, Sums());
    Print(9, Sums());
    income_ = expense_ = 0;
    headed_ = true;
  }
  const qint64 income = Table->integer(QStringLiteral("SLB11"));
  const qint64 expense = Table->integer(QStringLiteral("SLB12"));
  const PrintTriples triples{{QStringLiteral(".SLB02"), sameGroup ? QString() : name, QStringLiteral("적요")},
                             {QStringLiteral(".SLB03"), Table->raw(QStringLiteral("SLB03")), QStringLiteral("비고")},
                             {QStringLiteral(".SLB04"), Table->raw(QStringLiteral("SLB04")), QStringLiteral("기타사항")},
                             {QStringLiteral(".B01"), Table->raw(QStringLiteral("SLB01")), QStringLiteral("적요일")},
                             {QStringLiteral(".SLB12"), Amount(expense), QStringLiteral("지출")},
                             {QStringLiteral(".SLB11"), Amount(income), QStringLiteral("수입")}};
  Print(headed_ ? 5 : 6);
  Print(7, triples);
  report_->PrtOn->ExcelRow(triples);
  income_ += income;
  expense_ += expense;
  totalIncome_ += income;
  totalExpense_ += expense;
  group_ = name;
  headed_ = false;
}

void TSLPrt97::PrintFoot() {
  if (Table->eof()) {
    for (int line = 8; line <= 11; ++line) Print(line, Sums());
  }
  Print(12, Sums());
  Print(13, Sums());
}
