// The yearly events: the days that come back every year (national
// holidays, the shop's memorial days), kept in the anniversary table
// SLMS.DBF as records whose SLMS05 is "Y", beside the customers'
// anniversaries. Only yearly events are listed, written or deleted here;
// a yearly event is written with its six fields only (SLMS02M month and
// day, SLMS03 "양"/"음"/blank, SLMS04 content, SLMS05 "Y", SLMS06 remark,
// SLMS08 note), the other fields of a new record stay blank.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

class Dataset;

namespace YearlyEvents {

struct Event {
  QString monthDay;  // "MM.DD"
  QString kind;      // "양", "음" or blank
  QString content;
  QString remark;
  QString note;
};

// Opens SLMS.DBF on its month-and-day order with the yearly events as the
// query, on the first event.
DbResult Open(const QString& dataFolder, Dataset& events);
// The yearly-event query.
QString Query();

Event Read(const Dataset& events);
// Empty, or the message for a month and day that no year has.
QString CheckMonthDay(const QString& monthDay);
// Writes the event into a new record (`isNew`) or the current one; a new
// event becomes the current record among the query's hits. The date is
// checked first; the current record is written only when it is a yearly
// event. A change with `read` (the event as its change began) keeps what
// other PCs saved meanwhile in the fields this PC left alone; fields both
// changed are decided by `ask` (none: this PC's values); an event another
// PC deleted meanwhile is refused (DeletedElsewhereText()).
DbResult Save(Dataset& events, bool isNew, const Event& event, RecordMerge* read = nullptr, const MergeAsk& ask = {});
// The sentence for an event another PC deleted meanwhile.
QString DeletedElsewhereText();
// The name of a field in messages ("기념내용").
QString FieldCaption(const QString& field);
// Deletes the current record when it is a yearly event.
DbResult Delete(Dataset& events);

struct FindOptions {
  bool caseSensitive = false;
  bool substring = true;
  bool fromStart = true;
};
// Moves to the next event (from the first, or after the current one) whose
// date, content, remark or note holds the text (or, without the substring
// option, is the text). *found tells; not found leaves the table at its
// end. An empty text finds nothing.
DbResult FindNext(Dataset& events, const QString& text, const FindOptions& options, bool* found);
// "MM.DD (content)" of the current event, as the find dialog shows it.
QString FoundText(const Dataset& events);

}  // namespace YearlyEvents
