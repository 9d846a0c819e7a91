// The push buttons of the system's windows. User-interface thread only.
#pragma once

#include <QString>

class QDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

// A button named `name` with its caption and, when given, its hint. It is
// never pressed by Enter (only by a click, Space while it has the focus, or
// the function key the window binds to it).
QPushButton* xButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint = QString());

// The right-aligned row of a modal dialog's confirm and cancel buttons:
// `cancel` ends `dialog` with ModalResult::Cancel and F12 presses `ok`. The
// caller connects `ok` to its own confirmation.
QHBoxLayout* xConfirmCancelRow(QDialog* dialog, QPushButton* ok, QPushButton* cancel);
