#include "tools/TFormPostMain.h"

TFormPostMain::TFormPostMain(QWidget* parent)
    : TStandInForm(QStringLiteral("FormPostMain"), QStringLiteral(" 전국우편번호관리"),
                   QStringLiteral("전국우편번호관리 기능은 아직 준비되지 않았습니다."), parent) {}
