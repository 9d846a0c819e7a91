// The users of the installation and the two login switches, as the users
// window TFormSLPass21 keeps them.
//
// SLPASS21.DBF (data folder, no index, protected by its table password,
// opened through OpenSLPASS21Table) holds one record per user row: record n
// is row n of the window, 30 rows. Fields, all character:
//   UserName (10), UserID (14), UserPass (14, stored as typed),
//   UserAdd UserRep UserDel UserPrt UserCos UserCMS UserSup (4 each):
//       "가능" or "불가",
//   UserEna (4): "사용" or "중지".
// Row 1 is always the administrator "전산관리자" with every right.
// Records past the 30th are neither shown nor changed.
//
// Shared switches, SLUSER.INI section PASS in the data folder's LOG folder:
//   PassNoUse "Y" (default): the login rights are switched off
//   SeekLogOk "N" (default): stored only
//
// User-interface thread only.
#pragma once

#include <QString>

#include <array>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "library/data/RecordMerge.h"

namespace Users {
inline constexpr int kRows = 30;
inline const QString kAdminName = QStringLiteral("전산관리자");
inline const QString kAllowed = QStringLiteral("가능");
inline const QString kRefused = QStringLiteral("불가");
inline const QString kEnabled = QStringLiteral("사용");
inline const QString kStopped = QStringLiteral("중지");
}  // namespace Users

// One user row: the eleven fields in table order.
struct tUserRec {
  QString UserName;
  QString UserID;
  QString UserPass;
  QString UserAdd;
  QString UserRep;
  QString UserDel;
  QString UserPrt;
  QString UserCos;
  QString UserCMS;
  QString UserSup;
  QString UserEna;

  // The eight flags in table order (UserAdd ... UserEna).
  std::array<QString*, 8> flags();
  std::array<const QString*, 8> flags() const;
};

using UserRows = std::array<tUserRec, Users::kRows>;

// The field names of SLPASS21.DBF in table order, and of the eight flags.
const std::array<QString, 11>& UserFieldNames();
const std::array<QString, 8>& UserFlagFieldNames();

// Reads the rows from the open users table: records 1 up to 30 by record
// number, trimmed. An empty right reads "가능" (UserSup: "불가"); UserEna
// stays as read. A row without a record (or whose record is marked
// deleted) is empty with the seven rights "불가" and UserEna "중지". Row 1
// is shown as "전산관리자" with every flag "가능" / "사용", whatever is stored.
DbResult LoadUsers(Dataset& table, UserRows* rows);

// Writes rows 1 to 30 into the open users table: a missing record is
// appended, an existing one (a deleted one is recalled) is locked,
// written, unlocked and committed. Row 1 is written as the administrator
// with every right; a row without an ID (blank) gets UserEna "중지". Texts
// the table cannot hold are refused before anything is written; a failure
// part-way undoes the rows already written. Afterwards the table holds at
// least 30 records.
// With `loaded` (the rows as the window read them) a row another PC saved
// meanwhile keeps that PC's values in the fields not changed here; fields
// both changed are decided through `ask` (none: the values typed here).
DbResult SaveUsers(Dataset& table, const UserRows& rows, const UserRows* loaded = nullptr, const MergeAsk& ask = {});

struct UserSwitches {
  bool passNoUse = true;   // PassNoUse "Y"
  bool seekLogOk = false;  // SeekLogOk "Y"
};

// Reads the shared switches (a missing folder, file or key: the defaults).
UserSwitches ReadUserSwitches();
// Writes them ("Y"/"N"), creating the shared settings folder when missing.
// False, with *error set to one Korean sentence, when they cannot be stored.
bool WriteUserSwitches(const UserSwitches& switches, QString* error = nullptr);

// The next value of a flag clicked in the window: "가능" <-> "불가" for a
// right, "사용" <-> "중지" for UserEna (index 7).
QString ToggleUserFlag(int flagIndex, const QString& value);
