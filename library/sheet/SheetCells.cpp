/*
 * Packs cell texts into one growing byte buffer and finds them again by offsets. Cells go to the
 * row under way, which counts as a row only once endRow() has closed it; reading works out a
 * cell's span from its row's start and the end of the cell before it. Copied objects share one
 * Data block, and writes go through mutableData(), which separates them first. TrimUtf8() stands
 * apart and trims a string in place.
 */
#include "library/sheet/SheetCells.h"

#include <QStringEncoder>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <class T>
SheetCells::Array<T>::Array(const Array& other) {
  reserve(other.size_);
  if (other.size_) std::memcpy(p_, other.p_, other.size_ * sizeof(T));
  size_ = other.size_;
}

template <class T>
SheetCells::Array<T>::~Array() {
  std::free(p_);
}

// Moves the values into a larger block when `n` exceeds the capacity. Pointers handed out by
// grow() or data() are stale after such a move.
template <class T>
void SheetCells::Array<T>::reserve(size_t n) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (n <= capacity_) return;
  constexpr size_t kHuge = size_t{2} << 20;
  const size_t wanted = n * sizeof(T);
  const size_t align = wanted >= kHuge ? kHuge : 64;
  // aligned_alloc() takes sizes that are multiples of the alignment: 100 bytes become 128, and 3
  // MiB become 4 MiB. The rounding gain is counted into the capacity.
  const size_t bytes = (wanted + align - 1) / align * align;
  void* q = std::aligned_alloc(align, bytes);
  if (!q) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Only advice: where it is refused, the pages stay small.
  if (align == kHuge) (void)::madvise(q, bytes, MADV_HUGEPAGE);
#endif
  if (size_) std::memcpy(q, p_, size_ * sizeof(T));
  std::free(p_);
  p_ = static_cast<T*>(q);
  capacity_ = bytes / sizeof(T);
}

template <class T>
T* SheetCells::Array<T>::grow(size_t n) {
  // Doubling keeps the copying per added value constant on average, however many small appends
  // follow.
  if (size_ + n > capacity_) reserve(std::max(size_ + n, capacity_ * 2));
  T* const at = p_ + size_;
  size_ += n;
  return at;
}

SheetCells SheetCells::FromRows(const SheetRows& rows) {
  SheetCells cells;
  for (const QStringList& r : rows) cells.appendRow(r);
  return cells;
}

// The block is made at the first change, so an untouched object has none. A block shared with
// another object is copied before it is written, which leaves that object's cells as they were.
SheetCells::Data& SheetCells::mutableData() {
  if (!data_) {
    data_ = std::make_shared<Data>();
  } else if (data_.use_count() > 1) {
    data_ = std::make_shared<Data>(*data_);
  }
  return *data_;
}

void SheetCells::reserve(qsizetype rows, qsizetype cells, qsizetype bytes) {
  Data& d = mutableData();
  d.rows.reserve(size_t(rows));
  d.cellEnd.reserve(size_t(cells));
  d.bytes.reserve(size_t(bytes));
}

void SheetCells::closeCell(Data& d) {
  *d.bytes.grow(1) = '\0';
  *d.cellEnd.grow(1) = uint32_t(qsizetype(d.bytes.size()) - d.rowByte);
}

void SheetCells::append(QStringView text) {
  Data& d = mutableData();
  QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  const size_t before = d.bytes.size();
  // requiredSpace() is an upper bound, so the encoder writes straight into the buffer and
  // truncate() gives back what it did not use. closeCell() must come after that, or the NUL would
  // land behind the unused room.
  char* const at = d.bytes.grow(size_t(toUtf8.requiredSpace(text.size())));
  d.bytes.truncate(before + size_t(toUtf8.appendToBuffer(at, text) - at));
  closeCell(d);
}

void SheetCells::appendUtf8(std::string_view utf8) {
  Data& d = mutableData();
  if (!utf8.empty()) std::memcpy(d.bytes.grow(utf8.size()), utf8.data(), utf8.size());
  closeCell(d);
}

