/*
 * Prints company cards and the company directory by filling placeholders such as ".SLM01" in text
 * templates. The triple builders turn the record the table stands on into placeholder, value and
 * column heading; a report engine walks the table and calls back for every record, and the
 * callback fills the template lines. Both reports load their template first and print nothing if
 * that fails. The directory form is chosen by a value in a local settings file, read anew at each
 * print.
 */
#include "companies/register/logic/CompanyPrints.h"

#include "companies/data/CompanyTables.h"
#include "library/data/Dataset.h"
#include "library/dates/Dates.h"
#include "library/files/TextFiles.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/text/TextWrap.h"
#include "platform/Clock.h"

namespace CompanyPrints {

namespace {

const QString kSection = QStringLiteral("CORPREP");
const QString kKey = QStringLiteral("REP_FORM");

QString FormFile() { return xLocalSettingsFile(QStringLiteral("SLFORM.INI")); }

// Cuts the raw text at width 40. Applied to SLM33 in the card and in the long directory list,
// whereas ".ADDR2_" carries that field uncut.
QString First40(const Dataset& t, const QString& field) { return xSplitAtWidth(t.raw(field), 1, 40).head; }

}  // namespace

// The headings stay empty because the card uses just placeholder and value. Values are raw, with
// the field's padding; the company number is the one that is trimmed.
PrintTriples CardTriples(const Dataset& t) {
  PrintTriples triples;
  for (const char* f : {"SLC08", "SLC06", "SLC09", "SLC12", "SLC13", "SLC16", "SLC17", "SLC18", "SLC19", "SLC41",
                        "SLC42", "SLC43", "SLC44", "SLM01", "SLM04"})
    triples.append({QLatin1Char('.') + QLatin1String(f), t.raw(QLatin1String(f)), QString()});
  triples.append({QStringLiteral(".SLM05"), t.raw(QStringLiteral("SLM05")).trimmed(), QString()});
  for (const char* f : {"SLM07", "SLM12", "SLM13", "SLM18", "SLM21", "SLM22", "SLM23", "SLM27", "SLM28", "SLM29",
                        "SLM31", "SLM32"})
    triples.append({QLatin1Char('.') + QLatin1String(f), t.raw(QLatin1String(f)), QString()});
  triples.append({QStringLiteral(".SLM33"), First40(t, QStringLiteral("SLM33")), QString()});
  for (const char* f : {"SLM34", "SLM35", "SLM36", "SLM40"})
    triples.append({QLatin1Char('.') + QLatin1String(f), t.raw(QLatin1String(f)), QString()});
  return triples;
}

// Form 0 has a short list of its own. Forms 1 and 2 share the long one and differ in a few
// headings, in the order of SLC42 and SLC43, and in two extra columns at the end of form 2.
PrintTriples DirectoryTriples(int form, const Dataset& t, int sequence) {
  const auto raw = [&t](const char* f) { return t.raw(QLatin1String(f)); };
  const auto trimmed = [&t](const char* f) { return t.raw(QLatin1String(f)).trimmed(); };
  // Right-aligned in four places: 7 gives three blanks and "7", while 12345 widens the text to
  // five.
  const QString seq = QString::asprintf("%4d", sequence);
  if (form == 0) {
    return {{QStringLiteral(".SEQ"), seq, QStringLiteral("순번")},
            {QStringLiteral(".SLM01"), raw("SLM01"), QStringLiteral("업체명")},
            {QStringLiteral(".SLM05"), raw("SLM05"), QStringLiteral("업체번호")},
            {QStringLiteral(".SLM27"), raw("SLM27"), QStringLiteral("전화번호")},
            {QStringLiteral(".SLM28"), raw("SLM28"), QStringLiteral("팩스번호")},
            {QStringLiteral(".SLC08"), raw("SLC08"), QStringLiteral("대표자명")},
            {QStringLiteral(".JUSO"), trimmed("SLM22") + trimmed("SLM23"), QStringLiteral("주소")}};
  }
  // Forms count from 0, so 2 is the third form.
  const bool third = form == 2;
  PrintTriples triples{
      {QStringLiteral(".SEQ"), seq, QStringLiteral("순번")},
      {QStringLiteral(".SLM05"), trimmed("SLM05"), third ? QStringLiteral("관리번호") : QStringLiteral("업체번호")},
      {QStringLiteral(".SLM07"), raw("SLM07"), QStringLiteral("구분일자")},
      {QStringLiteral(".SLM01"), raw("SLM01"), QStringLiteral("업체명")},
      {QStringLiteral(".SLC08"), raw("SLC08"), QStringLiteral("대표자명")},
      {QStringLiteral(".SLC06"), raw("SLC06"), QStringLiteral("구분코드")},
      {QStringLiteral(".SLC18"), raw("SLC18"), QStringLiteral("담당자명")},
      {QStringLiteral(".SLC19"), raw("SLC19"), QStringLiteral("담당직책")},
      {QStringLiteral(".SLC09"), raw("SLC09"), QStringLiteral("개업일자")},
      {QStringLiteral(".SLC12"), raw("SLC12"), QStringLiteral("년매출액")},
      {QStringLiteral(".SLC13"), raw("SLC13"), QStringLiteral("종업원수")},
      {QStringLiteral(".SLM21"), raw("SLM21"), QStringLiteral("사업부:우편번호")},
      {QStringLiteral(".SLM22"), raw("SLM22"), QStringLiteral("사업부:시,구,동")},
      {QStringLiteral(".SLM23"), raw("SLM23"), QStringLiteral("사업부:번지,호")},
      {QStringLiteral(".SLM27"), raw("SLM27"), QStringLiteral("사업부:전화번호")},
      {QStringLiteral(".SLM28"), raw("SLM28"), QStringLiteral("사업부:팩스번호")},
      {QStringLiteral(".SLM31"), raw("SLM31"), QStringLiteral("본  사:우편번호")},
      {QStringLiteral(".SLM32"), raw("SLM32"), QStringLiteral("본  사:시,구,동")},
      {QStringLiteral(".SLM33"), First40(t, QStringLiteral("SLM33")), QStringLiteral("본  사:번지,호")},
      {QStringLiteral(".SLM34"), raw("SLM34"), QStringLiteral("본  사:전화번호")},
      {QStringLiteral(".SLM35"), raw("SLM35"), QStringLiteral("본  사:팩스번호")},
      {QStringLiteral(".SLM04"), raw("SLM04"), QStringLiteral("분류")},
      {QStringLiteral(".SLC41"), raw("SLC41"), QStringLiteral("기타(1)")},
  };
  // The two long forms number these fields differently: form 1 calls SLC43 "기타(2)" and SLC42
  // "기타(3)", form 2 the reverse. The order below follows the heading, so (2) precedes (3) in both.
  // Changing a heading means changing the order as well.
  const PrintTriple c43{QStringLiteral(".SLC43"), raw("SLC43"), third ? QStringLiteral("기타(3)") : QStringLiteral("기타(2)")};
  const PrintTriple c42{QStringLiteral(".SLC42"), raw("SLC42"), third ? QStringLiteral("기타(2)") : QStringLiteral("기타(3)")};
  if (third) triples << c42 << c43;
  else triples << c43 << c42;
  triples << PrintTriple{QStringLiteral(".SLC44"), raw("SLC44"), QStringLiteral("기타(4)")}
          << PrintTriple{QStringLiteral(".SLM12"), raw("SLM12"), QStringLiteral("휴대폰#1")}
          << PrintTriple{QStringLiteral(".SLM13"), raw("SLM13"), QStringLiteral("휴대폰#2")}
          << PrintTriple{QStringLiteral(".ADDR1_"),
                         raw("SLM21") + QLatin1Char(' ') + trimmed("SLM22") + QLatin1Char(' ') + trimmed("SLM23"),
                         QStringLiteral("사업부주소")}
          << PrintTriple{QStringLiteral(".ADDR2_"),
                         raw("SLM31") + QLatin1Char(' ') + trimmed("SLM32") + QLatin1Char(' ') + trimmed("SLM33"),
                         QStringLiteral("본사주소")};
  if (third)
    triples << PrintTriple{QStringLiteral(".SLM18"), raw("SLM18"), QStringLiteral("E-Mail")}
            << PrintTriple{QStringLiteral(".SLM40"), raw("SLM40"), QStringLiteral("HomePage")};
  return triples;
}

// The text is not checked here: a damaged entry such as "7" comes back as it is, and
// PrintCompanyRoster then matches no form.
QString ReadCorpRepForm() {
  return IniFile(FormFile()).readString(kSection, kKey, QStringLiteral("0")).trimmed();
}

bool WriteCorpRepForm(const QString& form, QString* error) {
  // The folder has to exist before the file in it can be written.
  xEnsureLocalSettingsFolder();
  return IniFile(FormFile()).writeString(kSection, kKey, form, error);
}

}  // namespace CompanyPrints

