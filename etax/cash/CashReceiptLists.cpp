#include "etax/cash/CashReceiptLists.h"

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/dates/Dates.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/Folders.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

namespace {

const QString kWide = QStringLiteral("999,999,999");
const QString kNarrow = QStringLiteral("99,999,999");
constexpr int kFooterLines = 8;

QString Money(qint64 value, const QString& mask) { return xFormatMask(QString::number(value), mask); }
QString Count(qint64 value) { return QStringLiteral("%1").arg(value, 4); }

}  // namespace

// ---- Both lists -------------------------------------------------------------------------

bool TSLCashList::Execute(const QString& title) {
  form_.clear();
  if (!xLoadPrintForm(xPrintFormPath(Name()), form_, LastSlot())) return false;
  Dataset table;
  DbResult r = OpenSLECASHTable(xDataPath(), table, false, false);
  if (r && !SetOrder(table)) r = DbResult::Fail(QString());
  if (r && !Condition.isEmpty()) r = table.setQuery(Condition);
  if (!r) {
    if (!r.message.isEmpty()) xMessage(r.message);
    return false;
  }
  table.first();
  title_ = title;
  table_ = &table;
  DatasetReportCursor cursor(table);
  TxDBReport report;
  report_ = &report;
  report.Title = title;
  report.ReportName = Name();
  report.FooterLines = kFooterLines;
  report.Table = &cursor;
  report.RangeOption = RangeOption;
  report.Landscape = true;
  report.OnReportStart = [this] { ReportStart(); };
  report.OnPageHeader = [this] { PageHeader(); };
  report.OnDetail = [this] { Detail(); };
  report.OnPageFooter = [this] { PageFooter(); };
  report.Execute();
  report_ = nullptr;
  table_ = nullptr;
  return true;
}

void TSLCashList::PageHeader() {
  const int width = static_cast<int>(Cp949::ByteLength(form_.value(3)));
  const PrintTriples triples{{QStringLiteral(".TITLE"), xCenterText(title_, width), QString()},
                             {QStringLiteral(".DATE"), xDateToStr(Clock::Today()), QString()},
                             {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}};
  for (int line = 0; line < 6; ++line) report_->PrtOn->PrintAt(line + 1, 1, xFillForm(form_.value(line), triples));
  ++page_;
  firstOnPage_ = true;
}

void TSLCashList::Next(int line, const PrintTriples& triples) {
  TxPrtOn& prt = *report_->PrtOn;
  prt.PrintAt(prt.CurrentRow() + 1, 1, xFillForm(form_.value(line - 1), triples));
}

bool TSLCashList::AtEnd() const { return report_->Table->Eof(); }

PrintTriples TSLCashList::ReceiptFields(const QString& seq, bool withIdentity) const {
  const Dataset& t = *table_;
  auto text = [&t](const char* field) { return t.text(QLatin1String(field)); };
  auto money = [&t](const char* field, const QString& mask) { return Money(t.integer(QLatin1String(field)), mask); };
  return {
      {QStringLiteral(".SEQ"), seq, QStringLiteral("순번")},
      {QStringLiteral(".EC01"), text("SLEC01"), QStringLiteral("발행일자")},
      {QStringLiteral(".EC02"), text("SLEC02"), QStringLiteral("년월")},
      {QStringLiteral(".EC03"), text("SLEC03"), QStringLiteral("구분")},
      {QStringLiteral(".EC04"), withIdentity ? text("SLEC04") : QString(), QStringLiteral("신분확인")},
      {QStringLiteral(".EC05"), text("SLEC05"), QStringLiteral("승인번호")},
      {QStringLiteral(".EC06"), money("SLEC06", kWide), QStringLiteral("공급가액")},
      {QStringLiteral(".EC07"), money("SLEC07", kNarrow), QStringLiteral("부가가치세")},
      {QStringLiteral(".EC08"), money("SLEC08", kNarrow), QStringLiteral("봉사료")},
      {QStringLiteral(".EC09"), money("SLEC09", kWide), QStringLiteral("합계금액")},
      {QStringLiteral(".EC10"), text("SLEC10"), QStringLiteral("승인상태")},
      {QStringLiteral(".EC11"), text("SLEC11"), QStringLiteral("원거래")},
      {QStringLiteral(".EC12"), text("SLEC12"), QStringLiteral("원거래일")},
      {QStringLiteral(".EC13"), text("SLEC13"), QStringLiteral("처리결과")},
      {QStringLiteral(".EC14"), text("SLEC14"), QStringLiteral("고객번호")},
      {QStringLiteral(".EC15"), text("SLEC15"), QStringLiteral("고객명")},
      {QStringLiteral(".EC16"), text("SLEC16"), QStringLiteral("구분")},
      {QStringLiteral(".EC17"), text("SLEC17"), QStringLiteral("품목")},
      {QStringLiteral(".EC18"), text("SLEC18"), QStringLiteral("영수증번호")},
  };
}

