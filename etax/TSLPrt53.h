// The period issue list with the item lines.
// Not available in this version: Execute says so (TaxPrintStandIn).
#pragma once

#include "etax/TaxPrintStandIn.h"

class TSLPrt53 : public TaxPrintStandIn {
 public:
  TSLPrt53() : TaxPrintStandIn(QStringLiteral("기간별 세부 발행내역 인쇄")) {}

  int RangeOption = 0;
  int IndexOrder = 1;
  QString Condition;
};
