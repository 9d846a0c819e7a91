#include "library/sheet/XlsReader.h"

#include "library/files/CompoundFile.h"
#include "library/sheet/SheetCellText.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <freexl.h>

#include <algorithm>

namespace {

class XlsHandle {
 public:
  explicit XlsHandle(const QString& path) {
    status_ = freexl_open(QFile::encodeName(path).constData(), &handle_);
  }
  ~XlsHandle() {
    if (handle_) freexl_close(handle_);
  }
  bool ok() const { return status_ == FREEXL_OK && handle_; }
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
  int status_ = -1;
};

// The record framing of a workbook stream: a BOF first, then records each
// whole within the stream and no longer than a record can be; zero bytes
// after the last record are padding. A sheet's size (its DIMENSIONS
// record) is given once per substream and whole for its version: FreeXL
// sizes its cell table by the first and would take a second one's rows and
// columns for that table's, past its end.
bool RecordsWhole(const QByteArray& stream) {
  constexpr int kMaxRecord = 8224;
  constexpr quint16 kBof = 0x0809, kDimensions = 0x0200, kBiff8 = 0x0600;
  const auto u16 = [&stream](qsizetype at) { return qFromLittleEndian<quint16>(stream.constData() + at); };
  if (stream.size() < 4 || (u16(0) & 0x00FF) != 0x09) return false;
  qsizetype at = 0;
  quint16 version = 0;
  bool sized = false;
  while (at + 4 <= stream.size()) {
    const quint16 type = u16(at), length = u16(at + 2);
    if (type == 0 && length == 0) {
      for (qsizetype i = at; i < stream.size(); ++i)
        if (stream[i] != '\0') return false;
      return true;
    }
    if (length > kMaxRecord || at + 4 + length > stream.size()) return false;
    if (type == kBof) {
      version = length >= 2 ? u16(at + 4) : 0;
      sized = false;
    } else if (type == kDimensions) {
      if (sized || length < (version == kBiff8 ? 14 : 10)) return false;
      sized = true;
    }
    at += 4 + length;
  }
  for (; at < stream.size(); ++at)
    if (stream[at] != '\0') return false;
  return true;
}

// FreeXL trusts what a damaged file says of itself (a directory entry's
// name length, for one, which it reads that far past the entry), so a file
// reaches it only when our own compound-document reader takes the whole
// file and the workbook stream's records are whole.
bool WorkbookWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const std::optional<CompoundFile> document = CompoundFile::Read(file.readAll());
  if (!document) return false;
  std::optional<QByteArray> stream = document->stream(QStringLiteral("Workbook"));
  if (!stream) stream = document->stream(QStringLiteral("Book"));
  return stream && RecordsWhole(*stream);
}

}  // namespace

SheetOutcome ReadXlsFirstSheet(const QString& path, SheetRows* rows, int maxColumns) {
  rows->clear();
  // The reader holds the whole workbook and every cell of the sheet.
  if (QFileInfo(path).size() > SheetLimits::kMaxUnpackedBytes) return SheetOutcome::Fail(SheetLimits::TooLargeMessage(path));
  if (!WorkbookWhole(path)) return SheetOutcome::Fail(SheetLimits::DamagedMessage(path));
  XlsHandle xls(path);
  unsigned int protectedSheet = 0;
  if (!xls.ok()) {
    return SheetOutcome::Fail(QStringLiteral("엑셀파일의 내용을 읽을 수 없습니다: %1").arg(path));
  }
  if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &protectedSheet) == FREEXL_OK &&
      protectedSheet == FREEXL_BIFF_OBFUSCATED) {
    return SheetOutcome::Fail(QStringLiteral("암호가 걸린 엑셀파일은 읽을 수 없습니다: %1").arg(path));
  }
  unsigned int sheets = 0;
  if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0 ||
      freexl_select_active_worksheet(xls.get(), 0) != FREEXL_OK) {
    return SheetOutcome::Fail(QStringLiteral("엑셀파일에 시트가 없습니다: %1").arg(path));
  }
  unsigned int rowCount = 0;
  unsigned short columnCount = 0;
  if (freexl_worksheet_dimensions(xls.get(), &rowCount, &columnCount) != FREEXL_OK) {
    return SheetOutcome::Fail(QStringLiteral("엑셀파일의 내용이 손상되어 읽을 수 없습니다: %1").arg(path));
  }
  // A worksheet of this format has at most 65,536 rows of 256 columns; a
  // file that claims more is damaged, and its claim must size nothing.
  constexpr unsigned int kXlsMaxRows = 65536;
  constexpr unsigned short kXlsMaxColumns = 256;
  if (rowCount > kXlsMaxRows || columnCount > kXlsMaxColumns) return SheetOutcome::Fail(SheetLimits::DamagedMessage(path));
  const int columns = std::min<int>(columnCount, maxColumns);
  if (qint64(rowCount) * columnCount > SheetLimits::kMaxSheetChars) return SheetOutcome::Fail(SheetLimits::TooLargeMessage(path));
  SheetRows out;
  out.reserve(qsizetype(rowCount));
  qint64 keptChars = 0;
  for (unsigned int r = 0; r < rowCount; ++r) {
    QStringList row;
    for (int c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      QString text;
      if (freexl_get_cell_value(xls.get(), r, static_cast<unsigned short>(c), &cell) != FREEXL_OK) {
        return SheetOutcome::Fail(SheetLimits::DamagedMessage(path));
      } else {
        switch (cell.type) {
          case FREEXL_CELL_INT:
            text = QString::number(cell.value.int_value);
            break;
          case FREEXL_CELL_DOUBLE:
            text = SheetCellText::Number(cell.value.double_value);
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            text = QString::fromUtf8(cell.value.text_value);
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME:
            text = SheetCellText::IsoDateTime(QString::fromUtf8(cell.value.text_value));
            break;
          default:
            break;
        }
      }
      if (!text.isEmpty()) {
        if (text.size() > SheetLimits::kMaxCellChars) text.truncate(SheetLimits::kMaxCellChars);
        keptChars += text.size() + 1;
        if (keptChars > SheetLimits::kMaxSheetChars) return SheetOutcome::Fail(SheetLimits::TooLargeMessage(path));
        while (row.size() < c) row.append(QString());
        row.append(text);
      }
    }
    out.append(row);
  }
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  *rows = std::move(out);
  return SheetOutcome::Ok();
}
