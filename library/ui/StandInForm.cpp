/*
 * Sends both ways of showing the window to NotAvailable(): QWidget::show() arrives in the virtual
 * setVisible, and exec() returns at once without an event loop.
 */
#include "library/ui/StandInForm.h"

#include "library/ui/Message.h"

TStandInForm::TStandInForm(const QString& name, const QString& caption, const QString& notice, QWidget* parent)
    : QDialog(parent), notice_(notice) {
  setObjectName(name);
  setWindowTitle(caption);
}

bool TStandInForm::NotAvailable() const {
  xMessage(notice_);
  return false;
}

void TStandInForm::setVisible(bool visible) {
  if (visible) {
    NotAvailable();
    return;
  }
  QDialog::setVisible(false);
}

int TStandInForm::exec() {
  NotAvailable();
  return QDialog::Rejected;
}
