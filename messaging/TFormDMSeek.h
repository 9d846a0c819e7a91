// " 빠른검색" of the anniversary list: finds one row of SLMS.DBF (its own
// open of the table) by number, name, remarks or solar date
// (AnniversaryList::Search) and returns its record number. One hit is
// chosen at once; several are listed in the grid to choose from. The
// search kind is kept per PC ("DMMakeSeek"), the grid layout and position
// under "DMSeek2". User-interface thread only.
#pragma once

#include <QList>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class ListGridModel;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

class TFormDMSeek : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormDMSeek(QWidget* parent = nullptr);
  ~TFormDMSeek() override;

  quint32 RecordNo = 0;  // after OK: the chosen row

  void Search();        // Enter in the edit, "▷"
  void Choose();        // "자료선택[F12]", Enter or a double click in the grid
  void SetKind(int kind);
  int Kind() const;
  QLineEdit* Edit() const { return edit_; }
  QString ResultText() const;
  ListGridModel* Model() const { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Focus();
  void Accept(quint32 recNo);

  Dataset slms_;
  ListGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QLabel* result_ = nullptr;
  QList<QRadioButton*> kinds_;
};
