#include "messaging/TFormSLMailSend.h"

TFormSLMailSend* FormSLMailSend = nullptr;

TFormSLMailSend::TFormSLMailSend(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLMailSend"), QStringLiteral(" 이메일(e-Mail) 보내기"),
                   QStringLiteral("이메일 보내기 기능은 아직 준비되지 않았습니다."), parent) {}
