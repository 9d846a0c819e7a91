/*
 * Writes rows of texts to an .xlsx file through libxlsxwriter. The public functions wrap their
 * input in TextRows or CellRows, two classes with the same count, FitWidths, load and cell, and
 * the template Write runs one export over either of them. Write measures the columns first, then
 * loads row after row and asks for its cells, because a cell is taken from the row loaded last.
 * The workbook is built under a temporary name beside the target and renamed once it has closed
 * without error; a failure while writing removes the temporary file.
 */
#include "library/sheet/XlsxWriter.h"

#include "library/text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringEncoder>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// A plain decimal number: an optional "-", "0" or up to 15 digits not
// starting with 0, then optionally "." and 1 to 6 digits.
bool IsPlainNumber(std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  if (p != end && end[-1] == '\n') --end;  // one line break may close it
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (p != end && *p == '-') ++p;
  if (p == end || !digit(*p)) return false;
  // After a leading 0 only the end or a "." may follow: "0.5" passes, "007" stops at its second 0
  // and stays text.
  if (*p == '0') {
    ++p;
  } else {
    const char* const first = p;
    while (p != end && digit(*p)) ++p;
    // A double keeps 15 significant decimal digits, so a longer number, such as a 16-digit card or
    // account number, would lose its last digits.
    if (p - first > 15) return false;
  }
  if (p == end) return true;
  if (*p != '.') return false;
  const char* const fraction = ++p;
  while (p != end && digit(*p)) ++p;
  // The rest must be digits up to the end: "12.50" passes, "12." has no fraction digit, and
  // "1.2.3" stops at the second point.
  return p == end && p - fraction >= 1 && p - fraction <= 6;
}

// "/data/a.xlsx" gives "/data/.a.xlsx.part". Staying in the target's folder keeps both names on
// one file system, which the closing rename relies on.
QString TempNameFor(const QString& path) {
  QFileInfo info(path);
  return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".part"));
}

// FitWidths looks at no more rows than this, so a wider text further down does not widen its
// column.
constexpr qsizetype kRowsMeasured = 2000;

// The width a column needs for a text: its CP949 length, 200 for a text of
// more than 200 characters.
qsizetype WidthOf(const QString& text) { return text.size() > 200 ? 200 : Cp949::ByteLength(text); }

// Gives the width without decoding the text: an ASCII byte counts 1, a lead byte from 0xC0 up
// counts 2, and continuation bytes count nothing. The units follow QString::size(), so the limit
// of 200 falls at the same length as for a QString. "가A" has 2 units and width 3.
qsizetype WidthOf(std::string_view utf8) {
  qsizetype units = 0, bytes = 0;
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      ++units;
      ++bytes;
    } else if (b >= 0xC0) {
      units += b >= 0xF0 ? 2 : 1;  // four bytes: beyond the basic plane, two units
      bytes += 2;
    }
  }
  return units > 200 ? 200 : bytes;
}

// Two characters of margin, then held between 6 and 60: a widest text of 3 gives 6, one of 20
// gives 22, and one of 200 gives 60.
QList<double> Widths(const QList<qsizetype>& widest) {
  QList<double> widths;
  for (qsizetype w : widest) widths.append(std::clamp<double>(double(w) + 2.0, 6.0, 60.0));
  return widths;
}

SheetOutcome TooManyColumns() {
  return SheetOutcome::Fail(
      QStringLiteral("엑셀 한 시트에 저장할 수 있는 열 수(%1열)를 넘었습니다.").arg(SheetLimits::kMaxColumns));
}

// Texts encoded as UTF-8, cut to what a cell holds, into one buffer kept
// for the whole sheet; a NUL follows each.
class CellEncoder {
 public:
  // The view points into the shared buffer, so it holds only until the next call. The NUL is
  // needed because worksheet_write_string takes a C string without a length.
  std::string_view encode(const QString& text) {
    // The cut counts UTF-16 units, as QString does, not UTF-8 bytes.
    const QStringView cell = QStringView(text).left(SheetLimits::kMaxCellChars);
    // requiredSpace is an upper bound for the encoded size; the extra byte is for the NUL. The
    // buffer grows but never shrinks, so later cells seldom allocate.
    const qsizetype room = toUtf8_.requiredSpace(cell.size()) + 1;
    if (utf8_.size() < room) utf8_.resize(room);
    char* const end = toUtf8_.appendToBuffer(utf8_.data(), cell);
    *end = '\0';
    return std::string_view(utf8_.constData(), size_t(end - utf8_.constData()));
  }

