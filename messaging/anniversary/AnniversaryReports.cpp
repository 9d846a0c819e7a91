#include "messaging/anniversary/AnniversaryReports.h"

#include "library/data/Dataset.h"
#include "library/dates/Dates.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "platform/Clock.h"

namespace AnniversaryReports {

// The rows the engine keeps free for the page footer.
constexpr int kFooterLines = 6;

namespace {

const QString kSection = QStringLiteral("DMMakePSet");

QString OptionsFile() { return xLocalSettingsFile(QStringLiteral("DMMakePSet.INI")); }
QString YesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

Options ReadOptions(const QString& defaultTitle) {
  const IniFile ini(OptionsFile());
  Options o;
  o.form = ini.readString(kSection, QStringLiteral("RFORM"), QStringLiteral("0"));
  o.customTitle = ini.readString(kSection, QStringLiteral("RTITLEOK"), QStringLiteral("N")) == QLatin1String("Y");
  o.title = ini.readString(kSection, QStringLiteral("RTITLE"), defaultTitle);
  o.noScope = ini.readString(kSection, QStringLiteral("RNOSCOPE"), QStringLiteral("N")) == QLatin1String("Y");
  o.noLine = ini.readString(kSection, QStringLiteral("RNOLINE"), QStringLiteral("N")) == QLatin1String("Y");
  return o;
}

bool WriteOptions(const Options& o, QString* error) {
  xEnsureLocalSettingsFolder();
  IniFile ini(OptionsFile());
  return ini.writeEntries({{kSection, QStringLiteral("RFORM"), o.form},
                           {kSection, QStringLiteral("RTITLEOK"), YesNo(o.customTitle)},
                           {kSection, QStringLiteral("RTITLE"), o.title},
                           {kSection, QStringLiteral("RNOSCOPE"), YesNo(o.noScope)},
                           {kSection, QStringLiteral("RNOLINE"), YesNo(o.noLine)}},
                          error);
}

QString ReportTitle(const Options& o, const QString& defaultTitle, const QString& scope) {
  const QString title = o.customTitle ? o.title : defaultTitle;
  const QString scopeText = o.noScope ? QString() : QStringLiteral("( ") + scope + QStringLiteral(" )");
  return title + QLatin1Char(' ') + scopeText;
}

PrintTriples RowTriples(const Dataset& t, bool longForm) {
  const auto f = [&t](const char* field) { return t.raw(QLatin1String(field)); };
  PrintTriples triples = {
      {QStringLiteral(".D01"), f("SLMS06"), QStringLiteral("성명")},
      {QStringLiteral(".D02"), f("SLDM02"), QStringLiteral("성")},
      {QStringLiteral(".D03"), f("SLMS04"), QStringLiteral("참고")},
      {QStringLiteral(".D04"), f("SLDM04"), QStringLiteral("연령")},
      {QStringLiteral(".D05"), f("SLDM05") + QLatin1Char('/') + f("SLDM06") + QLatin1Char(' ') + f("SLMS03"),
       QStringLiteral("양력/음력/구분")},
      {QStringLiteral(".D08"), f("SLDM08"), QStringLiteral("전화번호#1")},
      {QStringLiteral(".D09"), f("SLDM09"), QStringLiteral("전화번호#2")},
  };
  if (longForm) {
    const bool work = f("SLDM39") == QLatin1String("1");
    const QString address = work ? f("SLDM22").trimmed() + QLatin1Char(' ') + f("SLDM23").trimmed()
                                 : f("SLDM32").trimmed() + QLatin1Char(' ') + f("SLDM33").trimmed();
    triples.append({QStringLiteral(".D11"), f("SLDM11"), QStringLiteral("휴대폰번호")});
    triples.append({QStringLiteral(".D12"), f("SLDM12"), QStringLiteral("고객분류")});
    triples.append({QStringLiteral(".ADDR"), address, QStringLiteral("주소")});
  }
  return triples;
}

}  // namespace AnniversaryReports

TSLPrt04::TSLPrt04(const QString& name, int header, int separator, int rows, int footer)
    : name_(name), header_(header), separator_(separator), rows_(rows), footer_(footer),
      longForm_(name == QLatin1String("SLPRT#04")) {}

void TSLPrt04::Run(const QString& title) {
  if (!Table) return;
  form_.clear();
  if (!xLoadPrintForm(xPrintFormPath(name_), form_, separator_ + rows_ + footer_ - 1)) return;
  title_ = title;
  DatasetReportCursor cursor(*Table);
  TxDBReport report;
  report_ = &report;
  report.Title = title;
  report.ReportName = name_;
  report.FooterLines = AnniversaryReports::kFooterLines;
  report.Table = &cursor;
  report.RangeOption = RangeOption;
  report.OnReportStart = [this] {
    page_ = 1;
    seq_ = 0;
  };
  report.OnPageHeader = [this] { PageHeader(); };
  report.OnDetail = [this] { Detail(); };
  report.OnPageFooter = [this] { PageFooter(); };
  report.Execute();
  report_ = nullptr;
}

void TSLPrt04::PageHeader() {
  const int width = static_cast<int>(Cp949::ByteLength(form_.value(3)));
  const PrintTriples triples{{QStringLiteral(".DATE"), xDateToStr(Clock::Today()), QString()},
                             {QStringLiteral(".TITLE"), xCenterText(title_, width), QString()},
                             {QStringLiteral(".PG"), xIntToStrPad(page_, 3), QString()}};
  for (int line = 0; line < header_; ++line) report_->PrtOn->PrintAt(line + 1, 1, xFillForm(form_.value(line), triples));
  ++page_;
  firstOnPage_ = true;
}

void TSLPrt04::Detail() {
  TxPrtOn& prt = *report_->PrtOn;
  ++seq_;
  PrintTriples triples = AnniversaryReports::RowTriples(*Table, longForm_);
  triples.prepend({QStringLiteral(".SEQ"), QStringLiteral("%1").arg(seq_, 3), QStringLiteral("순번")});
  if (!firstOnPage_ && !NoLine) prt.PrintAt(prt.CurrentRow() + 1, 1, form_.value(separator_ - 1));
  for (int line = 0; line < rows_; ++line)
    prt.PrintAt(prt.CurrentRow() + 1, 1, xFillForm(form_.value(separator_ + line), triples));
  prt.ExcelRow(triples);
  firstOnPage_ = false;
}

void TSLPrt04::PageFooter() {
  TxPrtOn& prt = *report_->PrtOn;
  for (int line = 0; line < footer_; ++line)
    prt.PrintAt(prt.CurrentRow() + 1, 1, form_.value(separator_ + rows_ + line));
}
