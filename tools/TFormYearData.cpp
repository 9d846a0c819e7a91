#include "tools/TFormYearData.h"

TFormYearData* FormYearData = nullptr;

TFormYearData::TFormYearData(QWidget* parent)
    : TStandInForm(QStringLiteral("FormYearData"), QStringLiteral(" 연중행사"),
                   QStringLiteral("연중행사 기능은 아직 준비되지 않았습니다."), parent) {}
