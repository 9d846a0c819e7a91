// The shipment report "모델출고현황" (template "slprt#A0.txt" of the data
// folder's sys folder, 12 lines):
//   0-5  page header on rows 1-6 with ".DATE" (today), ".TITLE" (the title
//        centred in the length of line 4) and ".PG" (the page, 3 wide)
//   6    separator before every shipment but the first of a page
//   7    one shipment: ".SEQ" (3 wide), ".MODEL01" .. ".MODEL08" as stored
//   8-9  page footer, as they stand
//   10-11 read, not printed
// Walks the table in its order and query. The caller sets Table and
// AllowFromStart, calls Run(title) and frees the object. A missing template
// is reported and nothing prints. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/report/DatasetTemplateReport.h"

class TSLPrt3A : public DatasetTemplateReport {
 public:
  bool AllowFromStart = true;

  void Run(const QString& title);

 private:
  void PageHeader() override;
  void Detail() override;
  void PageFooter() override;

  QStringList form_;
};
