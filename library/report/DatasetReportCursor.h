// A report cursor over an open Dataset (one DBF table in its current order,
// scope and query): the drivers walk the table itself, so the window's
// dataset stands where the run left it, as the reports expect.
//
// Field texts are Dataset::text() (character fields right-trimmed, numbers
// as stored). A failed move is kept in Error() and ends the run.
// User-interface thread only; the dataset must outlive the cursor.
#pragma once

#include "library/data/DbResult.h"
#include "library/report/ReportCursor.h"

class Dataset;

class DatasetReportCursor : public ReportCursor {
 public:
  explicit DatasetReportCursor(Dataset& dataset) : dataset_(dataset) {}

  void First() override;
  void Next() override;
  bool Eof() const override;
  qint64 RecNo() const override;
  void GoTo(qint64 recNo) override;
  QString FieldText(const QString& field) const override;
  QString Error() const override { return error_; }

  Dataset& dataset() const { return dataset_; }

 private:
  void Keep(const DbResult& result);

  Dataset& dataset_;
  QString error_;
};
