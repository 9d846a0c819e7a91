// The per-company issue list.
// Not available in this version: Execute says so (TaxPrintStandIn).
#pragma once

#include "etax/TaxPrintStandIn.h"

class TSLPrt52 : public TaxPrintStandIn {
 public:
  TSLPrt52() : TaxPrintStandIn(QStringLiteral("업체별 발행내역 인쇄")) {}

  int RangeOption = 0;
  int CompanyMode = 1;
  QString Condition;
};
