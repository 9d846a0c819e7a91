// The issue lists of the tax documents, printed over the shop's templates
// in the data folder's "sys" folder through the list driver (printer,
// preview, text file, spreadsheet rows). Template lines are numbered from 1
// (line n is slot n - 1 of the loaded template):
//
//   TSLPrt51 "SLPRT#51" (15 lines), the period list, the list window's order
//     1-6 page header, 7 separator before a document (not the first on a
//     page), 8 the document, 9-10 end of the report, 11-12 page footer
//   TSLPrt52 "SLPRT#52" (22 lines), per company (tag SLTAX04)
//     1-6 page header, 7 separator (not first on a page nor after a
//     subtotal), 8 the document (".SEQ" within its company, ".TAX04" only on
//     the company's first), 9-11 a company's subtotal, 11-12 end of the
//     report, 13-14 page footer; the last company is closed by lines 9-10
//   TSLPrt53 "SLPRT#53" (15 lines), the period list with item lines
//     1-6 page header, 7 separator, 8 the document with its first line, 9
//     each further line, 10-11 after each document, 12-13 end of the report,
//     14-15 page footer
//
// Each report runs over a table of its own, opened on the data folder and
// queried with the caller's condition; the list window's tables and filter
// are not touched. Totals are 64-bit (the item list sums as floating-point
// numbers shown whole).
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/data/Dataset.h"
#include "library/report/PrintTemplate.h"

class TxDBReport;

class TSLTaxList {
 public:
  virtual ~TSLTaxList() = default;

  int RangeOption = 0;
  QString Condition;

  // Runs the print dialog and the report; false when the template is
  // missing (the loader said so) or the table cannot be opened (said here).
  bool Execute(const QString& title);

 protected:
  virtual QString Name() const = 0;
  virtual int TemplateLines() const = 0;
  // Orders the report's own table (and opens what else it needs).
  virtual DbResult Prepare() = 0;
  virtual void ReportStart() = 0;
  virtual void Detail() = 0;
  virtual void PageFooter() = 0;

  // The template line `line` (numbered from 1) filled, one row below the last.
  void Next(int line, const PrintTriples& triples = {});
  // The 22 placeholders of the current document; `seq` fills ".SEQ".
  PrintTriples DocumentTriples(const QString& seq) const;
  bool AtEnd() const;
  void ExcelRow(const PrintTriples& triples);

  Dataset table_;
  TxDBReport* report_ = nullptr;
  bool firstOnPage_ = true;

 private:
  void PageHeader();

  QStringList form_;
  QString title_;
  int page_ = 1;
};

class TSLPrt51 : public TSLTaxList {
 public:
  int IndexOrder = 1;

 protected:
  QString Name() const override { return QStringLiteral("SLPRT#51"); }
  int TemplateLines() const override { return 15; }
  DbResult Prepare() override;
  void ReportStart() override;
  void Detail() override;
  void PageFooter() override;

 private:
  int count_ = 0;
  qint64 tot13_ = 0, tot14_ = 0, tot15_ = 0;
};

class TSLPrt52 : public TSLTaxList {
 public:
  int CompanyMode = 1;  // 1 all companies, 2 one by name, 3 one by number

 protected:
  QString Name() const override { return QStringLiteral("SLPRT#52"); }
  int TemplateLines() const override { return 22; }
  DbResult Prepare() override;
  void ReportStart() override;
  void Detail() override;
  void PageFooter() override;

 private:
  PrintTriples Sums() const;
  void CloseCompany(bool thirdLine);

  int total_ = 0, company_ = 0;
  qint64 tot13_ = 0, tot14_ = 0, tot15_ = 0;
  qint64 sum13_ = 0, sum14_ = 0, sum15_ = 0;
  QString previous_;
  bool noSeparator_ = false;
};

class TSLPrt53 : public TSLTaxList {
 public:
  int IndexOrder = 1;

 protected:
  QString Name() const override { return QStringLiteral("SLPRT#53"); }
  int TemplateLines() const override { return 15; }
  DbResult Prepare() override;
  void ReportStart() override;
  void Detail() override;
  void PageFooter() override;

 private:
  PrintTriples Totals() const;

  Dataset lines_;
  int count_ = 0;
  double tot13_ = 0, tot14_ = 0, tot15_ = 0;
};
