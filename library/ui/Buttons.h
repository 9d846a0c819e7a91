// The push buttons of the system's windows. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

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

// One button of a record window's side column: object name and caption.
struct SideButton {
  const char* name;
  const char* caption;
};

// The side column of a record window ("PanelSide"): the buttons top down,
// each at least 110 wide, taking the focus by Tab only (the window's keys
// press them), over a stretch. The buttons are appended to `made`.
QWidget* xSideButtonColumn(QWidget* parent, std::initializer_list<SideButton> buttons, QList<QPushButton*>* made);
