// The long-lived work windows of Orvane: created once at start, right after
// the main window, kept (hidden when closed) for the whole run and reached
// through their global form variables (FormANGuest, FormCorpMain, ...).
// User-interface thread only.
#pragma once

class QWidget;

// Creates every work window in its fixed order.
void CreateWorkWindows();

// Destroys them in reverse order; called once when the message loop ends.
void DestroyWorkWindows();

// Keeps `window` until DestroyWorkWindows(); returns it.
QWidget* KeepWorkWindow(QWidget* window);
