/*
 * Hands the buyer window's object name, title and notice text to TStandInForm.
 */
#include "companies/TFormSGMain.h"

TFormSGMain* FormSGMain = nullptr;

TFormSGMain::TFormSGMain(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSGMain"), QStringLiteral(" 세금계산서/거래명세서"),
                   QStringLiteral("구버전 세금계산서/거래명세서 기능은 아직 준비되지 않았습니다."), parent) {}