 private:
  // Stateless: nothing is carried over from one cell's text into the next.
  QStringEncoder toUtf8_{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
  QByteArray utf8_;
};

// Rows handed over as lists of texts.
class TextRows {
 public:
  // Keeps a reference to the row source, which must therefore outlive this object.
  TextRows(qsizetype count, const SheetRowSource& rowAt) : count_(count), rowAt_(rowAt) {}
  qsizetype count() const { return count_; }
  // Column widths in character units from the widest CP949 text of each
  // column among the first rows.
  QList<double> FitWidths() const {
    QList<qsizetype> widest;
    for (qsizetype r = 0; r < count_ && r < kRowsMeasured; ++r) {
      // The measured rows are fetched here and again by load() during the write, so the source
      // must be able to give the same row twice.
      const QStringList row = rowAt_(r);
      if (row.size() > widest.size()) widest.resize(row.size(), 0);
      for (qsizetype c = 0; c < row.size(); ++c) widest[c] = std::max(widest[c], WidthOf(row[c]));
    }
    return Widths(widest);
  }
  // Makes row r the current one; returns its cells.
  qsizetype load(qsizetype r) {
    row_ = rowAt_(r);
    return row_.size();
  }
  // A cell of the current row as it is written (UTF-8, a NUL after it).
  std::string_view cell(qsizetype c) { return encoder_.encode(row_[c]); }

 private:
  qsizetype count_;
  const SheetRowSource& rowAt_;
  QStringList row_;
  CellEncoder encoder_;
};

// Rows held as UTF-8 cells: written as they stand.
class CellRows {
 public:
  explicit CellRows(const SheetCells& cells) : cells_(cells) {}
  qsizetype count() const { return cells_.rowCount(); }
  QList<double> FitWidths() const {
    QList<qsizetype> widest;
    for (qsizetype r = 0; r < count() && r < kRowsMeasured; ++r) {
      const qsizetype n = cells_.cellCount(r);
      if (n > widest.size()) widest.resize(n, 0);
      for (qsizetype c = 0; c < n; ++c) widest[c] = std::max(widest[c], WidthOf(cells_.utf8(r, c)));
    }
    return Widths(widest);
  }
  // Only remembers the row number; cell() reads from the SheetCells itself, so no row is copied.
  qsizetype load(qsizetype r) {
    row_ = r;
    return cells_.cellCount(r);
  }
  std::string_view cell(qsizetype c) {
    const std::string_view utf8 = cells_.utf8(row_, c);
    // Never fewer bytes than characters: a longer text may hold more than
    // a cell, and is cut as a text.
    if (utf8.size() <= size_t(SheetLimits::kMaxCellChars)) return utf8;
    return encoder_.encode(cells_.text(row_, c));
  }

