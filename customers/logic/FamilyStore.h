// A customer's family members (SLFAM.DBF, up to 20, one record per row of
// the family window) with their birthdays in the anniversary table
// SLMS.DBF and a line on this year's day of the schedule.
//
// Keys. SLFAM.DBF: owner key ("M" + the 10-character customer number) +
// row code (tag SLFAM01). A member's birthday row in SLMS.DBF: owner key +
// "생일기념" padded to 20 + row code (tag SLMS01), holding SLMS01 owner key,
// SLMS02 the birth date, SLMS02M its "MM.DD", SLMS03 the calendar flag,
// SLMS04 "생일기념", SLMS05 "Y", SLMS06 the customer's name, SLMS07 the row
// code and SLMS08 the relation.
//
// Saving touches only rows that differ from what was loaded:
//   birth date "0000.00.00"  the member is removed: family record, birthday
//                            row and this year's schedule line;
//   another birth date       the birthday row is written (made when
//                            missing) and this year's line moves to it;
//   no birth date            no birthday row is made or changed;
//   family record            written for a row with a name or relation
//                            (kept, with empty fields, when both are
//                            cleared later).
// Birth dates are checked first; nothing is written while one is wrong.
// The records of one save are written together: when one cannot be written
// (a lock not granted in time), the ones already written are put back and
// the message says so. The schedule lines follow the saved records; a line
// that cannot be written leaves the records saved and gives a warning.
//
// User-interface thread only.
#pragma once

#include <QString>

#include <array>

#include "customers/logic/DeletionNote.h"
#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

// One row of the family window: the five texts in window order.
struct FamilyRow {
  QString name;      // SLFAM07
  QString relation;  // SLFAM03
  QString birth;     // SLFAM04 "YYYY.MM.DD", "" when none, "0000.00.00" removes
  QString calendar;  // SLFAM05 "양", "음" or ""
  QString remark;    // SLFAM06

  bool operator==(const FamilyRow&) const = default;
};

inline constexpr int kFamilyRowCount = 20;
using FamilyRows = std::array<FamilyRow, kFamilyRowCount>;

namespace FamilyStore {

// The birth date that removes a member.
inline const QString kRemoveDate = QStringLiteral("0000.00.00");

// Row code of row 1 to 20: "1" to "9", then "A" to "K".
QString RowCode(int row);

// The key of a member's birthday row in tag SLMS01.
QString BirthdayKey(const QString& ownerKey, const QString& rowCode);

// The stored rows of an owner (texts trimmed; an empty date as "").
DbResult Load(const QString& dataFolder, const QString& ownerKey, FamilyRows* rows);

// "" when every changed row can be saved; otherwise the sentence naming the
// first row whose birth date is wrong.
QString Check(const FamilyRows& rows, const FamilyRows& loaded);

// Saves the rows that differ from `loaded`. `ownerName` goes into SLMS06 and
// the schedule lines; `year` is this year. *warning (optional) receives a
// sentence when the records were saved but the schedule was not updated.
// A row another PC saved since `loaded` was read keeps that PC's values in
// the fields not changed here; fields both changed are decided through
// `ask` (none: the values typed here).
DbResult Save(const QString& dataFolder, const QString& ownerKey, const QString& ownerName, const FamilyRows& rows,
              const FamilyRows& loaded, int year, QString* warning = nullptr, const MergeAsk& ask = {});

// Removes everything of an owner: every row of SLMS.DBF whose key begins
// with the owner key (the anniversaries of the anniversary window and the
// own birthday included), with its line on this year's day, and every
// family record. *deleted (optional) receives the rows marked deleted, also
// when a later one failed. *warning as for Save.
DbResult DeleteFamily(const QString& dataFolder, const QString& ownerKey, int year, DeletedRows* deleted = nullptr,
                      QString* warning = nullptr);

}  // namespace FamilyStore
