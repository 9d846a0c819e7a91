/*
 * Reads date and time texts by fixed byte position through FieldAt, so unreadable fields come out
 * as numbers and not as errors, and the callers choose a fallback: xStrToDate the current moment,
 * xTimeSpan twelve hours, xNormalizeDate the text as typed. Time differences are computed in
 * seconds, and lunar conversion is handed to LunarCalendar. The one changeable state is the
 * function behind Picker(), which xSetDatePicker fills and xPickDate calls.
 */
#include "library/dates/Dates.h"

#include "library/dates/DateFields.h"
#include "library/dates/LunarCalendar.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

#include <utility>

using DateFields::Bytes;
using DateFields::FieldAt;
using DateFields::Mid;

namespace {

QString TwoDigits(long long n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Needs a count of 0 or more; 5400 gives "01:30:00". Hours do not wrap at 24 and take a third
// digit from 100 on.
QString HoursMinutesSeconds(long long seconds) {
  return TwoDigits(seconds / 3600) + u':' + TwoDigits(seconds % 3600 / 60) + u':' +
         TwoDigits(seconds % 60);
}

// Seconds of the day of "HH:MM:SS" read field by field.
long long SecondsOfDay(const QByteArray& time) {
  // "09:30:15" gives 32400 + 1800 + 15 = 34215.
  return FieldAt(time, 1, 2) * 3600LL + FieldAt(time, 4, 2) * 60LL + FieldAt(time, 7, 2);
}

bool DotAt(const QByteArray& text, int pos) { return text.size() >= pos && text[pos - 1] == '.'; }

DatePicker& Picker() {
  static DatePicker picker;
  return picker;
}

}  // namespace

QDateTime xStrToDate(const QString& text) {
  const QByteArray bytes = Bytes(text);
  const int year = FieldAt(bytes, 1, 4);
  const int month = FieldAt(bytes, 6, 2);
  int day = FieldAt(bytes, 9, 2);
  const int monthLength = FieldAt(Bytes(xDaysInMonth(text)), 1, 2);
  // For "2023.02.30" the length is 28 and so the day becomes 28. With month 13 the length is "00",
  // the day drops to 0 and the next test gives the current moment.
  if (monthLength < day) day = monthLength;
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31) return Clock::Now();
  const QDate date(year, month, day);
  // xDaysInMonth counts 1900 as a leap year, so "1900.02.29" gets this far and is refused by
  // QDate.
  if (!date.isValid()) return Clock::Now();
  return date.startOfDay();
}

