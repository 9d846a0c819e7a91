#include "callerid/CallHistoryForms.h"

TFormSLCallerAll::TFormSLCallerAll(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLCallerAll"), QStringLiteral(" 전체 수신내역"),
                   QStringLiteral("전체 수신내역 보기 기능은 아직 준비되지 않았습니다."), parent) {}

TFormSLCallerSum::TFormSLCallerSum(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLCallerSum"), QStringLiteral(" 통화량집계"),
                   QStringLiteral("통화량집계 기능은 아직 준비되지 않았습니다."), parent) {}

TFormSLCallerComp::TFormSLCallerComp(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLCallerComp"), QStringLiteral(" 일괄삭제"),
                   QStringLiteral("수신내역 일괄삭제 기능은 아직 준비되지 않았습니다."), parent) {}
