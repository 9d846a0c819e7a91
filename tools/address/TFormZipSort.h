// " 정렬순서": the order of the road-name editor's table: "1.우편번호순"
// (tag ZIPCODE) or "2.주소순" (tag ETC). Choosing an item switches the order
// at once; the keys "1" and "2" choose and close; "확인[Esc]" closes.
// Position under "ZIPSort". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class Dataset;
class QListWidget;

class TFormZipSort : public ModalDialog {
  Q_OBJECT
 public:
  TFormZipSort(Dataset& table, QWidget* parent = nullptr);

  QListWidget* List() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Choose(int item);

  Dataset& table_;
  QListWidget* list_ = nullptr;
};
