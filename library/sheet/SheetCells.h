// Rows of cell texts kept as UTF-8 in one buffer: what an export converts
// and then shows in its grid and writes to the sheet, without a string per
// cell or a list per row (a cell costs its bytes, a NUL and four bytes of
// bookkeeping). Each cell's bytes are followed by a NUL in the
// buffer, so the spreadsheet writer takes them as they stand. Rows may
// differ in width. Copies share the buffer until one of them is changed.
// Not thread-safe per object.
#pragma once

#include "library/sheet/SheetData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class SheetCells {
 public:
  SheetCells() = default;
  // The texts of `rows`, row by row.
  static SheetCells FromRows(const SheetRows& rows);

  // Room for `rows` rows of `cells` cells of `bytes` bytes together (more
  // is made as needed).
  void reserve(qsizetype rows, qsizetype cells, qsizetype bytes);

  // Adds a cell to the row under way.
  void append(QStringView text);
  void appendUtf8(std::string_view utf8);
  // Ends the row under way (a row without cells is a row too).
  void endRow();
  // A whole row of texts.
  void appendRow(const QStringList& texts);

  qsizetype rowCount() const { return data_ ? qsizetype(data_->rows.size()) : 0; }
  // Cells of row `row`.
  qsizetype cellCount(qsizetype row) const;
  // The cell's UTF-8 bytes (a NUL follows them); empty past its row's end.
  std::string_view utf8(qsizetype row, qsizetype column) const;
  QString text(qsizetype row, qsizetype column) const;
  QStringList row(qsizetype row) const;
  SheetRows toRows() const;

  // A growing array of plain values in one block of memory. Blocks of a
  // few megabytes and more lie on huge pages: a conversion writes tens of
  // megabytes of fresh memory, and taking it a small page at a time (a
  // fault and a zeroed page each) would cost more than the conversion.
  template <class T>
  class Array {
   public:
    Array() = default;
    Array(const Array& other);
    Array& operator=(const Array&) = delete;
    ~Array();
    size_t size() const { return size_; }
    const T* data() const { return p_; }
    const T& operator[](size_t i) const { return p_[i]; }
    T* grow(size_t n);  // n more values at the end; where they go
    void truncate(size_t n) { size_ = n < size_ ? n : size_; }
    void reserve(size_t n);

   private:
    T* p_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
  };

 private:
  // Where a row ends: bytes and cells up to its end.
  struct RowEnd {
    qsizetype byte;
    qsizetype cell;
  };
  struct Data {
    Array<char> bytes;          // each cell's bytes and a NUL
    Array<uint32_t> cellEnd;    // past each cell's NUL, from its row's first byte
    Array<RowEnd> rows;
    qsizetype rowByte = 0;      // where the row under way begins
  };
  Data& mutableData();
  RowEnd rowStart(qsizetype row) const { return row == 0 ? RowEnd{0, 0} : data_->rows[size_t(row - 1)]; }
  void closeCell(Data& d);

  std::shared_ptr<Data> data_;
};

// Trims `utf8` at both ends of what QString::trimmed() trims (blanks,
// tabs, line breaks and the other spaces of Unicode).
void TrimUtf8(std::string* utf8);