// ---- Card ------------------------------------------------------------------------------------------------

void TSLPrt21::Execute(const QString& title) {
  if (!Table) return;
  // Kept for PrintRecord, which needs it to find each company's memo pad.
  dataFolder_ = xDataPath();
  form_.clear();
  if (!xLoadPrintForm(xPrintFormPath(QStringLiteral("SLPRT#21")), form_, 37)) return;
  // Cursor and report live on this stack frame. report_ points at the report just while it runs
  // and is cleared afterwards, so a later PrintRecord returns at its first test instead of using a
  // dead object.
  DatasetReportCursor cursor(*Table);
  TxDBReport2 report;
  report_ = &report;
  report.Title = title;
  report.ReportName = QStringLiteral("SLPRT#21");
  report.DataSet = &cursor;
  report.RangeOption = FromList;
  report.FromStartOnly = MarkedOnly;
  report.OnPrintRecord = [this] { PrintRecord(); };
  report.Execute();
  report_ = nullptr;
}

void TSLPrt21::PrintRecord() {
  if (!report_ || !report_->PrtOn || !Table) return;
  TxPrtOn& prt = *report_->PrtOn;
  // Template lines count from 1, so line(35) is form_[34]; a number past the end gives an empty
  // line.
  const auto line = [this](int number) { return form_.value(number - 1); };
  // Prints one row below the printer's present row, read anew at each call, so the memo can grow
  // to any length and the closing lines follow it.
  const auto next = [&prt](const QString& text) { prt.PrintAt(prt.CurrentRow() + 1, 1, text); };
  const PrintTriples triples = CompanyPrints::CardTriples(*Table);
  for (int i = 1; i <= 33; ++i) prt.PrintAt(i, 1, xFillForm(line(i), triples));
  QStringList memo;
  // A memo that cannot be loaded is treated like an empty one: the card prints without the memo
  // block and without a message.
  if (xLoadList(&memo, Companies::MemoPath(dataFolder_, Table->raw(QStringLiteral("SLM05")))) && !memo.isEmpty()) {
    next(line(35));
    // A Korean character takes two bytes in CP949, so a memo line of 40 of them (80 bytes) is cut
    // to 38 (76 bytes). The rest of the line is not carried over to another row.
    for (const QString& text : memo)
      next(xFillForm(line(36), {{QStringLiteral(".MEMO"), Cp949::LeftBytes(text, kMemoWidth), QString()}}));
  }
  next(line(37));
  next(line(38));
}

