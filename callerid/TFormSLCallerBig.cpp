#include "callerid/TFormSLCallerBig.h"

TFormSLCallerBig::TFormSLCallerBig(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLCallerBig"), QStringLiteral(" 발신자 크게보기"),
                   QStringLiteral("발신자 크게보기 기능은 아직 준비되지 않았습니다."), parent) {}

void TFormSLCallerBig::ShowCaller(const QString& title, const QString& info) {
  title_ = title;
  info_ = info;
  show();
}
