// " 자료중복확인": the customers whose search text holds a new customer's
// name, shown by the customer window while a new customer is typed. The
// caller sets SearchText and shows it modally; "해당자료로 이동[F12]" (F12,
// Enter or a double click) ends with modal result 1 and ChosenRecNo the
// chosen customer's record; "확인[Esc]" with 2. Its own customer table;
// grid layout and position kept under "ANGuestDupe3".
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class DatasetGridModel;
class QTableView;

class TFormANGuestDupe : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANGuestDupe(QWidget* parent = nullptr);

  QString SearchText;
  quint32 ChosenRecNo = 0;

  // The customers listed (after showing).
  int RowCount() const;
  // "해당자료로 이동[F12]".
  void Choose();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Dataset anm_;
  DatasetGridModel* model_;
  QTableView* grid_;
  bool opened_ = false;
};
