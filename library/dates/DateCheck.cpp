/*
 * Judges typed dates and times by shape first and by value second, and words the refusal. HasDigit
 * decides whether a field counts as filled at all, so a mask or blanks pass before anything is
 * parsed; DigitsAt then reads fields at fixed positions of the trimmed text. The two message
 * routines call the matching check and return an empty text when it passes.
 */
#include "library/dates/DateCheck.h"

#include <QDate>

namespace {

bool HasDigit(const QString& text) {
  for (const QChar c : text)
    if (c.isDigit()) return true;
  return false;
}

// The number of `count` ASCII digits at `pos`, or -1.
int DigitsAt(const QString& text, int pos, int count) {
  // -1 cannot be mistaken for a field value, as digits give 0 or more.
  if (pos + count > text.size()) return -1;
  int n = 0;
  for (int i = pos; i < pos + count; ++i) {
    const QChar c = text.at(i);
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    n = n * 10 + (c.unicode() - '0');
  }
  return n;
}

}  // namespace

bool xIsStorableDate(const QString& text, DateShape shape) {
  if (!HasDigit(text)) return true;
  const QString t = text.trimmed();
  const int length = shape == DateShape::Day ? 10 : 7;
  if (t.size() != length || t.at(4) != QLatin1Char('.')) return false;
  const int year = DigitsAt(t, 0, 4);
  const int month = DigitsAt(t, 5, 2);
  if (year < 1 || month < 1 || month > 12) return false;
  // Must return before the next test: a month text has seven characters, so index 7 lies past its
  // end.
  if (shape == DateShape::Month) return true;
  if (t.at(7) != QLatin1Char('.')) return false;
  const int day = DigitsAt(t, 8, 2);
  return day >= 1 && QDate(year, month, day).isValid();
}

QString xDateProblem(const QString& caption, const QString& text, DateShape shape) {
  if (xIsStorableDate(text, shape)) return {};
  const QString sample = shape == DateShape::Day ? QStringLiteral("\"2024.03.05\"처럼 연.월.일을")
                                                 : QStringLiteral("\"2024.03\"처럼 연.월을");
  // One arg() call inserts all three texts, so a "%3" typed by the user is not replaced.
  return QStringLiteral("%1 '%2'은(는) 없는 날짜입니다.\r%3 바르게 입력하십시오.")
      .arg(caption, text.trimmed(), sample);
}

bool xIsStorableTime(const QString& text) {
  if (!HasDigit(text)) return true;
  const QString t = text.trimmed();
  if (t.size() != 5 || t.at(2) != QLatin1Char(':')) return false;
  const int hour = DigitsAt(t, 0, 2);
  const int minute = DigitsAt(t, 3, 2);
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

QString xTimeProblem(const QString& caption, const QString& text) {
  if (xIsStorableTime(text)) return {};
  return QStringLiteral("%1 '%2'은(는) 없는 시각입니다.\r\"09:30\"처럼 시:분을 바르게 입력하십시오.")
      .arg(caption, text.trimmed());
}
