// " 다중선택 조건 ( ...이면서 ...인 )": the condition filter of the customer
// register's multiple selection (다중선택[F11]). Twelve criteria, each a
// check box with one or two edits; every criterion, ticked or not, is
// remembered in ANSCOPE.INI, and the ticked ones are joined with "and"
// into Filter (the logic is GuestScope, customers/logic/GuestScope.h).
//
// The caller creates the dialog, shows it modally and reads Filter when it
// closes with modal result 1. Both OK ("확인[F12]") and cancel ("취소[Esc]")
// save the criteria and build the condition. In the class edit, Enter while
// it is empty offers the class pick list; in the sex edit any key offers
// the sex picker. Position kept under "ANGuestScope".
// User-interface thread only.
#pragma once

#include "customers/logic/GuestScope.h"
#include "library/ui/ScopeDialog.h"

class QKeyEvent;

class TFormANGuestScope : public ScopeDialog {
  Q_OBJECT
 public:
  explicit TFormANGuestScope(QWidget* parent = nullptr);

  // The condition built when the dialog closed.
  QString Filter;

  // The criteria as the controls show them now.
  GuestScope::Criteria Typed() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyInSex(QKeyEvent* key);
};
