/*
 * Builds the query expression and title for a chosen range of ledger entries, keeps the print
 * options in an INI file and prints entries through a text template. Execute reads the options,
 * loads the template and hands the run to TxDBReport, which calls back for the start, the page
 * headers, the entries and the page footers. Detail adds every entry to sums held in the object,
 * and PageFooter prints them once the table has reached its end. The callbacks write through
 * report_, which points to a report only while Execute runs.
 */
#include "companies/ledger/logic/LedgerPrint.h"

#include "library/data/Dataset.h"
#include "library/dates/Dates.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/PrintTemplate.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "library/text/TextWrap.h"
#include "platform/Clock.h"

namespace LedgerPrint {

namespace {

const QString kSection = QStringLiteral("SLLST");
// Filter pads the chosen content with blanks to this length, so a short content cannot match a
// longer one that merely begins with it.
constexpr int kContentWidth = 52;

// The folder is ensured before the path is handed out, for reading as well as for writing.
QString IniPath() {
  xEnsureLocalSettingsFolder();
  return xLocalSettingsFile(QStringLiteral("SLLST.INI"));
}

}  // namespace

// Only kind 3 uses scope.to. Any kind outside 1 to 3 leaves the range out, so the brackets hold
// just the owner's name.
QString Title(const QString& ownerName, const Scope& scope) {
  QString title = QStringLiteral("거래내역서 ( ") + ownerName.trimmed();
  switch (scope.kind) {
    case 1:
      return title + QStringLiteral(", 일별:") + scope.from + QStringLiteral(" )");
    case 2:
      return title + QStringLiteral(", 월별:") + scope.from + QStringLiteral(" )");
    case 3:
      return title + QStringLiteral(", 기간별:") + scope.from + QStringLiteral(" ~ ") + scope.to + QStringLiteral(" )");
    default:
      return title + QStringLiteral(" )");
  }
}

QString BaseFilter(const QString& ownerKey) { return QStringLiteral("( SLLST01 = %1 )").arg(xQuote(ownerKey)); }

// Starts from the owner's entries and narrows them with .and. terms, so the order of the terms
// does not matter. Kinds outside 1 to 3 add no date term.
QString Filter(const QString& ownerKey, const Scope& scope) {
  QString filter = BaseFilter(ownerKey);
  switch (scope.kind) {
    case 1:
      filter += QStringLiteral(" .and. ( SLLST02 = %1 )").arg(xQuote(scope.from));
      break;
    case 2:
      // The first seven characters of a date are its year and month: "2024.03.15" gives "2024.03",
      // the form scope.from has for a month.
      filter += QStringLiteral(" .and. ( substr(SLLST02,1,7) = %1 )").arg(xQuote(scope.from));
      break;
    case 3:
      // Text comparison gives date order here because dates are written year first with fixed
      // widths; both ends are included.
      filter += QStringLiteral(" .and. ( SLLST02 >= %1 .and. SLLST02 <= %2 )").arg(xQuote(scope.from), xQuote(scope.to));
      break;
    default:
      break;
  }
  // The content is compared over the whole field, the remark contained.
  if (!xIsEmpty(scope.content))
    filter += QStringLiteral(" .and. ( SLLST03 = %1 )").arg(xQuote(xPadRight(scope.content, kContentWidth)));
  // The remark is trimmed because blanks around the typed text would otherwise have to occur in
  // SLLST09 too.
  if (!xIsEmpty(scope.remark))
    filter += QStringLiteral(" .and. ( %1 $ SLLST09 )").arg(xQuote(scope.remark.trimmed()));
  return filter;
}

// The form number is passed on unchecked; TemplateName and Execute deal with one outside 0 to 4.
// The closing line counts as switched on only for exactly "Y".
Settings ReadSettings() {
  const IniFile ini(IniPath());
  Settings s;
  bool ok = false;
  s.form = xToInt(ini.readString(kSection, QStringLiteral("FORM"), QStringLiteral("0")), &ok);
  s.closingLine = ini.readString(kSection, QStringLiteral("GLINE"), QStringLiteral("_"));
  s.closingLineOn = ini.readString(kSection, QStringLiteral("GLineOK"), QStringLiteral("N")) == QLatin1String("Y");
  return s;
}

// The chain stops at the first key that fails, so the keys after it are not attempted and `error`
// belongs to that key.
bool WriteSettings(const Settings& s, QString* error) {
  IniFile ini(IniPath());
  return ini.writeString(kSection, QStringLiteral("FORM"), QString::number(s.form), error) &&
         ini.writeString(kSection, QStringLiteral("GLINEOK"), s.closingLineOn ? QStringLiteral("Y") : QStringLiteral("N"),
                         error) &&
         ini.writeString(kSection, QStringLiteral("GLINE"), s.closingLine, error);
}

QString TemplateName(int form) {
  if (form < 0 || form > 4) return QString();
  return QStringLiteral("SLPRT#R%1").arg(form);
}

// The position in the list is the template number: the text at index 2 describes SLPRT#R2.
QStringList FormNames() {
  return {QStringLiteral("0. A4 빈용지 - 부가세포함    "), QStringLiteral("1. A4 빈용지 - 부가세제외"),
          QStringLiteral("2. A4 빈용지 - 비고사항 길이 20자 부가세포함"),
          QStringLiteral("3. A4 빈용지 - 거래내용 30자,비고사항20자 부가세포함"),
          QStringLiteral("4. A4 빈용지 - 거래내용 40자.비고사항뒤에짧게")};
}

}  // namespace LedgerPrint

