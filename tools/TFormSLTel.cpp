#include "tools/TFormSLTel.h"

TFormSLTel::TFormSLTel(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLTel"), QStringLiteral(" 수신내역"),
                   QStringLiteral("수신내역 기능은 아직 준비되지 않았습니다."), parent) {}
