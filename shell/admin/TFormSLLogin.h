// The login window of Orvane's start: ID and password of a user of the
// users table; a match writes the login keys (shell/admin/UserLogin.h).
// "확인[F12]" (and Enter in the password) logs in, "취소[Esc]" ends the
// start. User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"
#include "shell/admin/UserAccounts.h"

class QLabel;
class QPushButton;
class TxEdit;

class TFormSLLogin : public ModalDialog {
 public:
  explicit TFormSLLogin(const UserRows& users, QWidget* parent = nullptr);

  // "확인[F12]": a matching user is logged in (keys written, result Ok);
  // otherwise the message, and the password is typed again.
  bool TryLogin();

  // The start's login: asked when rights are in use. False when the user
  // gave up (the program ends; login keys that no running program of this
  // PC holds are cleared on the way out).
  static bool Run();

 private:
  UserRows users_;
  TxEdit* id_ = nullptr;
  TxEdit* password_ = nullptr;
  QPushButton* ok_ = nullptr;
};
