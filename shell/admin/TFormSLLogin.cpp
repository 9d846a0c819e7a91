#include "shell/admin/TFormSLLogin.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "shell/admin/UserLogin.h"

TFormSLLogin::TFormSLLogin(const UserRows& users, QWidget* parent) : ModalDialog(parent), users_(users) {
  setObjectName(QStringLiteral("FormSLLogin"));
  setWindowTitle(QStringLiteral(" 로그인"));
  auto* layout = new QVBoxLayout(this);
  auto* note = new QLabel(QStringLiteral("등록된 아이디와 패스워드를 입력하십시오."), this);
  layout->addWidget(note);
  auto* form = new QFormLayout();
  id_ = new TxEdit(this);
  id_->setObjectName(QStringLiteral("xEditUserID"));
  id_->setMaxLength(14);
  id_->setKeyEnter(true);
  password_ = new TxEdit(this);
  password_->setObjectName(QStringLiteral("xEditUserPass"));
  password_->setMaxLength(14);
  password_->setEchoMode(QLineEdit::Password);
  password_->setKeyEnter(false);  // Enter logs in
  form->addRow(QStringLiteral("아 이 디"), id_);
  form->addRow(QStringLiteral("패스워드"), password_);
  layout->addLayout(form);
  ok_ = xButton(this, QStringLiteral("BitBtnOk"), QStringLiteral("확인[F12]"));
  auto* cancel = xButton(this, QStringLiteral("BitBtnCancel"), QStringLiteral("취소[Esc]"));
  layout->addLayout(xConfirmCancelRow(this, ok_, cancel));
  connect(ok_, &QPushButton::clicked, this, &TFormSLLogin::TryLogin);
  connect(password_, &QLineEdit::returnPressed, this, &TFormSLLogin::TryLogin);
  id_->setFocus(Qt::OtherFocusReason);
  setMinimumWidth(300);
}

bool TFormSLLogin::TryLogin() {
  const int row = UserLogin::Match(users_, id_->text(), password_->text());
  if (row < 0) {
    xMessage(UserLogin::WrongLoginText());
    password_->clear();
    password_->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const DbResult r = UserLogin::WriteLoginKeys(users_[row], row);
  if (!r) {
    xMessage(r.message);
    return false;
  }
  done(ModalResult::Ok);
  return true;
}

bool TFormSLLogin::Run() {
  if (!UserLogin::Needed()) return true;
  UserRows users;
  const DbResult r = UserLogin::ReadUsers(&users);
  if (!r || !UserLogin::AnyoneCanLogIn(users)) {
    // Nobody could log in: the shop is not shut out of its own program.
    xMessage(UserLogin::NobodyCanLogInText() + (r ? QString() : QStringLiteral("\r(%1)").arg(r.message)));
    tUserRec admin = users[0];
    const DbResult w = UserLogin::WriteLoginKeys(admin, 0);
    if (!w) xMessage(w.message);
    return true;
  }
  TFormSLLogin login(users);
  if (login.exec() == ModalResult::Ok) return true;
  xClearLeftLogin();
  return false;
}
