// " 빠른검색": the quick search of the tax documents, used by the list
// window to find a document and by the entry window to copy an earlier
// buyer. Created per use, filled through the public fields, shown modally
// and freed. Modal result 1: a document was chosen and the result fields
// are filled; 2: cancelled. The caller's range is put back either way.
//
// The search itself is TaxList::Seek (etax/logic/TaxList.h). Position and
// grid layout kept under "SLTaxSeek4". User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class ListGridModel;
class QLabel;
class QRadioButton;
class QTableView;
class TxEdit;

class TFormSLTaxSeek : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLTaxSeek(QWidget* parent = nullptr);
  ~TFormSLTaxSeek() override;

  // ---- In: the caller's range (above 0: in force).
  qint64 CallerCount = 0;
  QString CallerFilter;

  // ---- Out, after modal result 1.
  quint32 ChosenRecNo = 0;
  QString SLTAX03, SLTAX04, SLTAX22, SLTAX34;  // as stored
  QString SLTAX05, SLTAX06, SLTAX07, SLTAX08, SLTAX09, SLTAX10, SLTAX19, SLTAX20, SLTAX24, SLTAX25,
      SLTAX26;  // trimmed

  // "▷" and Enter in the search edit.
  void RunSearch();
  // "선택[F12]".
  void Choose();
  QString ResultText() const;
  Dataset& Table() { return tax_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void ClearResult();
  void StandOnCurrent();
  void RestoreCallerRange();

  Dataset tax_;
  ListGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  TxEdit* edit_ = nullptr;
  QLabel* result_ = nullptr;
  QRadioButton* item1_ = nullptr;
  QRadioButton* item2_ = nullptr;
};
