#include "companies/paper/TFormSGSort.h"

TFormSGSort::TFormSGSort(QWidget* parent)
    : TableSortDialog(QStringLiteral("FormSGSort"), {QStringLiteral("1.관리번호순"), QStringLiteral("2.업체명순")},
                      QStringLiteral("SGSort"), 300, 450, parent) {}

TFormSGListSort::TFormSGListSort(QWidget* parent)
    : TFormSGSort(QStringLiteral("FormSGListSort"), {QStringLiteral("1.관리번호순"), QStringLiteral("2.문서번호순")},
                  QStringLiteral("SGListSort"), 300, 450, parent) {}