 private:
  const SheetCells& cells_;
  qsizetype row_ = 0;
  CellEncoder encoder_;
};

// Runs the whole export for either row class. Once the workbook is open, errors set `failed`
// instead of returning, so that every such path reaches workbook_close and the removal of the
// temporary file.
template <class Rows>
SheetOutcome Write(const QString& path, Rows& rows, const XlsxWriteOptions& options) {
  const qsizetype count = rows.count();
  if (count > SheetLimits::kMaxRows) {
    return SheetOutcome::Fail(QStringLiteral("엑셀 한 시트에 저장할 수 있는 줄 수(%1줄)를 넘었습니다.")
                                  .arg(QLocale(QLocale::English).toString(SheetLimits::kMaxRows)));
  }
  const QString temp = TempNameFor(path);
  // An interrupted earlier write may have left its temporary file behind.
  QFile::remove(temp);
  const QByteArray tempName = QFile::encodeName(temp);
  QByteArray tmpDir = QFile::encodeName(QDir::tempPath());

  lxw_workbook_options wbOptions{};
  // In this mode libxlsxwriter keeps only the current row in memory and moves finished rows to a
  // file in tmpdir. Rows must therefore be written in ascending order, as the loop below does.
  wbOptions.constant_memory = LXW_TRUE;
  wbOptions.tmpdir = tmpDir.data();
  // ZIP64 lifts the 4 GB limit on parts of the zip container; it is switched on only for long
  // lists, here from 200001 rows.
  wbOptions.use_zip64 = count > 200000 ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* book = workbook_new_opt(tempName.constData(), &wbOptions);
  if (!book) {
    return SheetOutcome::Fail(QStringLiteral("엑셀파일을 만들 수 없습니다: %1").arg(path));
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
  bool failed = sheet == nullptr;

  const QList<double> widths = rows.FitWidths();
  for (qsizetype c = 0; !failed && c < widths.size(); ++c) {
    worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
  }
  bool tooWide = false;
  for (qsizetype r = 0; !failed && r < count; ++r) {
    const qsizetype cells = rows.load(r);
    // Rows from a row source are seen here for the first time, so their width can only be checked
    // now, with the file already begun. `tooWide` keeps the reason for the message after the
    // cleanup.
    if (cells > SheetLimits::kMaxColumns) {
      failed = tooWide = true;
      break;
    }
    for (qsizetype c = 0; c < cells; ++c) {
      const std::string_view text = rows.cell(c);
      // An empty text writes no cell at all.
      if (text.empty()) continue;
      lxw_error err;
      // Row 0 holds the headings and stays text even in a numeric column. A text that is no plain
      // number, such as "0101", falls back to a string cell.
      const bool numeric = r > 0 && c < options.numericColumns.size() && options.numericColumns[c] &&
                           IsPlainNumber(text);
      if (numeric) {
        err = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c),
                                     QByteArrayView(text.data(), qsizetype(text.size())).toDouble(), nullptr);
      } else {
        err = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.data(), nullptr);
      }
      if (err != LXW_NO_ERROR) {
        failed = true;
        break;
      }
    }
    if (options.progress) options.progress(r + 1);
  }
  // Closing assembles the file and frees the workbook, so it is called after a failure too; `book`
  // and `sheet` must not be used afterwards.
  const lxw_error closed = workbook_close(book);
  if (failed || closed != LXW_NO_ERROR) {
    QFile::remove(temp);
    if (tooWide) return TooManyColumns();
    return SheetOutcome::Fail(QStringLiteral("엑셀파일을 쓸 수 없습니다: %1 (%2)")
                                  .arg(path, QString::fromUtf8(lxw_strerror(closed))));
  }
  // Only here does the target name come into play: until now an older file of that name has not
  // been touched, and if the rename fails the new one is discarded.
  if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp);
    return SheetOutcome::Fail(QStringLiteral("엑셀파일을 저장할 수 없습니다. 다른 프로그램에서 열려 있는지 확인하십시오: %1")
                                  .arg(path));
  }
  return SheetOutcome::Ok();
}

}  // namespace

SheetOutcome WriteXlsx(const QString& path, const SheetRows& rows, const XlsxWriteOptions& options) {
  // With the rows all at hand, the widths are checked before any file is created.
  for (const QStringList& row : rows)
    if (row.size() > SheetLimits::kMaxColumns) return TooManyColumns();
  return WriteXlsx(path, rows.size(), [&rows](qsizetype r) { return rows[r]; }, options);
}

SheetOutcome WriteXlsx(const QString& path, qsizetype count, const SheetRowSource& rowAt,
                       const XlsxWriteOptions& options) {
  TextRows rows(count, rowAt);
  return Write(path, rows, options);
}

SheetOutcome WriteXlsxCells(const QString& path, const SheetCells& cells, const XlsxWriteOptions& options) {
  // Checked up front for the same reason as in the SheetRows overload.
  for (qsizetype r = 0; r < cells.rowCount(); ++r)
    if (cells.cellCount(r) > SheetLimits::kMaxColumns) return TooManyColumns();
  CellRows rows(cells);
  return Write(path, rows, options);
}
