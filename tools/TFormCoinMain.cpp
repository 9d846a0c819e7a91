#include "tools/TFormCoinMain.h"

TFormCoinMain* FormCoinMain = nullptr;

TFormCoinMain::TFormCoinMain(QWidget* parent)
    : TStandInForm(QStringLiteral("FormCoinMain"), QStringLiteral(" 금전관리"),
                   QStringLiteral("금전관리(금전출납부) 기능은 아직 준비되지 않았습니다."), parent) {}