void SheetCells::endRow() {
  Data& d = mutableData();
  *d.rows.grow(1) = RowEnd{qsizetype(d.bytes.size()), qsizetype(d.cellEnd.size())};
  // Cell ends are counted from here, so they restart at zero with each row, while the row ends are
  // totals over the whole buffer.
  d.rowByte = qsizetype(d.bytes.size());
}

void SheetCells::appendRow(const QStringList& texts) {
  for (const QString& t : texts) append(t);
  endRow();
}

qsizetype SheetCells::cellCount(qsizetype row) const {
  if (row < 0 || row >= rowCount()) return 0;
  return data_->rows[size_t(row)].cell - rowStart(row).cell;
}

std::string_view SheetCells::utf8(qsizetype row, qsizetype column) const {
  if (column < 0 || column >= cellCount(row)) return {};
  const RowEnd start = rowStart(row);
  const size_t cell = size_t(start.cell + column);
  // A row of "ab" and "c" has the ends 3 and 5. Column 1 starts at 3 and is 5 - 3 - 1 = 1 byte
  // long, the last 1 being the NUL. The view points into the buffer and holds only until the cells
  // change.
  const qsizetype from = column == 0 ? 0 : qsizetype(data_->cellEnd[cell - 1]);
  return std::string_view(data_->bytes.data() + start.byte + from, size_t(data_->cellEnd[cell] - from - 1));
}

QString SheetCells::text(qsizetype row, qsizetype column) const {
  const std::string_view v = utf8(row, column);
  return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

QStringList SheetCells::row(qsizetype r) const {
  QStringList texts;
  const qsizetype n = cellCount(r);
  texts.reserve(n);
  for (qsizetype c = 0; c < n; ++c) texts.append(text(r, c));
  return texts;
}

SheetRows SheetCells::toRows() const {
  SheetRows rows;
  rows.reserve(rowCount());
  for (qsizetype r = 0; r < rowCount(); ++r) rows.append(row(r));
  return rows;
}

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point of the UTF-8 sequence [p, end) (one character).
char32_t CodePoint(const char* p, const char* end) {
  // The lead byte's size tells how many of its bits belong to the character; each further byte
  // adds six. E3 80 80 gives 3, then 0xC0, then U+3000, the wide blank. Meant for lead bytes from
  // 0x80 up, as the callers handle ASCII themselves.
  const auto lead = static_cast<unsigned char>(*p);
  char32_t c = lead >= 0xF0 ? lead & 0x07u : lead >= 0xE0 ? lead & 0x0Fu : lead & 0x1Fu;
  for (++p; p < end; ++p) c = (c << 6) | (static_cast<unsigned char>(*p) & 0x3Fu);
  return c;
}

bool IsAsciiSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void TrimUtf8(std::string* utf8) {
  const char* const begin = utf8->data();
  const char* end = begin + utf8->size();
  while (end > begin) {
    const auto last = static_cast<unsigned char>(end[-1]);
    if (last < 0x80) {
      if (!IsAsciiSpace(last)) break;
      --end;
      continue;
    }
    // Steps back over the continuation bytes to the lead byte, so that a character is judged and
    // removed whole.
    const char* start = end - 1;
    while (start > begin && IsContinuation(*start)) --start;
    if (!QChar::isSpace(CodePoint(start, end))) break;
    end = start;
  }
  const char* from = begin;
  while (from < end) {
    const auto first = static_cast<unsigned char>(*from);
    if (first < 0x80) {
      if (!IsAsciiSpace(first)) break;
      ++from;
      continue;
    }
    const char* next = from + 1;
    while (next < end && IsContinuation(*next)) ++next;
    if (!QChar::isSpace(CodePoint(from, next))) break;
    from = next;
  }
  // The tail is cut first: both lengths are measured from the untrimmed front, which erase()
  // shifts. A text of blanks alone ends up empty.
  utf8->resize(size_t(end - begin));
  utf8->erase(0, size_t(from - begin));
}

// The members of Array are defined in this file and not in the header, so each element type in use
// must be instantiated here.
template class SheetCells::Array<char>;
template class SheetCells::Array<uint32_t>;
template class SheetCells::Array<SheetCells::RowEnd>;
