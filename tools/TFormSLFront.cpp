#include "tools/TFormSLFront.h"

TFormSLFront* FormSLFront = nullptr;

TFormSLFront::TFormSLFront(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLFront"), QStringLiteral(" 상담관리"),
                   QStringLiteral("상담관리 기능은 아직 준비되지 않았습니다."), parent) {}
