// " 정렬순서" of the paper tax document windows: the items are the orders of
// the caller's table (item n is tag n). The item of the current order shows
// ticked; choosing an item orders the table at once; a typed "1" to "9" or
// "A" to "E" chooses the item at that place (a place past the last item
// chooses the last) and closes; "확인[Esc]" closes.
//   TFormSGSort      the buyers: "1.관리번호순", "2.업체명순" ("SGSort")
//   TFormSGListSort  the lines:  "1.관리번호순", "2.문서번호순" ("SGListSort")
// User-interface thread only.
#pragma once

#include <QList>
#include <QStringList>

#include "library/ui/ModalDialog.h"

class Dataset;
class QRadioButton;

class TFormSGSort : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSGSort(QWidget* parent = nullptr);

  Dataset* Table = nullptr;  // not owned

  void Choose(int item);
  // The item (1-based) a typed key chooses among `count` items; 0 for none.
  static int ItemOfKey(QChar key, int count);
  void reject() override;

 protected:
  TFormSGSort(const QString& objectName, const QStringList& items, const QString& formKey, QWidget* parent);
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QList<QRadioButton*> items_;
};

class TFormSGListSort : public TFormSGSort {
  Q_OBJECT
 public:
  explicit TFormSGListSort(QWidget* parent = nullptr);
};
