/*
 * Hands the shared sort dialog its five captions in tag order, its position key and its layout
 * numbers; no logic here.
 */
#include "etax/tax/TFormSLTaxSort.h"

TFormSLTaxSort::TFormSLTaxSort(QWidget* parent)
    : TableSortDialog(QStringLiteral("FormSLTaxSort"),
                      {QStringLiteral("1.문서번호순"), QStringLiteral("2.발행일자순"), QStringLiteral("3.업체번호순"),
                       QStringLiteral("4.사업자번호"), QStringLiteral("5.업체상호순")},
                      QStringLiteral("SLTaxSort"), 220, 330, Layout{3, true}, parent) {}
