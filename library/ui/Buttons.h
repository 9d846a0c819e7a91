// The push buttons of the system's windows. User-interface thread only.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

// A button named `name` with its caption and, when given, its hint. It is
// never pressed by Enter (only by a click, Space while it has the focus, or
// the function key the window binds to it).
QPushButton* xButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint = QString());
