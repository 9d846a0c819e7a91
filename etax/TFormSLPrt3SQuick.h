// The official tax-invoice form print with its preview.
// Not available in this version: showing the preview says so.
#pragma once

#include "library/data/SharedRecords.h"
#include "library/ui/StandInForm.h"

class Dataset;

class TFormSLPrt3SQuick : public TStandInForm {
 public:
  explicit TFormSLPrt3SQuick(QWidget* parent = nullptr)
      : TStandInForm(QStringLiteral("FormSLPrt3SQuick"), QStringLiteral(" 세금계산서 인쇄"),
                     QStringLiteral("세금계산서 양식 인쇄 기능은 아직 준비되지 않았습니다."), parent) {}

  Dataset* Table = nullptr;
  Dataset* LineTable = nullptr;
  bool WalkMarked = false;
  int RecordCount = 1;
  TSGSet SGSet;

  // The report's preview (false: nothing was printed).
  bool Preview() { return NotAvailable(); }
};
