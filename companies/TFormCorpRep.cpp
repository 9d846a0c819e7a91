/*
 * Hands the register window's object name, title and notice text to TStandInForm.
 */
#include "companies/TFormCorpRep.h"

TFormCorpRep* FormCorpRep = nullptr;

TFormCorpRep::TFormCorpRep(QWidget* parent)
    : TStandInForm(QStringLiteral("FormCorpRep"), QStringLiteral(" 업체자료 관리대장"),
                   QStringLiteral("업체자료 관리대장 기능은 아직 준비되지 않았습니다."), parent) {}
