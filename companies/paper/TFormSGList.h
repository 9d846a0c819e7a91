// " 전체발행내역": every item line of the paper tax documents, of all buyers,
// with the buyer's number, name and representative looked up per row.
// F4 deletes the current line (after a question naming it), F6 the order
// (TFormSGListSort), F7 tidies the document numbers (TFormSGListChange),
// F8 the issue list by day, month or period (TFormSLScope02) and F9 the
// list by buyer (TFormSLScope03), both handed to the prints; Esc closes.
// The order is kept under SLSTRING.INI "SGList"/"SORT". User-interface
// thread only.
#pragma once

#include <QHash>
#include <QList>

#include "companies/paper/PaperGrid.h"
#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class QLabel;
class QPushButton;
class QTableView;
class SGListModel;

class TFormSGList : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSGList(QWidget* parent = nullptr);
  ~TFormSGList() override;

  void DeleteLine();      // "자료삭제[F4]"
  void SortLines();       // "정렬순서[F6]"
  void TidyNumbers();     // "문서번호정리[F7]"
  void PrintByDate();     // "기간별 발행내역서[F8]"
  void PrintByBuyer();    // "업체소계별 발행내역[F9]"

  Dataset& Lines() { return lines_; }
  Dataset& Buyers() { return buyers_; }
  int RowCount() const;
  // The text of a cell of the grid ("Doc03" for the buyer's name).
  QString Cell(int row, const QString& field) const;
  QString Counter() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void ShowCounter();
  void PaintColumns();
  void PrintList(bool byBuyer);

  Dataset buyers_;
  Dataset lines_;
  SGListModel* model_ = nullptr;  // owned by rows_
  QTableView* grid_ = nullptr;
  PaperGrid rows_{lines_, nullptr};
  QHash<QString, QPushButton*> buttons_;
  QLabel* counter_ = nullptr;
};
