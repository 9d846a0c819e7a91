// " 업체자료-일련번호검색": finds shipments whose search text (SLMODEL66)
// holds the typed text without its blanks, inside the caller's filter when
// FilterCount is above 0. One hit is chosen at once; several are listed and
// "선택[F12]", Enter or a double click chooses the current one
// (ChosenRecNo, modal result OK). F8 returns to the search text. Its own
// open of SLMODEL.DBF; layout and position under "SLModelSeek1".
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class DatasetGridModel;
class QLabel;
class QTableView;
class TxEdit;

class TFormSLModelSeek : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLModelSeek(QWidget* parent = nullptr);

  int FilterCount = 0;
  QString Filter;
  quint32 ChosenRecNo = 0;

  TxEdit* SearchEdit() const { return edit_; }
  QString Message() const;
  int RowCount() const;
  void Search();
  void Choose();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyFilter();

  Dataset table_;
  TxEdit* edit_ = nullptr;
  QLabel* message_ = nullptr;
  QTableView* grid_ = nullptr;
  DatasetGridModel* model_ = nullptr;
};
