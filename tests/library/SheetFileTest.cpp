// Writing and reading spreadsheet files: .xlsx written here and read back
// (by our reader and by openpyxl), .xlsx written by openpyxl, the .xls
// fixture written by another program, and files that are not sheets.
#include "library/files/CompoundFile.h"
#include "library/sheet/SheetReader.h"
#include "library/sheet/XlsxReader.h"
#include "library/sheet/XlsxWriter.h"
#include "support/SheetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests refer to these rows by position, so keep the order. Row 3 is a row of empty cells, and
// columns 0 and 2 are the ones marked numeric. The last column holds texts a spreadsheet could
// easily spoil: one that looks like a formula, one with a leading zero and one with a line break.
const SheetRows kRows = {
    {"고객번호", "고객성명", "총판매액", "메모"},
    {"1", "김철수", "150000", " =SUM(A1)"},
    {"10", "이영희", "0", "0101"},
    {"", "", "", ""},
    {"123", "박민수😀", "-2500.5", "줄1\n줄2"},
};

}  // namespace

TEST(SheetFile, WrittenSheetReadsBackTheSame) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.xlsx");
  XlsxWriteOptions options;
  // Each entry is for the column at the same index, so true at 0 and 2 covers the customer numbers
  // and the amounts. The headings in those columns are no numbers and still have to come back as
  // text.
  options.numericColumns = {true, false, true, false};
  qint64 progressed = 0;
  options.progress = [&](qint64 n) { progressed = n; };
  ASSERT_TRUE(WriteXlsx(path, kRows, options).ok);
  // The last value reported must be 5, as the heading and the empty row count too.
  EXPECT_EQ(progressed, kRows.size());
  SheetRows back;
  ASSERT_TRUE(ReadFirstSheet(path, &back, 100).ok);
  SheetRows expected = kRows;
  expected[3] = {};  // an empty row stays, without cells
  EXPECT_EQ(back, expected);
  // Hidden files are listed as well, so a temporary file left beside the finished sheet would fail
  // the test.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"out.xlsx"}));
}

TEST(SheetFile, OtherProgramsSeeNumbersAsNumbersAndTextAsText) {
  if (!SheetTestPython::HaveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl missing";
  QTemporaryDir dir;
  const QString path = dir.filePath("out.xlsx");
  XlsxWriteOptions options;
  options.numericColumns = {true, false, true, false};
  ASSERT_TRUE(WriteXlsx(path, kRows, options).ok);
  bool ok = false;
  // The dump gives one line per row with tabs between cells. Texts are quoted and numbers are
  // bare, which shows the type of each cell. A line break inside a cell comes out as a backslash
  // and n, so splitting at line ends does not cut a row in two.
  const QStringList lines = SheetTestPython::DumpWithOpenpyxl(path, &ok).split('\n');
  ASSERT_TRUE(ok);
  EXPECT_EQ(lines.value(0), "'고객번호'\t'고객성명'\t'총판매액'\t'메모'");
  EXPECT_EQ(lines.value(1), "1\t'김철수'\t150000\t' =SUM(A1)'");
  EXPECT_EQ(lines.value(2), "10\t'이영희'\t0\t'0101'");
  EXPECT_EQ(lines.value(4), "123\t'박민수😀'\t-2500.5\t'줄1\\n줄2'");
}

TEST(SheetFile, SheetsWrittenByOpenpyxlRead) {
  if (!SheetTestPython::HaveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl missing";
  QTemporaryDir dir;
  const QString path = dir.filePath("made.xlsx");
  // Two rows are appended, then single cells are set in rows 3, 4 and 5 to leave gaps. The sum 0.1
  // + 0.2 is 0.30000000000000004 as a double and has to read as 0.3. The second sheet must not
  // show up in the result.
  static const char* kScript =
      "import sys, datetime, openpyxl\n"
      "wb = openpyxl.Workbook()\n"
      "ws = wb.active\n"
      "ws.append(['번호', '생일', '금액', '시각', '참'])\n"
      "ws.append([7, datetime.date(1980, 5, 2), 1234.5, datetime.time(12, 30), True])\n"
      "ws['C3'] = '=1+2'\n"
      "ws['F4'] = '여섯째'\n"
      "ws['A5'] = 0.1 + 0.2\n"
      "wb.create_sheet('둘째')['A1'] = '다른 시트'\n"
      "wb.save(sys.argv[1])\n";
  bool ok = false;
  SheetTestPython::Run(kScript, {path}, &ok);
  ASSERT_TRUE(ok);
  SheetRows rows;
  ASSERT_TRUE(ReadFirstSheet(path, &rows, 100).ok);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[0], QStringList({"번호", "생일", "금액", "시각", "참"}));
  EXPECT_EQ(rows[1], QStringList({"7", "1980.05.02", "1234.5", "12:30", "TRUE"}));
  EXPECT_EQ(rows[2], QStringList({"", "", "=1+2"}));  // a formula never computed reads as its text
  // F is the sixth column, so five empty cells come first to keep the text at index 5. Nothing is
  // added after the last filled cell.
  EXPECT_EQ(rows[3], QStringList({"", "", "", "", "", "여섯째"}));
  EXPECT_EQ(rows[4], QStringList({"0.3"}));
}

TEST(SheetFile, ReadingStopsAtTheColumnLimit) {
  QTemporaryDir dir;
  const QString path = dir.filePath("wide.xlsx");
  QStringList wide;
  // Each cell holds its own column index, so the last text read tells where the reading stopped: a
  // limit of 100 keeps indexes 0 to 99.
  for (int c = 0; c < 120; ++c) wide.append(QString::number(c));
  ASSERT_TRUE(WriteXlsx(path, {wide}).ok);
  SheetRows rows;
  ASSERT_TRUE(ReadFirstSheet(path, &rows, 100).ok);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].size(), 100);
  EXPECT_EQ(rows[0].last(), "99");
}

