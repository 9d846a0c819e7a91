// The SOAP answer reader on arbitrary bytes: the first byte picks the
// content type and the result's type, the rest is the answer.
#include <cstdint>

#include "library/net/Answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const QByteArray kTypes[] = {"text/xml; charset=utf-8", "application/soap+xml", "text/html", ""};
  const net::SoapType types[] = {net::SoapType::Int, net::SoapType::Long, net::SoapType::Text, net::SoapType::Object};
  const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const net::SoapResult r = net::ReadSoapResult(body, kTypes[data[0] & 3], QStringLiteral("RegistTaxInvoiceResult"),
                                                types[(data[0] >> 2) & 3], QStringLiteral("전자세금계산서 서버"));
  if (r.ok == !r.message.isEmpty()) __builtin_trap();  // exactly one of them
  (void)net::AnswerLine(QString::fromUtf8(body));
  (void)net::ReadCode(QString::fromUtf8(body));
  return 0;
}
