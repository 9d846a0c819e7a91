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

 public slots:
  // Reads the start-up settings and applies them. Company captions, once
  // renamed, stay until the program ends.
  void ApplySettings();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyCompanyWord(const QString& word);

  QString dataFolder_;
  bool shownOnce_ = false;
};

// The main window of the running program (null before it is created).
extern TFormMainAN* FormMainAN;
