// " 정렬순서": the items are the orders of the caller's table (item n is
// tag n). The item of the current order shows ticked; choosing an item
// orders the table at once; a typed "1" to "9" or "A" to "E" chooses the
// item at that place (a place past the last item chooses the last) and
// closes; "확인[Esc]", Enter and Esc close. Windows derive it with their
// items, object name and position key, and may lay the items out in
// columns of a few rows and take only the keys of their own items.
// User-interface thread only.
#pragma once

#include <QList>
#include <QStringList>

#include "library/ui/ModalDialog.h"

class Dataset;
class QRadioButton;

class TableSortDialog : public ModalDialog {
  Q_OBJECT
 public:
  Dataset* Table = nullptr;  // not owned

  void Choose(int item);
  // The item (1-based) a typed key chooses among `count` items; 0 for none.
  static int ItemOfKey(QChar key, int count);
  void reject() override;

 protected:
  struct Layout {
    int rowsPerColumn = 0;          // 0: every item in one column
    bool onlyOwnKeys = false;       // a key past the last item chooses nothing
  };
  TableSortDialog(const QString& objectName, const QStringList& items, const QString& formKey, int defaultTop,
                  int defaultLeft, QWidget* parent);
  TableSortDialog(const QString& objectName, const QStringList& items, const QString& formKey, int defaultTop,
                  int defaultLeft, Layout layout, QWidget* parent);
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QList<QRadioButton*> items_;
  Layout layout_;
};
