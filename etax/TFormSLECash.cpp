#include "etax/TFormSLECash.h"

TFormSLECash* FormSLECash = nullptr;

TFormSLECash::TFormSLECash(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLECash"), QStringLiteral(" 현금영수증 관리"),
                   QStringLiteral("현금영수증 기능은 아직 준비되지 않았습니다."), parent) {}
