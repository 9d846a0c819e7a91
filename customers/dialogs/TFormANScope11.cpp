/*
 * Gives the shared period dialog its own name and position.
 */
#include "customers/dialogs/TFormANScope11.h"

TFormANScope11::TFormANScope11(QWidget* parent)
    : PeriodScopeDialog(QStringLiteral("FormANScope11"), QStringLiteral("ANScope11"), 330, 360, parent) {}