namespace {

// Each mask serves a column's entries and also its total in PageFooter, so a change to one affects
// both.
const QString kMoneyMask = QStringLiteral("9,999,999,999,999");
const QString kPriceMask = QStringLiteral("999,999,999");
const QString kQuantityMask = QStringLiteral("999,999");
const QString kVatMask = QStringLiteral("99,999,999");

QString Money(qint64 value, const QString& mask) { return xFormatMask(QString::number(value), mask); }

// Keeps only the head of the split; the rest of a long text is dropped, not carried to a second
// row.
QString Cut(const QString& text, int bytes) { return xSplitAtWidth(text, 1, bytes).head; }

}  // namespace

void TSLPrtR0::Execute(const QString& title) {
  if (!Table) return;
  settings_ = LedgerPrint::ReadSettings();
  const QString name = LedgerPrint::TemplateName(settings_.form);
  // A number outside 0 to 4 names no template: the loader reports it missing.
  const QString path = name.isEmpty() ? xPrintFormPath(QStringLiteral("SLPRT#R%1").arg(settings_.form))
                                      : xPrintFormPath(name);
  // form_ is a member, so lines of an earlier print are dropped before the new template is loaded.
  form_.clear();
  if (!xLoadPrintForm(path, form_, 11)) return;
  title_ = title;
  // Cursor and report are locals that the callbacks reach through report_ and Table; they must
  // outlive report.Execute(), and report_ is cleared right after it.
  DatasetReportCursor cursor(*Table);
  TxDBReport report;
  report_ = &report;
  report.Title = title;
  report.ReportName = name;
  report.FooterLines = 8;
  report.Table = &cursor;
  report.RangeOption = RangeOption;
  report.OnReportStart = [this] { ReportStart(); };
  report.OnPageHeader = [this] { PageHeader(); };
  report.OnDetail = [this] { Detail(); };
  report.OnPageFooter = [this] { PageFooter(); };
  report.Execute();
  report_ = nullptr;
}

// Prints one row below the current one. Entries, separators and footers all go through here, while
// the page header uses fixed rows.
void TSLPrtR0::Next(const QString& line) {
  TxPrtOn& prt = *report_->PrtOn;
  prt.PrintAt(prt.CurrentRow() + 1, 1, line);
}

// Clears what an earlier print left in the object. The balance starts as a formatted zero, so a
// report without entries still has a text for ".SUM07".
void TSLPrtR0::ReportStart() {
  page_ = 1;
  entry_ = 0;
  sum04_ = sum05_ = sum06_ = sum10_ = sum11_ = sum12_ = 0;
  lastBalance_ = Money(0, kMoneyMask);
}

void TSLPrtR0::PageHeader() {
  // The width is counted in CP949 bytes, where a Hangul syllable takes two: a line of 40 syllables
  // is 80 wide.
  const int width = static_cast<int>(Cp949::ByteLength(form_.value(3)));
  const PrintTriples triples{{QStringLiteral(".DATE"), xDateToStr(Clock::Today()), QString()},
                             {QStringLiteral(".TITLE"), xCenterText(title_, width), QString()},
                             {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}};
  for (int line = 0; line <= 5; ++line) report_->PrtOn->PrintAt(line + 1, 1, xFillForm(form_.value(line), triples));
  // Raised after the header is filled, so the first page shows 1. firstDetail_ then keeps Detail
  // from printing a separator directly below the header.
  ++page_;
  firstDetail_ = true;
}

