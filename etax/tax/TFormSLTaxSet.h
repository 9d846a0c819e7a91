// " 세금계산서/거래명세서 환경설정": the settings window of the electronic tax
// documents (section SGS of the per-PC SLTYPE.INI). Created by the list
// window's "환경설정", shown modally and freed. "저장[F12]" writes every
// key (37) and closes with modal result 1, which tells the caller to load
// the settings again; "취소[Esc]" writes nothing (result 2). Position kept
// under "SGSet". User-interface thread only.
#pragma once

#include <QHash>
#include <QString>

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QTabWidget;
class TxEdit;

class TFormSLTaxSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLTaxSet(QWidget* parent = nullptr);

  // Set before showing: open on the supplier's page (" 4.공급자정보 ").
  bool OpenOnSupplier = false;

  // Fills the controls from the file (defaults for missing keys).
  void Load();
  // The save of "저장[F12]"; false (shown) when the file cannot be written
  // or a registration number is not a valid one.
  bool Save();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCheckBox* AddCheck(QWidget* page, const QString& key, const QString& caption);
  TxEdit* AddEdit(const QString& key, const QString& objectName, int maxLength, QWidget* page);
  void CheckBizNo(TxEdit* edit, QLabel* error);

  QTabWidget* pages_ = nullptr;
  QWidget* supplier_ = nullptr;
  QHash<QString, QCheckBox*> checks_;
  QHash<QString, TxEdit*> edits_;
  QComboBox* sForm_ = nullptr;
  QComboBox* gForm_ = nullptr;
  QRadioButton* detailed_ = nullptr;
  QRadioButton* summary_ = nullptr;
  QRadioButton* mis_[3] = {};
  QLabel* frNoError_ = nullptr;
  QLabel* frNoJongError_ = nullptr;
};
