/*
 * Sets up the shared day, month or period dialog for this report and turns its answer into
 * ScopeKind, FromText and ToText. StoreKind has to run before done, which treats a kind still at 0
 * as a cancel.
 */
#include "tools/serials/TFormSLScope44.h"

#include <QGroupBox>

TFormSLScope44::TFormSLScope44(QWidget* parent)
    : DayMonthPeriodDialog({.objectName = QStringLiteral("FormSLScope44"),
                            .formKey = QStringLiteral("SLScope44"),
                            .top = 330,
                            .left = 360,
                            .groupCaption = QStringLiteral(" 발행일자 범위지정 "),
                            .groupName = QStringLiteral("GroupBox1"),
                            .dayRadio = QStringLiteral("RadioButton1"),
                            .monthRadio = QStringLiteral("RadioButton2"),
                            .periodRadio = QStringLiteral("RadioButton3"),
                            .dayMask = QStringLiteral("9999.99.99"),
                            .monthMask = QStringLiteral("9999.99"),
                            .okName = QStringLiteral("BitBtnOK"),
                            .cancelName = QStringLiteral("BitBtnCancel")},
                           parent) {
  setWindowTitle(QStringLiteral(" 범위설정"));
}

void TFormSLScope44::showEvent(QShowEvent* event) {
  // Clearing on show keeps a window used twice from handing back the previous range.
  ScopeKind = 0;
  FromText.clear();
  ToText.clear();
  if (!ScopeCaption.isEmpty())
    if (auto* group = findChild<QGroupBox*>(QStringLiteral("GroupBox1")))
      group->setTitle(QLatin1Char(' ') + ScopeCaption + QLatin1Char(' '));
  DayMonthPeriodDialog::showEvent(event);
}

void TFormSLScope44::StoreKind(int kind) { ScopeKind = kind; }

void TFormSLScope44::done(int result) {
  // The dates are stored after the kind.
  if (result == ModalResult::Ok && ScopeKind > 0) {
    FromText = FromDate;
    // A single day gives kind 1 with FromText alone; only kind 3 has an end, so ToText stays empty
    // for a day or a month.
    ToText = ScopeKind == 3 ? ToDate : QString();
  } else {
    // A kind may already be stored when the result is not OK, so it is taken back to 0 here.
    ScopeKind = 0;
  }
  DayMonthPeriodDialog::done(result);
}
