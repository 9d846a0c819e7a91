// Memorial days mirrored into the schedule: one line per memorial day in the
// memo (MEMO1) of the day record of the schedule year table SL<YYYY>.DBF
// (TIME folder of the data folder, made on first use), with STR1 the memo's
// lines joined by ",".
//
// Add appends the line to the day's memo, making the day record when there
// is none; a day whose memo shows the line already is left as it is (a
// line stands once per day, as Remove takes out every copy). Remove takes out every memo line equal to it (whole lines,
// trimmed, ASCII letters in any case); other lines, and text the user typed
// around it, stay as they are. A day record whose memo ends up empty is
// removed only when none of its thirty appointment slots (H01-H30,
// T01-T30) holds anything; a day that still holds appointments stays with
// an empty STR1.
//
// The day is the given date, or its solar day when the flag is exactly
// "음" (AnniversaryDates::ScheduleDay: a day past its month's end falls on
// the month's last day); it is written into the table of the day's own
// year. A date that names no day changes nothing; adding a lunar date
// outside the conversion table fails with a sentence saying so.
//
// The memo texts follow the day-memo line rules (library/text/DayMemo.h).
//
// Every call opens the year table, writes under record locks (committed at
// once) and closes it. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include "library/data/DbResult.h"

namespace ScheduleMirror {

enum class Op { Add, Remove };

DbResult Update(const QString& dataFolder, Op op, const QString& date, const QString& flag, const QString& owner,
                const QString& reference, const QString& content);

// One line to add or remove, for callers that collect them while they
// write records and mirror them once the records are saved.
struct Change {
  Op op = Op::Add;
  QString date;
  QString flag;
  QString owner;
  QString reference;
  QString content;
};

// Applies the changes in order. Every change is tried; the first failure is
// returned.
DbResult Apply(const QString& dataFolder, const QList<Change>& changes);

}  // namespace ScheduleMirror
