#include "tools/TFormSLModelMain.h"

TFormSLModelMain::TFormSLModelMain(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLModelMain"), QStringLiteral(" 일련번호관리"),
                   QStringLiteral("일련번호 기능은 아직 준비되지 않았습니다."), parent) {}
