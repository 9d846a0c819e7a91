// " 환경설정" of the serial-number register: own captions for model,
// standard and importer (at most 8 characters each) and whether their
// edits start in English input. "저장[F12]" writes LOG/SLMODEL.INI [FORM]
// and closes with OK; "취소[Esc]" writes nothing. Position under
// "SLModelSet". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QCheckBox;
class TxEdit;

class TFormSLModelSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLModelSet(QWidget* parent = nullptr);

  QCheckBox* OwnBox(int i) const { return own_[i]; }
  TxEdit* CaptionEdit(int i) const { return text_[i]; }
  QCheckBox* EnglishBox(int i) const { return english_[i]; }
  bool SaveSettings();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCheckBox* own_[3] = {};
  TxEdit* text_[3] = {};
  QCheckBox* english_[3] = {};
};
