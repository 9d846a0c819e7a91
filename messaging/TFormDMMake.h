// The anniversary list " 기념일현황/양력일기준", created at program start and
// shown modeless by the main menu, which first sets the master table's
// opener, its key field (and tag), the reader that describes one owner as
// an aDMRecord and the record-display callback of its "고객정보[F7]" button.
//
// Not available in this version: showing it says so.
#pragma once

#include <QString>

#include <functional>

#include "library/ui/ShowRecordCallback.h"
#include "library/ui/StandInForm.h"

class Dataset;
struct DbResult;
struct aDMRecord;

class TFormDMMake : public TStandInForm {
 public:
  explicit TFormDMMake(QWidget* parent = nullptr);

  // The master table's opener (folder, dataset, commit flag, rebuild flag).
  DbResult (*OpenTable)(const QString& folder, Dataset& dataset, bool commit, bool rebuild) = nullptr;
  // The master table's key field, also the tag it is ordered by ("SLM05").
  QString KeyField;
  // Describes the owner with the given number (master dataset ordered by
  // KeyField, number, record to fill).
  std::function<void(Dataset& master, const QString& number, aDMRecord& record)> ReadDMRecord;
  // Called with the selected row's owner number and kind; not called when unset.
  ShowRecordCallback OnShowRecord;
};

extern TFormDMMake* FormDMMake;
