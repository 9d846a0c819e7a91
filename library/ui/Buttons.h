// The push buttons of the system's windows. User-interface thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QLayout;
class QPushButton;
class QToolButton;
class QWidget;

// A button named `name` with its caption and, when given, its hint. It is
// never pressed by Enter (only by a click, Space while it has the focus, or
// the function key the window binds to it).
QPushButton* xButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint = QString());

// A button as xButton whose click runs `action`.
QPushButton* xActionButton(QWidget* parent, const QString& name, const QString& caption,
                           const std::function<void()>& action);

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

// The main button row of a record window ("PanelButtons"): the buttons left
// to right, taking the focus by Tab only (the window's keys press them).
// Each is put into `made` under its object name.
QWidget* xMainButtonRow(QWidget* parent, std::initializer_list<SideButton> buttons, QHash<QString, QPushButton*>* made);

// The navigator of a record window's status line: "<prefix>First",
// "<prefix>Prior", "<prefix>Next", "<prefix>Last" and, with `refresh`,
// "<prefix>Refresh", arrows with their hints, never taking the focus, added
// to `row` and appended to `made`; a click calls step(0 .. 4) in that
// order.
void xStatusNavigator(QWidget* parent, QHBoxLayout* row, const QString& prefix, bool refresh,
                      const std::function<void(int)>& step, QList<QToolButton*>* made);

// Lays a record window out: `body` (the fields and the side column) over
// the status line over the main button row.
void xLayOutRecordWindow(QWidget* window, QLayout* body, QWidget* statusLine, QWidget* mainButtons);
