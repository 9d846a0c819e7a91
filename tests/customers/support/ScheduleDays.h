// Reading and preparing days of the schedule year tables (TIME/SL<YYYY>.DBF)
// in tests.
#pragma once

#include <QString>

namespace ScheduleDays {

struct Day {
  bool exists = false;
  QString lunar;
  QString memo;  // MEMO1
  QString str1;  // STR1
  QString slotTime;  // H01
  QString slotText;  // T01
};

// The live day record of `date` in its year's table.
Day Read(const QString& dataFolder, const QString& date);

// Writes appointment slot 1 of the day (making the day when missing).
void AddAppointment(const QString& dataFolder, const QString& date, const QString& time, const QString& text);

// Writes the day's memo as the schedule window would (making the day).
void WriteMemo(const QString& dataFolder, const QString& date, const QString& memo);

}  // namespace ScheduleDays