void TSLPrtR0::Detail() {
  ++entry_;
  const Dataset& t = *Table;
  const qint64 v04 = t.integer(QStringLiteral("SLLST04")), v05 = t.integer(QStringLiteral("SLLST05"));
  const qint64 v06 = t.integer(QStringLiteral("SLLST06")), v07 = t.integer(QStringLiteral("SLLST07"));
  const qint64 v10 = t.integer(QStringLiteral("SLLST10")), v11 = t.integer(QStringLiteral("SLLST11"));
  const qint64 v12 = t.integer(QStringLiteral("SLLST12"));
  const QString content = t.raw(QStringLiteral("SLLST03")), remark = t.raw(QStringLiteral("SLLST09"));
  // The cut markers stand before ".LST03" and ".LST09", which are the beginnings of their names.
  // Keep that order: replacing the short marker first would spoil the longer ones.
  const PrintTriples triples{
      {QStringLiteral(".SEQ"), QStringLiteral("%1").arg(entry_, 3), QStringLiteral("순번")},
      {QStringLiteral(".LST02"), t.raw(QStringLiteral("SLLST02")), QStringLiteral("적요일자")},
      {QStringLiteral(".LST03_20"), Cut(content, 20), QStringLiteral("거래내용")},
      {QStringLiteral(".LST03_30"), Cut(content, 30), QStringLiteral("거래내용")},
      {QStringLiteral(".LST03_40"), Cut(content, 40), QStringLiteral("거래내용")},
      {QStringLiteral(".LST03"), content, QStringLiteral("거래내용")},
      {QStringLiteral(".LST04"), Money(v04, kMoneyMask), QStringLiteral("거래금액")},
      {QStringLiteral(".LST05"), Money(v05, kMoneyMask), QStringLiteral("외상금액")},
      {QStringLiteral(".LST06"), Money(v06, kMoneyMask), QStringLiteral("입금금액")},
      {QStringLiteral(".LST07"), Money(v07, kMoneyMask), QStringLiteral("미수잔액")},
      {QStringLiteral(".LST09_20"), Cut(remark, 20), QStringLiteral("비고1")},
      {QStringLiteral(".LST09_30"), Cut(remark, 30), QStringLiteral("비고2")},
      {QStringLiteral(".LST09_40"), Cut(remark, 40), QStringLiteral("비고3")},
      {QStringLiteral(".LST09"), remark, QStringLiteral("비고4")},
      {QStringLiteral(".LST10"), Money(v10, kPriceMask), QStringLiteral("거래단가")},
      {QStringLiteral(".LST11"), Money(v11, kQuantityMask), QStringLiteral("거래수량")},
      {QStringLiteral(".LST12"), Money(v12, kVatMask), QStringLiteral("부 가 세")},
  };
  // The sums run over the whole report and are not reset per page.
  sum04_ += v04;
  sum05_ += v05;
  sum06_ += v06;
  sum11_ += v11;
  sum10_ += v10;
  sum12_ += v12;
  // The balance is not summed: it is already a running figure, so the one of the latest entry
  // stands for the total.
  lastBalance_ = Money(v07, kMoneyMask);
  if (!firstDetail_) Next(form_.value(6));
  Next(xFillForm(form_.value(7), triples));
  report_->PrtOn->ExcelRow(triples);
  firstDetail_ = false;
}

void TSLPrtR0::PageFooter() {
  // The cursor is past the last entry only on the final page. That page gets four rows, the two
  // totals and the two footer lines; earlier pages get the footer lines alone.
  const bool end = report_->Table->Eof();
  const PrintTriples triples{
      {QStringLiteral(".SUM04"), Money(sum04_, kMoneyMask), QString()},
      {QStringLiteral(".SUM05"), Money(sum05_, kMoneyMask), QString()},
      {QStringLiteral(".SUM06"), Money(sum06_, kMoneyMask), QString()},
      {QStringLiteral(".SUM07"), lastBalance_, QString()},
      {QStringLiteral(".SUM11"), Money(sum11_, kQuantityMask), QString()},
      {QStringLiteral(".SUM10"), Money(sum10_, kPriceMask), QString()},
      {QStringLiteral(".SUM12"), Money(sum12_, kVatMask), QString()},
      {QStringLiteral(".LINE"), end && settings_.closingLineOn ? settings_.closingLine : QString(), QString()},
  };
  if (end) {
    Next(xFillForm(form_.value(8), triples));
    Next(xFillForm(form_.value(9), triples));
  }
  Next(xFillForm(form_.value(10), triples));
  Next(xFillForm(form_.value(11), triples));
}
