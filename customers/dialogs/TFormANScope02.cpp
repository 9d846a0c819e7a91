/*
 * Configures the shared day, month or period dialog for registration dates; the choice comes back
 * through StoreKind, which the header overrides to fill Mode.
 */
#include "customers/dialogs/TFormANScope02.h"

// Designated initializers must keep the order in which the options type declares its members, so a
// new entry has to go in at its declared place.
TFormANScope02::TFormANScope02(QWidget* parent)
    : DayMonthPeriodDialog({.objectName = QStringLiteral("FormANScope02"),
                            .formKey = QStringLiteral("ANScope02"),
                            .top = 330,
                            .left = 340,
                            .groupCaption = QStringLiteral("등록일자 범위지정"),
                            .dayRadio = QStringLiteral("RadioButton1"),
                            .monthRadio = QStringLiteral("RadioButton2"),
                            .periodRadio = QStringLiteral("RadioButton3"),
                            .dayMask = QStringLiteral("!9999.99.99;1; "),
                            .monthMask = QStringLiteral("!9999.99;1; "),
                            .okName = QStringLiteral("BitBtnOK"),
                            .cancelName = QStringLiteral("BitBtnCancel"),
                            .enterInPeriod = true},
                           parent) {}
