// " 전체보기": every customer in a grid, in the customer window's current
// order, with delete, search, sort and card print. The customer window sets
// the four datasets it holds open and shows it modally; the order chosen
// here stays in force there. "작업완료[Esc]" (or a double click) closes with
// modal result 1. Grid layout and position kept under "ANGuestAllX2".
// User-interface thread only.
#pragma once

#include <QString>

#include "library/ui/BrowseAllWindow.h"

class Dataset;
class QPushButton;

class TFormANGuestAll : public BrowseAllWindow {
  Q_OBJECT
 public:
  explicit TFormANGuestAll(QWidget* parent = nullptr);

  // The customer window's open datasets (not owned).
  Dataset* CustomerTable = nullptr;
  Dataset* VisitTable = nullptr;
  Dataset* EventTable = nullptr;
  Dataset* AnniversaryTable = nullptr;
  // The data folder of those tables.
  QString DataFolder;

  // The column of the current order yellow, the others white.
  void ColourSortColumn();
  // "고객삭제[F4]", "고객검색[F5]", "정렬순서[F6]", "고객신상카드[F7]".
  void DeleteCustomer();
  void SeekCustomer();
  void SortCustomers();
  void PrintCards();

 protected:
  void showEvent(QShowEvent* event) override;
  Dataset* Shown() const override { return CustomerTable; }
  void Reload() override;
  void Navigate(int step) override;

 private:
  QPushButton* delete_;
  QPushButton* print_;
};
