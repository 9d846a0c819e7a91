#include "messaging/sms/SmsAnswer.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "library/net/Answer.h"

namespace {

int Clamped(qint64 v) {
  return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A whole number, or 0.
qint64 Whole(const QString& text) {
  qint64 v = 0;
  return net::ReadCode(text, &v) ? v : 0;
}

// An amount "1,234.50" (digits, one ".", thousands commas), or 0.
double Amount(const QString& text) {
  QString t = text.trimmed();
  t.remove(QLatin1Char(','));
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0;
}

}  // namespace

bool xSmsReadCode(const QString& answer, QChar separator, qint64* code) {
  const qsizetype at = separator.isNull() ? -1 : answer.indexOf(separator);
  return net::ReadCode(at < 0 ? answer : answer.left(at), code);
}

bool xSmsIsCodeText(const QString& answer, const QString& separators) {
  bool digit = false;
  for (QChar c : answer) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
      digit = true;
      continue;
    }
    // Blanks as a code's reading trims them (form feeds and the like too).
    if (u == u'+' || u == u'-' || c.isSpace() || separators.contains(c)) continue;
    return false;
  }
  return digit;
}

QString xSmsNotAnswerText(const QString& answer) {
  return QStringLiteral("문자메시지 서버의 응답이 올바르지 않아 처리하지 않았습니다: %1").arg(net::AnswerLine(answer));
}

MSoftPrices xMSoftPrices(const QString& answer) {
  MSoftPrices p;
  if (!xSmsIsCodeText(answer, QStringLiteral("|"))) return p;
  p.ok = true;
  QString rest = answer;
  int* prices[] = {&p.sms, &p.lms, &p.mms};
  for (int i = 0; i < 3; ++i) {
    const qsizetype bar = rest.indexOf(QLatin1Char('|'));
    if (i < 2 && bar < 0) continue;
    *prices[i] = Clamped(Whole(i < 2 ? rest.left(bar) : rest));
    if (i < 2) rest = rest.mid(bar + 1);
  }
  return p;
}

MunjaneAnswer xMunjaneAnswer(const QString& text) {
  MunjaneAnswer a;
  const qsizetype bar = text.indexOf(QLatin1Char('|'));
  a.hasBar = bar >= 0;
  qint64 code = 0;
  a.valid = xSmsReadCode(text, QLatin1Char('|'), &code);
  if (!a.valid) return a;
  a.code = Clamped(code);
  if (!a.hasBar) return a;
  const QStringList parts = text.split(QLatin1Char('|'));
  if (parts.size() > 2) a.info = parts.value(1);
  a.count = Clamped(Whole(parts.value(1)));
  return a;
}

MunjaneBalance xMunjaneBalance(const QString& answer) {
  MunjaneBalance b;
  if (!xSmsIsCodeText(answer, QStringLiteral("|.,"))) return b;
  const QStringList parts = answer.split(QLatin1Char('|'));
  const qsizetype closed = parts.size() - 1;
  if (closed < 1) return b;
  qint64 code = 0;
  if (!net::ReadCode(parts[0], &code)) return b;
  b.valid = true;
  b.code = Clamped(code);
  b.hasCash = closed > 1;
  if (closed > 1) b.cash = std::trunc(Amount(parts[1]));
  if (closed > 2) b.sms = Amount(parts[2]);
  if (closed > 3) b.lms = Amount(parts[3]);
  if (closed > 4) b.mms = Amount(parts[4]);
  if (closed > 4) b.freeCount = Clamped(Whole(parts.mid(5).join(QLatin1Char('|'))));
  return b;
}
