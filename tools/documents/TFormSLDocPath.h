// " 환경설정" of the documents: the per-PC document folder (LOG/SLDOC.INI
// [SLDOC] PATH). The edit shows the stored folder or, while none is stored,
// DOCRUN beside the data folder. "위치변경" takes the folder of a picked
// file; "확인[F12]" stores the edit's text; "작업취소[Esc]" stores nothing.
// Position under "SLDocPath". User-interface thread only.
#pragma once

#include <QString>
#include <functional>

#include "library/ui/ModalDialog.h"

class QLabel;
class TxEdit;

class TFormSLDocPath : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLDocPath(QWidget* parent = nullptr);

  // Picks any file in `folder`; "" when nothing was picked. Replaceable
  // (tests); the default shows a file dialog.
  std::function<QString(const QString& folder)> PickFile;

  TxEdit* FolderEdit() const { return edit_; }
  void ChangeFolder();
  bool SaveFolder();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* server_ = nullptr;
  TxEdit* edit_ = nullptr;
};
