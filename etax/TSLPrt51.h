// The period issue list without the item lines.
// Not available in this version: Execute says so (TaxPrintStandIn).
#pragma once

#include "etax/TaxPrintStandIn.h"

class TSLPrt51 : public TaxPrintStandIn {
 public:
  TSLPrt51() : TaxPrintStandIn(QStringLiteral("기간별 발행내역 인쇄")) {}

  int RangeOption = 0;
  int IndexOrder = 1;
  QString Condition;
};
