// Whether an event is a press of Enter: Return on the main keyboard or
// Enter on the keypad. User-interface thread only.
#pragma once

#include <QEvent>
#include <QKeyEvent>

inline bool xIsEnterPress(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}
