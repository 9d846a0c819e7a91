// The logged-in user and the six right tests.
//
// The login keys live in the per-PC string store SLSTRING.INI, section PASS
// (values read upper-cased, as xReadString gives them):
//   NAME "사용자"  ID "VORNIK"  ADD REP DEL PRT SUP COS  "Y"
// A right is refused only by "N" ("n" too, after upper-casing); an absent
// key gives the default shown.
//
// The installation switch `PassNoUse` of section PASS in the shared
// SLUSER.INI (data folder's LOG) switches rights off when it is exactly "Y",
// which is also its default (and the answer when that folder is missing):
// every right test then passes.
//
// While rights are in use, the keys count only as one running login of this
// PC. Orvane logs its user in at its start (xLogIn): the keys are written
// together with the key LOGIN, the mark of the program that made the login
// (platform/ProcessMark.h), and that program keeps its login for its run,
// whatever another program of the PC writes meanwhile (a second Orvane
// logging in another user). When the login ends (the program closes, or a
// login is given up) its keys are removed. Any program without a login of
// its own (Ringwatch) takes the keys whose mark names a program that still
// runs on this PC; keys without such a mark (the login's program has ended,
// was killed, the PC went down, or the keys were written by hand) give the
// least rights, every test refused and the default name and ID, until
// someone logs in. While rights are off, keys without a mark are read as
// they stand (the name and ID shown), a dead login's are not.
//
// Every call reads the switch and the store afresh. User-interface thread
// only.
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

// ---- One right, for the paths that reach an action without its button ----
//
// A button is disabled when its right is missing; a pop-up entry, a
// double-click, a key or a jump from another window that reaches the same
// action asks the same right: its entry is disabled, and the action itself
// refuses with a message.
enum class Right { Add, Change, Delete, Print, Admin, Money };

bool xHasRight(Right right);
// The refusal for one right: "입력 권한이 없습니다. ..." and so on; the
// administrator and money rights give the two texts above.
QString xNoRightText(Right right);
// True when the right holds; otherwise shows xNoRightText and gives false.
bool xRequireRight(Right right);
// The same for a right named by its test (&xCanPrint ...); no test passes.
bool xRequireRight(bool (*test)());

// ---- The login of this program ----

struct LoginKeys {
  QString name;
  QString id;
  bool add = true;
  bool change = true;
  bool del = true;
  bool print = true;
  bool admin = true;
  bool money = true;
};

// Logs this program in: the keys, with this program's mark, in one rewrite
// of SLSTRING.INI, and kept as this program's login until xLogOut (a login
// made before is replaced). False, with *error set, when the store cannot
// be written; no login is then made.
bool xLogIn(const LoginKeys& keys, QString* error = nullptr);

// Ends this program's login. Its keys leave the store when they are still
// its own (another program of this PC may have logged in since): the mark
// first, so that no program takes them from then on.
void xLogOut();

// Removes login keys that no running program of this PC holds (what a
// login whose program ended without logging out left).
void xClearLeftLogin();

// Whether this program holds a login of its own.
bool xLoggedInHere();
