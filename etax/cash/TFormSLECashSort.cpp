/*
 * Gives the shared sort dialog its two choices, position key and layout.
 */
#include "etax/cash/TFormSLECashSort.h"

TFormSLECashSort::TFormSLECashSort(QWidget* parent)
    : TableSortDialog(QStringLiteral("FormSLECashSort"), {QStringLiteral("1.문서번호순"), QStringLiteral("2.발행일자순")}, QStringLiteral("SLECashSort"), 220, 330,
                      Layout{1, true}, parent) {}
