// The users window " 로그인 - 사용자 등록(ID/Password)": 30 user rows of
// SLPASS21.DBF with name, ID, password and eight flags, and the two shared
// login switches (the data: shell/admin/UserAccounts.h).
//
// Created per use by the main menu (administrator right), shown modally
// (always on top, centred) and freed. Showing opens the users table with
// its table password; when it cannot be opened the reason is shown and the
// window closes with result 2. "확인[F12]" (enabled only for an
// administrator) saves and closes with result 1; a save that fails says why
// and keeps the window open with what was typed. "취소[Esc]" closes with
// result 2 without saving. Closing closes the table.
//
// Controls of row n (two digits, 01..30): xEditUserNameNN, xEditUserIDNN,
// xEditUserPassNN and the flag labels StaticTextAddNN, StaticTextRepNN,
// StaticTextDelNN, StaticTextPrtNN, StaticTextCosNN, StaticTextCMSNN,
// StaticTextSupNN, StaticTextEnaNN; a click toggles a flag of rows 2 to 30.
//
// User-interface thread only.
#pragma once

#include <QDialog>

#include <memory>

#include "library/data/Dataset.h"
#include "shell/admin/UserAccounts.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TFormSLPass21 : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSLPass21(QWidget* parent = nullptr);
  ~TFormSLPass21() override;

  // Opens the users table and fills the window (done when first shown).
  // On failure the message (not shown) and the window stays empty.
  DbResult LoadData();
  bool Loaded() const { return table_ != nullptr && table_->isOpen(); }

  // The rows as the window's controls hold them (found by their names).
  UserRows CollectRows() const;
  // Toggles the flag `flagIndex` (0..7, UserAdd..UserEna) of row 1..30; row 1
  // does not change.
  void ToggleFlag(int row, int flagIndex);

  // "확인[F12]": switches and rows saved; result 1. False (message shown,
  // window open) when something could not be saved.
  bool Save();

  // The object name of a row's control: ControlName("xEditUserName", 1)
  // -> "xEditUserName01".
  static QString ControlName(const QString& kind, int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void reject() override;

 private:
  void BuildUi();
  QWidget* BuildRows();
  void ShowRows(const UserRows& rows);
  void SetFlag(QLabel* label, const QString& value);

  std::unique_ptr<Dataset> table_;
  UserRows loaded_;  // the rows as read, for saving over other PCs' changes
  QCheckBox* passNoUse_ = nullptr;
  QCheckBox* seekLog_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool triedLoad_ = false;
};
