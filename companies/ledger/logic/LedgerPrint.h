// The statement of transactions "거래내역서" of one company's ledger: the
// range the user chose (a day, a month, a period or all dates, optionally
// one kind of content and a text contained in the remark), the filter and
// title made of it, the print settings of SLLST.INI and the report TSLPrtR0
// over the shop's templates SLPRT#R0 to SLPRT#R4.
//
// Templates (data folder's "sys" folder, 12 lines each):
//   1-6    page header at rows 1-6: ".DATE" today, ".TITLE" the title
//          centred in the length of line 4, ".PG" the page (3 wide)
//   7      separator before every entry but the first of a page
//   8      one entry: ".SEQ", ".LST02", ".LST03" (".LST03_20/_30/_40" cut
//          to so many bytes), ".LST04" to ".LST07", ".LST09" (and its
//          cuts), ".LST10", ".LST11", ".LST12"
//   9-10   totals after the last entry: ".SUM04" to ".SUM06", ".SUM10" to
//          ".SUM12", and ".SUM07", the balance of the last entry printed
//   11-12  page footer; ".LINE" is the closing line of the settings, on the
//          last page only and when it is switched on
// Amounts and sums are 64-bit whole won.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

class Dataset;
class TxDBReport;

namespace LedgerPrint {

// The range of one print (the range dialog's results).
struct Scope {
  int kind = 0;      // 0 cancelled, 1 day, 2 month, 3 period, 4 all dates
  QString from;      // day "YYYY.MM.DD", month "YYYY.MM", or the period's first day
  QString to;        // the period's last day
  QString content;   // one content of the pick list ("" all; a single blank: all)
  QString remark;    // a text the remark contains ("" all)
};

// "거래내역서 ( <name>, 일별:<day> )" and the like.
QString Title(const QString& ownerName, const Scope& scope);
// The owner's entries within the range, as a query expression; every value
// goes in as a literal (xQuote).
QString BaseFilter(const QString& ownerKey);
QString Filter(const QString& ownerKey, const Scope& scope);

// SLLST.INI of the program folder's LOG, section SLLST.
struct Settings {
  int form = 0;                      // FORM: template 0 to 4
  QString closingLine = QStringLiteral("_");  // GLINE
  bool closingLineOn = false;        // GLineOK
};
Settings ReadSettings();
bool WriteSettings(const Settings& settings, QString* error = nullptr);
// "SLPRT#R0" to "SLPRT#R4"; "" for a number outside 0 to 4.
QString TemplateName(int form);
// The five forms offered by the settings dialog.
QStringList FormNames();

}  // namespace LedgerPrint

class TSLPrtR0 {
 public:
  Dataset* Table = nullptr;  // the ledger, already narrowed by the print filter
  bool RangeOption = true;

  // Prints the entries Table shows; a missing template is reported by the
  // loader and nothing prints.
  void Execute(const QString& title);

 private:
  void ReportStart();
  void PageHeader();
  void Detail();
  void PageFooter();
  void Next(const QString& line);

  TxDBReport* report_ = nullptr;
  QStringList form_;
  QString title_;
  LedgerPrint::Settings settings_;
  int page_ = 1;
  int entry_ = 0;
  qint64 sum04_ = 0, sum05_ = 0, sum06_ = 0, sum10_ = 0, sum11_ = 0, sum12_ = 0;
  QString lastBalance_;
  bool firstDetail_ = true;
};
