/*
 * Reads and prepares single days in the schedule's year tables. OpenOn picks the table from the
 * date and looks for the day; the writers then pass through LockOrMake, which gives them a
 * writable record either way, and finish with unlock and commit. Dates are "yyyy.MM.dd" text.
 */
#include "ScheduleDays.h"

#include <gtest/gtest.h>

#include "library/data/Dataset.h"
#include "library/data/PeriodTables.h"

namespace ScheduleDays {

namespace {

// Opens the year table on the day; *found tells whether it exists.
void OpenOn(const QString& dataFolder, const QString& date, Dataset& table, bool* found) {
  // The first four characters choose the table: "2024.03.05" opens the one for 2024. A failed
  // ASSERT leaves only this function, and the caller goes on with `found` still false.
  ASSERT_TRUE(OpenTimeYearTable(dataFolder, table, true, date.left(4).toInt(), false).ok);
  ASSERT_TRUE(table.seekExact(date, found).ok);
}

void LockOrMake(Dataset& table, const QString& date, bool found) {
  if (found) {
    ASSERT_TRUE(table.lockRecord().ok);
  } else {
    ASSERT_TRUE(table.appendBlank().ok);
    // A new record carries no date yet; without it the next seek would not find the day and a
    // second record would be made.
    ASSERT_TRUE(table.setText("DATE", date).ok);
  }
}

}  // namespace

Day Read(const QString& dataFolder, const QString& date) {
  Dataset table;
  bool found = false;
  OpenOn(dataFolder, date, table, &found);
  Day d;
  // A missing day is no failure: the result has exists = false and empty texts.
  if (!found) return d;
  d.exists = true;
  d.lunar = table.text("LUNAR");
  d.memo = table.memo("MEMO1");
  d.str1 = table.text("STR1");
  d.slotTime = table.text("H01");
  d.slotText = table.text("T01");
  return d;
}

void AddAppointment(const QString& dataFolder, const QString& date, const QString& time, const QString& text) {
  Dataset table;
  bool found = false;
  OpenOn(dataFolder, date, table, &found);
  LockOrMake(table, date, found);
  // Slot 1 is overwritten, so a second call for the same day replaces the first appointment.
  ASSERT_TRUE(table.setText("H01", time).ok);
  ASSERT_TRUE(table.setText("T01", text).ok);
  ASSERT_TRUE(table.unlockRecord().ok);
  ASSERT_TRUE(table.commit().ok);
}

void WriteMemo(const QString& dataFolder, const QString& date, const QString& memo) {
  Dataset table;
  bool found = false;
  OpenOn(dataFolder, date, table, &found);
  LockOrMake(table, date, found);
  ASSERT_TRUE(table.setMemo("MEMO1", memo).ok);
  ASSERT_TRUE(table.unlockRecord().ok);
  ASSERT_TRUE(table.commit().ok);
}

}  // namespace ScheduleDays
