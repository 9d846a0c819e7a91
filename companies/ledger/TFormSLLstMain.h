// " 거래내역": one company's transaction ledger, created per use by the
// company window for the company it shows, shown modally and freed.
//
// Three tabs (PageControl1):
//   " 자료관리 "        the company's entries (grid DBGrid1) and the entry
//                       group, whose caption holds the state: "자료조회"
//                       browse, "신규입력" new, "자료수정" change. F2 new,
//                       F3 edit, F4 delete, F7 recompute the balances, F9
//                       print, F12 save, Esc cancel (entry) or close (browse).
//   " 업체별 미수잔액 " every company whose balance is not zero
//   " 기간별 거래내역 " the company entries of a date range
// The list tabs are built afresh whenever they are selected (F4 again) and
// saved as spreadsheets with F5; Esc closes the window.
//
// The ledger's work lives in Ledger::Book (companies/ledger/logic/LedgerBook.h),
// the prints in companies/ledger/logic/LedgerPrint.h, the lists in
// companies/ledger/logic/LedgerLists.h. User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "companies/ledger/logic/LedgerBook.h"
#include "library/sheet/SheetData.h"

class DatasetGridModel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QTabWidget;
class QToolButton;
class TxEdit;

class TFormSLLstMain : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLLstMain(QWidget* parent = nullptr);
  ~TFormSLLstMain() override;

  // Set by the caller before showing.
  QString OwnerNo;    // the company's SLM05 as stored
  QString OwnerName;  // the company's SLM01
  QString OwnerKind = QStringLiteral("C");

  Ledger::Book& Book() { return book_; }
  QString StateCaption() const;

  // ---- Data tab ---------------------------------------------------------------------------
  void NewEntry();           // "신규입력[F2]"
  void EditEntry();          // "자료수정[F3]"
  void DeleteEntry();        // "자료삭제[F4]"
  void RecomputeBalances();  // "잔액계산[F7]": the whole ledger
  void PrintLedger();        // "보 고 서[F9]"
  void OpenSettings();       // "환경설정"
  bool SaveEntry();          // "자료저장[F12]"; true when saved
  void CancelEntry();        // "취소[Esc]" while entering
  void ShowEntry();          // the current entry into the fields

  // ---- List tabs ----------------------------------------------------------------------------
  void FillReceivablesGrid();
  void FillPeriodGrid();
  // " 엑셀로 저장[F5] " of the receivables (0) or period (1) tab: a save
  // dialog proposes DOC/VORNIK-... with the date and hour; the user may
  // change the name or cancel.
  void SaveListToExcel(int which);
  // The save dialog: the proposed path in, the chosen path out ("" when
  // cancelled). Tests replace it.
  std::function<QString(const QString& proposed)> chooseSaveFile;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  QWidget* BuildDataTab();
  QWidget* BuildListTab(int which);
  void EnterBrowseState();
  void EnterEntryState();
  void Reload();
  void SelectCurrent();
  void OnRowChanged();
  void Navigate(int how);
  void PickDate();
  void PickContent();
  void UnitPriceLeft();
  void UpdateAmount();
  // The receivable from the amount and the received amount (Enter in the
  // received field; also leaving it, and the save, while the two changed
  // since the receivable was last worked out or typed).
  void ReceivedEntered();
  void ShowGridMenu(const QPoint& at);
  void FillGrid(QTableWidget* grid, const QStringList& headings, const SheetRows& rows);
  void Finish();

  Ledger::Book book_;
  RecordMerge read_;  // the entry as its change began
  bool filling_ = false;
  bool receivableDue_ = false;
  bool finished_ = false;
  QTabWidget* pages_ = nullptr;
  DatasetGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QList<QToolButton*> navigator_;
  QLabel* name_ = nullptr;
  QLabel* count_ = nullptr;
  QGroupBox* entry_ = nullptr;
  TxEdit* date_ = nullptr;
  TxEdit* content_ = nullptr;
  TxEdit* remark_ = nullptr;
  TxEdit* unitPrice_ = nullptr;
  TxEdit* vat_ = nullptr;
  TxEdit* quantity_ = nullptr;
  TxEdit* amount_ = nullptr;
  TxEdit* received_ = nullptr;
  TxEdit* receivable_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QCheckBox* keepDate_ = nullptr;
  QCheckBox* autoVat_ = nullptr;
  QCheckBox* autoReceived_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* recompute_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* settings_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* exit_ = nullptr;
  QTableWidget* receivables_ = nullptr;
  QTableWidget* period_ = nullptr;
  TxEdit* fromDate_ = nullptr;
  TxEdit* toDate_ = nullptr;
  SheetRows receivableRows_, periodRows_;
};
