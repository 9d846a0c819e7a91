/*
 * Passes the seven order captions, its names and two numbers to TableSortDialog, which does the
 * work; nothing is added to it here.
 */
#include "messaging/TFormDMSort.h"

TFormDMSort::TFormDMSort(QWidget* parent)
    : TableSortDialog(QStringLiteral("FormDMSort"),
                      {QStringLiteral("1.관리번호순"), QStringLiteral("2.기념일자순"), QStringLiteral("3.고객성명순"),
                       QStringLiteral("4.기념내용순"), QStringLiteral("5.참고사항순"), QStringLiteral("6.고객분류순"),
                       QStringLiteral("7.양력일자순")},
                      QStringLiteral("DMSort"), 290, 360, parent) {}