TEST(SheetFile, OldXlsWrittenByAnotherProgramReads) {
  SheetRows rows;
  const SheetOutcome read = ReadFirstSheet(SheetFixture("customers.xls"), &rows, 100);
  ASSERT_TRUE(read.ok) << read.message.toStdString();
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[0].value(2), "고객성명");
  EXPECT_EQ(rows[0].size(), 23);
  EXPECT_EQ(rows[1].mid(0, 4), QStringList({"7", "2023.03.15", "김철수", "VIP"}));
  EXPECT_EQ(rows[1].value(17), "150000");
  // An empty row may come back with no cells or with only empty ones, and both are accepted.
  EXPECT_TRUE(rows[3].isEmpty() || rows[3].join("").isEmpty());
  // February has no 30th day, yet the reader must hand the text on unchanged rather than drop it
  // or move it to another day.
  EXPECT_EQ(rows[4].value(1), "2024.02.30");
}

TEST(SheetFile, BadFilesGiveAClearMessage) {
  QTemporaryDir dir;
  auto write = [&](const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return dir.filePath(name);
  };
  QFile fixture(SheetFixture("customers.xls"));
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QByteArray xls = fixture.readAll();
  // Damaged copies of the workbook: 1, the root entry's name length far
  // past the entry; 2, the workbook stream's first record running past
  // the stream's end. Neither may reach the spreadsheet library.
  auto damaged = [&](const QByteArray& whole, int how) {
    QByteArray bytes = whole;
    // The header stores the sector size as a power of two, so a stored 9 gives 1 << 9 = 512 bytes.
    const qsizetype sector = qsizetype(1) << qFromLittleEndian<quint16>(bytes.constData() + 30);
    // Sector numbers start after the header, which takes up one sector itself, hence the + 1. With
    // 512-byte sectors, a directory in sector 0 begins at byte 512.
    const qsizetype directory = (qFromLittleEndian<quint32>(bytes.constData() + 48) + 1) * sector;
    if (how == 1) {
      // The root is the first directory entry, and its name length follows the 64 bytes kept for
      // the name.
      qToLittleEndian<quint16>(21247, bytes.data() + directory + 64);
    } else {
      // The streams are taken out and packed again, so the container itself stays sound and only
      // the record inside the workbook is wrong.
      const std::optional<CompoundFile> file = CompoundFile::Read(bytes);
      EXPECT_TRUE(file);
      QList<CompoundFile::Stream> streams;
      for (const QString& name : file->streamNames()) {
        QByteArray data = *file->stream(name);
        // A record starts with a two-byte type and then a two-byte length, so offset 2 is the
        // length of the first record, here set to 65,520.
        if (name == QLatin1String("Workbook")) qToLittleEndian<quint16>(0xFFF0, data.data() + 2);
        streams.append({name, data});
      }
      bytes = CompoundFile::Write(file->rootClass(), streams);
    }
    return write(QStringLiteral("damaged%1.xls").arg(how), bytes);
  };
  // Writing no rows succeeds, but reading the result back is a failure with its own message.
  const QString emptySheet = dir.filePath("empty.xlsx");
  ASSERT_TRUE(WriteXlsx(emptySheet, {}).ok);
  // Each case pairs a file with a part of the message it must give. The file name does not decide:
  // plain text named .xlsx and an empty .xls are both called no Excel file, while the broken
  // archive and the cut workbook are called unreadable.
  struct Case {
    QString path;
    QString contains;
  } cases[] = {
      {write("memo.xlsx", "고객번호,고객성명\n1,김철수\n"), "엑셀파일(xlsx, xls)이 아니어서"},
      {write("zip.xlsx", QByteArray("PK\x03\x04", 4) + QByteArray(100, '\0')), "읽을 수 없습니다"},
      {write("cut.xls", xls.left(1500)), "읽을 수 없습니다"},
      {damaged(xls, 1), "손상되어"},
      {damaged(xls, 2), "손상되어"},
      {QStringLiteral(ORVANE_SOURCE_DIR "/tests/library/fuzz/known/freexl-stack-overread.xls"), "손상되어"},
      // A sheet claiming 130 million rows, past the format's 65,536.
      {QStringLiteral(ORVANE_SOURCE_DIR "/tests/library/fuzz/known/rows-past-the-format.xls"), "손상되어"},
      // A sheet that gives its size twice, the second time larger and cut
      // short (FreeXL read past its cell table).
      {QStringLiteral(ORVANE_SOURCE_DIR "/tests/library/fuzz/known/second-sheet-size.xls"), "손상되어"},
      {write("nothing.xls", QByteArray()), "엑셀파일(xlsx, xls)이 아니어서"},
      {emptySheet, "자료가 없습니다"},
      {dir.filePath("missing.xlsx"), "열 수 없습니다"},
  };
  for (const Case& c : cases) {
    // The list starts out filled, so the check below proves that a failed read clears what the
    // caller had in it.
    SheetRows rows{{"old"}};
    const SheetOutcome r = ReadFirstSheet(c.path, &rows, 100);
    EXPECT_FALSE(r.ok) << c.path.toStdString();
    EXPECT_TRUE(r.message.contains(c.contains)) << r.message.toStdString();
    EXPECT_TRUE(rows.isEmpty());
  }
}

