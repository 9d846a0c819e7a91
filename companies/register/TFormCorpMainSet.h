// " 환경설정": the company window's settings dialog, three tabs over
// CORPMAIN.INI (CorpSettings). Created by the company window, shown modally
// and freed; it reads every key when shown and writes all of them on
// "저장[F12]" (modal result 1). "취소[Esc]" writes nothing (modal result 2).
// Position kept under "SLCorpMainSet".
// User-interface thread only.
#pragma once

#include <QHash>

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QTabWidget;
class TxEdit;

class TFormCorpMainSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormCorpMainSet(QWidget* parent = nullptr);

  // The save of "저장[F12]"; false (shown) when the file cannot be written.
  bool Save();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTabWidget* pages_ = nullptr;
  QCheckBox* noZip_ = nullptr;
  QCheckBox* goMemo_ = nullptr;
  QCheckBox* addPic_ = nullptr;
  QCheckBox* corpMode_ = nullptr;
  TxEdit* corpWord_ = nullptr;
  QHash<QString, QCheckBox*> chk_;
  QHash<QString, TxEdit*> fld_;
  QHash<QString, QCheckBox*> han_;
  QHash<QString, QCheckBox*> dup_;
};
