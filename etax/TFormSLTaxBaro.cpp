#include "etax/TFormSLTaxBaro.h"

TFormSLTaxBaro* FormSLTaxBaro = nullptr;

TFormSLTaxBaro::TFormSLTaxBaro(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLTaxBaro"), QStringLiteral(" 전자세금계산서 회원가입 및 이용안내"),
                   QStringLiteral("전자세금계산서 회원가입 및 전송 기능은 아직 준비되지 않았습니다."), parent) {}

bool TFormSLTaxBaro::DeleteInvoice(const QString&, const QString&, QString* result) {
  result->clear();
  return NotAvailable();
}
