#include "tools/TFormZipMain.h"

TFormZipMain* FormZipMain = nullptr;

TFormZipMain::TFormZipMain(QWidget* parent)
    : TStandInForm(QStringLiteral("FormZipMain"), QStringLiteral(" 전국도로명주소관리"),
                   QStringLiteral("전국도로명주소관리 기능은 아직 준비되지 않았습니다."), parent) {}
