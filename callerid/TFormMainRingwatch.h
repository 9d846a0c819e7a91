// " 안경점관리(CID)": Ringwatch's host window, a small always-on-top window
// at the top right of the screen (30 pixels from the top) holding only the
// caller button, with the notification-area icon "CID" and its menu.
//
// The host owns, for the whole run, the customer table ANM.DBF (record
// order), the company table SLC.DBF (SLM65 order) and the call log
// SLCIDT.DBF, and hands the call recording its hooks: the number lookup,
// the record display, new customer, new company, new consultation, the
// record-exists test and the memo files.
//
// First show: the data folder (xDataPath), then StartCallerId: the
// settings of SLCALLER.INI (CIDNO, DDDNO, CurGo) and the database version
// test (SLCIDT.DBF's CIDSNUM and SLC.DBF's SLM64 character fields). A
// failed test says so (xCallerVersionMessage), disables the caller button
// and starts no call detection; the program keeps running. A passed test
// opens the tables, loads the call list and re-reads the log every 3
// seconds.
//
// Hiding (the icon menu's "화면 감추기" or minimising) puts the window into
// the notification area with a balloon saying Ringwatch keeps running;
// a desktop without a notification area minimises the window instead and
// says so. Closing (system menu or "종료") closes the tables and ends the
// program. A log-off or shutdown is never held up.
//
// The call window (TFormSLCallerMain) is made with the host, receives the
// hooks and the caller button, and lives as long as the host.
// User-interface thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "callerid/logic/CallRecorder.h"
#include "callerid/logic/CallerDevices.h"
#include "library/data/Dataset.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QSystemTrayIcon;
class QTimer;
class QToolButton;
class TFormSLCallerMain;

class TFormMainRingwatch : public QWidget {
  Q_OBJECT
 public:
  explicit TFormMainRingwatch(QWidget* parent = nullptr);
  ~TFormMainRingwatch() override;

  QString DataFolder;  // read when the window is first shown

  // ---- The start -----------------------------------------------------------------------
  // Always true.
  bool StartCallerId();
  // Whether the version test passed and the tables are open.
  bool CallerIdRunning() const { return running_; }

  // ---- Hooks of the call recording ------------------------------------------------------
  void LookupCaller(const QString& number, const QString& option, TCallerData& caller);
  // Kind "C": the company window (GoToCompany), else the customer window
  // (GoToCustomer). Sender and text are not read. True.
  bool ShowRecord(const QString& sender, const QString& phone, const QString& recordNo, const QString& kind,
                  const QString& text, const QString& callSerial);
  bool StartNewCustomer(const QString& phone, const QString& text, const QString& callSerial);
  bool StartNewCompany(const QString& phone, const QString& text, const QString& callSerial);
  bool StartConsultation(const QString& customerNo, const QString& info, const QString& phone);
  bool RecordExists(const QString& number, const QString& kind);
  // <data folder>/MEMO/ANM-<no>.TXT, or SLC-<no>.TXT for kind "C". A blank
  // number (an unknown caller) loads an empty memo and saves nothing; a
  // save of a blank memo empties an existing pad and makes no new one.
  QString CallerMemoPath(const QString& number, const QString& kind) const;
  void LoadCallerMemo(QPlainTextEdit* memo, const QString& number, const QString& kind);
  bool SaveCallerMemo(QPlainTextEdit* memo, const QString& number, const QString& kind);

  // ---- Window --------------------------------------------------------------------------
  // Shows the call window.
  void ShowCallWindow();
  // A later start of Ringwatch: this window comes back (from the
  // notification area or minimised) in front, then the call window.
  void AnotherStart();
  // Shows this window (restored when minimised) in front of the others.
  void BringForward();
  // The icon menu's "화면 감추기".
  void HideToTray();
  // The caller button's click.
  void CallerButtonClick();

  CallRecorder* Recorder() { return &recorder_; }
  CallerDevices* Devices() { return &devices_; }
  CallListModel* CallList() { return &calls_; }
  Dataset& CallLog() { return callLog_; }
  QSystemTrayIcon* TrayIcon() const { return tray_; }
  QMenu* TrayMenu() const { return trayMenu_; }
  QToolButton* CallerButton() const { return callerButton_; }
  // What hiding says on a desktop without a notification area.
  static QString NoTrayText();
  static QString BalloonText();

  // The last caller shown on the caller button (the TOPON setting).
  struct LastCaller {
    QString phone, number, kind, line, serial;
  };
  LastCaller lastCaller() const;
  TFormSLCallerMain* CallWindow() const { return callWindow_; }

 signals:
  // The window was closed: the program ends.
  void Closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void CloseTables();
  // Flush with the right screen edge, 30 pixels from the top.
  void PlaceTopRight();

  QToolButton* callerButton_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* trayMenu_ = nullptr;
  QTimer* timerNetwork_ = nullptr;
  Dataset customers_, companies_, callLog_;
  CallerLookup lookup_{&customers_, &companies_};
  CallListModel calls_;
  CallRecorder recorder_{&callLog_, &calls_};
  CallerDevices devices_;
  CallerSet set_;
  TFormSLCallerMain* callWindow_ = nullptr;
  bool started_ = false;
  bool running_ = false;
  bool placed_ = false;
  bool hiding_ = false;
};

// The host window of the running Ringwatch (null before it is created).
extern TFormMainRingwatch* FormMainRingwatch;
