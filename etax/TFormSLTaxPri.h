// " 개별 발행이력": every tax document issued to one buyer, by the buyer's
// business registration number as stored. Created at start (FormSLTaxPri),
// shown modeless and on top by the tax document list, which sets
// CompanyName and BizNo, shows it and calls ShowHistory. It only reads
// SLTAX.DBF, opened while the window is shown. Grid layout and position
// kept under "SLTaxPri2". User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

#include "library/data/Dataset.h"

class ListGridModel;
class QLabel;
class QTableView;

class TFormSLTaxPri : public QWidget {
  Q_OBJECT
 public:
  explicit TFormSLTaxPri(QWidget* parent = nullptr);
  ~TFormSLTaxPri() override;

  QString CompanyName;  // SLTAX05 of the list's document
  QString BizNo;        // SLTAX04 as stored: the selection key

  // Selects the documents of BizNo (replacing an earlier selection).
  void ShowHistory();
  // "&1. 엑셀로 저장하기": the selection as a spreadsheet "SLTaxPri2"; with
  // `outputFile` no file dialog is asked.
  void SaveToSheet(const QString& outputFile = QString());
  qint64 Count() const { return count_; }
  Dataset& Table() { return tax_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Dataset tax_;
  ListGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* counter_ = nullptr;
  qint64 count_ = 0;
};

extern TFormSLTaxPri* FormSLTaxPri;
