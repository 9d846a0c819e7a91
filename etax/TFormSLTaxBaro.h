// The e-tax service client: created per use by the main menu, shown modally
// and freed. MemberMode true opens it on its login and membership page. The
// tax document list fills the public fields below before it shows the
// window, and withdraws a document through DeleteInvoice.
//
// Not available in this version: showing it says so, and DeleteInvoice
// says so and reports failure without a result text (nothing reached the
// service).
#pragma once

#include <QString>

#include "library/data/SharedRecords.h"
#include "library/ui/StandInForm.h"

class TFormSLTaxBaro : public TStandInForm {
 public:
  explicit TFormSLTaxBaro(QWidget* parent = nullptr);

  bool MemberMode = false;
  TSGSet TaxSet;
  QString SelectMark;
  qint64 MarkedCount = 0;
  QString ScopeFilter;
  qint64 ScopeCount = 0;

  // Withdraws the document with management key `key` at the service: true
  // on success, with the date "YYYY.MM.DD" in *result; false with the
  // service's error text.
  bool DeleteInvoice(const QString& dataFolder, const QString& key, QString* result);
};

extern TFormSLTaxBaro* FormSLTaxBaro;
