// " 문자메시지 회원가입": the text-message settings of this PC (SLUSER.INI
// section SMS of the program folder's LOG folder): which service the PC
// uses (the one it sends through now, shown on opening), each service's ID
// and password, the default sender and three
// switches. Created per use by the main menu, shown modally and freed.
//
// "확인[Esc]" (and Esc) writes every key and closes with result 1; the close
// box writes nothing. The join buttons open the services' join pages (their
// addresses are LOG/SLSERVICE.INI's WEB endpoints); F3 enables the second
// SureM account's join button. Services whose Windows component is not
// installed here (SureM, Namoonet) are marked as unable to send.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

class TFormSLSmsHelp : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLSmsHelp(QWidget* parent = nullptr);

  // Loads every key into its control (done when shown).
  void Load();
  // Writes every key from its control; false with the message shown.
  bool Save();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Account {
    const char* idKey;
    const char* passKey;
    QLineEdit* id;
    QLineEdit* pass;
  };
  QTabWidget* pages_;
  QList<QRadioButton*> radios_;  // in the order shown
  QList<QLabel*> cannotSend_;     // per radio: the service cannot send on this PC
  QList<Account> accounts_;
  QLineEdit* tele_;
  QCheckBox* okTele_;
  QCheckBox* answ_;
  QCheckBox* dupe_;
};
