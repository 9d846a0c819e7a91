// The start-up settings dialog " 서버지정" of this PC: data folder, program
// name, full-screen start, date in the caption, commit level, web-backup
// switch and screen colour, and the shop name shared by every PC of the data
// folder (library/settings/ShopName.h) (the keys: shell/admin/ServerSettings.h).
//
// Created per use by the main menu (administrator right), shown modally:
// result 1 after "저장[F12]" saved everything, 2 on "저장취소[Esc]". The
// main window reads its start-up settings again after result 1. A save that
// fails says why and keeps the dialog open with what was typed.
//
// Also here: TFormColorTable " 자동색상표 보기", the twelve colours of the
// automatic rotation. User-interface thread only.
#pragma once

#include <QDialog>

#include <functional>

#include "shell/admin/ServerSettings.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TxEdit;

class TFormSLServer : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSLServer(QWidget* parent = nullptr);
  ~TFormSLServer() override;

  // The file dialog of "네트워크 검색": (start folder) -> chosen file or "".
  // Tests replace it.
  std::function<QString(const QString& folder)> AskServerFile;
  // The colour dialog of "색상변경": (current colour integer) -> the chosen
  // colour integer, or -1 when cancelled. Tests replace it.
  std::function<int(int color)> AskColor;
  // Shows the colour table modally. Tests replace it.
  std::function<void()> ShowColorTable;

  // Fills the controls from the settings files (done when shown).
  void LoadSettings();
  // The settings as the controls hold them.
  ServerSettings Settings() const;
  // The sample's colour integer.
  int SampleColor() const { return sampleColor_; }

  // The buttons' actions.
  void UseProgramFolder();     // "현재위치로 지정"
  void SearchNetwork();        // "네트워크 검색"
  void ChangeColor();          // "색상변경"
  void PickSwatch(int index);  // the swatches 1..3
  void ShowHelp();             // "도움말[F1]"
  // "저장[F12]": writes both files and closes with result 1; on failure a
  // message and the dialog stays open. True when saved.
  bool Save();

  // The three swatch colours, as colour integers.
  static int SwatchColor(int index);

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void BuildUi();
  QWidget* BuildBasicTab();
  QWidget* BuildServerTab();
  QWidget* BuildColorTab();
  QWidget* BuildBackupTab();
  void SetSampleColor(int color);

  QTabWidget* tabs_ = nullptr;
  QCheckBox* homePage_ = nullptr;
  QCheckBox* autoSave_ = nullptr;
  QCheckBox* dispFull_ = nullptr;
  QCheckBox* appMode_ = nullptr;
  TxEdit* appName_ = nullptr;
  QCheckBox* dateShow_ = nullptr;
  TxEdit* shopName_ = nullptr;
  QString loadedShopName_;
  TxEdit* serverName_ = nullptr;
  QRadioButton* color1_ = nullptr;
  QRadioButton* color2_ = nullptr;
  QRadioButton* color3_ = nullptr;
  QFrame* sample_ = nullptr;
  QCheckBox* autoBack_ = nullptr;
  int sampleColor_ = 15461355;
  bool loaded_ = false;
};

// " 자동색상표 보기": twelve swatches in four rows of three, each captioned
// with its colour integer as eight hex digits; "확인[Esc]" (and Esc) close
// it with result 1.
class TFormColorTable : public QDialog {
  Q_OBJECT

 public:
  explicit TFormColorTable(QWidget* parent = nullptr);

  // The caption of rotation colour 1..12 ("00B8EBCA").
  static QString ColorCaption(int index);

 protected:
  void reject() override;
};
