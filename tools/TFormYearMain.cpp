#include "tools/TFormYearMain.h"

TFormYearMain* FormYearMain = nullptr;

TFormYearMain::TFormYearMain(QWidget* parent)
    : TStandInForm(QStringLiteral("FormYearMain"), QStringLiteral(" 일정계획관리"),
                   QStringLiteral("일정계획관리 기능은 아직 준비되지 않았습니다."), parent) {}
