// " 빠른검색": the quick search of a customer, created per use by
// RunCustomerSeek, shown modally and freed. The search itself is
// CustomerSeek (customers/logic); this window holds its own open customer
// table, the search edit, the two modes and the result grid.
//
// Mode 1 "1.고객성명+고객정보+전화번호+휴대폰+/고객번호": name and telephones, or
// "/" and a customer number; with "1번 검색항목에 연속검색 기능을 사용합니다."
// ticked, a text not found there is looked for in the addresses. Mode 2
// "2.고객주소": the addresses. One hit chooses at once; several go to the
// grid. "자료선택[F12]" (F12, Enter or a double click in the grid) ends with
// modal result 1 and the Result fields of the current customer;
// "작업취소[Esc]" with 2.
//
// Kept per PC: the mode (SLFOUND.INI "ANGuestSeekX2"), the continued-search
// box (SLSTRING.INI [ANGuestSeekX2] NEXT), the grid layout and the position.
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class CustomerSeek;
class DatasetGridModel;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;

class TFormANGuestSeek : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANGuestSeek(QWidget* parent = nullptr);
  ~TFormANGuestSeek() override;

  // Set by the caller: above 0, OuterFilter (an xBase condition: the
  // caller's selection) limits the search.
  int UseFilter = 0;
  QString OuterFilter;

  // Results after modal result 1, as stored (blank-padded to the field).
  quint32 ResultRecNo = 0;
  QString ResultNo, ResultName, ResultPhone1, ResultPhone2, ResultMobile, ResultZip, ResultAddress1, ResultAddress2;

  // Runs the search of the edit's text (Enter in the edit).
  void RunSearch();
  // "자료선택[F12]".
  void Choose();

  Dataset& Table() { return anm_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ResetHint();
  void SyncGridToTable();
  void SaveState();

  Dataset anm_;
  CustomerSeek* seek_ = nullptr;
  DatasetGridModel* model_ = nullptr;
  QRadioButton* mode1_;
  QRadioButton* mode2_;
  QCheckBox* next_;
  TxEdit* edit_;
  QLabel* hint_;
  QTableView* grid_;
  QPushButton* ok_;
  bool opened_ = false;
};
