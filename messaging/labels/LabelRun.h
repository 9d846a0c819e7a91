// The label runs over the caller's table, without any widget: which
// records give labels, which address set each label takes, and when a
// sheet is full. Sheets go to PrintSheet; the window prints them.
//
// Mailing flag of a record: "0" no mail, "1" the first address set, "2"
// the second, "3" both (two labels, the first set first). With one address
// set every flag that asks for mail prints set 1. A flag outside "0" to "3"
// prints set 1 (the windows of the system never store one).
//
// User-interface thread only.
#pragma once

#include <functional>

#include "messaging/labels/LabelLayout.h"

class Dataset;

namespace labels {

class LabelRun {
 public:
  LabelRun(Dataset& table, const LabelFields& fields, const PaperData& paper);

  // Prints a sheet; `newPage` asks for a new page after it. Returns false
  // when printing failed (the run stops).
  std::function<bool(const LabelSheet& sheet, bool newPage)> PrintSheet;
  // Asked between labels of a run from the current record down.
  std::function<bool()> Cancelled;

  // A whole sheet of the current record's label (flag "3" with two sets
  // alternates the sets); nothing for flag "0".
  void PrintCurrent();
  // Every record from the current one to the end whose flag asks for mail;
  // a full sheet is printed with a new page after it. The table stays
  // where the run ended.
  void PrintFromCurrent();

  // Labels placed by the last run.
  int labelCount() const { return labels_; }

 private:
  PostData Build(int set) const;
  QString Flag() const;

  Dataset& table_;
  LabelFields fields_;
  PaperData paper_;
  LabelSheet sheet_;
  int labels_ = 0;
};

}  // namespace labels
