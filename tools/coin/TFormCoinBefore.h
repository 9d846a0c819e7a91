// " 이전달 자료에서 가져오기": shows the month before Year/Month (its table is
// created empty when missing) and hands one of its entries back to the cash
// book's entry panel. It opens on the first entry of Day or, when that day
// has none, of the next later day; past the last day on the last entry.
// Nothing is written. Position and grid layout kept under "CoinBefore".
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class DatasetGridModel;
class QTableView;

class TFormCoinBefore : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormCoinBefore(QWidget* parent = nullptr);
  ~TFormCoinBefore() override;

  int Year = 2000;
  int Month = 1;
  QString Day;  // the cash book's current day, as stored

  QString PickedDay, PickedDescription, PickedVatMark, PickedRemark, PickedOther, PickedMemo;
  qint64 PickedExpense = 0, PickedIncome = 0, PickedVat = 0;

  // Opens the previous month on the entry of Day (done when shown).
  bool Prepare();
  // "자료선택[F12]": takes the current entry and closes with OK.
  void Pick();
  Dataset& Table() { return table_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Follow();
  Dataset table_;
  bool prepared_ = false;
  DatasetGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
};
