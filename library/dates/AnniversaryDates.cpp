/*
 * Works on ten-character date texts and takes numbers out only to check a text, count an age or
 * fit a day to its month. Split is the strict gate behind both date checks and ScheduleDay, while
 * MonthDay, InYear and Age cut by position and expect a well-formed date. Solar and lunar days
 * pass through Convert, whose failure shows as the text kNoDate and not as an error; OfYear and
 * OneTime hand that text on inside the Occurrence.
 */
#include "library/dates/AnniversaryDates.h"

#include <QDate>

#include "library/dates/Dates.h"
#include "library/text/TextConvert.h"

namespace AnniversaryDates {

namespace {

struct Parts {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Year, month and day of a "YYYY.MM.DD" text with digits in every place.
bool Split(const QString& date, Parts* parts) {
  // The length is tested first, since at() needs an index inside the text.
  if (date.size() != 10 || date.at(4) != QLatin1Char('.') || date.at(7) != QLatin1Char('.')) return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (!date.at(i).isDigit() || date.at(i).unicode() > 127) return false;
  parts->year = date.left(4).toInt();
  parts->month = date.mid(5, 2).toInt();
  parts->day = date.mid(8, 2).toInt();
  return true;
}

// Drops the leap-month answer, so a solar day in a leap month comes back with just the number of
// the regular month before it.
QString Convert(const QString& date, const QString& direction) {
  bool leap = false;
  QString result;
  return xLunarConvert(date, leap, direction, result);
}

}  // namespace

QString MonthDay(const QString& date) { return date.mid(5, 5); }

// Year 2023 and "2020.02.29" give "2023.02.29": the day is not fitted to the new year here,
// ScheduleDay does that.
QString InYear(const QString& date, int year) {
  return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(date.mid(4, 6));
}

bool IsSolarDate(const QString& date) {
  Parts p;
  return Split(date, &p) && QDate(p.year, p.month, p.day).isValid() && p.year > 0;
}

bool IsLunarDate(const QString& date) {
  Parts p;
  return Split(date, &p) && p.year > 0 && p.month >= 1 && p.month <= 12 && p.day >= 1 && p.day <= 30;
}

bool IsFlag(const QString& flag) {
  const QString f = flag.trimmed();
  return f.isEmpty() || f == kSolar || f == kLunar;
}

QString CheckDate(const QString& date, const QString& flag) {
  if (xIsEmpty(date)) return QStringLiteral("기념일자를 입력하십시오.");
  if (flag.trimmed() == kSolar || flag.trimmed().isEmpty()) {
    if (!IsSolarDate(date)) return QStringLiteral("기념일자 %1은(는) 없는 날짜입니다. 다시 입력하십시오.").arg(date.trimmed());
  } else if (!IsLunarDate(date)) {
    return QStringLiteral("음력 기념일자 %1은(는) 없는 날짜입니다. 다시 입력하십시오.").arg(date.trimmed());
  }
  return QString();
}

Occurrence OfYear(const QString& date, const QString& flag, int year) {
  Occurrence o;
  if (flag == kSolar) {
    o.solar = InYear(date, year);
    o.lunar = Convert(o.solar, QStringLiteral("N"));
    return o;
  }
  o.lunar = InYear(date, year);
  o.solar = Convert(o.lunar, QStringLiteral("R"));
  // Lunar 2024.12.10 falls on 2025.01.09, so for 2024 the lunar date 2023.12.10 is taken, which is
  // 2024.01.20. A failed conversion reads as year 0 and stays as it is.
  if (o.solar.left(4).toInt() > year) {
    o.lunar = InYear(date, year - 1);
    o.solar = Convert(o.lunar, QStringLiteral("R"));
  }
  return o;
}

Occurrence OneTime(const QString& date, const QString& flag) {
  Occurrence o;
  if (flag == kSolar) {
    o.solar = date;
    o.lunar = Convert(date, QStringLiteral("N"));
  } else {
    o.lunar = date;
    o.solar = Convert(date, QStringLiteral("R"));
  }
  return o;
}

QString RecomputeQuestion(int year) {
  return QStringLiteral("올해(%1)를 기준으로 생년월일을 다시 계산합니다.\r"
                        "음력생일의 경우 매년 양력일자가 달라지므로 이 작업을 년초에 반드시 한번 하셔야 합니다\r\r"
                        "작업을 진행하겠습니까 ?")
      .arg(year, 4, 10, QLatin1Char('0'));
}

int Age(const QString& date, int year) { return year - date.left(4).toInt() + 1; }

QString AgeText(const QString& date, int year) {
  return QStringLiteral("%1").arg(Age(date, year), 3, 10, QLatin1Char(' '));
}

QString ScheduleDay(const QString& date, const QString& flag) {
  const QString day = flag == kLunar ? Convert(date, QStringLiteral("R")) : date;
  if (IsSolarDate(day)) return day;
  Parts p;
  // kNoDate from a failed conversion ends here because its year is 0. The month must be checked
  // before daysInMonth() is asked.
  if (!Split(day, &p) || p.year <= 0 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31) return QString();
  const int last = QDate(p.year, p.month, 1).daysInMonth();
  return QStringLiteral("%1.%2.%3")
      .arg(p.year, 4, 10, QLatin1Char('0'))
      .arg(p.month, 2, 10, QLatin1Char('0'))
      .arg(qMin(p.day, last), 2, 10, QLatin1Char('0'));
}

// The IsLunarDate test keeps malformed texts apart, since those can convert to kNoDate as well.
bool OutsideLunarTable(const QString& date, const QString& flag) {
  return flag == kLunar && IsLunarDate(date) && Convert(date, QStringLiteral("R")) == kNoDate;
}

QString ScheduleLine(const QString& content, const QString& reference, const QString& owner) {
  QString line = QStringLiteral("(") + content.trimmed();
  if (!xIsEmpty(reference)) line += QStringLiteral("/") + reference.trimmed();
  return line + QStringLiteral(")") + owner.trimmed();
}

}  // namespace AnniversaryDates
