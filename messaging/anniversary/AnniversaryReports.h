// The anniversary list's reports over the shop's templates in the data
// folder's "sys" folder, and their options (LOG/DMMakePSet.INI
// [DMMakePSet]):
//
//   TSLPrt04 "SLPRT#04" the long form (12 lines)
//     1-7    page header: ".DATE" today, ".TITLE" centred in line 4's
//            width, ".PG" the page (3 wide)
//     8      separator between two rows
//     9-10   one row: ".SEQ", ".D01" name, ".D02" sex, ".D03" description,
//            ".D04" age, ".D05" solar/lunar date and mark, ".D08" and
//            ".D09" telephones, ".D11" mobile, ".D12" class, ".ADDR" the
//            work address when the mailing flag is "1", else the home one
//     11-12  page footer
//   TSLPrt05 "SLPRT#05" the short form (10 lines): header 1-6, separator
//            7, row 8 (without mobile, class and address), footer 9-10
//
// The separator is left out above the first row of a page, and always
// with the option "no separator". The running number and the page start
// at 1 for every copy. The spreadsheet rows carry the row's values with
// their captions (not the running number).
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/report/PrintTemplate.h"

class Dataset;
class TxDBReport;

namespace AnniversaryReports {

struct Options {
  QString form = QStringLiteral("0");  // RFORM: "1" long, other short
  bool customTitle = false;            // RTITLEOK
  QString title;                       // RTITLE
  bool noScope = false;                // RNOSCOPE
  bool noLine = false;                 // RNOLINE
  QString reportName() const {
    return form == QLatin1String("1") ? QStringLiteral("SLPRT#04") : QStringLiteral("SLPRT#05");
  }
};
// Reads the options; `defaultTitle` when RTITLE is missing.
Options ReadOptions(const QString& defaultTitle);
bool WriteOptions(const Options& options, QString* error);

// The title of a report: the custom title or the default, then, unless
// the scope is left out, " ( " + the list's title line + " )".
QString ReportTitle(const Options& options, const QString& defaultTitle, const QString& scope);

// The row placeholders of the long form (the short form uses its part).
PrintTriples RowTriples(const Dataset& row, bool longForm);

}  // namespace AnniversaryReports

class TSLPrt04 {
 public:
  virtual ~TSLPrt04() = default;
  Dataset* Table = nullptr;  // walked from its first row of its query
  bool RangeOption = true;
  bool NoLine = false;

  void Run(const QString& title);

 protected:
  TSLPrt04(const QString& name, int header, int separator, int rows, int footer);

 public:
  TSLPrt04() : TSLPrt04(QStringLiteral("SLPRT#04"), 7, 8, 2, 2) {}

 private:
  void PageHeader();
  void Detail();
  void PageFooter();

  QString name_;
  int header_, separator_, rows_, footer_;
  bool longForm_;
  QStringList form_;
  QString title_;
  TxDBReport* report_ = nullptr;
  int page_ = 1;
  int seq_ = 0;
  bool firstOnPage_ = true;
};

class TSLPrt05 : public TSLPrt04 {
 public:
  TSLPrt05() : TSLPrt04(QStringLiteral("SLPRT#05"), 6, 7, 1, 2) {}
};
