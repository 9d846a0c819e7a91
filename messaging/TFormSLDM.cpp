#include "messaging/TFormSLDM.h"

TFormSLDM::TFormSLDM(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLDM"), QStringLiteral(" 우편라벨(D.M) 인쇄"),
                   QStringLiteral("우편라벨(D.M) 인쇄 기능은 아직 준비되지 않았습니다."), parent) {}
