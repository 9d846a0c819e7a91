// " 기타내역": the twenty further details of one company, created per use
// by the company window with OwnerKey (number + "C") and OwnerName set,
// shown modally and freed. Every field is editable; nothing is written
// before "저장[F12]" (which closes with OK). Details 1 to 12 have a value
// list: a click on their starred label, or Enter in their empty field,
// opens the picker TFormSLComMenu. "환경설정[F9]" (administrators) edits the
// labels. Position kept under "SLCom". User-interface thread only.
#pragma once

#include <QList>
#include <QStringList>

#include <functional>

#include "library/ui/ModalDialog.h"

class QLabel;
class QPushButton;
class TxEdit;

class TFormSLCom : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLCom(QWidget* parent = nullptr);

  QString OwnerKey;   // SLM05 as stored + "C"
  QString OwnerName;  // SLM01

  // Detail `no` (1 .. 20).
  TxEdit* Field(int no) const { return fields_.value(no - 1); }
  QLabel* Label(int no) const { return labels_.value(no - 1); }
  QStringList Values() const;

  // "저장[F12]": true when saved (the window then closes).
  bool Save();
  // "환경설정[F9]".
  void OpenSettings();
  // Reads the labels again.
  void ReadLabels();
  // The picker for detail `no` (1 .. 12); the chosen value goes into its
  // field. False when cancelled or for details without a list.
  bool PickValue(int no);
  // Replaces the picker (tests): true with the value when chosen.
  std::function<bool(const QString& field, const QString& label, QString* value)> PickFromList;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<TxEdit*> fields_;
  QList<QLabel*> labels_;
  QStringList labelTexts_;
  QStringList loaded_;  // the values as the window opened
  QPushButton* set_ = nullptr;
  bool opened_ = false;
};

// " 환경설정": the twenty labels of the details (SLCOM.INI of the data
// folder, shared by every PC). "저장[F12]" writes them and closes with OK.
class TFormSLComSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLComSet(QWidget* parent = nullptr);
  TxEdit* Field(int no) const { return fields_.value(no - 1); }
  bool Save();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QList<TxEdit*> fields_;
};
