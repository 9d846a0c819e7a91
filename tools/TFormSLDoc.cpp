#include "tools/TFormSLDoc.h"

TFormSLDoc::TFormSLDoc(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLDoc"), QStringLiteral(" 문서파일"),
                   QStringLiteral("문서파일 기능은 아직 준비되지 않았습니다."), parent) {}
