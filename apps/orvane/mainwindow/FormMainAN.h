// Orvane's main window: a strip at the top of the screen holding the menu bar
// "MainMenu1" and the tool bar "ToolBarMain", with no work area. Closing it
// ends the program.
//
// At its first show, and again whenever ApplySettings() is called (after the
// settings, system-check, backup and restore dialogs), it reads this PC's
// start-up settings: data folder, caption (date and weekday, program name,
// shop name and user), application title, window state and the word used
// for companies (StartupSettings.h).
//
// User-interface thread only.
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QString>

#include <functional>

#include "library/ui/ShowRecordCallback.h"

class QDialog;
class QMenuBar;
class QToolBar;

class TFormMainAN : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFormMainAN(QWidget* parent = nullptr);
  ~TFormMainAN() override;

  // The data folder as the last ApplySettings() read it (the system check
  // works on it).
  QString DataFolder() const { return dataFolder_; }

  // The screen colour of this PC for the menu and tool bar; ApplySettings()
  // uses it when set.
  static void SetColorReader(std::function<QColor()> reader);

  // How the menu shows its dialogs modally: dialog.exec() unless replaced
  // (tests answer dialogs without showing them). An empty runner restores
  // exec(). Returns the modal result.
  static void SetModalRunner(std::function<int(QDialog& dialog)> runner);
  static int RunModal(QDialog& dialog);

  // The record-display handler handed to the list windows: kind "C" shows
  // the company window and positions it on the number, any other kind the
  // customer window. The window is shown first and positioned second (a
  // window that does not come up is not positioned). Always true.
  bool ShowRecord(QObject* sender, const QString& phone, const QString& recordNo, const QString& kind,
                  const QString& text, const QString& callSerial);
  // ShowRecord bound to this window, as list windows take it.
  ShowRecordCallback ShowRecordHandler();

  // The undelete handed to the system check for its event-log viewer:
  // recalls the customer deletion logged with `number` and `kind` (the
  // entry's date and time come from the viewer, xRecallingEntry) in the data
  // folder, with its visits, family members and memorial days, and the
  // totals counted afresh (CustomerRecall). Refusals and warnings are shown;
  // true when the customer came back.
  bool RecallCustomer(const QString& number, const QString& kind);

  // The menu entries' handlers (each menu action of MainMenu.h runs the
  // handler of its name + "Click"; the tool buttons run their entry).
  void MenuAnGuestClick();
  void MenuANGuestRepClick();
  void MenuANDMMakeClick();
  void MenuANmisuClick();
  void MenuANwoosuClick();
  void MenuANhumanClick();
  void MenuANSalesDataClick();
  void MenuCorpMainClick();
  void MenuCorpRepClick();
  void MenuSMainClick();
  void MenuSLTaxClick();
  void MenuSLeCashClick();
  void MenuYearMainClick();
  void MenuYearDataClick();
  void MenuCoinMainClick();
  void MenuPostMainClick();
  void MenuZipMainClick();
  void MenuSLCallerClick();
  void MenuSLArreoClick();
  void MenuPTSureHelpClick();
  void MenuETaxClick();
  void MenuECahHelpClick();
  void MenuRemoteClick();
  void MenuMailSendClick();
  void MenuSLFrontClick();
  void MenuMyIPClick();
  void MenuLogoClick();
  void MenuCalendarClick();
  void MenuPassWordClick();
  void MenuServerClick();
  void MenuSysTemClick();
  void MenuBackDisketteClick();
  void MenuBackHardClick();
  void MenuExitClick();

 public slots:
  // Reads the start-up settings and applies them. Company captions, once
  // renamed, stay until the program ends.
  void ApplySettings();

 public:
  // Gives a work window made after the settings were applied the shop's
  // word for a company in its caption (the company windows).
  void TitleWorkWindow(QWidget* window) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyCompanyWord(const QString& word);
  void connectMenu();

  QString companyWord_;  // set while the shop renames the company windows

  QString dataFolder_;
  bool shownOnce_ = false;
};

// The main window of the running program (null before it is created).
extern TFormMainAN* FormMainAN;
