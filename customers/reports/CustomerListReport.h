// The customer register and unpaid-list reports ("고 객 관 리 대 장",
// "미 수 고 객 명 단"): the customers of the caller's dataset in its order and
// filter, two lines each with points, sales and unpaid balance, totals at
// the foot, laid out by the template the option dialog chose ("ANPRT#R0"
// for the register, "ANPRT#M0" for the unpaid list; data folder's sys
// folder, 15 lines).
//
// Template lines:
//   1-7    page header on rows 1-7: ".HEAD" the title centred in the length
//          of line 4, ".DATE", ".PG" (the unpaid list also ".TITLE", the
//          same centred title)
//   8      separator before every customer but the first of a page, unless
//          NoLine is "Y"
//   9-10   one customer (".SEQ", ".A01", ".A02", ".ANM03" ... ".SLM33")
//   11     page footer; 11-13 at the end of the report
//   14-15  closing lines after either footer
// Footer placeholders ".Sum03" ... ".Sum07": the sums of ANM03 ... ANM07 over
// the customers printed so far in this copy. A template name other than
// the two known ones prints nothing from the template.
//
// The caller (RunCustomerRegisterReport, RunUnpaidListReport) sets the
// fields, calls Run(title) and frees the object. A missing template is
// reported and nothing prints. User-interface thread only.
#pragma once

#include <array>

#include <QString>
#include <QStringList>

#include "library/report/PrintTemplate.h"

class Dataset;
class TxDBReport;

class CustomerListReport {
 public:
  virtual ~CustomerListReport() = default;

  Dataset* DataSet = nullptr;
  bool RangeOption = false;
  bool FromStartOnly = false;
  QString TemplateName;
  QString NoLine = QStringLiteral("N");  // "Y": no separator lines

  int PageCounter = 1;
  int RecordCounter = 0;
  QString Title;
  bool FirstOnPage = true;

  void Run(const QString& title);

 protected:
  // The template name this report knows ("ANPRT#R0" or "ANPRT#M0").
  virtual QString KnownTemplate() const = 0;
  // Whether the header also fills ".TITLE".
  virtual bool TitleInHeader() const = 0;

 private:
  PrintTriples DetailTriples() const;
  void Header();
  void Detail();
  void Footer();
  void Print(const QString& text);
  QString Line(int number) const { return form_.value(number - 1); }

  QStringList form_;
  bool hasLines_ = false;
  QString centred_;
  std::array<qint64, 5> totals_{};
  TxDBReport* report_ = nullptr;
};

// The register report of the customer register (template "ANPRT#R0").
class TANPrtR0 : public CustomerListReport {
 public:
  // The option dialog's choices, kept for the caller.
  QString TitleOK = QStringLiteral("N");
  QString TitleText;
  QString NoScope = QStringLiteral("N");

 protected:
  QString KnownTemplate() const override { return QStringLiteral("ANPRT#R0"); }
  bool TitleInHeader() const override { return false; }
};

// The list report of the unpaid list (template "ANPRT#M0").
class TANPrtM0 : public CustomerListReport {
 protected:
  QString KnownTemplate() const override { return QStringLiteral("ANPRT#M0"); }
  bool TitleInHeader() const override { return true; }
};
