// " 개별 발행이력": every cash receipt of one customer number. Created at
// start (FormSLECashPri), shown modeless and on top by the cash-receipt
// list, which sets CustomerName and CustomerNo, shows it and calls
// ShowCustomer (again for the next customer while it is open). It only
// reads SLECASH.DBF, opened while the window is shown, in issue-date order.
// Grid layout and position kept under "SLECashPri2". User-interface thread
// only.
#pragma once

#include <QString>
#include <QWidget>

#include "library/data/Dataset.h"

class CashGridModel;
class QLabel;
class QTableView;

class TFormSLECashPri : public QWidget {
  Q_OBJECT
 public:
  explicit TFormSLECashPri(QWidget* parent = nullptr);
  ~TFormSLECashPri() override;

  QString CustomerName;  // SLEC15 of the list's receipt
  QString CustomerNo;    // SLEC14 as stored: the selection key

  void ShowCustomer();
  // "&1. 엑셀로 저장하기": the selection as a spreadsheet "SLECashPri2";
  // with `outputFile` no file dialog is asked.
  void SaveToSheet(const QString& outputFile = QString());
  qint64 Count() const { return count_; }
  Dataset& Table() { return cash_; }
  CashGridModel* Model() const { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  Dataset cash_;
  CashGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* counter_ = nullptr;
  qint64 count_ = 0;
};

extern TFormSLECashPri* FormSLECashPri;
