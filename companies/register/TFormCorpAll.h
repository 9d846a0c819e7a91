// " 전체자료보기": every company of the caller's SLC.DBF dataset in a grid,
// in the table's current order, with search, sort and the card print. The
// company window sets Table and shows it modally; the order and record
// chosen here stay in force there. "작업완료[Esc]" (or a double click)
// closes with modal result 1; "자료검색[F5]" searches (TFormCorpSeek) and
// stands on the company chosen; "정렬순서[F6]" picks the order
// (TFormCorpSort); "업체카드[F9]" prints the company cards, with the print
// right only. Grid layout under "CorpAll", position under
// "SLCorpAll". User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "library/ui/BrowseAllWindow.h"

class Dataset;
class QPushButton;

class TFormCorpAll : public BrowseAllWindow {
  Q_OBJECT
 public:
  explicit TFormCorpAll(QWidget* parent = nullptr);

  Dataset* Table = nullptr;  // the caller's, not owned

  // The card print over the table (from the list, every company of it).
  // Unset: the company card TSLPrt21 (tests replace it).
  std::function<void(Dataset& table)> PrintCards;

  void SeekCompany();   // F5
  void SortCompanies(); // F6
  void PrintCard();     // F9

  // Esc is "작업완료[Esc]": modal result 1.
  void reject() override;

  // "12 / 340": the record's place in the current order and the count.
  QString Counter() const;

 protected:
  void showEvent(QShowEvent* event) override;
  Dataset* Shown() const override { return Table; }
  void Reload() override;
  void Navigate(int step) override;

 private:
  void StandOn(quint32 recNo);

  QPushButton* print_;
};
