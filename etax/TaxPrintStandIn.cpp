#include "etax/TaxPrintStandIn.h"

#include "library/ui/Message.h"

QString TaxPrintStandIn::Notice() const { return what_ + QStringLiteral(" 기능은 아직 준비되지 않았습니다."); }

bool TaxPrintStandIn::Execute(const QString&) {
  xMessage(Notice());
  return false;
}
