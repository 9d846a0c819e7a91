// The records a report driver walks: a small cursor over one table or
// dataset, in its current order and filter.
//
// A report hands the driver a cursor; the driver positions it (first
// record, a remembered record, next) and the report's callbacks read the
// current record through the same object. An adapter fills it from a DBF
// table (DatasetReportCursor); MemoryReportCursor holds rows in memory
// (grids, tests).
//
// Not thread-safe; used on the user-interface thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ReportCursor {
 public:
  virtual ~ReportCursor() = default;

  // Goes to the first record (Eof() when there is none).
  virtual void First() = 0;
  // Goes to the next record; past the last one Eof() turns true.
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  // The current record's number (stable while the report runs), and a
  // move back to it.
  virtual qint64 RecNo() const = 0;
  virtual void GoTo(qint64 recNo) = 0;
  // A field of the current record as text (empty at end of file or for an
  // unknown field).
  virtual QString FieldText(const QString& field) const = 0;

  // The first failure of a move (one Korean sentence), or empty. The
  // drivers end a run when a move fails and show this text.
  virtual QString Error() const { return QString(); }

  // Windows showing the records stop and resume redrawing around a run.
  virtual void DisableControls() {}
  virtual void EnableControls() {}
};

// Rows of texts in memory. Record numbers are 1-based row positions; at end
// of file RecNo() is the row count + 1. Field names compare without regard
// to the case of ASCII letters.
class MemoryReportCursor : public ReportCursor {
 public:
  MemoryReportCursor(QStringList fields, QList<QStringList> rows);

  void First() override { position_ = 0; }
  void Next() override;
  bool Eof() const override { return position_ >= rows_.size(); }
  qint64 RecNo() const override { return position_ + 1; }
  void GoTo(qint64 recNo) override;
  QString FieldText(const QString& field) const override;

  qsizetype RowCount() const { return rows_.size(); }
  // Replaces the rows (for reports that switch to their next table) and
  // goes to the first.
  void SetRows(QList<QStringList> rows);

 private:
  QStringList fields_;
  QList<QStringList> rows_;
  qsizetype position_ = 0;
};
