// Adversarial .xlsx files: a cell longer than a cell can be, a part that
// unpacks to more than a sheet may, damaged or inconsistent parts. Each is
// read in bounded time and memory; what cannot be read whole fails with a
// message rather than losing cells silently.
#include "library/sheet/SheetReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Declares no part types at all; WriteXlsx puts it into each package it builds.
const char kContentTypes[] =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
const char kWorkbook[] =
    R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
    R"(<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)";
// The workbook's only sheet names rId1, and this part leads rId1 to worksheets/sheet1.xml,
// relative to xl/. A test must therefore store its sheet as xl/worksheets/sheet1.xml.
const char kRels[] =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="worksheet" Target="worksheets/sheet1.xml"/></Relationships>)";
const char kSheetHead[] =
    R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
const char kSheetTail[] = "</sheetData></worksheet>";

// A1 takes entry 0 of the shared strings and B1 carries its text inline, so with
// SharedStrings("고객") the whole workbook reads as one row, "고객" and "x".
QString SharedCellSheet() {
  return QString::fromLatin1(kSheetHead) +
         R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>x</t></is></c></row>)" + kSheetTail;
}
// The text goes into the XML unescaped, so it must hold no markup characters.
QString SharedStrings(const QString& first) {
  return R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
         "<si><t>" + first + "</t></si></sst>";
}

// Writes an .xlsx with python's zipfile; `bigCell` bytes of "A" streamed
// into the first shared string (deflated, so the file stays small).
QString WriteXlsx(const QTemporaryDir& dir, const QString& name, QMap<QString, QString> parts, qint64 bigCell = 0) {
  // This replaces any content types the caller gave. The workbook and its relationships below are
  // only defaults, which lets a case pass a damaged part of its own.
  parts.insert("[Content_Types].xml", kContentTypes);
  if (!parts.contains("xl/workbook.xml")) parts.insert("xl/workbook.xml", kWorkbook);
  if (!parts.contains("xl/_rels/workbook.xml.rels")) parts.insert("xl/_rels/workbook.xml.rels", kRels);
  const QString path = dir.filePath(name);
  QString script =
      "import sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
  // Each part is first written to a file named by the hash of its part name. A later call in the
  // same folder overwrites these files, which does no harm because the earlier archive is finished
  // by then. The QFile closes at the end of each pass, so its bytes are on disk before python
  // reads them.
  for (auto it = parts.begin(); it != parts.end(); ++it) {
    const QString file = dir.filePath(QString::number(qHash(it.key())) + ".part");
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(it.value().toUtf8());
    // Both names go between single quotes as they stand, so a part name must hold no quote or
    // backslash.
    script += QStringLiteral("z.write(%1, %2)\n").arg("'" + file + "'", "'" + it.key() + "'");
  }
  // The cell is written in blocks of 1 MiB, so bigCell is rounded down to whole MiB: 320 << 20
  // gives 320 blocks, and anything under 1 MiB gives an empty string. The caller must not also
  // pass xl/sharedStrings.xml, or the archive would hold that name twice. force_zip64 is there
  // because the size of a streamed entry is not known when it is opened.
  if (bigCell > 0) {
    script += QStringLiteral(
                  "with z.open('xl/sharedStrings.xml', 'w', force_zip64=True) as w:\n"
                  "  w.write(b'<?xml version=\"1.0\"?><sst><si><t>')\n"
                  "  block = b'A' * (1 << 20)\n"
                  "  for i in range(%1): w.write(block)\n"
                  "  w.write(b'</t></si></sst>')\n")
                  .arg(bigCell >> 20);
  }
  // Closing writes the zip's directory, without which the archive cannot be opened.
  script += "z.close()\n";
  QProcess python;
  // With -c, python puts the first argument after the script into sys.argv[1], which is where the
  // script looks for the output path.
  python.start("python3", {"-c", script, path});
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function returns a path.
  EXPECT_TRUE(python.waitForFinished(120000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return path;
}

// Reads the peak resident memory of this process: "VmHWM:  1234 kB" gives 1234. The peak does not
// fall when memory is freed, so the difference of two readings shows only growth beyond the
// earlier peak. Where /proc is absent both readings are 0, and so is their difference.
qint64 PeakRssKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return 0;
}

}  // namespace

