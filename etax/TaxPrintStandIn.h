// The prints of the tax documents this version does not offer yet (the
// tax-invoice forms, the statements and the issue lists). Each print keeps
// the public fields and the Execute its callers use; Execute says that the
// print is not available yet and reports that nothing was printed (false).
// Later versions replace each print file by file under the same name.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/SharedRecords.h"

class Dataset;

class TaxPrintStandIn {
 public:
  virtual ~TaxPrintStandIn() = default;
  // The notice, then false.
  bool Execute(const QString& title);
  // The sentence Execute shows.
  QString Notice() const;

 protected:
  explicit TaxPrintStandIn(const QString& what) : what_(what) {}

 private:
  QString what_;
};
