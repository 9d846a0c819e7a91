/*
 * Sets up the shared day, month or period dialog with this window's names, masks and position key,
 * and keeps the kind handed to StoreKind in ScopeKind.
 */
#include "shell/dialogs/TFormSLScope92.h"

TFormSLScope92::TFormSLScope92(QWidget* parent)
    : DayMonthPeriodDialog({.objectName = QStringLiteral("FormSLScope92"),
                            .formKey = QStringLiteral("SLScope92"),
                            .top = 330,
                            .left = 360,
                            .dayRadio = QStringLiteral("RadioButtonDay"),
                            .monthRadio = QStringLiteral("RadioButtonMonth"),
                            .periodRadio = QStringLiteral("RadioButtonPeriod"),
                            .dayMask = QStringLiteral("9999.99.99"),
                            .monthMask = QStringLiteral("9999.99"),
                            .okName = QStringLiteral("ButtonOK"),
                            .cancelName = QStringLiteral("ButtonCancel"),
                            .tilde = true},
                           parent) {}

void TFormSLScope92::showEvent(QShowEvent* event) {
  // Cleared before the base class shows the window, so that a 3 left by an earlier use does not
  // pass for an answer after a cancel.
  ScopeKind = 0;
  DayMonthPeriodDialog::showEvent(event);
}
