// The modal results of the system's dialogs and a dialog base that keeps
// them: 1 confirms ("확인[F12]", "설정[F12]"), 2 cancels ("취소[Esc]", Esc
// and the window's close box).
//
// xBindKey gives a window the function keys its button captions name: the
// key is seen by the window before the focused control (key preview) and
// clicks the button when the button is visible and enabled.
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QKeySequence>

class QAbstractButton;
class QWidget;

namespace ModalResult {
inline constexpr int None = 0;
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
}  // namespace ModalResult

void xBindKey(QWidget* window, const QKeySequence& key, QAbstractButton* button);
// One key for several buttons ("취소[Esc]" and "완료[Esc]"): it clicks the
// first of them that is visible and enabled.
void xBindKey(QWidget* window, const QKeySequence& key, const QList<QAbstractButton*>& buttons);

class ModalDialog : public QDialog {
  Q_OBJECT
 public:
  explicit ModalDialog(QWidget* parent = nullptr);

  // Esc and the close box end the dialog with ModalResult::Cancel.
  void reject() override;
};
