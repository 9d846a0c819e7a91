// The long-lived work windows of Orvane: each made when it is first opened
// (library/ui/WorkWindow.h), kept (hidden when closed) for the rest of the
// run and reached through their global form variables (FormANGuest,
// FormCorpMain, ...).
// User-interface thread only.
#pragma once

class QWidget;

// Offers every work window: each is made when first needed.
void OfferWorkWindows();

// Creates every work window at once, in its fixed order.
void CreateWorkWindows();

// Destroys those made, in reverse order, and forgets the offers; called once
// when the message loop ends.
void DestroyWorkWindows();

// Keeps `window` until DestroyWorkWindows(); returns it.
QWidget* KeepWorkWindow(QWidget* window);
