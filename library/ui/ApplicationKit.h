// What every program of the suite sets up once, right after its
// QApplication is made (both programs and the widget tests call it):
//
//  - Qt's own Korean texts, so the dialogs Qt draws itself (file, colour,
//    print and font dialogs, the buttons of message boxes) speak Korean;
//  - the dialog rule: a dialog or modal window opens above every window of
//    the desktop and takes the keys, whichever windows stay on top, this
//    program's work windows (kept above the main window's strip) and other
//    programs' (Ringwatch's call window) alike. Every dialog is given the
//    same always-on-top standing, is made transient for its caller (window
//    managers keep it above that window) and is raised and activated once
//    it is on the screen; when the program becomes active again while a
//    dialog holds the keys, that dialog comes back to the top; any other
//    window shown while a window that stays on top is shown takes the same
//    standing, comes up above it and takes the keys;
//  - the screen rule: every window, once shown, is fitted into the screen
//    area it opened on (library/ui/ScreenFit.h);
//  - journal notices: when an open or a write of a table sets aside an
//    entry of a journal beside it that does not belong to the table
//    (xSetJournalNoticeReceiver), the user is told in a notice (xMessage):
//    an open through a dataset tells it before it returns, anything else
//    from the event loop once the work that found it is over; notices
//    found together are shown in one.
//
// User-interface thread only.
#pragma once

class QWidget;

// Loads Qt's Korean translations from the Qt installation. False when they
// are not installed (the dialogs then stay in English).
bool xLoadQtKorean();

// Installs the dialog rule on the application (once; later calls do
// nothing).
void xInstallDialogRule();

// Shows journal notices as said above (once; later calls do nothing).
void xInstallJournalNotices();

// All of the above.
void xSetUpApplication();

// Brings a shown window to the top and gives it the keys (a work window
// shown again from a menu): one that does not stay on top while a window
// that does is shown takes that standing first, as the rule gives it to a
// window shown so.
void xBringToFront(QWidget* window);

// True when the window stays on top by its own design (a call window, a
// work window kept above the strip), not only because the dialog rule put
// it there (a dialog, or a window opened over one that stays on top).
bool xStaysOnTopByDesign(const QWidget* window);

// The window a dialog about to open belongs above: the modal dialog under
// way, else the active window when it stays on top (a work window), else
// the dialog's parent's window, else the active window, else a visible
// window that stays on top. Null when none is shown.
QWidget* xDialogCaller(QWidget* dialog);
