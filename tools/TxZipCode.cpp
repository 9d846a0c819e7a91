#include "tools/TxZipCode.h"

#include "library/ui/Message.h"

QString TxZipCode::NotAvailableText() { return QStringLiteral("우편번호/주소 검색 기능은 아직 준비되지 않았습니다."); }

bool TxZipCode::SeekByAddress(const QString&, const QString&, bool) {
  xMessage(NotAvailableText());
  return false;
}

bool TxZipCode::SeekByZip(const QString&, const QString&, bool, const QString&) {
  xMessage(NotAvailableText());
  return false;
}
