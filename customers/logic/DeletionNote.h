// What a customer deletion leaves behind so that its recall brings back
// exactly the rows it marked deleted.
//
// The rule. A deletion is known by the moment of its event-log entry
// (SLEVENT01 date "YYYY.MM.DD" and SLEVENT02 time "HH:MM", the "stamp").
// When the customer is deleted, the memo field SLM88 of its ANM.DBF record
// receives a deletion note: the stamp, then for each side table the record
// numbers of the rows this deletion marked deleted, each with a fingerprint
// of the row's field values. The recall takes the deleted customer record
// whose note carries the stamp of the event being recalled and brings back
// only the rows the note lists, and only while such a row is still deleted
// and still has its fingerprint. So:
//   - visits cancelled before the deletion are not listed and stay
//     cancelled;
//   - rows of an earlier customer that had the same number are listed in
//     that customer's note, not in this one;
//   - a row that no longer matches (the system check packed the table and
//     record numbers moved) is left alone.
// The note is written into the customer record together with its deletion
// mark and removed again by the recall. Nothing else of any table changes:
// no field is added and no other field is overwritten, so the tables stay
// as the other programs read them. Any text the memo held before follows
// the note and is all that stays after the recall.
//
// Plain values and pure functions, except Fingerprint (reads a dataset).
// User-interface thread only for the Dataset function.
#pragma once

#include <QList>
#include <QString>

class Dataset;

// One row marked deleted: its record number and fingerprint.
struct RowMark {
  quint32 recNo = 0;
  QString print;

  bool operator==(const RowMark&) const = default;
};

// The rows one deletion marked, per side table.
struct DeletedRows {
  QList<RowMark> visits;         // ANS.DBF
  QList<RowMark> family;         // SLFAM.DBF
  QList<RowMark> anniversaries;  // SLMS.DBF

  bool operator==(const DeletedRows&) const = default;
  int count() const { return static_cast<int>(visits.size() + family.size() + anniversaries.size()); }
  void append(const DeletedRows& other);
};

struct DeletionNote {
  QString stamp;  // "YYYY.MM.DD HH:MM"
  DeletedRows rows;

  bool operator==(const DeletionNote&) const = default;
};

namespace DeletionNotes {

// The memo field of ANM.DBF that carries the note.
inline const QString kMemoField = QStringLiteral("SLM88");

// "YYYY.MM.DD HH:MM" of an event entry's date and time.
QString Stamp(const QString& date, const QString& time);

// The fingerprint of the current record of `ds`: a digest of every
// character and numeric field's stored text, in field order (memo fields
// and the deletion mark do not count).
QString Fingerprint(const Dataset& ds);

// The memo text with the note in front of it (an earlier note is
// replaced; other text stays after it).
QString Attach(const QString& memo, const DeletionNote& note);
// The note the memo holds; false when it holds none (a deletion made
// without a note, e.g. by an earlier version of the program).
bool Read(const QString& memo, DeletionNote* note);
// The memo text without the note (what it held before the deletion).
QString Detach(const QString& memo);

}  // namespace DeletionNotes
