#include "messaging/TFormDMMake.h"

TFormDMMake* FormDMMake = nullptr;

TFormDMMake::TFormDMMake(QWidget* parent)
    : TStandInForm(QStringLiteral("FormDMMake"), QStringLiteral(" 기념일현황/양력일기준"),
                   QStringLiteral("기념일현황 기능은 아직 준비되지 않았습니다."), parent) {}