TEST(SheetFile, FailedWriteLeavesTheOldFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("keep.xlsx");
  ASSERT_TRUE(WriteXlsx(path, {{"old"}}).ok);
  // One column more than the limit makes the write fail while a good file already stands at the
  // path. That file must still read back as it was.
  SheetRows tooWide{QStringList(SheetLimits::kMaxColumns + 1, "x")};
  EXPECT_FALSE(WriteXlsx(path, tooWide).ok);
  SheetRows rows;
  ASSERT_TRUE(ReadFirstSheet(path, &rows, 10).ok);
  EXPECT_EQ(rows, SheetRows({{"old"}}));
  // A missing folder is not created; the write fails.
  EXPECT_FALSE(WriteXlsx(dir.filePath("no/such/folder/x.xlsx"), {{"a"}}).ok);
}

// Rows held as UTF-8 cells (an export's conversion) make the same sheet as
// the same rows handed over as texts: the same cells, number cells and
// column widths, a text longer than a cell cut at the same character.
TEST(SheetFile, CellsAndTextsWriteTheSameSheet) {
  SheetRows rows = kRows;
  // The text is one unit short of the limit before the emoji, which takes two UTF-16 units. A cut
  // at the limit, counted in those units, would fall between its halves, and both writers must
  // settle this the same way.
  QString longText = QString(SheetLimits::kMaxCellChars - 1, QChar(u'가')) + QString::fromUtf8("\U0001F600") + "끝";
  // The explicit length 3 keeps the zero character, which would otherwise end the string after the
  // first letter. The number with a line break stands in a numeric column, where both writers must
  // judge it alike.
  rows.append({"7", longText, "12.5\n", QString::fromUtf8("a\0b", 3)});
  rows.append({"0101", QString::fromUtf8("\u3000폭\u00b0"), "1234567890123456", QString(300, QChar(u'x'))});
  rows.append({"2"});
  XlsxWriteOptions options;
  options.numericColumns = {true, false, true, false};
  QTemporaryDir dir;
  const QString fromTexts = dir.filePath("texts.xlsx"), fromCells = dir.filePath("cells.xlsx");
  ASSERT_TRUE(WriteXlsx(fromTexts, rows, options).ok);
  qint64 progressed = 0;
  // Set only after the first write, so the count comes from the cell writer alone.
  options.progress = [&](qint64 n) { progressed = n; };
  ASSERT_TRUE(WriteXlsxCells(fromCells, SheetCells::FromRows(rows), options).ok);
  EXPECT_EQ(progressed, rows.size());
  // Compares the raw XML instead of rows read back, since reading would hide differences in cell
  // types and column widths.
  const auto sheetXml = [](const QString& path) {
    bool ok = false;
    const QString xml = SheetTestPython::Run(
        "import sys, zipfile\n"
        "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml'))\n",
        {path}, &ok);
    EXPECT_TRUE(ok);
    return xml;
  };
  const QString xml = sheetXml(fromTexts);
  // Without this check the two sheets could be equal just because neither has column widths.
  EXPECT_TRUE(xml.contains("<cols>")) << xml.left(400).toStdString();
  EXPECT_EQ(sheetXml(fromCells), xml);
}

