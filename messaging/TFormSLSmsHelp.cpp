#include "messaging/TFormSLSmsHelp.h"

TFormSLSmsHelp::TFormSLSmsHelp(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLSmsHelp"), QStringLiteral(" 문자메시지 회원가입 및 이용안내"),
                   QStringLiteral("문자메시지 회원가입 및 이용안내 기능은 아직 준비되지 않았습니다."), parent) {}