QString xDateToStr(const QDate& date) {
  return QStringLiteral("%1.%2.%3")
      .arg(date.year(), 4, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString xDateToStr(const QDateTime& date) { return xDateToStr(date.date()); }

int xYearOf(const QDateTime& date) { return date.date().year(); }
int xMonthOf(const QDateTime& date) { return date.date().month(); }
int xDayOf(const QDateTime& date) { return date.date().day(); }

QString xDaysInMonth(const QString& yearMonth) {
  static const QString kLeap = QStringLiteral("312931303130313130313031");
  static const QString kCommon = QStringLiteral("312831303130313130313031");
  const QByteArray bytes = Bytes(yearMonth);
  const int year = FieldAt(bytes, 1, 4);
  const int month = FieldAt(bytes, 6, 2);
  if (month < 1 || month > 12) return QStringLiteral("00");
  // Two digits stand for each month: month 2 starts at index 2 and gives "28" or "29".
  return (year % 4 == 0 ? kLeap : kCommon).mid(2 * month - 2, 2);
}

QString xWeekdayName(const QDate& date) {
  static const QString kNames = QStringLiteral("일월화수목금토");
  // dayOfWeek() is 0 for an invalid date and would otherwise read as Sunday.
  if (!date.isValid()) return {};
  return kNames.mid(date.dayOfWeek() % 7, 1);  // Qt counts Monday 1 ... Sunday 7
}

QString xWeekdayName(const QDateTime& date) { return xWeekdayName(date.date()); }

// Brings the separators to dots, then completes by byte length and dot positions: "2023년3월15일"
// becomes "2023.3.15", nine bytes with dots at 5 and 7, and so "2023.03.15". Digits and calendar
// are not checked, so "13.45" is completed too.
QString xNormalizeDate(const QString& typed) {
  QString text = typed.trimmed();
  text.replace(u'년', u'.').replace(u'월', u'.').remove(u'일');
  text.replace(u'-', u'.').replace(u'/', u'.');
  const QByteArray t = Bytes(text);
  const QByteArray y = QByteArray::number(Clock::Today().year()).rightJustified(4, '0');
  auto b = [&t](int pos, int count = 1) { return Mid(t, pos, count); };

  QByteArray r = t;
  switch (t.size()) {
    case 3:
      if (DotAt(t, 2)) r = y + ".0" + b(1) + ".0" + b(3);
      break;
    case 4:
      if (DotAt(t, 2)) r = y + ".0" + t;
      else if (DotAt(t, 3)) r = y + "." + b(1, 3) + "0" + b(4);
      break;
    case 5:
      if (DotAt(t, 3)) r = y + "." + t;
      break;
    case 7:
      if (DotAt(t, 5)) r = t + ".01";
      break;
    case 8:
      if (DotAt(t, 5) && DotAt(t, 8)) r = t + "01";
      else if (DotAt(t, 3) && DotAt(t, 6)) r = "20" + t;
      else if (DotAt(t, 5) && DotAt(t, 7)) r = b(1, 4) + ".0" + b(6) + ".0" + b(8);
      break;
    case 9:
      if (DotAt(t, 5) && DotAt(t, 7)) r = b(1, 4) + ".0" + b(6) + "." + b(8, 2);
      else if (DotAt(t, 5) && DotAt(t, 8)) r = b(1, 8) + "0" + b(9);
      break;
    default:
      break;
  }
  return r.size() == 10 ? Cp949::Decode(r) : typed;
}

QString xTimeSpan(const QString& start, const QString& end) {
  QByteArray s = Bytes(start.trimmed());
  QByteArray e = Bytes(end.trimmed());
  if (s.size() < 4 || e.size() < 4) return QStringLiteral("12:00:00");
  if (s.size() == 5) s += ":00";
  if (e.size() == 5) e += ":00";
  const long long from = SecondsOfDay(s);
  long long to = SecondsOfDay(e);
  // From 22:30 to 01:15 the values are 81000 and 4500; 4500 + 86400 - 81000 = 9900, or "02:45:00".
  // Equal times give zero, not a full day.
  if (to < from) to += 86400;  // the span crossed midnight
  return HoursMinutesSeconds(to - from);
}

QString xTimeDiff(const QString& a, const QString& b) {
  QByteArray x = Bytes(a);
  QByteArray y = Bytes(b);
  if (x.size() == 5) x += ":00";
  if (y.size() == 5) y += ":00";
  const long long diff = SecondsOfDay(x) - SecondsOfDay(y);
  // The magnitude is formatted, because dividing a negative count would put a sign into the
  // separate fields.
  if (diff < 0) return u'-' + HoursMinutesSeconds(-diff);
  return HoursMinutesSeconds(diff);
}

QString xLunarConvert(const QString& date, bool& leap, const QString& direction,
                      QString& result) {
  result = LunarCalendar::ConvertDate(date, &leap, direction);
  return result;
}

void xSetDatePicker(DatePicker picker) { Picker() = std::move(picker); }

QString xDatePickerUnavailableMessage() {
  return QStringLiteral("달력을 사용할 수 없습니다. 날짜를 직접 입력하여 주십시오.");
}

bool xPickDate(QString& result) {
  // Calling an empty std::function throws, so this test must stay ahead of the call.
  if (!Picker()) {
    xMessage(xDatePickerUnavailableMessage());
    return false;
  }
  QDate picked = Clock::Today();
  const bool chosen = Picker()(&picked);
  // Written after a cancel as well, so a caller must go by the answer and not by a changed text.
  result = xDateToStr(picked);
  return chosen;
}
