// " CID 수신내역": Ringwatch's call window (always on top), created at start
// for the whole run. It lists the calls of the log (the latest 9,000),
// presents each new call in the caller pane, pops up the caller's record,
// the auto-close question and the large display, texts the owner about
// calls while away ([SET] OKCALL, MYCALL), and offers the actions on a call
// and the menu of log tools.
//
// Layout by [SET] SCRIS: standard ("1", 922 wide, one button row, the
// current call in the right pane) or narrow ("2", 477 wide, two button
// rows, the current call in the left pane); MEMOFF "Y" hides the pane
// panel; LINIS "11" shows ten grid rows, any other value fewer ("06" also
// makes the window lower).
//
// The host (TFormMainRingwatch) owns the log, the call list, the recorder,
// the devices and the 3-second refresh timer, and fills the hooks. Hiding
// the window stops nothing. Every button and menu action pauses the
// refresh for its duration. User-interface thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "callerid/logic/CallRecorder.h"
#include "callerid/logic/CallerSettings.h"
#include "library/settings/Rights.h"

class CallerDevices;
class CallerTelephony;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;
class TFormDBF2Excel;
class TFormSLCallerBig;
class TFormSLCallerYN;
class TxSMS;

class TFormSLCallerMain : public QWidget {
  Q_OBJECT
 public:
  using NewRecordHook = std::function<bool(const QString& phone, const QString& text, const QString& callSerial)>;
  using ConsultationHook = std::function<bool(const QString& customerNo, const QString& name, const QString& phone)>;
  using MemoHook = std::function<void(QPlainTextEdit* memo, const QString& number, const QString& kind)>;
  using SaveMemoHook = std::function<bool(QPlainTextEdit* memo, const QString& number, const QString& kind)>;
  using PrintLabelHook =
      std::function<void(const QString& date, const QString& ownerNo, const QString& phone, const QString& time)>;

  TFormSLCallerMain(CallRecorder* recorder, CallerDevices* devices, QTimer* timerNetwork, QWidget* parent = nullptr);
  ~TFormSLCallerMain() override;

  // ---- Hooks of the host -----------------------------------------------------------------
  CallRecorder::ShowRecordHook OnShowRecord;
  NewRecordHook OnNewCustomer;
  NewRecordHook OnNewCompany;
  ConsultationHook OnNewConsultation;
  MemoHook OnLoadMemo;
  SaveMemoHook OnSaveMemo;
  PrintLabelHook OnPrintLabel;  // the host leaves it empty
  QPointer<QToolButton> CallerButton;
  // Every text message of this window (owner alert, its test, the SMS
  // button) goes through here; by default TxSMS::Send.
  std::function<void(TxSMS& batch)> SendSms;
  // Runs the spreadsheet export (by default modally).
  std::function<void(TFormDBF2Excel& form)> RunExport;

  // The last live caller ([SET] TOPON).
  QString LastCallerPhone, LastCallerNo, LastCallerKind, LastCallerLine, LastCallerSerial;

  // ---- Start and settings ------------------------------------------------------------------
  // SLCALLER.INI [SET]: layout, captions, the alert entry; the recorder
  // takes the same settings.
  void LoadSettings();
  const CallerSet& settings() const { return set_; }
  // Opens the device ports; with `loadGrid` the grid is loaded and the
  // last call shown again.
  void StartCallSources(bool loadGrid);
  void StopCallSources();
  // The telephony services: accounts and gateways read afresh, KT logged in
  // (its code in the caption), the LG U+ lines logged in (a pane line each).
  void StartTelephony();
  CallerTelephony* Telephony() const { return telephony_; }
  void SetupGrid();
  void LoadGrid();
  // The list loaded a piece at a time on the event loop (a start): a call
  // that comes in meanwhile is taken and shown between two pieces. The
  // columns are sized and the latest call shown once the list is whole.
  void StartGridLoad();
  bool GridLoading() const;

  // ---- The caller pane ----------------------------------------------------------------------
  void ShowCall(const CallDisplay& call);
  // The pane of the current call and the one of the previous call.
  QTextEdit* CurrentPane() const;
  QTextEdit* PreviousPane() const;
  // Lines for the device page (the left pane, shown).
  void AddDeviceLines(const QStringList& lines);

