// The yearly-event list "연중행사내역" (template "slprt#31.txt", 10 lines):
//   0-5  page header on rows 1-6 with ".HEAD" (the title), ".DATE" (today)
//        and ".PG" (the page, 3 wide)
//   6    separator before every event but the first of a page
//   7    one event: ".SEQ" number, ".S02" month and day, ".S03" " 양" for a
//        solar and "*음" for a lunar event, ".S04" content, ".S06" remark (10 wide),
//        ".S08" note (texts as stored)
//   8-9  page footer, as they stand
// Walks the yearly-events table in its order and query. The caller sets
// Table and AllowFromStart, calls Run(title) and frees the object. A missing
// template is reported and nothing prints. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/report/DatasetTemplateReport.h"

class TSLPrt31 : public DatasetTemplateReport {
 public:
  bool AllowFromStart = true;

  void Run(const QString& title);

 private:
  void PageHeader() override;
  void Detail() override;
  void PageFooter() override;

  QStringList form_;
};
