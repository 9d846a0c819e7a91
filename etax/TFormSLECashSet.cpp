#include "etax/TFormSLECashSet.h"

TFormSLECashSet::TFormSLECashSet(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLECashSet"), QStringLiteral(" 현금영수증 환경설정"),
                   QStringLiteral("현금영수증 인쇄 설정 기능은 아직 준비되지 않았습니다."), parent) {}
