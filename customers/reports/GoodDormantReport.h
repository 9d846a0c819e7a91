// The list reports of the good-customer and dormant-customer windows:
// TANPrt60 ("우수고객명단", template "ANprt#60", 15 lines, with totals) and
// TANPrt61 ("휴면고객명단", template "ANPrt#61", 12 lines). Both walk the
// window's customer table in its filter and order, two lines per customer.
//
// Template lines (both):
//   1-7   page header on rows 1-7 with ".DATE", ".PG" and the title:
//         TANPrt60 ".HEAD" centred in the length of line 4 less 4,
//         TANPrt61 ".TITLE" centred in the length of line 4
//   8     separator, as it stands, before every customer but the first of a
//         page
//   9-10  one customer (".SEQ" and ReportValues::CustomerListTriples;
//         ".ANM14" and ".ANM15" only in TANPrt60)
// TANPrt60: 11-13 the totals block after the last customer (".Sum03",
// ".Sum04", ".Sum05", ".Sum06", ".Sum07", ".Sum14", ".Sum15"), 14-15 the page
// footer of every page. TANPrt61: 11-12 the page footer, as it stands.
//
// The caller sets Table and RangeOption, calls Print(title) and frees the
// object. A missing template is reported and nothing prints.
// User-interface thread only.
#pragma once

#include <array>

#include <QString>
#include <QStringList>

#include "library/report/PrintTemplate.h"

class Dataset;
class TxDBReport;

class GoodDormantReport {
 public:
  virtual ~GoodDormantReport() = default;

  Dataset* Table = nullptr;
  bool RangeOption = false;

  void Print(const QString& title);

 protected:
  struct Layout {
    QString reportName;
    int lastIndex;
    QString titlePlaceholder;
    int titleTrim;
    bool totals;
  };
  explicit GoodDormantReport(Layout layout) : layout_(std::move(layout)) {}

 private:
  void Header();
  void Detail();
  void Footer();
  void Next(const QString& text);
  QString Line(int number) const { return form_.value(number - 1); }

  Layout layout_;
  QStringList form_;
  QString title_;
  TxDBReport* report_ = nullptr;
  bool firstLine_ = true;
  int page_ = 1;
  int seq_ = 0;
  std::array<qint64, 7> totals_{};
};

class TANPrt60 : public GoodDormantReport {
 public:
  TANPrt60();
};

class TANPrt61 : public GoodDormantReport {
 public:
  TANPrt61();
};
