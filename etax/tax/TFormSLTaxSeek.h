// " 빠른검색": the quick search of the tax documents, used by the list
// window to find a document and by the entry window to copy an earlier
// buyer. Created per use, filled through the public fields, shown modally
// and freed. Modal result 1: a document was chosen and the result fields
// are filled; 2: cancelled. The caller's range is put back either way.
//
// The search itself is TaxList::Seek (etax/tax/logic/TaxList.h). Position and
// grid layout kept under "SLTaxSeek4". User-interface thread only.
#pragma once

#include <QString>

#include "library/ui/QuickSeekDialog.h"

class TFormSLTaxSeek : public QuickSeekDialog {
  Q_OBJECT
 public:
  explicit TFormSLTaxSeek(QWidget* parent = nullptr);

  // ---- Out, after modal result 1.
  quint32 ChosenRecNo = 0;
  QString SLTAX03, SLTAX04, SLTAX22, SLTAX34;  // as stored
  QString SLTAX05, SLTAX06, SLTAX07, SLTAX08, SLTAX09, SLTAX10, SLTAX19, SLTAX20, SLTAX24, SLTAX25,
      SLTAX26;  // trimmed

 protected:
  void TakeChosen(Dataset& tax) override;
};
