#include "messaging/TxSMS.h"

#include "library/ui/Message.h"

QString TxSMS::NotAvailableText() { return QStringLiteral("문자 전송 기능이 아직 준비되지 않았습니다."); }

bool TxSMS::Send() {
  xMessage(NotAvailableText());
  return false;
}

void TxSMS::ShowProviderForm() { xMessage(NotAvailableText()); }
