#include "etax/TFormSLTaxBaro.h"

#include "etax/logic/TaxExchange.h"
#include "library/ui/Message.h"

TFormSLTaxBaro* FormSLTaxBaro = nullptr;

TFormSLTaxBaro::TFormSLTaxBaro(QWidget* parent)
    : TStandInForm(QStringLiteral("FormSLTaxBaro"), QStringLiteral(" 전자세금계산서 회원가입 및 이용안내"),
                   QStringLiteral("전자세금계산서 회원가입 및 전송 기능은 아직 준비되지 않았습니다."), parent) {}

bool TFormSLTaxBaro::DeleteInvoice(const QString& dataFolder, const QString& key, QString* result) {
  TaxExchange::Exchange exchange(dataFolder, TaxSet);
  const TaxExchange::Outcome o = exchange.Delete(key);
  if (o.transport) {
    // Nothing usable came back from the service: the document keeps its
    // stored result and the user is told why.
    xMessage(o.result);
    result->clear();
    return false;
  }
  *result = o.result;
  return o.accepted;
}
