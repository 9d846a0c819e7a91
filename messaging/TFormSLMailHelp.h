// " 이메일 회원가입 및 이용안내": the PC's SMTP account (section Mail of
// SLUSER.INI, see messaging/mail/MailAccount.h) and a test message.
//
// Created per use by the mail window's "환경설정", shown modally. "확인[Esc]"
// and Esc write the five values as typed and close with result 1; only the
// window's close box leaves without saving (result 2). "SMTP 방식" sends the
// memo to the address edit's addresses (comma-separated) over the account
// as typed; "아웃룩(OutLook) 방식" hands the same to the user's mail
// program. User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormSLMailHelp : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLMailHelp(QWidget* parent = nullptr);

  // The buttons' actions.
  bool Save();       // "확인[Esc]": false (message shown) when it cannot be written
  void SendTest();   // "SMTP 방식"
  void OpenMailProgram();  // "아웃룩(OutLook) 방식"
  void ShowHelp();   // "도움말[F1]"
  // Leaving the user edit.
  void UserLeft();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLineEdit* site_;
  QLineEdit* port_;
  QLineEdit* user_;
  QLineEdit* pass_;
  QLineEdit* addr_;
  QPlainTextEdit* memo_;
};
