// The memorial days of one owner in SLMS.DBF as the anniversary window
// keeps them: one record per memorial day with a copy of the owner's
// mailing data (the SLDM fields) and this year's solar and lunar dates, and
// its lines in the schedule: one on the memorial date itself and, for a
// yearly event of another year, one on this year's day.
//
// Save checks the typed values first (a real date for the calendar chosen,
// a known calendar flag); nothing is written while they are wrong. It then
// writes the record under its lock and afterwards moves its schedule lines:
// a changed record's old lines (its date, and this year's day when the date
// lies in another year) are removed before the new ones are added. Delete
// removes the record's lines the same way and marks the record deleted.
// The record is what counts: when only the schedule could not be updated,
// the result is ok with a warning.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "library/data/SharedRecords.h"

// What the user typed for one memorial day.
struct AnniversaryInput {
  QString date;       // SLMS02 "YYYY.MM.DD"
  QString flag;       // SLMS03 "양", "음" or "" (unknown)
  QString content;    // SLMS04
  QString reference;  // SLMS08
  bool yearly = true;  // SLMS05 "Y" yearly, "N" one-time
};

// The owner of the memorial days.
struct AnniversaryOwner {
  QString key;   // SLMS01: "M" + the 10-character customer number
  QString text;  // SLMS06 and the schedule lines: the owner's name
  aDMRecord dm;  // the owner's mailing data at the time of saving
};

// The values of a stored memorial day (the current record of SLMS.DBF).
struct StoredAnniversary {
  QString date;
  QString flag;
  QString content;
  QString reference;
  QString owner;
  bool yearly = true;
};

namespace AnniversaryStore {

StoredAnniversary Read(const Dataset& slms);

// "" when the input can be saved, otherwise the sentence to show.
QString Check(const AnniversaryInput& input);

// New: appends a record; otherwise rewrites the record on which `slms`
// stands (refused when it was deleted meanwhile). `year` is this year. On
// success `slms` stands on the saved record; *warning (optional) receives a
// sentence when the schedule could not be updated. A change with `read`
// (the record as it stood when the change began) writes only the fields
// changed here over what another PC saved meanwhile; fields both changed
// are decided through `ask` (none: the values typed here).
DbResult Save(Dataset& slms, const QString& dataFolder, const AnniversaryOwner& owner, const AnniversaryInput& input,
              bool isNew, int year, QString* warning = nullptr, RecordMerge* read = nullptr,
              const MergeAsk& ask = {});

// Removes the schedule lines of the record on which `slms` stands and marks
// it deleted.
DbResult Delete(Dataset& slms, const QString& dataFolder, int year, QString* warning = nullptr);

}  // namespace AnniversaryStore
