// The e-tax service client: created per use by the main menu, shown modally
// and freed. MemberMode true opens it on its login and membership page. The
// tax document list fills the public fields below before it shows the
// window, and withdraws a document through DeleteInvoice.
//
// Showing it says that membership and sending are not available in this
// version. DeleteInvoice works: it cancels the link of a registered invoice
// at the e-tax service (TaxExchange); when the service cannot be reached it
// says why and reports failure without a result text.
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
  // service's error text (cut to 30 bytes), or with an empty text after a
  // message when the service could not be reached.
  bool DeleteInvoice(const QString& dataFolder, const QString& key, QString* result);
};

extern TFormSLTaxBaro* FormSLTaxBaro;