void TSLCashList::WriteRow(const PrintTriples& triples) { report_->PrtOn->ExcelRow(triples); }

// ---- TSLPrt54 ---------------------------------------------------------------------------

bool TSLPrt54::SetOrder(Dataset& table) {
  const DbResult r = table.setOrder(IndexOrder >= 1 && IndexOrder <= 4 ? IndexOrder : 1);
  if (!r) xMessage(r.message);
  return r.ok;
}

void TSLPrt54::ReportStart() {
  page_ = 1;
  count_ = 0;
  tot06_ = tot07_ = tot09_ = 0;
}

PrintTriples TSLPrt54::Totals() const {
  return {{QStringLiteral(".Tot06"), Money(tot06_, kWide), QString()},
          {QStringLiteral(".Tot07"), Money(tot07_, kNarrow), QString()},
          {QStringLiteral(".Tot09"), Money(tot09_, kWide), QString()}};
}

void TSLPrt54::Detail() {
  ++count_;
  const PrintTriples fields = ReceiptFields(QStringLiteral("%1").arg(count_, 3), true);
  tot06_ += table_->integer(QStringLiteral("SLEC06"));
  tot07_ += table_->integer(QStringLiteral("SLEC07"));
  tot09_ += table_->integer(QStringLiteral("SLEC09"));
  if (!firstOnPage_) Next(7);
  Next(8, fields);
  firstOnPage_ = false;
  WriteRow(fields);
}

void TSLPrt54::PageFooter() {
  const PrintTriples sums = Totals();
  if (AtEnd()) {
    Next(9, sums);
    Next(10, sums);
  }
  Next(11, sums);
  Next(12, sums);
}

// ---- TSLPrt55 ---------------------------------------------------------------------------

bool TSLPrt55::SetOrder(Dataset& table) {
  const DbResult r = table.setOrder(QStringLiteral("SLEC04"));
  if (!r) xMessage(r.message);
  return r.ok;
}

void TSLPrt55::ReportStart() {
  page_ = 1;
  count_ = groupCount_ = 0;
  tot06_ = tot07_ = tot09_ = 0;
  sum06_ = sum07_ = sum09_ = 0;
  previous_ = QStringLiteral("xxxxxx");
}

PrintTriples TSLPrt55::Totals() const {
  return {{QStringLiteral(".Sum06"), Money(sum06_, kWide), QString()},
          {QStringLiteral(".Sum07"), Money(sum07_, kNarrow), QString()},
          {QStringLiteral(".Sum09"), Money(sum09_, kWide), QString()},
          {QStringLiteral(".SumSeq"), Count(groupCount_), QString()},
          {QStringLiteral(".Tot06"), Money(tot06_, kWide), QString()},
          {QStringLiteral(".Tot07"), Money(tot07_, kNarrow), QString()},
          {QStringLiteral(".Tot09"), Money(tot09_, kWide), QString()},
          {QStringLiteral(".TotSeq"), Count(count_), QString()}};
}

void TSLPrt55::Detail() {
  ++count_;
  const QString identity = table_->raw(QStringLiteral("SLEC04"));
  const bool same = identity == previous_;
  if (!same && previous_ != QLatin1String("xxxxxx")) {
    const PrintTriples sums = Totals();
    Next(9, sums);
    Next(10, sums);
    Next(11, sums);
    sum06_ = sum07_ = sum09_ = 0;
    groupCount_ = 0;
    firstOnPage_ = true;  // no separator after a subtotal
  }
  ++groupCount_;
  const qint64 a06 = table_->integer(QStringLiteral("SLEC06"));
  const qint64 a07 = table_->integer(QStringLiteral("SLEC07"));
  const qint64 a09 = table_->integer(QStringLiteral("SLEC09"));
  sum06_ += a06;
  sum07_ += a07;
  sum09_ += a09;
  tot06_ += a06;
  tot07_ += a07;
  tot09_ += a09;
  const PrintTriples fields = ReceiptFields(Count(groupCount_), !same);
  if (!firstOnPage_) Next(7);
  Next(8, fields);
  firstOnPage_ = false;
  WriteRow(fields);
  previous_ = identity;
}

void TSLPrt55::PageFooter() {
  const PrintTriples sums = Totals();
  if (AtEnd()) {
    Next(9, sums);
    Next(10, sums);
    Next(11, sums);
    Next(12, sums);
  }
  Next(13, sums);
  Next(14, sums);
}
