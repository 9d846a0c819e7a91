/*
 * Converts one of three sources into a block of cells and saves it as an .xlsx file. A setter
 * picks the source and with it the mode; prepare() then reads the captions and the row count, and
 * convert() matches the user's choosers against those captions, so it needs prepare() to have run
 * for the same source. Each of the three conversions writes a caption row, then at most one
 * sheet's worth of data rows, checking for a cancel before each. Save() needs only the finished
 * conversion, not the source.
 */
#include "library/sheet/SheetExport.h"

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/sheet/RowFile.h"
#include "library/sheet/SheetProgress.h"
#include "library/sheet/SheetTable.h"
#include "library/sheet/XlsxWriter.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace SheetExportRules {

SheetExportMode ModeFromText(const QString& mode) {
  if (mode == QStringLiteral("DBF")) return SheetExportMode::Dbf;
  if (mode == QStringLiteral("ADV")) return SheetExportMode::Adv;
  return SheetExportMode::Sdf;
}

QString SectionName(const QString& saveName) {
  const qsizetype dot = saveName.indexOf(QLatin1Char('.'));
  return dot < 0 ? saveName : saveName.left(dot);
}

// Two digits padded with a zero: index 0 gives "F01" and index 39 gives "F40".
QString ChooserKey(int index) { return QStringLiteral("F%1").arg(index + 1, 2, 10, QLatin1Char('0')); }

QStringList ReadChoosers(const QString& saveName) {
  const IniFile ini(xLocalSettingsFile(QStringLiteral("DBF2XLS.INI")));
  const QString section = SectionName(saveName);
  QStringList values;
  for (int i = 0; i < kChoosers; ++i) {
    // The default "_" makes a missing key look like a stored "_"; both come back as an empty text.
    QString v = ini.readString(section, ChooserKey(i), QStringLiteral("_")).trimmed();
    values.append(v == QStringLiteral("_") ? QString() : v);
  }
  return values;
}

SheetOutcome WriteChoosers(const QString& saveName, const QStringList& choosers) {
  if (!xEnsureLocalSettingsFolder()) {
    return SheetOutcome::Fail(QStringLiteral("설정 폴더(LOG)를 만들 수 없어 선택한 항목을 기억하지 못했습니다."));
  }
  const QString section = SectionName(saveName);
  QList<IniFile::Entry> entries;
  // All forty keys are written even when fewer choosers are given, so that a shorter choice leaves
  // no older entries behind.
  for (int i = 0; i < kChoosers; ++i)
    entries.append({section, ChooserKey(i), i < choosers.size() ? choosers[i] : QString()});
  QString error;
  if (!IniFile(xLocalSettingsFile(QStringLiteral("DBF2XLS.INI"))).writeEntries(entries, &error))
    return SheetOutcome::Fail(error);
  return SheetOutcome::Ok();
}

// With the captions "A", "B", "C" and the choosers "C", "", "A" the result is 2, 0. Where captions
// repeat, the first match wins; a caption chosen twice yields its column twice.
QList<int> OutputColumns(const QStringList& captions, const QStringList& choosers) {
  QList<int> columns;
  for (int i = 0; i < kChoosers && i < choosers.size(); ++i) {
    const QString text = choosers[i].trimmed();
    if (text.isEmpty() || text == QStringLiteral("_")) continue;
    for (int c = 0; c < captions.size(); ++c) {
      if (captions[c].trimmed() == text) {
        columns.append(c);
        break;
      }
    }
  }
  // Also reached when choosers are filled in but none matches, for instance choices remembered
  // from a source with other captions.
  if (columns.isEmpty()) {
    for (int c = 0; c < captions.size(); ++c) columns.append(c);
  }
  return columns;
}

QString GuardText(const QString& value) {
  if (value.startsWith(QLatin1Char('=')) || value.startsWith(QLatin1Char('@'))) {
    return QLatin1Char(' ') + value;
  }
  return value;
}

QString RowFileCell(const QString& cell) {
  QString text = cell.trimmed();
  // Tests only the length and the middle colon, not the digits. "9:30" has four characters and
  // passes unquoted.
  if (text.size() == 5 && text[2] == QLatin1Char(':')) text = QLatin1Char('"') + text + QLatin1Char('"');
  return GuardText(text);
}

QString RowLimitMessage() {
  return QStringLiteral("엑셀로 저장가능한 자료갯수는 %1개 입니다.\r\n나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다.")
      .arg(QLocale(QLocale::English).toString(kMaxDataRows));
}

QString ProposedFileName(SheetExportMode mode, const QString& tableFileName, const QDate& day) {
  QString stem;
  switch (mode) {
    case SheetExportMode::Dbf:
      // completeBaseName() drops only the last suffix: "A.B.DBF" gives "VORNIK-A.B".
      stem = QStringLiteral("VORNIK-") + QFileInfo(tableFileName).completeBaseName();
      break;
    case SheetExportMode::Adv:
      stem = QStringLiteral("VORNIK-ADV");
      break;
    case SheetExportMode::Sdf:
      stem = QStringLiteral("VORNIK-SDF");
      break;
  }
  return stem + day.toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".xlsx");
}

