// The transaction statement print.
// Not available in this version: Execute says so (TaxPrintStandIn).
#pragma once

#include "etax/TaxPrintStandIn.h"

class TSLPrt3T : public TaxPrintStandIn {
 public:
  TSLPrt3T() : TaxPrintStandIn(QStringLiteral("거래명세서 인쇄")) {}

  Dataset* Table = nullptr;
  Dataset* LineTable = nullptr;
  int RangeOption = 1;
  TSGSet SGSet;
};
