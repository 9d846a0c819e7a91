// The spreadsheet export behind TFormDBF2Excel: sources, column choice,
// conversion into the result grid and saving as .xlsx.
//
// Three sources: a table walked in its current order and filter with a list
// of (field, caption) pairs ("DBF"), a grid of texts whose row 0 holds the
// captions ("ADV"), and a list report's row file ("SDF"). The user picks up
// to 40 output columns by caption; with none picked every source column is
// written. Every cell is text except the numeric fields of a table, which
// become number cells. User-interface thread only.
#pragma once

#include "library/sheet/SheetCells.h"
#include "library/sheet/SheetData.h"

#include <QDate>

class SheetProgress;
class SheetTable;

enum class SheetExportMode { Dbf, Adv, Sdf };

struct ExportField {
  QString field;    // field name of the table
  QString caption;  // column caption
};

namespace SheetExportRules {

constexpr int kChoosers = 40;
constexpr int kMaxSourceColumns = 90;
// Data rows one sheet holds under its caption row.
constexpr qint64 kMaxDataRows = SheetLimits::kMaxRows - 1;

// "DBF", "ADV"; any other text is "SDF".
SheetExportMode ModeFromText(const QString& mode);

// The settings section of an export name: the name cut at its first ".".
QString SectionName(const QString& saveName);

// "F01" .. "F40".
QString ChooserKey(int index);

// The chooser texts stored for an export name in DBF2XLS.INI of the per-PC
// settings folder: 40 texts, "" where none is stored (or "_").
QStringList ReadChoosers(const QString& saveName);
// Stores the 40 chooser texts (missing ones as ""); creates the folder.
SheetOutcome WriteChoosers(const QString& saveName, const QStringList& choosers);

// The source columns chosen, in chooser order: a chooser that is empty, "_"
// or matches no caption (both compared trimmed) adds nothing; with no
// column added, every source column in order.
QList<int> OutputColumns(const QStringList& captions, const QStringList& choosers);

// A value beginning with "=" or "@" gets one blank in front, so that the
// spreadsheet keeps it as text.
QString GuardText(const QString& value);
// A row-file cell: trimmed, a time of day of five characters ("12:30")
// enclosed in double quotes, then guarded as above.
QString RowFileCell(const QString& cell);

// The message shown when a source holds more rows than one sheet.
QString RowLimitMessage();

// The proposed file name of an export (without folder):
// "VORNIK-<table name without extension>-YY-MM-DD.xlsx" for "DBF",
// "VORNIK-ADV-YY-MM-DD.xlsx" and "VORNIK-SDF-YY-MM-DD.xlsx".
QString ProposedFileName(SheetExportMode mode, const QString& tableFileName, const QDate& day);

// The program folder's DOC folder (where exports are proposed).
QString DocFolder();

}  // namespace SheetExportRules

class SheetExport {
 public:
  struct Conversion {
    SheetCells cells;             // row 0: captions of the output columns
    QList<bool> numericColumns;   // per output column
    qint64 sourceRows = 0;        // data rows of the source
    bool cancelled = false;       // the user stopped the conversion
    bool truncated = false;       // the source held more rows than a sheet
    SheetRows rows() const { return cells.toRows(); }
  };

  // Sources (the last one set counts).
  void setTable(SheetTable* table, const QList<ExportField>& fields);
  void setGrid(const SheetRows& grid);
  void setRowFile(const QString& path);
  SheetExportMode mode() const { return mode_; }

  // Reads the source's captions and row count. "SDF" fails with the
  // window's messages for an empty or caption-less row file; "DBF"
  // without a table fails.
  SheetOutcome prepare();
  const QStringList& captions() const { return captions_; }
  qint64 rowCount() const { return rowCount_; }
  // "해당자료가 " + count + "개 존재합니다"
  QString countMessage() const;

  // Builds the result grid from the chosen columns. `progress` may be null;
  // when the user cancels, the rows converted so far are kept.
  Conversion convert(const QStringList& choosers, SheetProgress* progress) const;

  // Writes a conversion to `path` (its folder created when missing),
  // reporting each row to `progress` (may be null).
  static SheetOutcome Save(const QString& path, const Conversion& conversion, SheetProgress* progress);

  QString proposedFileName(const QDate& day) const;

 private:
  Conversion convertTable(const QList<int>& columns, SheetProgress* progress) const;
  Conversion convertGrid(const QList<int>& columns, SheetProgress* progress) const;
  Conversion convertRowFile(const QList<int>& columns, SheetProgress* progress) const;

  SheetExportMode mode_ = SheetExportMode::Sdf;
  SheetTable* table_ = nullptr;
  QList<ExportField> fields_;
  SheetRows grid_;
  QString rowFile_;
  QStringList captions_;
  qint64 rowCount_ = 0;
};
