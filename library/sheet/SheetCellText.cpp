/*
 * Turns raw spreadsheet values into display texts through three functions that share no state.
 * Plain numbers, serial day counts and ISO texts each have their own path; a serial outside the
 * accepted range falls back to the plain number, and an ISO text of another layout comes back
 * merely trimmed.
 */
#include "library/sheet/SheetCellText.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace SheetCellText {

QString Number(double value) {
  if (!std::isfinite(value)) return QString();
  // The bound keeps the cast well inside 64 bits; larger whole numbers take the 15-digit form
  // below.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    return QString::number(static_cast<qlonglong>(value));
  }
  return QString::number(value, 'g', 15);
}

QString Serial(double serial, bool date1904, bool hasDate, bool hasTime) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0) return Number(serial);
  double days = std::floor(serial);
  int seconds = static_cast<int>(std::lround((serial - days) * 86400.0));
  // Rounding can fill up the day: 1.999999 gives 86,400 seconds, which QTime would wrap to 00:00
  // of the same day, so the day moves on to 2.
  if (seconds >= 86400) {
    days += 1;
    seconds -= 86400;
  }
  const QTime time = QTime(0, 0).addSecs(seconds);
  QString timeText = time.toString(time.second() ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
  if (!hasDate) return timeText;
  QDate date;
  const qint64 d = static_cast<qint64>(days);
  // The 1900 system counts a 29 February 1900 that did not exist. Serial 59 is 28 February and 61
  // is 1 March, so the base moves back one day after 60.
  if (date1904) {
    date = QDate(1904, 1, 1).addDays(d);
  } else if (d < 60) {
    date = QDate(1899, 12, 31).addDays(d);
  } else if (d == 60) {
    date = QDate(1900, 2, 28);  // the workbook's day that never was
  } else {
    date = QDate(1899, 12, 30).addDays(d);
  }
  QString text = date.toString(QStringLiteral("yyyy.MM.dd"));
  if (hasTime && seconds != 0) text += QLatin1Char(' ') + timeText;
  return text;
}

QString IsoDateTime(const QString& iso) {
  QString t = iso.trimmed();
  if (t.size() >= 8 && t[2] == QLatin1Char(':')) {
    return t.endsWith(QStringLiteral(":00")) && t.size() == 8 ? t.left(5) : t;
  }
  if (t.size() < 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-')) return t;
  QString date = t.left(4) + QLatin1Char('.') + t.mid(5, 2) + QLatin1Char('.') + t.mid(8, 2);
  QString rest = t.mid(11).trimmed();
  if (rest.isEmpty() || rest.startsWith(QStringLiteral("00:00:00"))) return date;
  // Zero seconds are dropped: "12:30:00" becomes "12:30", while "12:30:15" stays whole.
  if (rest.size() >= 8 && rest.mid(5, 3) == QStringLiteral(":00")) rest = rest.left(5);
  return date + QLatin1Char(' ') + rest.left(8);
}

}  // namespace SheetCellText
