// " 자료찾기" of the yearly events: finds the next event whose date,
// content, remark or note holds the search text (YearlyEvents::FindNext),
// moving the yearly-events window's own table. The dialog itself is the
// office tools' find dialog (FindDialog). Position kept under "YearFound".
// User-interface thread only.
#pragma once

#include "tools/FindDialog.h"

class Dataset;

class TFormYearFound : public FindDialog {
  Q_OBJECT
 public:
  explicit TFormYearFound(QWidget* parent = nullptr);

  Dataset* Table = nullptr;

 protected:
  bool Find(const QString& text, const Options& options, QString* shown) override;
};
