// Work windows made when they are first needed. A program offers each of
// its long-lived work windows with the code that makes it; the first call
// of xWorkWindow on the window's form variable makes it and sets the
// variable, later calls return it. A window nobody offered stays null, as
// before (the callers keep their "not available" answers).
//
// User-interface thread only.
#pragma once

#include <functional>

// Offers the window held in the form variable at `variable`: `make` makes
// it and sets the variable. A variable offered again takes the new maker.
void xOfferWorkWindow(const void* variable, std::function<void()> make);
// Forgets every offer (the program's end).
void xForgetWorkWindowOffers();
// Makes the window of `variable` when it is offered and not made yet.
void xMakeWorkWindow(const void* variable);

// The window of the form variable, made first when offered; may be null.
template <class T>
T* xWorkWindow(T*& variable) {
  if (!variable) xMakeWorkWindow(&variable);
  return variable;
}
