// Building blocks of the small shell dialogs: named date fields and buttons.
// User-interface thread only.
#pragma once

#include <QString>

class QPushButton;
class QWidget;
class TxEdit;

namespace DialogParts {

// A TxEdit named `name` with the input mask `format`, wide enough for it.
TxEdit* MaskEdit(QWidget* parent, const QString& name, const QString& format);

// A button named `name` with its caption and hint, never the dialog's
// default button (Enter presses it only when it has the focus).
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption, const QString& hint = QString());

}  // namespace DialogParts
