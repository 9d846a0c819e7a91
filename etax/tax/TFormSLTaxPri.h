// " 개별 발행이력": every tax document issued to one buyer, by the buyer's
// business registration number as stored. Created at start (FormSLTaxPri),
// shown modeless and on top by the tax document list, which sets
// CompanyName and BizNo, shows it and calls ShowHistory. It only reads
// SLTAX.DBF, opened while the window is shown. Grid layout and position
// kept under "SLTaxPri2". User-interface thread only.
#pragma once

#include <QString>

#include "library/ui/IssueHistoryWindow.h"

class TFormSLTaxPri : public IssueHistoryWindow {
  Q_OBJECT
 public:
  explicit TFormSLTaxPri(QWidget* parent = nullptr);

  QString CompanyName;  // SLTAX05 of the list's document
  QString BizNo;        // SLTAX04 as stored: the selection key

  // Selects the documents of BizNo (replacing an earlier selection).
  void ShowHistory();
};

extern TFormSLTaxPri* FormSLTaxPri;
