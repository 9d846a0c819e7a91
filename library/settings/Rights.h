// The logged-in user and the six right tests.
//
// A login step outside the programs leaves the user's name, identifier and
// rights in the per-PC string store SLSTRING.INI, section PASS (read through
// xReadString, so values arrive upper-cased and an absent key gives its
// default):
//   NAME "사용자"  ID "VORNIK"  ADD REP DEL PRT SUP COS  "Y"
// A right is refused only by "N" ("n" too, after upper-casing).
//
// The installation switch `PassNoUse` of section PASS in the shared
// SLUSER.INI (data folder's LOG) switches rights off when it is exactly "Y",
// which is also its default (and the answer when that folder is missing).
//
// Every call reads the settings afresh. User-interface thread only.
#pragma once

#include <QString>

QString xUserName();
QString xUserID();
// The name the login stored, as printed on what the user issues: "" when
// no one has logged in (no NAME, or the "_" of a name not set), never the
// default "사용자" of xUserName.
QString xLoginName();

// True when rights are not in use (shared `PassNoUse` exactly "Y").
bool xPassNoUse();

bool xCanAdd();          // ADD: New buttons
bool xCanChange();       // REP: Edit buttons, memo, family, export/import...
bool xCanDelete();       // DEL: Delete buttons, range deletion
bool xCanPrint();        // PRT: print, report, label, export, mail sending
bool xIsAdmin();         // SUP: administrator entries and settings buttons
bool xCanManageMoney();  // COS: the cash book

// The two refusal messages, shown through xMessage; both return true.
bool xNoAdminMessage();
bool xNoMoneyRightMessage();

// Their texts ("\r" starts a new line in the message form).
QString xNoAdminText();
QString xNoMoneyRightText();
