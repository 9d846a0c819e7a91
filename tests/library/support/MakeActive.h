// Makes a shown window the active one and waits until it is.
//
// One request is not enough on a busy machine: a dialog closed a moment
// before hands the activation back to its owner through the event queue, and
// when that hand-back is handled after our request the owner keeps the keys
// and the wait runs out. A window's own keys (F12, Esc) are window shortcuts,
// so a test that went on would send them into nothing. The request is
// therefore repeated until it holds, for up to 15 s; a window that comes up at
// once costs no wait at all.
//
// Tests of other folders include it as "../library/support/MakeActive.h".
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

// Whether the window holding `w` has the keys.
inline bool IsActive(QWidget* w) { return w && QApplication::activeWindow() == w->window(); }

[[nodiscard]] inline bool MakeActive(QWidget* w, int patienceMs = 15000) {
  if (!w) return false;
  QWidget* top = w->window();
  const QDeadlineTimer deadline(patienceMs);
  for (;;) {
    if (IsActive(top)) return true;
    top->activateWindow();
    QApplication::setActiveWindow(top);
    if (QTest::qWaitFor([top] { return IsActive(top); }, 100)) {
      // Let a hand-back already queued arrive, then look again.
      QCoreApplication::processEvents();
      if (IsActive(top)) return true;
    }
    if (deadline.hasExpired()) return IsActive(top);
  }
}
