// The schedule of one year: the day records of SL<YYYY>.DBF (TIME folder of
// the data folder) with their thirty appointment slotList, the day's memo and
// its summary, the yearly events copied in from SLMS.DBF and the monthly
// events put on the same day of every month.
//
// Memo lines follow the day-memo line rules (library/text/DayMemo.h): a line
// stands once per day, compared as a whole trimmed line, so customers'
// memorial days mirrored into the same day stay beside the schedule's own
// lines. Registering a line again moves it to the end of the memo.
//
// Every write locks one day record and commits at once, so several PCs can
// show the same year. The functions work on the caller's open year table
// (OpenYear) in its DATE order. User-interface thread only.
#pragma once

#include <array>

#include <QString>
#include <QStringList>

#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

class Dataset;

namespace YearSchedule {

inline constexpr int kSlotCount = 30;
// The time of an unused slot as the time edits and the table hold it.
inline const QString kEmptyTime = QStringLiteral("  :  ");

struct Slot {
  QString time;  // "HH:MM" as typed, or kEmptyTime
  QString text;
};
using Slots = std::array<Slot, kSlotCount>;

// The slotList with the used times ascending (compared as text, so "9:30"
// comes after "14:00") and every unused slot after them; each text moves
// with its time.
Slots SortSlots(const Slots& slotList);
// Index (0-based) of the first slot whose time is `time`, or -1.
int SlotOfTime(const Slots& slotList, const QString& time);

// "H01" .. "H30" and "T01" .. "T30" of slot index 0 .. 29.
QString TimeField(int index);
QString TextField(int index);

// Opens (making it when missing) the year's table on its DATE order.
DbResult OpenYear(const QString& dataFolder, Dataset& table, int year);

// The current day's slotList as stored (times untrimmed, texts trimmed).
Slots ReadSlots(const Dataset& day);
// Writes all thirty slotList, or only the thirty texts, of the current day.
DbResult WriteSlots(Dataset& day, const Slots& slotList);
DbResult WriteTexts(Dataset& day, const Slots& slotList);
// Writes the current day's memo and its summary STR1.
DbResult WriteMemo(Dataset& day, const QString& memo);

// The window's saves of the day it shows, by the field merge: `shown` holds
// the day as the window last read it. Only what this PC changed since is
// written onto what is stored now; a field another PC changed meanwhile
// keeps that PC's value, and one both changed is asked about by name
// (`ask`; none: this PC's value) with the lock let go. A day another PC
// deleted meanwhile is not saved.
// The slots (their texts alone with `textsOnly`), sorted afterwards as the
// slot order wants them.
DbResult SaveSlots(Dataset& day, const Slots& slotList, bool textsOnly, RecordMerge& shown, const MergeAsk& ask);
// The memo with its summary STR1 worked out from the merged memo.
DbResult SaveMemo(Dataset& day, const QString& memo, RecordMerge& shown, const MergeAsk& ask);
// How the user knows a field of the day ("시간01", "일정01", "메모내용").
QString FieldCaption(const QString& field);

// A day "YYYY.MM.DD" of `year` from "MM.DD": empty with *refusal set when
// the month does not have that day.
QString DayOfYear(int year, const QString& monthDay, QString* refusal);
// Stands on the day's record, making it (with its lunar date) when the
// year has none yet. *made tells which.
DbResult GoToOrAddDay(Dataset& table, const QString& date, bool* made = nullptr);
// Marks the current day deleted.
DbResult DeleteDay(Dataset& table);
// Recomputes the lunar date of every day.
DbResult RecomputeLunar(Dataset& table);

// The memo line of a yearly event: the content alone without a remark,
// otherwise "(content)remark", or "(content/note)remark" with a note.
QString EventLine(const QString& content, const QString& remark, const QString& note);
// The memo with `line` at its end, once.
QString MoveLineToEnd(const QString& memo, const QString& line);
// Puts the line on the day (made when missing, with the given lunar date;
// an existing day keeps its own). An empty line changes nothing.
DbResult AddEventLine(Dataset& table, const QString& solar, const QString& lunar, const QString& line);

// What the copy of the yearly events did.
struct CopyReport {
  int lines = 0;           // lines put on days
  QStringList skipped;     // "MM.DD 내용" of events with no day in the year
};
// Copies every yearly event (SLMS05 "Y") of the open anniversary table into
// `year`: a solar event on its day; a lunar event on every solar day of the
// year on which it falls (the previous lunar year's date early in January or
// February included). An event whose day the year does not have is skipped
// and named in the report; an event without content and remark adds
// nothing. The anniversary table is walked in record order.
DbResult CopyYearlyEvents(Dataset& table, Dataset& events, int year, CopyReport* report);
// The message shown after the copy.
QString CopyMessage(const CopyReport& report);

// Puts `text` as the last memo line on day `day` of every month of `year`:
// "32" stands for the month's last day, and a day the month does not have
// (29 to 31) lands on its last day. The table ends on the December day.
// An empty text or a day that is no number from 1 to 32 is refused with a
// message and changes nothing.
DbResult AddMonthlyEvent(Dataset& table, int year, const QString& day, const QString& text);

}  // namespace YearSchedule
