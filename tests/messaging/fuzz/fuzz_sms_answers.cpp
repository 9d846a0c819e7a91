// The answer readers of the text-message services on arbitrary text: none
// may crash, and what they accept must be what they say it is.
#include <cstdint>

#include "library/net/Answer.h"
#include "messaging/sms/SmsAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  qint64 code = 0;
  if (xSmsReadCode(text, QChar(), &code) && !xSmsIsCodeText(text, QString())) __builtin_trap();
  (void)xSmsReadCode(text, QLatin1Char('|'), &code);
  const MSoftPrices prices = xMSoftPrices(text);
  if (prices.ok && !xSmsIsCodeText(text, QStringLiteral("|"))) __builtin_trap();
  const MunjaneAnswer a = xMunjaneAnswer(text);
  if (a.valid && a.code > 0 && !text.contains(QLatin1Char('|')) && a.hasBar) __builtin_trap();
  const MunjaneBalance b = xMunjaneBalance(text);
  if (b.valid && !xSmsIsCodeText(text, QStringLiteral("|.,"))) __builtin_trap();
  (void)xSmsNotAnswerText(text);
  return 0;
}
