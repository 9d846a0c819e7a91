// " 금전관리": the cash book, one month at a time. A work window created at
// program start and kept for the run (Orvane only); the main window shows it
// behind the money-management right. A tool window above the others.
//
// The month on screen is ShownYear/ShownMonth (module-level, read by the
// reports for their titles); its table COIN/DB<YYYYMM>.DBF is opened (and
// created on first view) by OpenMonth() and stays open until the month
// changes or the window closes. Every show starts at the current month.
//
// The entry panel GroupBoxItem keeps the state in its caption: "자료조회"
// (browsing), "신규입력" (new) or "자료수정" (change). While an entry is
// entered only save, cancel and "전월자료 가져오기" work. The balances are
// kept by CoinBook (tools/coin/CoinBook.h). F2 ... F12 click the buttons
// their captions name; Esc cancels an entry or closes the window.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"

class DatasetGridModel;
class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;
class TxEdit;

extern int ShownYear;
extern int ShownMonth;

class TFormCoinMain : public QWidget {
  Q_OBJECT
 public:
  explicit TFormCoinMain(QWidget* parent = nullptr);
  ~TFormCoinMain() override;

  // The open month table (the dialogs and reports work on it).
  Dataset& Table() { return table_; }

  // Runs the window's modal dialogs (tests answer them without showing).
  std::function<int(QDialog&)> RunDialog;

  // ---- Operations of the buttons ----------------------------------------------------------
  void OpenMonth();
  void PriorMonth();       // "이전달"
  void NextMonth();        // "다음달"
  void CurrentMonth();     // "금월"
  void NewEntry();         // F2
  void EditEntry();        // F3
  void DeleteEntry();      // F4
  void FindEntry();        // F5
  void SortOrder();        // F6
  void RecalcMonth();      // F7
  void PrintPeriod();      // F8
  void PrintTotals();      // F9
  void PrintDetails();     // F10
  void CopyPriorMonth();   // F11
  bool SaveEntry();        // F12; true when saved
  void CancelEntry();      // Esc while entering
  void MarkSortColumn();

  QString StateCaption() const;
  // Shows the current record again after the table moved (dialogs, tests).
  void Refresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void EnterEditState();
  void EnterBrowseState();
  void ClearEntry();
  void ShowEntry();
  void ShowPosition();
  void Reload();
  void SelectCurrent();
  void OnRowChanged();
  void UpdateVat();
  void PickDescription();
  void PickDay();
  void PickMonth();
  void ShowGridMenu(const QPoint& at);
  void ExportToSheet();
  void ImportSheet();
  void Navigate(int how);
  int Run(QDialog& dialog);
  QString Title9x() const;

  Dataset table_;
  bool filling_ = false;
  DatasetGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QList<QToolButton*> navigator_;
  QLabel* labelYY_ = nullptr;
  QLabel* labelMM_ = nullptr;
  QLabel* position_ = nullptr;
  QGroupBox* panel_ = nullptr;
  TxEdit* day_ = nullptr;
  RecordMerge read_;  // the entry as its change began
  TxEdit* description_ = nullptr;
  TxEdit* expense_ = nullptr;
  TxEdit* income_ = nullptr;
  QCheckBox* vat_ = nullptr;
  TxEdit* vatAmount_ = nullptr;
  TxEdit* remark_ = nullptr;
  TxEdit* other_ = nullptr;
  TxEdit* class_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* sort_ = nullptr;
  QPushButton* balance_ = nullptr;
  QPushButton* print91_ = nullptr;
  QPushButton* print92_ = nullptr;
  QPushButton* print97_ = nullptr;
  QPushButton* before_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* exit_ = nullptr;
  QList<QPushButton*> monthButtons_;
};

extern TFormCoinMain* FormCoinMain;