  // ---- Buttons, grid, memo ------------------------------------------------------------------
  void NewCustomerClick();   // " 신규A[F2]"
  void NewCompanyClick();    // " 신규B[F3]"
  void ConsultationClick();  // " 상담[F4]"
  void InfoClick();          // " 정보[F5]"
  void CopyClick();          // " 복사[F6]"
  void SmsClick();           // " 문자[F10]"
  void LabelClick();         // " 라벨[F11]"
  void SettingsClick();      // "  설정"
  void CheckClick();         // "  점검"
  void CloseClick();         // "  닫기"
  // A double click (or Enter with ENTON) on data row `row`.
  void OpenRow(int row);
  // The grid moved to data row `row`.
  void RowChanged(int row);
  void MemoSaveClick();
  void MemoCancelClick();
  bool MemoPending() const { return memoPending_; }

  // ---- Menu ---------------------------------------------------------------------------------
  void MyCallTestClick();    // "&2. 알림중지 ..."
  void BigTestClick();       // "&8. 크게보기 ..."
  void AutoCloseTestClick(); // "&9. 자동닫기 ..."
  void ExportClick();        // "&a. 엑셀로 저장하기 ..."
  void PopUpQookClick();     // "&c. 부재중확인 ...": KT's missed calls and messages
  void PopUpCallClick();     // "&1. 전화걸기 ..." (F7): the selected call's number on the own line
  // The output file of the export ("DOC/VORNIK-발신자-YY-MM-DD.xlsx").
  static QString ExportFile();

  // The program's windows the auto-close question would close (not always
  // on top, name not beginning "FORMMAIN"), shown or hidden.
  static int WorkWindowCount();

  QTableView* Grid() const { return grid_; }
  QMenu* GridMenu() const { return menu_; }
  QPlainTextEdit* MemoCall() const { return memoCall_; }
  QLabel* MemoName() const { return memoName_; }
  QStackedWidget* Pages() const { return pages_; }
  TFormSLCallerYN* Question() const { return question_; }
  TFormSLCallerBig* Big() const { return big_; }
  QPushButton* Button(const QString& objectName) const;
  bool Narrow() const { return narrow_; }

  // The buttons and menu entries that add, delete, print or change, and the
  // memo editor, enabled by the rights of this PC's login now (also when the
  // window is shown or comes forward and when the menu opens); each action
  // asks its right again when it runs.
  void ApplyRights();
  int SelectedRow() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Pause;
  void BuildButtons(QWidget* bar, int barNo, bool twoRows);
  void ApplyLayout();
  void SelectRowQuietly(int row);
  void FillBig(const QString& phone, const QString& address, const QString& callerNo, const QString& kind,
               const QString& line, const QString& serial);
  void FillQuestion(const QString& text, const QString& callerNo, const QString& kind, const QString& line,
                    const QString& serial);
  void NewRecord(const NewRecordHook& hook);
  void ShowRow(int row);
  void LoadGridPiece();
  void FitColumns();
  CallRow RowAt(int row) const;
  void SendBatch(TxSMS& batch);
  void ResetMemoButtons();

  CallRecorder* recorder_;
  CallListModel* model_;
  CallerDevices* devices_;
  QTimer* timer_;
  CallerSet set_;
  bool narrow_ = false;
  QWidget* panelMenu1_ = nullptr;
  QWidget* panelMenu2_ = nullptr;
  QWidget* panelMemo_ = nullptr;
  QWidget* panelLine_ = nullptr;
  QTextEdit* right_ = nullptr;
  QTextEdit* left_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* memoName_ = nullptr;
  QPlainTextEdit* memoCall_ = nullptr;
  QPushButton* memoSave_ = nullptr;
  QPushButton* memoCancel_ = nullptr;
  QTableView* grid_ = nullptr;
  QMenu* menu_ = nullptr;
  QAction* myCall_ = nullptr;
  QList<QPair<QAction*, Right>> guardedEntries_;
  TFormSLCallerYN* question_ = nullptr;
  TFormSLCallerBig* big_ = nullptr;
  CallerTelephony* telephony_ = nullptr;
  QColor paneColor_ = Qt::black;
  QString memoOwner_, memoKind_;
  bool memoPending_ = false;
  bool shownOnce_ = false;
  QTimer* gridPieces_ = nullptr;  // the pieces of StartGridLoad
};

// The host's call window (null before it is created).
extern TFormSLCallerMain* FormSLCallerMain;
