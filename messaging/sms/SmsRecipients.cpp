#include "messaging/sms/SmsRecipients.h"

#include "library/text/Cp949.h"
#include "library/text/TextFill.h"

void SmsRecipients::Clear() {
  Count = 0;
  DupeCount = 0;
  ExcludedCount = 0;
  Items.clear();
}

QString xSmsItemText(const QString& text) { return Cp949::LeftBytes(text, kSmsItemBytes); }

QString xSmsListLine(QChar mark, int n, const QString& phone, const QString& name) {
  return QString(mark) + xIntToStrPad(n, 5, QLatin1Char(' ')) + QStringLiteral(")  ") +
         xPadRight(phone, 16, QLatin1Char(' ')) + name;
}

QString xSmsListLine(const SmsRecipient& r, int n) { return xSmsListLine(r.Mark, n, r.Phone, r.Name); }

QString xSmsListLineName(const QString& line) { return line.mid(25); }

QString xSmsGroupText(int count) { return QStringLiteral("단체발송(%1)").arg(count); }

bool xIsSmsGroupText(const QString& text) { return text.startsWith(QStringLiteral("단체발송")); }
