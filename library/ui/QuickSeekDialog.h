// " 빠른검색": the quick search of a list's table, used by the list window to
// find a record and by an entry window to copy an earlier one. Created per
// use, shown modally and freed. Modal result 1: a record was chosen and the
// subclass has taken its result fields (TakeChosen); 2: cancelled. The
// caller's range (CallerCount above 0: CallerFilter in force) is put back
// either way.
//
// The dialog opens its own copy of the table in the shape's order; the
// search itself is the shape's, over the text typed and the item chosen
// (1 or 2). Position and grid layout kept under the shape's key.
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "library/data/Dataset.h"
#include "library/data/QuickSeekOutcome.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/ModalDialog.h"

class QLabel;
class QRadioButton;
class QTableView;
class TxEdit;

class QuickSeekDialog : public ModalDialog {
  Q_OBJECT
 public:
  struct Shape {
    QString objectName;
    QString key;    // position and grid layout
    QString order;  // the index tag the table is opened in
    QString item1;  // the caption of the first search item
    std::function<DbResult(const QString& folder, Dataset& table)> open;
    std::function<ListGridModel*(Dataset& table, QObject* parent)> model;
    std::function<void(QWidget* owner, QTableView* grid)> changeFont;
    std::function<DbResult(Dataset& table, int item, const QString& typed, QuickSeekOutcome* out)> seek;
  };

  ~QuickSeekDialog() override;

  // ---- In: the caller's range (above 0: in force).
  qint64 CallerCount = 0;
  QString CallerFilter;

  // "▷" and Enter in the search edit.
  void RunSearch();
  // "선택[F12]".
  void Choose();
  QString ResultText() const;
  TxEdit* SearchEdit() const { return edit_; }
  QTableView* Grid() const { return grid_; }
  Dataset& Table() { return table_; }

 protected:
  QuickSeekDialog(Shape shape, QWidget* parent);

  // The chosen record's result fields, read from `table` standing on it.
  virtual void TakeChosen(Dataset& table) = 0;

  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void ClearResult();
  void StandOnCurrent();

  Shape shape_;
  Dataset table_;
  ListGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  TxEdit* edit_ = nullptr;
  QLabel* result_ = nullptr;
  QRadioButton* item1_ = nullptr;
  QRadioButton* item2_ = nullptr;
};
