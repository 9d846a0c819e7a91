// " 정렬순서": the sort-order picker of the company window, the browse-all
// list and the register. The caller sets Table (its open SLC.DBF dataset)
// and shows it modally; clicking an item orders the table at once (item n is
// tag n: 1 업체명 ... 9 기타사항). A typed key picks from the key row "1" to
// "9", "A" to "Z" and closes: "A" to "E" pick the last item, the keys
// between "9" and "A" do nothing. Esc, Enter and "확인[Esc]" close (modal
// result 1). The callers repaint their sort column afterwards. Position kept
// under "SLCorpSort". User-interface thread only.
#pragma once

#include <QList>

#include "library/ui/ModalDialog.h"

class Dataset;
class QRadioButton;

class TFormCorpSort : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormCorpSort(QWidget* parent = nullptr);

  Dataset* Table = nullptr;  // not owned

  // Orders the table by item 1..9 (tag of the same number).
  void Choose(int item);
  // The item a typed character picks (1..9), 0 for none: its place in the
  // key row "123456789ABC...Z", the places past the ninth item giving the
  // ninth; only the keys "1" to "E" count.
  static int ItemOfKey(QChar key);

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QList<QRadioButton*> items_;
};
