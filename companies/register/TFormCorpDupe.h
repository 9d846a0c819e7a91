// " 자료중복확인": the companies whose name-and-telephone search text holds a
// text typed in the company window (a name, or a telephone whose blanks and
// dashes do not count), in number order. The caller sets DupeText and shows
// it modally; "해당자료로 이동[F12]" (F12, Enter or a double click in the
// grid) ends with modal result 1 and RecordNo the chosen company's record;
// "확인[Esc]" with 2. Its own SLC.DBF; grid layout under "CorpDupe",
// position under "SLCorpDupe". User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class DatasetGridModel;
class QTableView;

class TFormCorpDupe : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormCorpDupe(QWidget* parent = nullptr);

  QString DupeText;      // in
  quint32 RecordNo = 0;  // out

  // The condition listed for a text.
  static QString Condition(const QString& dupeText);

  // The companies listed (after showing).
  int RowCount() const;
  // "해당자료로 이동[F12]".
  void Choose();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Dataset slc_;
  DatasetGridModel* model_;
  QTableView* grid_;
  bool opened_ = false;
};
