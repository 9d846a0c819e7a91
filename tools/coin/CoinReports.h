// The cash book's three printed reports, each loading its template from the
// data folder's sys folder and driving the list-report engine:
//   TSLPrt91 "SLPRT#91": every entry of a period (over the month tables
//            that exist; the walk never creates one), with the VAT choice,
//            description and remark filters, totals by description and by
//            remark, grand and VAT totals;
//   TSLPrt92 "SLPRT#92": the shown month's totals by description;
//   TSLPrt97 "SLPRT#97": the shown month's entries grouped by description
//            with subtotals.
// TSLPrt92 and TSLPrt97 walk the cash book's own month table in description
// order and put its order and current record back afterwards.
// A period without any month table prints the headings and zero totals.
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "library/data/Dataset.h"
#include "library/report/PrintTemplate.h"

class TxDBReport;

class TSLPrt91 {
 public:
  QString FromDate;  // "YYYY.MM.DD"
  QString ToDate;
  QString VatChoice = QStringLiteral("3");  // "1" with VAT only, "2" without, else all
  QString NoDescriptionTotals = QStringLiteral("N");
  QString NoRemarkTotals = QStringLiteral("N");
  QString NoBalance = QStringLiteral("N");
  QString DescriptionFilter;  // empty: no filter
  QString RemarkFilter;
  bool AllowFromStart = true;

  void Run(const QString& title);

  struct Group {
    QString name;  // as stored, blank-padded
    qint64 count = 0;
    qint64 income = 0;
    qint64 expense = 0;
  };

 private:
  void StartReport();
  bool OpenMonthFrom();
  bool OpenNextMonth();
  void PrintHeading();
  void PrintEntry();
  void PrintFoot();
  void PrintSummary();
  void Print(int line, const PrintTriples& triples = {});
  static void AddTo(QList<Group>& groups, const QString& name, qint64 income, qint64 expense);

  QStringList form_;
  Dataset month_;
  TxDBReport* report_ = nullptr;
  int year_ = 0, monthNo_ = 0, lastYear_ = 0, lastMonth_ = 0;
  int page_ = 1;
  int seq_ = 0;
  bool headed_ = false;
  QList<Group> descriptions_, remarks_;
  qint64 vatIncome_ = 0, vatExpense_ = 0;
};

class TSLPrt92 {
 public:
  Dataset* Table = nullptr;
  bool AllowFromStart = true;
  void Run(const QString& title);

 private:
  void PrintHeading();
  void CollectEntry();
  void PrintGroup();
  void PrintFoot();
  void Print(int line, const PrintTriples& triples = {});

  QStringList form_;
  QString title_;
  TxDBReport* report_ = nullptr;
  int page_ = 1, seq_ = 0;
  bool headed_ = false;
  QString group_;
  qint64 count_ = 0, income_ = 0, expense_ = 0;
  qint64 totalCount_ = 0, totalIncome_ = 0, totalExpense_ = 0;
};

class TSLPrt97 {
 public:
  Dataset* Table = nullptr;
  bool AllowFromStart = true;
  void Run(const QString& title);

 private:
  void PrintHeading();
  void PrintEntry();
  void PrintFoot();
  void Print(int line, const PrintTriples& triples = {});
  PrintTriples Sums() const;

  QStringList form_;
  QString title_;
  TxDBReport* report_ = nullptr;
  int page_ = 1;
  bool headed_ = false;
  QString group_;
  qint64 income_ = 0, expense_ = 0, totalIncome_ = 0, totalExpense_ = 0;
};
