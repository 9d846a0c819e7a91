// " 환경설정": the customer window's settings dialog. Created by the
// customer window, shown modally and freed; it reads ANTYPE.INI when shown
// and writes every key on "저장[F12]" (modal result 1). "취소[Esc]" writes
// nothing (modal result 2). Position kept under "ANGuestSet".
// User-interface thread only.
#pragma once

#include <QHash>

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QTabWidget;
class TxEdit;

class TFormANGuestSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANGuestSet(QWidget* parent = nullptr);

  // The save of "저장[F12]"; false (shown) when the file cannot be written.
  bool Save();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTabWidget* pages_ = nullptr;
  QCheckBox* goMemo_ = nullptr;
  QCheckBox* addPic_ = nullptr;
  QHash<QString, QCheckBox*> boxes_;
  QHash<QString, TxEdit*> edits_;
};
