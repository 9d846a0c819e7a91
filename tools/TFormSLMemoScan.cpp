#include "tools/TFormSLMemoScan.h"

TFormSLMemoScan* FormSLMemoScan = nullptr;

TFormSLMemoScan::TFormSLMemoScan(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLMemoScan"), QStringLiteral(" 메모검색"),
                   QStringLiteral("메모검색 기능은 아직 준비되지 않았습니다."), parent) {}
