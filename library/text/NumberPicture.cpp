/*
 * Counts the places a picture asks for, lets QString::number round the magnitude to them, then
 * trims, zero-fills and groups the digits. The sign comes last, because it depends on what is left
 * to show.
 */
#include "library/text/NumberPicture.h"

#include <QRegularExpression>

#include <cmath>

QString xNumberPicture(double value, const QString& picture) {
  const qsizetype point = picture.indexOf(QLatin1Char('.'));
  const QString whole = point < 0 ? picture : picture.left(point);
  const QString places = point < 0 ? QString() : picture.mid(point + 1);
  const bool thousands = whole.contains(QLatin1Char(','));
  const qsizetype firstZero = whole.indexOf(QLatin1Char('0'));
  int minWhole = 0;
  // Without a "0" firstZero is -1 and the loop does not run, leaving no least width. "###,000"
  // counts 3.
  for (qsizetype i = firstZero; i >= 0 && i < whole.size(); ++i)
    if (whole[i] == QLatin1Char('#') || whole[i] == QLatin1Char('0')) ++minWhole;
  int maxPlaces = 0;
  int minPlaces = 0;
  for (qsizetype i = 0; i < places.size(); ++i) {
    if (places[i] != QLatin1Char('#') && places[i] != QLatin1Char('0')) continue;
    ++maxPlaces;
    // The last "0" sets the minimum, so "#0#" gives at most three places and at least two.
    if (places[i] == QLatin1Char('0')) minPlaces = maxPlaces;
  }

  // Fixed digits first, so the rounding is the one shown.
  QString digits = QString::number(std::fabs(value), 'f', maxPlaces);
  QString fraction;
  if (maxPlaces > 0) {
    fraction = digits.mid(digits.indexOf(QLatin1Char('.')) + 1);
    digits = digits.left(digits.indexOf(QLatin1Char('.')));
    while (fraction.size() > minPlaces && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  }
  while (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
  // A lone zero is dropped so that minWhole alone decides whether it shows: 0.5 with "#.##" gives
  // ".5".
  if (digits == QStringLiteral("0")) digits.clear();
  while (digits.size() < minWhole) digits.prepend(QLatin1Char('0'));
  if (thousands)
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  QString out = digits;
  if (!fraction.isEmpty()) out += QLatin1Char('.') + fraction;
  // A value rounded to nothing but zeros gets no sign: -0.004 with "0.00" gives "0.00".
  const bool negative = value < 0 && !out.isEmpty() && out.contains(QRegularExpression(QStringLiteral("[1-9]")));
  return negative ? QLatin1Char('-') + out : out;
}
