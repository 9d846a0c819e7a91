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

namespace {

// A plain decimal number: an optional "-", "0" or up to 15 digits not
// starting with 0, then optionally "." and 1 to 6 digits.
bool IsPlainNumber(const QString& text) {
  const QChar* p = text.constData();
  const QChar* end = p + text.size();
  if (p != end && end[-1] == QLatin1Char('\n')) --end;  // one line break may close it
  auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  if (p != end && *p == QLatin1Char('-')) ++p;
  if (p == end || !digit(*p)) return false;
  if (*p == QLatin1Char('0')) {
    ++p;
  } else {
    const QChar* const first = p;
    while (p != end && digit(*p)) ++p;
    if (p - first > 15) return false;
  }
  if (p == end) return true;
  if (*p != QLatin1Char('.')) return false;
  const QChar* const fraction = ++p;
  while (p != end && digit(*p)) ++p;
  return p == end && p - fraction >= 1 && p - fraction <= 6;
}

QString TempNameFor(const QString& path) {
  QFileInfo info(path);
  return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".part"));
}

// Column widths in character units from the widest CP949 text of each column
// among the first rows.
QList<double> FitWidths(qsizetype count, const SheetRowSource& rowAt) {
  constexpr qsizetype kRowsMeasured = 2000;
  QList<qsizetype> widest;
  for (qsizetype r = 0; r < count && r < kRowsMeasured; ++r) {
    const QStringList row = rowAt(r);
    if (row.size() > widest.size()) widest.resize(row.size(), 0);
    for (qsizetype c = 0; c < row.size(); ++c) {
      qsizetype len = row[c].size() > 200 ? 200 : Cp949::ByteLength(row[c]);
      widest[c] = std::max(widest[c], len);
    }
  }
  QList<double> widths;
  for (qsizetype w : widest) widths.append(std::clamp<double>(double(w) + 2.0, 6.0, 60.0));
  return widths;
}

}  // namespace

namespace {

SheetOutcome TooManyColumns() {
  return SheetOutcome::Fail(
      QStringLiteral("엑셀 한 시트에 저장할 수 있는 열 수(%1열)를 넘었습니다.").arg(SheetLimits::kMaxColumns));
}

}  // namespace

SheetOutcome WriteXlsx(const QString& path, const SheetRows& rows, const XlsxWriteOptions& options) {
  for (const QStringList& row : rows)
    if (row.size() > SheetLimits::kMaxColumns) return TooManyColumns();
  return WriteXlsx(path, rows.size(), [&rows](qsizetype r) { return rows[r]; }, options);
}

SheetOutcome WriteXlsx(const QString& path, qsizetype count, const SheetRowSource& rowAt,
                       const XlsxWriteOptions& options) {
  if (count > SheetLimits::kMaxRows) {
    return SheetOutcome::Fail(QStringLiteral("엑셀 한 시트에 저장할 수 있는 줄 수(%1줄)를 넘었습니다.")
                                  .arg(QLocale(QLocale::English).toString(SheetLimits::kMaxRows)));
  }
  const QString temp = TempNameFor(path);
  QFile::remove(temp);
  const QByteArray tempName = QFile::encodeName(temp);
  QByteArray tmpDir = QFile::encodeName(QDir::tempPath());

  lxw_workbook_options wbOptions{};
  wbOptions.constant_memory = LXW_TRUE;
  wbOptions.tmpdir = tmpDir.data();
  wbOptions.use_zip64 = count > 200000 ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* book = workbook_new_opt(tempName.constData(), &wbOptions);
  if (!book) {
    return SheetOutcome::Fail(QStringLiteral("엑셀파일을 만들 수 없습니다: %1").arg(path));
  }
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
  bool failed = sheet == nullptr;

  const QList<double> widths = FitWidths(count, rowAt);
  for (qsizetype c = 0; !failed && c < widths.size(); ++c) {
    worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
  }
  bool tooWide = false;
  // Each text is encoded into one buffer kept for the whole sheet.
  QStringEncoder toUtf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
  QByteArray utf8;
  for (qsizetype r = 0; !failed && r < count; ++r) {
    const QStringList row = rowAt(r);
    if (row.size() > SheetLimits::kMaxColumns) {
      failed = tooWide = true;
      break;
    }
    for (qsizetype c = 0; c < row.size(); ++c) {
      const QString& text = row[c];
      if (text.isEmpty()) continue;
      lxw_error err;
      const bool numeric = r > 0 && c < options.numericColumns.size() && options.numericColumns[c] &&
                           IsPlainNumber(text);
      if (numeric) {
        err = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), text.toDouble(), nullptr);
      } else {
        const QStringView cell = QStringView(text).left(SheetLimits::kMaxCellChars);
        const qsizetype room = toUtf8.requiredSpace(cell.size()) + 1;
        if (utf8.size() < room) utf8.resize(room);
        *toUtf8.appendToBuffer(utf8.data(), cell) = '\0';
        err = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(), nullptr);
      }
      if (err != LXW_NO_ERROR) {
        failed = true;
        break;
      }
    }
    if (options.progress) options.progress(r + 1);
  }
  const lxw_error closed = workbook_close(book);
  if (failed || closed != LXW_NO_ERROR) {
    QFile::remove(temp);
    if (tooWide) return TooManyColumns();
    return SheetOutcome::Fail(QStringLiteral("엑셀파일을 쓸 수 없습니다: %1 (%2)")
                                  .arg(path, QString::fromUtf8(lxw_strerror(closed))));
  }
  if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp);
    return SheetOutcome::Fail(QStringLiteral("엑셀파일을 저장할 수 없습니다. 다른 프로그램에서 열려 있는지 확인하십시오: %1")
                                  .arg(path));
  }
  return SheetOutcome::Ok();
}
