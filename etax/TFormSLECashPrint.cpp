#include "etax/TFormSLECashPrint.h"

TFormSLECashPrint::TFormSLECashPrint(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLECashPrint"), QStringLiteral(" 현금영수증 인쇄"),
                   QStringLiteral("현금영수증 인쇄 기능은 아직 준비되지 않았습니다."), parent) {}

bool TFormSLECashPrint::PrintReceipts(Dataset*, bool, bool) { return NotAvailable(); }
