// The tax-invoice print on pre-printed paper.
// Not available in this version: Execute says so (TaxPrintStandIn).
#pragma once

#include "etax/TaxPrintStandIn.h"

class TSLPrt3S : public TaxPrintStandIn {
 public:
  TSLPrt3S() : TaxPrintStandIn(QStringLiteral("세금계산서 인쇄")) {}

  Dataset* Table = nullptr;
  Dataset* LineTable = nullptr;
  int RangeOption = 1;
  bool FromStartFixed = false;
  TSGSet SGSet;
};
