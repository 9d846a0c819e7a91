#include "customers/windows/TFormANScope01.h"

TFormANScope01::TFormANScope01(QWidget* parent)
    : DayMonthPeriodDialog({.objectName = QStringLiteral("FormANScope01"),
                            .formKey = QStringLiteral("ANScope01"),
                            .top = 330,
                            .left = 360,
                            .groupCaption = QStringLiteral(" 접수일자 범위지정 "),
                            .groupName = QStringLiteral("GroupBoxScope"),
                            .dayRadio = QStringLiteral("RadioButtonDay"),
                            .monthRadio = QStringLiteral("RadioButtonMonth"),
                            .periodRadio = QStringLiteral("RadioButtonPeriod"),
                            .dayMask = QStringLiteral("9999.99.99"),
                            .monthMask = QStringLiteral("9999.99"),
                            .okName = QStringLiteral("ButtonOK"),
                            .cancelName = QStringLiteral("ButtonCancel"),
                            .tilde = true,
                            .enterInPeriod = true},
                           parent) {}

void TFormANScope01::showEvent(QShowEvent* event) {
  ScopeKind = 0;
  DayMonthPeriodDialog::showEvent(event);
}
