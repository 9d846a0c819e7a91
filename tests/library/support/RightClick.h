// A right click on a widget, as the mouse gives it: the context-menu event
// goes to the widget (a grid's viewport), the window's own handler builds
// and shows its pop-up menu, and the menu is read and answered the way a
// user would: the entry named `entry` (object name, or the start of its
// text) is chosen with Enter when it is enabled; otherwise the menu is
// closed with Esc. Works for menus run with exec() and with popup().
//
// Tests of other folders include it as "../library/support/RightClick.h".
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

struct MenuSeen {
  bool shown = false;                // a menu came up
  QMap<QString, bool> enabled;       // every entry: object name (or text) -> enabled
  bool chosen = false;               // the entry was chosen
  bool isEnabled(const QString& key) const { return enabled.value(key, false); }
};

inline QString MenuEntryKey(const QAction* a) { return a->objectName().isEmpty() ? a->text() : a->objectName(); }

inline MenuSeen RightClick(QWidget* target, const QString& entry = QString(), QPoint at = QPoint(6, 6)) {
  MenuSeen seen;
  bool answered = false;
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [&seen, &answered, timer, entry] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    timer->stop();
    seen.shown = true;
    QAction* pick = nullptr;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      seen.enabled.insert(MenuEntryKey(a), a->isEnabled());
      if (!entry.isEmpty() && !pick && (a->objectName() == entry || a->text().startsWith(entry))) pick = a;
    }
    answered = true;
    if (pick && pick->isEnabled()) {
      seen.chosen = true;
      menu->setActiveAction(pick);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      QTest::keyClick(menu, Qt::Key_Escape);
    }
  });
  timer->start();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
  QApplication::sendEvent(target, &event);
  // A menu shown with popup() is answered after the event returns.
  const QDeadlineTimer deadline(10000);
  while (!answered && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
  timer->stop();
  timer->deleteLater();
  return seen;
}
