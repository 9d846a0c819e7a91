// " 세금계산서": the settings of the paper tax documents (SGMAIN.INI, see
// PaperSettings), on four pages: the forms, the supplier's data, the entry
// and print options and the bottom lines. "저장[F12]" writes all 22 keys and
// closes with result 1 (refused, with a message, while the registration
// number is not a valid one); "취소[Esc]" writes nothing. A stored form value the
// combo does not know selects nothing and is saved as the last item.
// User-interface thread only.
#pragma once

#include <QHash>

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class TxEdit;

class TFormSGSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSGSet(QWidget* parent = nullptr);

  // Set before showing: open on the supplier's page (" 2.공급자정보 ").
  bool OpenOnSupplier = false;

  // Reads the file into the controls (done on show).
  void Load();
  // "저장[F12]": true when written (the dialog then closes).
  bool Save();

  QComboBox* taxForm() const { return taxForm_; }
  QComboBox* statementForm() const { return statementForm_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTabWidget* tabs_ = nullptr;
  QWidget* supplier_ = nullptr;
  QLabel* frNoError_ = nullptr;
  QComboBox* taxForm_ = nullptr;
  QComboBox* statementForm_ = nullptr;
  QHash<QString, TxEdit*> edits_;
  QHash<QString, QCheckBox*> flags_;
};
