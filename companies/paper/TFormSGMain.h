// " 세금계산서/거래명세서 (업체정보)": the buyers of the paper tax invoices and
// transaction statements (every party of ASDOC.DBF, registration records
// included) in a grid, the current one in the edits below it. Created at
// program start (FormSGMain) and shown modeless; the main menu sets
// OpenedFromMenu before showing it.
//
// States, shown in the caption of the detail box: "자료조회" (browse),
// "신규입력" (new) and "자료수정" (edit). Keys: F2 new, F3 edit, F4 delete
// (with the party's lines), F5 find, F6 sort, F7 the issue list, F8 the
// line window of the current party, F9 a company taken from the company
// records as a new buyer (only when opened from the menu), F12 save, Esc
// cancel (input) or close (browse). A double click on the grid opens the
// issue list.
//
// The work lives in PaperDocs (companies/paper); this window reads its
// edits and shows the answers. User-interface thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include "companies/paper/PaperGrid.h"
#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"

class DatasetGridModel;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TxEdit;

class TFormSGMain : public QWidget {
  Q_OBJECT
 public:
  explicit TFormSGMain(QWidget* parent = nullptr);
  ~TFormSGMain() override;

  // True when shown from the main menu (with the add right this enables
  // taking buyers from the company records).
  bool OpenedFromMenu = false;
  QString DataFolder;

  // ---- Actions (the buttons) ----------------------------------------------------------------
  void NewBuyer();       // "신규업체[F2]"
  void EditBuyer();      // "업체수정[F3]"
  void DeleteBuyer();    // "업체삭제[F4]"
  void FindBuyers();     // "업체찾기[F5]"
  void SortBuyers();     // "정렬순서[F6]"
  void OpenIssueList();  // "전체발행내역[F7]"
  void OpenLines();      // "세금계산서/거래명세서 발행[F8]"
  void ImportCompany();  // "업체관리에서 업체자료 가져오기[F9]"
  bool Save();           // "자료저장[F12]"; true when saved
  void CancelInput();    // "저장취소[Esc]"

  QString StateWord() const;
  Dataset& Table() { return table_; }
  QString Counter() const;
  // Lists the rows afresh and stands on `recno` (0: the current record).
  void Reload(quint32 recno = 0);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  TxEdit* Edit(const QString& field, int bytes, QWidget* parent);
  void ShowRecord();
  void EnterBrowse();
  void EnterInput(const QString& word);
  void PaintColumns();
  void CheckBizNo();

  Dataset table_;
  RecordMerge read_;  // the record as its change began
  QTableView* grid_ = nullptr;
  PaperGrid rows_{table_, nullptr};
  QList<QToolButton*> navigator_;
  QGroupBox* group_ = nullptr;
  QHash<QString, TxEdit*> edits_;
  QHash<QString, QPushButton*> buttons_;
  QPlainTextEdit* memo_ = nullptr;
  QLabel* bizLabel_ = nullptr;
  QLabel* counter_ = nullptr;
};

extern TFormSGMain* FormSGMain;