// In a numeric column only a plain decimal number becomes a number cell
// (read back in its shortest form); anything else stays the text it is.
TEST(SheetFile, OnlyPlainNumbersOfNumericColumnsBecomeNumbers) {
  // Reading back shows the cell type only where the shortest form differs from the text: 1.50
  // returns as 1.5, so it became a number, while 1.1234560 keeps its last zero, so it stayed text.
  struct Case {
    const char* text;
    const char* readBack;
  } cases[] = {
      {"1.50", "1.5"},          {"-12", "-12"},
      {"0", "0"},               {"123456789012345", "123456789012345"},
      {"1.000000", "1"},        {"0.5", "0.5"},
      {"007", "007"},           {"1234567890123456", "1234567890123456"},
      {"1.1234560", "1.1234560"}, {"+5", "+5"},
      {"5.", "5."},             {".5", ".5"},
      {"-", "-"},               {"1,000", "1,000"},
      {"1e3", "1e3"},           {"00.5", "00.5"},
  };
  SheetRows rows{{"금액"}};
  for (const Case& c : cases) rows.append({QString::fromUtf8(c.text)});
  QTemporaryDir dir;
  const QString path = dir.filePath("numbers.xlsx");
  XlsxWriteOptions options;
  options.numericColumns = {true};
  ASSERT_TRUE(WriteXlsx(path, rows, options).ok);
  SheetRows back;
  ASSERT_TRUE(ReadFirstSheet(path, &back, 100).ok);
  ASSERT_EQ(back.size(), rows.size());
  // The heading takes row 0, so case i is found in row i + 1.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(back[qsizetype(i) + 1].value(0), QString::fromUtf8(cases[i].readBack)) << cases[i].text;
}
