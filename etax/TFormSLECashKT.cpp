#include "etax/TFormSLECashKT.h"

TFormSLECashKT::TFormSLECashKT(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLECashKT"), QStringLiteral(" 현금영수증 가맹점등록 및 이용안내"),
                   QStringLiteral("현금영수증 가맹점등록 및 승인 기능은 아직 준비되지 않았습니다."), parent) {}

bool TFormSLECashKT::RequestCashCancel(const QString&, const QString&, const QString&, const QString&, int, int,
                                       const QString&, QString* cancelNo, QString* message, QString* moment) {
  cancelNo->clear();
  message->clear();
  moment->clear();
  return NotAvailable();
}
