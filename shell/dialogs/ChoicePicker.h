// The body shared by the two small three-choice pickers (sex, solar/lunar):
// three radio buttons in a group, "선택[F12]" and "취소[Esc]".
// User-interface thread only.
#pragma once

#include <QString>

class ModalDialog;
class QPushButton;
class QRadioButton;

namespace ChoicePicker {

struct Parts {
  QRadioButton* first;
  QRadioButton* second;
  QRadioButton* third;
  QPushButton* ok;
};

// Builds the picker into `dialog`: caption, the group's three buttons
// (object names RadioButton1..3), the two buttons (BitBtnOk, BitBtnCancel),
// F12 and Enter on "선택[F12]", and the position key.
Parts Build(ModalDialog* dialog, const QString& name, const QString& caption, const QString& first,
            const QString& second, const QString& third, const QString& formKey);

}  // namespace ChoicePicker