TEST(SheetBounds, ACellKeepsAtMostTheCharactersACellHolds) {
  QTemporaryDir dir;
  // U+AC00 is one QChar but three bytes in UTF-8, so 40000 of them take 120000 bytes. The expected
  // 32767 counts characters, not bytes, and holds for both ways of storing a text: A1 through the
  // shared strings, B1 inline.
  const QString longText(40000, QChar(0xAC00));  // 가...
  const QString sheet = QString::fromLatin1(kSheetHead) + R"(<row r="1"><c r="A1" t="s"><v>0</v></c>)" +
                        R"(<c r="B1" t="inlineStr"><is><t>)" + longText + "</t></is></c></row>" + kSheetTail;
  const QString path = WriteXlsx(dir, "long.xlsx", {{"xl/worksheets/sheet1.xml", sheet},
                                                    {"xl/sharedStrings.xml", SharedStrings(longText)}});
  SheetRows rows;
  const SheetOutcome read = ReadFirstSheet(path, &rows, 100);
  ASSERT_TRUE(read.ok) << read.message.toStdString();
  ASSERT_EQ(rows.size(), 1);
  ASSERT_EQ(rows[0].size(), 2);
  EXPECT_EQ(rows[0][0], longText.left(32767));
  EXPECT_EQ(rows[0][1], longText.left(32767));
}

