// Helpers of the spreadsheet tests: a table in memory, a progress window
// that cancels on request, a temporary program folder and a way to read a
// written .xlsx with another program (python3-openpyxl).
#pragma once

#include "library/sheet/SheetProgress.h"
#include "library/sheet/SheetTable.h"
#include "TempProgramFolder.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// A table of texts in memory, walked in row order.
class MemorySheetTable : public SheetTable {
 public:
  MemorySheetTable(QString name, QStringList fields, QList<QStringList> records,
                   QStringList numericFields = {});

  QString fileName() const override { return name_; }
  qint64 count() const override { return records_.size(); }
  bool isNumeric(const QString& field) const override { return numeric_.contains(field); }
  void begin() override;
  bool atEnd() const override { return pos_ >= records_.size(); }
  void next() override { ++pos_; }
  void end() override;
  QString text(const QString& field) const override;

  int beginCalls = 0;
  int endCalls = 0;
  qsizetype positionBefore = 2;  // where the walk must return to

 private:
  QString name_;
  QStringList fields_;
  QList<QStringList> records_;
  QStringList numeric_;
  qsizetype pos_ = 2;
};

// Counts steps; cancels once `cancelAt` steps were shown (0: never).
class FakeProgress : public SheetProgress {
 public:
  explicit FakeProgress(qint64 cancelAt = 0) : cancelAt_(cancelAt) {}
  void setTitle(const QString& title) override { titles.append(title); }
  void setMax(qint64 max) override { this->max = max; }
  void setProgress(qint64 position) override {
    last = position;
    ++steps;
  }
  bool cancelled() const override { return cancelAt_ > 0 && steps >= cancelAt_; }

  QStringList titles;
  qint64 max = -1;
  qint64 last = 0;
  qint64 steps = 0;

 private:
  qint64 cancelAt_;
};

namespace SheetTestPython {
// True when python3 with openpyxl is there (the system's python3).
bool HaveOpenpyxl();
// Runs a python3 script with arguments; its standard output (UTF-8).
// *ok false when it did not exit with 0.
QString Run(const QString& script, const QStringList& args, bool* ok);
// The first sheet of an .xlsx read by openpyxl: one line per row, cells as
// repr() joined by "\t" (numbers as numbers, texts quoted).
QString DumpWithOpenpyxl(const QString& path, bool* ok);
}  // namespace SheetTestPython

// Path of a fixture of tests/library/data.
QString SheetFixture(const QString& name);

