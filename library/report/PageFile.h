// The page file of a report run: the preview's pages (target "SCR") or the
// spreadsheet row file (target "EXC"), the work file "VORNIK.TXT" in the
// program folder's DOC folder.
//
// Layout: fixed records of 2,259 bytes, nothing else. A record is nine short
// strings, each one length byte (0-250) followed by 250 bytes of CP949 text
// (bytes after the length are zero).
//  - Preview: one record per printed line, the text in the first string;
//    marker records ".TopPage" (first record), ".NewPage" (page break) and
//    ".EndPage" (last record). Page n is the text records after the n-th
//    marker.
//  - Row file: one record per spreadsheet row, the first holding the column
//    captions; every cell is followed by "||" and the cells run through the
//    nine strings in order (a string is closed before it would reach 250
//    bytes). A cell keeps at most 248 bytes; cells that do not fit in the
//    nine strings are dropped.
//
// Texts never split a double-byte character. One writer or reader per
// thread.
#pragma once

#include <array>
#include <memory>

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

namespace PageFile {
constexpr int kStrings = 9;
constexpr int kStringBytes = 250;
constexpr int kRecordBytes = kStrings * (kStringBytes + 1);  // 2,259
constexpr int kCellBytes = kStringBytes - 2;                 // 248
constexpr int kMaxCells = 90;  // cells a reader splits a row into

inline const QString kTopPage = QStringLiteral(".TopPage");
inline const QString kNewPage = QStringLiteral(".NewPage");
inline const QString kEndPage = QStringLiteral(".EndPage");

using Record = std::array<QString, kStrings>;

// True when the trimmed text is one of the three marker texts.
bool IsMarker(const QString& firstString);

// The nine strings of a row record for `cells` (packing rules above).
// *dropped (when given) counts cells that did not fit.
Record PackRow(const QStringList& cells, int* dropped = nullptr);

// The cells of a row record: the nine strings joined and split at "||",
// at most `maxCells`.
QStringList SplitRow(const Record& record, int maxCells = kMaxCells);

// The cell text as it is written: "|" inside a value would end the cell
// early when the file is read, so it becomes the full-width "｜".
QString SafeCell(const QString& value);
}  // namespace PageFile

// Writes a page file anew. Errors are sticky: after the first failed write
// nothing more is written and error() names the file and the reason.
class PageFileWriter {
 public:
  PageFileWriter() = default;
  ~PageFileWriter();

  // Creates (or empties) the file. False with error() set on failure.
  bool create(const QString& path);
  bool isOpen() const { return file_ != nullptr; }

  // One text record: `text` cut to 250 bytes in the first string.
  bool writeText(const QString& text);
  // One row record of cells (each followed by "||").
  bool writeRow(const QStringList& cells);
  bool writeRecord(const PageFile::Record& record);

  // Records written since create().
  qint64 recordCount() const { return records_; }
  // True when some text held a character CP949 cannot store (written as
  // "?").
  bool hadUnmappable() const { return unmappable_; }
  bool failed() const { return !error_.isEmpty(); }
  QString error() const { return error_; }

  // Flushes and closes; false when any write failed.
  bool close();

 private:
  std::unique_ptr<QFile> file_;
  qint64 records_ = 0;
  bool unmappable_ = false;
  QString error_;
};

// Reads a page file.
class PageFileReader {
 public:
  // False (with *error set when given) when the file cannot be opened.
  bool open(const QString& path, QString* error = nullptr);
  // Whole records in the file (a torn last record is ignored).
  qint64 recordCount() const;
  // Record `index` (0-based); empty strings past the end.
  PageFile::Record record(qint64 index) const;
  // The first string of every record, in order.
  QStringList firstStrings() const;

 private:
  std::unique_ptr<QFile> file_;
};

// The preview's pages of a page file: pages[n - 1] holds the text lines
// after the n-th marker record (as stored, untrimmed), one entry per marker
// (so the entry after ".EndPage" is empty). Records before the first marker
// belong to no page.
QList<QStringList> ReadPreviewPages(const QString& path, QString* error = nullptr);

// The rows of a row file, each split into cells (first row: captions).
QList<QStringList> ReadRowFile(const QString& path, QString* error = nullptr);
