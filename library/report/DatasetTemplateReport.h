// The driver of the template reports over one dataset (the shipment report,
// the yearly-event list, the company directories): the report runs over
// the dataset in its order and query; each copy starts on page 1 with the
// running number 0; a record is printed as form lines after a separator
// line (none for the first record of a page) and as a spreadsheet row.
// A subclass loads its template and prints the page header, each record and
// the page footer. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/report/PrintTemplate.h"

class Dataset;
class TxDBReport;

class DatasetTemplateReport {
 public:
  Dataset* Table = nullptr;

  virtual ~DatasetTemplateReport() = default;

 protected:
  struct Setup {
    QString reportName;      // SLPRINT.INI section, template and export name
    int footerLines = 0;     // rows kept free for the page footer
    bool rangeOption = false;
    bool fromStartOnly = false;
    bool landscape = false;
  };
  // Runs the report titled `title` over Table.
  void RunReport(const QString& title, const Setup& setup);

  virtual void PageHeader() = 0;
  virtual void Detail() = 0;
  virtual void PageFooter() = 0;

  // Prints `line` on the row after the current one.
  void Next(const QString& line);
  // Prints the header lines on rows 1.. filled with `triples`; the page
  // number goes on and the next record is the page's first.
  void PrintHeader(const QStringList& lines, const PrintTriples& triples);
  // One record: `separator` unless it is the page's first, then `lines`
  // filled with `triples`, and its spreadsheet row.
  void PrintRecord(const QString& separator, const QStringList& lines, const PrintTriples& triples);

  TxDBReport* report_ = nullptr;
  QString title_;
  int page_ = 1;
  int entry_ = 0;  // the running number of the record printed last

 private:
  bool firstOnPage_ = true;
};
