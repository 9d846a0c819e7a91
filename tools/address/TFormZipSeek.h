// " 주소찾기": the address dialog. Two tabs, " 지번주소 " (POSTCODE.DBF)
// and " 도로명 " (ZIPCODE.DBF), each with a grid of at most 1,000 found
// rows; the search text is a post code (digits, "-": listed from the first
// code beginning with it) or a part of the address (ETC contains it).
//
// The caller sets RoadName (which tab opens), SearchText (searched at once
// when not empty) and DetailText (its second address line), runs it
// modally and, on ModalResult::Ok, reads the Chosen fields. Choosing while
// no found row is current is refused, so a chosen address is never blank.
//
// Keys: F5 search (refused on a blank text), F8 to the search text, F12
// choose, Esc cancel, Enter in the search text searches, Enter or a double
// click in a grid chooses. Position kept under "ZipSeek2".
// User-interface thread only.
#pragma once

#include <QString>

#include <vector>

#include "library/ui/ModalDialog.h"
#include "tools/address/ZipSeek.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TxEdit;

class TFormZipSeek : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormZipSeek(QWidget* parent = nullptr);

  bool RoadName = false;
  QString SearchText;
  QString DetailText;

  int ChosenKind = 0;
  int ChosenRecNo = 0;
  QString ChosenZip;
  QString ChosenLine1;
  QString ChosenLine2;
  QString ChosenDDD;

  // The search of the shown tab with the search edit's text.
  void Search();
  // Builds the Chosen fields from the current row and closes with Ok;
  // false (and the dialog stays) when no found row is current.
  bool Choose();

  // Direct look-ups of a whole post code, without showing the dialog: true
  // when found, with the Chosen fields set (the first line never cut).
  bool LookupRoadZip(const QString& code);
  bool LookupLotZip(const QString& code);

  bool ShowsRoad() const;
  QTableWidget* Grid() const;
  int FoundRows() const { return static_cast<int>(rows_.size()); }
  QString Message() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PrepareGrid(bool road);
  void SearchButton();
  bool Lookup(bool road, const QString& code);
  void Take(const ZipChoice& choice);

  QTabWidget* pages_ = nullptr;
  QTableWidget* lotGrid_ = nullptr;
  QTableWidget* roadGrid_ = nullptr;
  TxEdit* text_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* go_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::vector<ZipSeekRow> rows_;
  bool rowsRoad_ = false;
};