QString DocFolder() { return Paths::Resolve(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC"))); }

}  // namespace SheetExportRules

using namespace SheetExportRules;

// Keeps the table's pointer without owning it, so the table must outlive the conversion.
void SheetExport::setTable(SheetTable* table, const QList<ExportField>& fields) {
  mode_ = SheetExportMode::Dbf;
  table_ = table;
  fields_.clear();
  for (const ExportField& f : fields) {
    // The first blank field name ends the list; pairs after it are not taken, even if they are
    // filled in.
    if (f.field.trimmed().isEmpty() || fields_.size() >= kMaxSourceColumns) break;
    fields_.append(f);
  }
}

void SheetExport::setGrid(const SheetRows& grid) {
  mode_ = SheetExportMode::Adv;
  grid_ = grid;
}

void SheetExport::setRowFile(const QString& path) {
  mode_ = SheetExportMode::Sdf;
  rowFile_ = path;
}

// Starts from cleared captions and a zero count, so a failure leaves nothing of an earlier source
// behind.
SheetOutcome SheetExport::prepare() {
  captions_.clear();
  rowCount_ = 0;
  switch (mode_) {
    case SheetExportMode::Dbf:
      if (!table_) return SheetOutcome::Fail(QStringLiteral("엑셀로 저장할 자료가 열려있지 않습니다."));
      // One caption per field, in the same order: convertTable() relies on this when it uses a
      // caption's index to look up the field.
      for (const ExportField& f : fields_) captions_.append(f.caption.trimmed());
      rowCount_ = table_->count();
      return SheetOutcome::Ok();
    case SheetExportMode::Adv:
      if (!grid_.isEmpty()) {
        for (const QString& c : grid_.first()) captions_.append(c.trimmed());
      }
      // Row 0 holds the captions, so a grid of five rows counts four. An empty grid is no failure
      // here; it gives no captions and a count of 0.
      rowCount_ = grid_.isEmpty() ? 0 : grid_.size() - 1;
      return SheetOutcome::Ok();
    case SheetExportMode::Sdf: {
      RowFileReader reader;
      QStringList first;
      // A missing file, one that cannot be opened and one shorter than a single record all end in
      // the same message.
      if (!reader.open(rowFile_).ok || !reader.readNext(&first)) {
        return SheetOutcome::Fail(
            QStringLiteral("엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다."));
      }
      for (const QString& c : first) captions_.append(c.trimmed());
      if (captions_.isEmpty()) {
        return SheetOutcome::Fail(QStringLiteral("셀이 존재하지 않아서 엑셀로의 전환이 불가능합니다."));
      }
      // The caption record is not a data row. At least one whole record was read above, so the
      // count does not go below zero.
      rowCount_ = reader.recordCount() - 1;
      return SheetOutcome::Ok();
    }
  }
  return SheetOutcome::Ok();
}

QString SheetExport::countMessage() const {
  return QStringLiteral("해당자료가 %1개 존재합니다").arg(rowCount_);
}

SheetExport::Conversion SheetExport::convert(const QStringList& choosers, SheetProgress* progress) const {
  // The result holds indexes into captions_, which each source's conversion reads as positions in
  // its own rows.
  const QList<int> columns = OutputColumns(captions_, choosers);
  switch (mode_) {
    case SheetExportMode::Dbf:
      return convertTable(columns, progress);
    case SheetExportMode::Adv:
      return convertGrid(columns, progress);
    case SheetExportMode::Sdf:
      return convertRowFile(columns, progress);
  }
  return {};
}

namespace {

void AppendCaptionRow(SheetCells* cells, const QStringList& captions, const QList<int>& columns) {
  for (int c : columns) cells->append(c < captions.size() ? captions[c] : QString());
  cells->endRow();
}

// GuardText() on UTF-8.
void Guard(std::string* utf8) {
  if (!utf8->empty() && (utf8->front() == '=' || utf8->front() == '@')) utf8->insert(utf8->begin(), ' ');
}

void StartProgress(SheetProgress* progress, qint64 max) {
  if (!progress) return;
  progress->setTitle(QStringLiteral("셀(Cell)전환작업 진행중"));
  progress->setMax(max);
}

// Advances the progress window; false when the user cancelled.
bool Step(SheetProgress* progress, qint64 n) {
  // Without a progress window there is nobody to cancel, so the conversion runs to its end.
  if (!progress) return true;
  progress->setProgress(n);
  return !progress->cancelled();
}

}  // namespace

SheetExport::Conversion SheetExport::convertTable(const QList<int>& columns, SheetProgress* progress) const {
  Conversion out;
  if (!table_) return out;
  out.sourceRows = table_->count();
  const qint64 rows = std::min(out.sourceRows, kMaxDataRows);
  out.truncated = out.sourceRows > kMaxDataRows;
  // Each cell goes from the table's bytes into one reused buffer as UTF-8,
  // then into the cells' own. Room taken ahead is only reserved: what the
  // cells do not fill is never touched.
  const qsizetype cells = (rows + 1) * columns.size();
  // Reckons 16 bytes a cell, capped at 256 MiB, to spare most of the copying that growth would
  // cost; the buffer still grows if the texts need more.
  out.cells.reserve(rows + 1, cells, std::min<qsizetype>(cells * 16, qsizetype(256) << 20));
  AppendCaptionRow(&out.cells, captions_, columns);
  QStringList fields;
  for (int c : columns) {
    out.numericColumns.append(table_->isNumeric(fields_[c].field));
    fields.append(fields_[c].field);
  }
  // From here on textUtf8() is asked by position in `fields`, not by source column: with the
  // columns 2, 0 chosen, k = 0 is source column 2. The columns are set before begin() starts the
  // walk.
  table_->setColumns(fields);
  StartProgress(progress, rows);
  table_->begin();
  std::string cell;
  // Both bounds are needed: `rows` keeps to the sheet's limit, and atEnd() stops the walk if the
  // table gives fewer rows than count() said.
  for (qint64 r = 1; r <= rows && !table_->atEnd(); ++r) {
    // Asked before a row is begun, so a cancel leaves only complete rows. The break still passes
    // through end() below.
    if (!Step(progress, r)) {
      out.cancelled = true;
      break;
    }
    for (qsizetype k = 0; k < fields.size(); ++k) {
      table_->textUtf8(k, &cell);
      // Trimming comes before guarding, as the blank that Guard() puts in front would otherwise be
      // trimmed away again, and a "=" behind blanks would be missed.
      TrimUtf8(&cell);
      Guard(&cell);
      out.cells.appendUtf8(cell);
    }
    out.cells.endRow();
    table_->next();
  }
  table_->end();
  return out;
}

SheetExport::Conversion SheetExport::convertGrid(const QList<int>& columns, SheetProgress* progress) const {
  Conversion out;
  out.sourceRows = grid_.isEmpty() ? 0 : grid_.size() - 1;
  const qint64 rows = std::min(out.sourceRows, kMaxDataRows);
  out.truncated = out.sourceRows > kMaxDataRows;
  AppendCaptionRow(&out.cells, captions_, columns);
  // A grid holds only texts, so no output column is marked as numeric.
  out.numericColumns = QList<bool>(columns.size(), false);
  StartProgress(progress, rows);
  // Starts at 1 because grid_[0] is the caption row, already written from captions_.
  for (qint64 r = 1; r <= rows; ++r) {
    if (!Step(progress, r)) {
      out.cancelled = true;
      break;
    }
    const QStringList& source = grid_[r];
    // Rows may be shorter than the caption row; an empty cell fills the gap and keeps later
    // columns in place.
    for (int c : columns) out.cells.append(c < source.size() ? source[c].trimmed() : QString());
    out.cells.endRow();
  }
  return out;
}

// Opens the file anew and reads it from the start, independent of the reader prepare() used. If
// that fails, the conversion comes back empty, without even a caption row.
SheetExport::Conversion SheetExport::convertRowFile(const QList<int>& columns, SheetProgress* progress) const {
  Conversion out;
  out.numericColumns = QList<bool>(columns.size(), false);
  RowFileReader reader;
  QStringList cells;
  // This read steps over the caption record; its cells are not used, since the captions come from
  // captions_.
  if (!reader.open(rowFile_).ok || !reader.readNext(&cells)) return out;
  AppendCaptionRow(&out.cells, captions_, columns);
  out.sourceRows = reader.recordCount() - 1;
  // A sheet has 1,048,576 rows and the captions take one, so 1,048,575 data rows fit. Rows beyond
  // that are left out and `truncated` is set, while sourceRows keeps the full count.
  const qint64 rows = std::min(out.sourceRows, kMaxDataRows);
  out.truncated = out.sourceRows > kMaxDataRows;
  StartProgress(progress, rows);
  for (qint64 r = 1; r <= rows && reader.readNext(&cells); ++r) {
    if (!Step(progress, r)) {
      out.cancelled = true;
      break;
    }
    for (int c : columns) out.cells.append(c < cells.size() ? RowFileCell(cells[c]) : QString());
    out.cells.endRow();
  }
  return out;
}

SheetOutcome SheetExport::Save(const QString& path, const Conversion& conversion, SheetProgress* progress) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    return SheetOutcome::Fail(QStringLiteral("저장할 폴더를 만들 수 없습니다: %1").arg(folder));
  }
  if (progress) {
    progress->setTitle(QStringLiteral("엑셀파일로 저장중입니다."));
    // The maximum includes the caption row, since that is written as a row too.
    progress->setMax(conversion.cells.rowCount());
  }
  XlsxWriteOptions options;
  options.numericColumns = conversion.numericColumns;
  if (progress) {
    options.progress = [progress](qint64 n) {
      // Passes on only every 256th row, so that updating the window does not slow the writing.
      if (n % 256 == 0) progress->setProgress(n);
    };
  }
  return WriteXlsxCells(path, conversion.cells, options);
}

QString SheetExport::proposedFileName(const QDate& day) const {
  // The table's name matters only for the "DBF" mode; the other modes use fixed stems.
  return ProposedFileName(mode_, table_ ? table_->fileName() : QString(), day);
}