void PrintCompanyCards(Dataset& table, bool fromList, bool markedOnly) {
  TSLPrt21 card;
  card.Table = &table;
  card.FromList = fromList;
  card.MarkedOnly = markedOnly;
  card.Execute(QStringLiteral("업체카드 인쇄"));
}

// ---- Directory ---------------------------------------------------------------------------------------

void CompanyDirectory::Execute(const QString& title) {
  if (!Table) return;
  lines_.clear();
  // 11 and 18 are also the highest template lines the report prints, the second footer line of
  // each layout.
  if (!xLoadPrintForm(xPrintFormPath(QStringLiteral("SLprt#C%1.txt").arg(form_)), lines_, form_ == 0 ? 11 : 18))
    return;
  RunReport(title, {.reportName = QStringLiteral("SLPRT#C%1").arg(form_),
                    .footerLines = 10,
                    .rangeOption = FromList,
                    .fromStartOnly = MarkedOnly});
}

void CompanyDirectory::PageHeader() {
  // Measured in CP949 bytes, where a Korean character counts two: a first line of 80 bytes centres
  // the title in 76. A first line shorter than 4 would give a negative width, hence the qMax
  // below.
  const int width = int(Cp949::ByteLength(Line(1))) - 4;
  PrintHeader(lines_.mid(0, form_ == 0 ? 6 : 10),
              {{QStringLiteral(".TITLE"), xCenterText(title_, qMax(0, width)), QString()},
               {QStringLiteral(".DATE"), xDateToStr(Clock::Today()), QString()},
               {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}});
}

void CompanyDirectory::Detail() {
  // Raised before the triples are built, since ".SEQ" takes its value.
  ++entry_;
  const PrintTriples triples = CompanyPrints::DirectoryTriples(form_, *Table, entry_);
  const int from = form_ == 0 ? 8 : 12;
  const int to = form_ == 0 ? 9 : 16;
  PrintRecord(Line(form_ == 0 ? 7 : 11), lines_.mid(from - 1, to - from + 1), triples);
}

// The two footer lines are printed as they stand in the template; no placeholder is filled.
void CompanyDirectory::PageFooter() {
  const int from = form_ == 0 ? 10 : 17;
  Next(Line(from));
  Next(Line(from + 1));
}

bool PrintCompanyRoster(bool fromList, bool markedOnly, Dataset& table) {
  const QString form = CompanyPrints::ReadCorpRepForm();
  const QString title = QStringLiteral("업체명부");
  // Takes the common base class, so one set-up serves the three forms. The temporary report passed
  // in lives until the call returns, by which time Execute is done.
  const auto run = [&](CompanyDirectory&& report) {
    report.Table = &table;
    report.FromList = fromList;
    report.MarkedOnly = markedOnly;
    report.Execute(title);
  };
  // No final else: any other stored value prints nothing, and the result is still true.
  if (form == QLatin1String("0")) run(TSLPrtC0());
  else if (form == QLatin1String("1")) run(TSLPrtC1());
  else if (form == QLatin1String("2")) run(TSLPrtC2());
  return true;
}
