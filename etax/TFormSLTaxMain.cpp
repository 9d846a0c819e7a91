#include "etax/TFormSLTaxMain.h"

TFormSLTaxMain* FormSLTaxMain = nullptr;

TFormSLTaxMain::TFormSLTaxMain(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLTaxMain"), QStringLiteral(" 전자세금계산서/거래명세서"),
                   QStringLiteral("전자세금계산서 기능은 아직 준비되지 않았습니다."), parent) {}
