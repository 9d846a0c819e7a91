// " 자료찾기": finds an entry of the cash book's month table by description
// and remark (CoinFind), moving the cash book's own table to it. The dialog
// itself is the office tools' find dialog (FindDialog). Position kept under
// "CoinFound". User-interface thread only.
#pragma once

#include "tools/FindDialog.h"

class Dataset;

class TFormCoinFound : public FindDialog {
  Q_OBJECT
 public:
  explicit TFormCoinFound(QWidget* parent = nullptr);

  Dataset* Table = nullptr;

 protected:
  bool Find(const QString& text, const Options& options, QString* shown) override;
};
