// The login at Orvane's start: who works at this PC, checked against the
// users table, and the login keys the right tests read.
//
// A login is an enabled user row ("사용") whose ID and password match what
// was typed, letters compared without regard to case (IDs and passwords
// are letters and digits). Row 1, the administrator, has every right
// whatever is stored. The accepted user's name, ID and rights become this
// program's login (xLogIn, library/settings/Rights.h): section PASS of the
// per-PC SLSTRING.INI (NAME, ID, ADD, REP, DEL, PRT, SUP, COS: "Y" for
// "가능", "N" for "불가", and the mark of this program), where Ringwatch
// reads them while this program runs. The login ends with the program.
//
// Asked only when rights are in use (xPassNoUse false). A users table
// without any row that could log in would shut everyone out: the program
// then starts as the administrator and says so.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/DbResult.h"
#include "shell/admin/UserAccounts.h"

namespace UserLogin {

// Whether the start must ask for a login (rights in use).
bool Needed();

// The row (0-based) of `rows` that `id` and `password` log in, or -1.
int Match(const UserRows& rows, const QString& id, const QString& password);

// Whether any row can log in at all (enabled, with an ID).
bool AnyoneCanLogIn(const UserRows& rows);

// Logs the user of row `row` in (writes the login keys).
DbResult WriteLoginKeys(const tUserRec& user, int row);

// Reads the users of the data folder (SLPASS21.DBF).
DbResult ReadUsers(UserRows* rows);

// The messages of the login.
QString WrongLoginText();
QString NobodyCanLogInText();

}  // namespace UserLogin
