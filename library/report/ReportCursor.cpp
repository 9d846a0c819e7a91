#include "library/report/ReportCursor.h"

MemoryReportCursor::MemoryReportCursor(QStringList fields, QList<QStringList> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

void MemoryReportCursor::Next() {
  if (position_ < rows_.size()) ++position_;
}

void MemoryReportCursor::GoTo(qint64 recNo) {
  position_ = recNo < 1 ? 0 : std::min<qsizetype>(recNo - 1, rows_.size());
}

QString MemoryReportCursor::FieldText(const QString& field) const {
  if (Eof()) return QString();
  for (qsizetype i = 0; i < fields_.size(); ++i) {
    if (fields_.at(i).compare(field, Qt::CaseInsensitive) == 0) return rows_.at(position_).value(i);
  }
  return QString();
}

void MemoryReportCursor::SetRows(QList<QStringList> rows) {
  rows_ = std::move(rows);
  position_ = 0;
}
