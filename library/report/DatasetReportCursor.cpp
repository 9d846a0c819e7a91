/*
 * Forwards a report's moves and reads to the open dataset and passes the result of each move
 * through Keep.
 */
#include "library/report/DatasetReportCursor.h"


#include "library/data/Dataset.h"

void DatasetReportCursor::Keep(const DbResult& result) {
  // The first failure message stays: later failures do not replace it and a successful move does
  // not clear it.
  if (!result.ok && error_.isEmpty()) error_ = result.message;
}

void DatasetReportCursor::First() { Keep(dataset_.first()); }

void DatasetReportCursor::Next() { Keep(dataset_.next()); }

bool DatasetReportCursor::Eof() const { return !dataset_.isOpen() || dataset_.eof(); }

qint64 DatasetReportCursor::RecNo() const { return dataset_.recNo(); }

void DatasetReportCursor::GoTo(qint64 recNo) {
  if (recNo < 1) {
    Keep(dataset_.first());
  } else if (recNo > qint64(dataset_.recordCount())) {
    // The position past the last record: the end of the table.
    Keep(dataset_.last());
    // With 10 records, GoTo(11) lands on the last one and steps once more to reach eof.
    if (!dataset_.eof()) Keep(dataset_.next());
  } else {
    Keep(dataset_.go(static_cast<quint32>(recNo)));
  }
}

QString DatasetReportCursor::FieldText(const QString& field) const { return dataset_.text(field); }