// Parts that are there but cannot be read fail the whole import.
TEST(SheetBounds, ADamagedPartFailsTheImport) {
  QTemporaryDir dir;
  // The cuts fall at chosen places: left(90) ends inside the opening sst tag, before any string,
  // and left(120) ends just after the opening row tag, before any cell. Index 7 points past a
  // table of one string. The styles case fails although no cell names a style.
  struct Case {
    const char* what;
    QMap<QString, QString> parts;
  } cases[] = {
      {"shared strings cut off",
       {{"xl/worksheets/sheet1.xml", SharedCellSheet()}, {"xl/sharedStrings.xml", SharedStrings("고객").left(90)}}},
      {"shared string not in the table",
       {{"xl/worksheets/sheet1.xml", QString(SharedCellSheet()).replace("<v>0</v>", "<v>7</v>")},
        {"xl/sharedStrings.xml", SharedStrings("고객")}}},
      {"styles not well-formed",
       {{"xl/worksheets/sheet1.xml", SharedCellSheet()}, {"xl/sharedStrings.xml", SharedStrings("고객")},
        {"xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"14\"></styleSheet>"}}},
      {"relationships not well-formed",
       {{"xl/worksheets/sheet1.xml", SharedCellSheet()}, {"xl/sharedStrings.xml", SharedStrings("고객")},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship"}}},
      {"sheet cut off",
       {{"xl/worksheets/sheet1.xml", SharedCellSheet().left(120)}, {"xl/sharedStrings.xml", SharedStrings("고객")}}},
  };
  int i = 0;
  for (const Case& c : cases) {
    const QString path = WriteXlsx(dir, QStringLiteral("bad%1.xlsx").arg(i++), c.parts);
    SheetRows rows;
    const SheetOutcome read = ReadFirstSheet(path, &rows, 100);
    EXPECT_FALSE(read.ok) << c.what;
    // All the cases share one message, which ends with the path of the file.
    EXPECT_EQ(read.message, QStringLiteral("엑셀파일의 내용이 손상되어 읽을 수 없습니다: ") + path) << c.what;
    // A failure must hand back no rows, not even those read before the damage was met.
    EXPECT_TRUE(rows.isEmpty()) << c.what;
  }
  // The same workbook whole reads.
  const QString good = WriteXlsx(dir, "good.xlsx", {{"xl/worksheets/sheet1.xml", SharedCellSheet()},
                                                    {"xl/sharedStrings.xml", SharedStrings("고객")}});
  SheetRows rows;
  // Shows that the failures above come from the damage and not from the way WriteXlsx builds its
  // files.
  ASSERT_TRUE(ReadFirstSheet(good, &rows, 100).ok);
  EXPECT_EQ(rows, SheetRows({{"고객", "x"}}));
}

// A small file holding one cell of 320 MB is refused within seconds and
// without holding the cell.
TEST(SheetBounds, ASheetThatUnpacksToTooMuchIsRefused) {
  QTemporaryDir dir;
  // 320 << 20 is 335,544,320 bytes. No shared strings part is passed, because WriteXlsx streams
  // that one itself.
  const QString path = WriteXlsx(dir, "bomb.xlsx", {{"xl/worksheets/sheet1.xml", SharedCellSheet()}}, qint64(320) << 20);
  // Confirms that the file on disk is under 10 MiB, so a refusal has to come from the unpacked
  // size.
  ASSERT_LT(QFile(path).size(), 10 << 20);
  // Read after the file is built, so that whatever building it cost is already in the starting
  // peak.
  const qint64 before = PeakRssKb();
  QElapsedTimer timer;
  timer.start();
  SheetRows rows;
  const SheetOutcome read = ReadFirstSheet(path, &rows, 100);
  EXPECT_LT(timer.elapsed(), 20000);
  EXPECT_FALSE(read.ok);
  EXPECT_EQ(read.message, QStringLiteral("엑셀 시트의 내용이 너무 커서 읽을 수 없습니다: ") + path);
  EXPECT_TRUE(rows.isEmpty());
  // The limit is 64 MiB in KB, a fifth of the cell's size, so a reader that gathered the whole
  // cell before refusing it would fail here.
  EXPECT_LT(PeakRssKb() - before, 64 * 1024) << "peak grew by " << (PeakRssKb() - before) << " KB";
}

// The sizes a file declares (the sheet's extent, the count of shared
// strings) only make room ahead: a sheet that holds more or less than it
// declares, or declares the largest sheet there is, reads as it stands.
// Shared strings come back whole however they are stored: in runs,
// with a reading guide left out, used by many cells.
TEST(SheetBounds, DeclaredSizesDoNotDecideWhatIsRead) {
  QTemporaryDir dir;
  // COUNTS is a placeholder that each case replaces with its own attributes. The entries are 0
  // "고객", 1 "김철수 " (two runs joined, trailing space preserved, the rPh reading left out), 2 an
  // empty string and 3 "끝".
  const QString strings =
      R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" COUNTS>)"
      "<si><t>고객</t></si>"
      "<si><r><t>김</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">철수 </t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>キム</t></rPh></si>"
      "<si><t></t></si>"
      "<si><t>끝</t></si></sst>";
  // Row 2 is missing, row 3 begins at column C, and the index in B1 has spaces around it.
  const QString rows =
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v> 1 </v></c></row>)"
      R"(<row r="3"><c r="C3" t="s"><v>3</v></c><c r="D3" t="s"><v>2</v></c><c r="E3" t="s"><v>0</v></c></row>)"
      R"(<row r="4"><c r="A4" t="s"><v>1</v></c></row>)";
  // The gaps are filled so that positions hold: an empty row stands for row 2, and two empty cells
  // stand before C3. D3 is empty as well, but because entry 2 is an empty string.
  const SheetRows expected = {{"고객", "김철수 "}, {}, {"", "", "끝", "", "고객"}, {"김철수 "}};
  // "as declared" is exact: six cells use four strings. The others are too small, too large or no
  // numbers at all; XFD1048576 would mean 16384 columns by 1048576 rows, and 99999999999 does not
  // fit in 32 bits.
  struct Case {
    const char* what;
    const char* dimension;
    const char* counts;
  } cases[] = {
      {"as declared", R"(<dimension ref="A1:E4"/>)", R"(count="6" uniqueCount="4")"},
      {"nothing declared", "", ""},
      {"less declared", R"(<dimension ref="A1"/>)", R"(count="1" uniqueCount="1")"},
      {"more declared", R"(<dimension ref="A1:Z900"/>)", R"(count="90" uniqueCount="40")"},
      {"the largest sheet", R"(<dimension ref="A1:XFD1048576"/>)", R"(count="99999999999" uniqueCount="-5")"},
      {"not a cell", R"(<dimension ref=":"/>)", R"(uniqueCount="x")"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // The dimension is put in front of sheetData, where the format has it.
    const QString sheet = QString::fromLatin1(kSheetHead).replace("<sheetData>", QString(c.dimension) + "<sheetData>") +
                          rows + kSheetTail;
    const QString path = WriteXlsx(dir, QStringLiteral("declared%1.xlsx").arg(i++),
                                   {{"xl/worksheets/sheet1.xml", sheet},
                                    {"xl/sharedStrings.xml", QString(strings).replace("COUNTS", c.counts)}});
    SheetRows read;
    const SheetOutcome outcome = ReadFirstSheet(path, &read, 100);
    ASSERT_TRUE(outcome.ok) << c.what << ": " << outcome.message.toStdString();
    EXPECT_EQ(read, expected) << c.what;
  }
  // Past the columns asked for, nothing is kept, whatever the extent says.
  const QString narrow = WriteXlsx(dir, "narrow.xlsx",
                                   {{"xl/worksheets/sheet1.xml", QString::fromLatin1(kSheetHead) + rows + kSheetTail},
                                    {"xl/sharedStrings.xml", QString(strings).replace("COUNTS", "")}});
  SheetRows read;
  ASSERT_TRUE(ReadFirstSheet(narrow, &read, 2).ok);
  // With two columns asked for, all cells of row 3 lie outside, yet the row stays as an empty one
  // so that row 4 keeps its place.
  EXPECT_EQ(read, SheetRows({{"고객", "김철수 "}, {}, {}, {"김철수 "}}));
}
