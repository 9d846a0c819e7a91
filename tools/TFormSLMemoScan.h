// The memo keyword search over <data folder>/MEMO/<prefix>-*.TXT: a work
// window created at program start and shown modeless. The caller sets the
// owner table's opener, the file prefix ("ANM"), seven key fields (the
// first is the number field, its tag and the number in the file name) and
// the record-display callback.
//
// Not available in this version: showing it says so.
#pragma once

#include <QString>
#include <QStringList>

#include "library/ui/ShowRecordCallback.h"
#include "library/ui/StandInForm.h"

class Dataset;
struct DbResult;

class TFormSLMemoScan : public TStandInForm {
 public:
  explicit TFormSLMemoScan(QWidget* parent = nullptr);

  DbResult (*OpenTable)(const QString& folder, Dataset& dataset, bool commit, bool rebuild) = nullptr;
  QString TablePrefix;
  QStringList KeyFields;
  ShowRecordCallback OnShowRecord;
};

extern TFormSLMemoScan* FormSLMemoScan;
