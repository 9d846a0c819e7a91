#include "tools/TFormSLRelMain.h"

TFormSLRelMain::TFormSLRelMain(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLRelMain"), QStringLiteral(" 관계인자료"),
                   QStringLiteral("관계인자료 기능은 아직 준비되지 않았습니다."), parent) {}
