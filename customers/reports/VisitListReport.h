// The frame shared by the two list reports of visits, the visit list
// (TANPrt3J) and one customer's visits over a period (TANPrt3F): a page
// header, one two-line block per visit with a separator line between the
// visits of a page, a page footer, all from the report's template, walked
// by the list driver TxDBReport over the caller's visit dataset.
//
// The subclasses give the layout (which template lines play which role)
// and the placeholders; the frame opens a private dataset on ANM.DBF of the
// data folder (ordered by customer number) for the customers' data and
// keeps the page and running numbers, which restart with every copy.
// A missing template or a customer table that cannot be opened is
// reported and nothing prints. Each visit's placeholders also go to the
// spreadsheet row output (prescriptions and ".SEQ" are not exported).
// User-interface thread only.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "library/report/PrintTemplate.h"

class Dataset;
class TxDBReport;

class VisitListReport {
 public:
  virtual ~VisitListReport();

  Dataset* VisitTable = nullptr;
  bool RangeOption = false;
  bool FromStartOnly = false;

  void Execute(const QString& title);

 protected:
  struct Layout {
    QString reportName;   // template and print-settings name
    int lastIndex = 0;    // template slots read: 0..lastIndex
    int headerLast = 0;   // header lines 1..headerLast on rows 1..headerLast
    int separator = 0;    // separator line
    int detailFirst = 0;  // two detail lines from here
    int footerFirst = 0;  // footer lines footerFirst..footerFirst + 1, as they stand
    int footerRows = 0;   // rows the driver keeps free for the footer
    int titleLine = 0;    // the line whose length centres the title
    int titleTrim = 0;    // bytes taken off that length
  };

  explicit VisitListReport(Layout layout);

  // Called at the start of every copy.
  virtual void Start() {}
  // Placeholders of the page header besides ".TITLE", ".DATE" and ".PG".
  virtual PrintTriples HeaderExtras() const { return {}; }
  // The placeholders of the visit VisitTable stands on, ".SEQ" first.
  virtual PrintTriples DetailTriples(const QString& seq) = 0;

  // The private customer dataset while the report runs.
  Dataset& Customers() const { return *customers_; }
  // Seeks a customer number (as SLM05 holds it) in Customers(); the
  // dataset, or null when there is no such customer.
  Dataset* FindCustomer(const QString& number) const;

 private:
  void Header();
  void Detail();
  void Footer();
  void Print(const QString& text);

  Layout layout_;
  QStringList form_;
  std::unique_ptr<Dataset> customers_;
  QString title_;
  TxDBReport* report_ = nullptr;
  int page_ = 1;
  int seq_ = 0;
  bool firstOnPage_ = true;
};
