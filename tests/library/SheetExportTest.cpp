/*
 * Checks the way from a source to the cells of a sheet, and how those cells are kept and shown. An
 * export is given a source, a table, a grid or a row file; prepare then reads or refuses it, and
 * convert picks the columns by the choosers and returns the captions followed by the data. The
 * column and text rules are also tested on their own, as are the choosers remembered in the
 * settings. The last tests cover the UTF-8 cell store that convert fills and the grid model that
 * lays edits over it.
 */
#include "library/sheet/SheetExport.h"
#include "library/sheet/windows/SheetRowsModel.h"

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "support/SheetTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace SheetExportRules;

namespace {

// Pads the list with blanks to the full number of choosers; a blank one means that nothing is
// chosen there.
QStringList Choosers(std::initializer_list<QString> first) {
  QStringList c(first);
  while (c.size() < kChoosers) c.append(QString());
  return c;
}

// One record of the report's row file: the cells packed into nine strings.
QByteArray RowRecord(const QStringList& cells) {
  // A record has nine strings of 251 bytes, a length byte and 250 bytes of text padded with
  // spaces, 2259 bytes in all. The cells of one record must fit into these nine.
  QList<QByteArray> strings(9);
  int s = 0;
  for (const QString& cell : cells) {
    const QByteArray piece = Cp949::Encode(cell) + "||";
    // A cell that would bring a string to 250 bytes opens the next one, so no cell is split
    // between two strings.
    if (strings[s].size() + piece.size() >= 250) ++s;
    strings[s] += piece;
  }
  QByteArray record;
  for (const QByteArray& str : strings) {
    record.append(char(str.size()));
    record.append(str);
    record.append(QByteArray(250 - str.size(), ' '));
  }
  return record;
}

// An empty list of rows writes a file of no bytes, while a list holding one empty row writes a
// whole record of nine empty strings; the refusal test uses both.
void WriteRowFile(const QString& path, const QList<QStringList>& rows) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  for (const QStringList& r : rows) f.write(RowRecord(r));
}

}  // namespace

TEST(SheetExportRules, OutputColumnsFollowTheChoosers) {
  const QStringList captions{"고객번호", "고객성명", "휴대폰", "주소"};
  // In the third case "_" and the unknown caption are passed over, and " 주소 " is matched after
  // trimming, which leaves columns 3 and 0 in the order chosen. If no chooser matches, all columns
  // are given. A caption chosen twice comes out twice.
  struct Case {
    QStringList choosers;
    QList<int> expected;
  } cases[] = {
      {Choosers({}), {0, 1, 2, 3}},
      {Choosers({"고객성명", "", "휴대폰"}), {1, 2}},
      {Choosers({"_", " 주소 ", "없는항목", "고객번호"}), {3, 0}},
      {Choosers({"없는항목"}), {0, 1, 2, 3}},
      {Choosers({"휴대폰", "휴대폰"}), {2, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputColumns(captions, c.choosers), c.expected) << c.choosers.join(',').toStdString();
  }
}

TEST(SheetExportRules, NoChooserGivesAllTwentyFieldsInOrder) {
  QStringList captions;
  for (int i = 0; i < 20; ++i) captions.append(QStringLiteral("항목%1").arg(i));
  const QList<int> columns = OutputColumns(captions, Choosers({}));
  ASSERT_EQ(columns.size(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(columns[i], i);
}

TEST(SheetExportRules, CellTexts) {
  // A leading = or @ gets a space in front, so that a spreadsheet takes the cell as text and not
  // as a formula; inside a text such as "a=b" it is left alone. A row file cell holding a time of
  // two parts is also trimmed and quoted, while "1:2:3" is not.
  struct Case {
    QString in, guarded, rowFile;
  } cases[] = {
      {"=SUM(A1)", " =SUM(A1)", " =SUM(A1)"},
      {"@home", " @home", " @home"},
      {"a=b", "a=b", "a=b"},
      {"12:30", "12:30", "\"12:30\""},
      {" 09:05 ", " 09:05 ", "\"09:05\""},
      {"2024.03.05", "2024.03.05", "2024.03.05"},
      {"1:2:3", "1:2:3", "1:2:3"},
      {"김철수", "김철수", "김철수"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuardText(c.in), c.guarded) << c.in.toStdString();
    EXPECT_EQ(RowFileCell(c.in), c.rowFile) << c.in.toStdString();
  }
}

TEST(SheetExportRules, NamesOfSectionsAndFiles) {
  EXPECT_EQ(SectionName("ANGuestRep4.DBF"), "ANGuestRep4");
  EXPECT_EQ(SectionName("TableData"), "TableData");
  // Indexes count from 0 and keys from 01, so index 39 gives F40.
  EXPECT_EQ(ChooserKey(0), "F01");
  EXPECT_EQ(ChooserKey(39), "F40");
  const QDate day(2024, 3, 5);
  EXPECT_EQ(ProposedFileName(SheetExportMode::Dbf, "ANM.DBF", day), "VORNIK-ANM-24-03-05.xlsx");
  EXPECT_EQ(ProposedFileName(SheetExportMode::Adv, "", day), "VORNIK-ADV-24-03-05.xlsx");
  EXPECT_EQ(ProposedFileName(SheetExportMode::Sdf, "", day), "VORNIK-SDF-24-03-05.xlsx");
  EXPECT_EQ(ModeFromText("DBF"), SheetExportMode::Dbf);
  EXPECT_EQ(ModeFromText("ADV"), SheetExportMode::Adv);
  // The match is case-sensitive, and a text that is not recognised falls to Sdf.
  EXPECT_EQ(ModeFromText("dbf"), SheetExportMode::Sdf);
}

TEST(SheetExportRules, ChoosersAreRememberedPerExportName) {
  TempProgramFolder program;
  EXPECT_EQ(ReadChoosers("ANGuestRep4"), Choosers({}));
  ASSERT_TRUE(WriteChoosers("ANGuestRep4.DBF", Choosers({"고객성명", "", "휴대폰"})).ok);
  // Written under the name with .DBF and read back without it: both lead to the same section.
  EXPECT_EQ(ReadChoosers("ANGuestRep4"), Choosers({"고객성명", "", "휴대폰"}));
  EXPECT_EQ(ReadChoosers("Other"), Choosers({}));
  const IniFile ini(xLocalSettingsFile("DBF2XLS.INI"));
  EXPECT_EQ(ini.readString("ANGuestRep4", "F01"), "고객성명");
  // The default "missing" would come back if the key were absent, so the empty result shows that a
  // blank chooser is written as well.
  EXPECT_EQ(ini.readString("ANGuestRep4", "F40", "missing"), "");
}

TEST(SheetExport, TableRowsWithGuardsAndNumberColumns) {
  MemorySheetTable table("ANM.DBF", {"SLM05", "SLM01", "ANM06"},
                         {{"         1", "=김철수", "150000"}, {"         2", "이영희 ", "0"}}, {"ANM06"});
  SheetExport ex;
  // The entry with an empty field name ends the list, so the one after it is left out.
  ex.setTable(&table, {{"SLM05", "고객번호"}, {"SLM01", "고객성명"}, {"ANM06", "총판매액"}, {"", "끝"},
                       {"SLM04", "무시"}});
  ASSERT_TRUE(ex.prepare().ok);
  EXPECT_EQ(ex.captions(), QStringList({"고객번호", "고객성명", "총판매액"}));
  EXPECT_EQ(ex.countMessage(), "해당자료가 2개 존재합니다");
  FakeProgress progress;
  const auto conv = ex.convert(Choosers({"총판매액", "고객성명"}), &progress);
  // The columns follow the choosers and not the table. The guard space stays in front of "=김철수",
  // while the blank after "이영희" is trimmed.
  EXPECT_EQ(conv.rows(), SheetRows({{"총판매액", "고객성명"}, {"150000", " =김철수"}, {"0", "이영희"}}));
  // These flags stand in the order of the output columns, so the number column comes first here.
  EXPECT_EQ(conv.numericColumns, QList<bool>({true, false}));
  EXPECT_FALSE(conv.cancelled);
  EXPECT_EQ(progress.titles.value(0), "셀(Cell)전환작업 진행중");
  EXPECT_EQ(progress.max, 2);
  EXPECT_EQ(table.beginCalls, 1);
  EXPECT_EQ(table.endCalls, 1);
}

TEST(SheetExport, CancelKeepsTheRowsConvertedSoFar) {
  QList<QStringList> records;
  for (int i = 0; i < 50; ++i) records.append({QString::number(i)});
  MemorySheetTable table("T.DBF", {"A"}, records);
  SheetExport ex;
  ex.setTable(&table, {{"A", "번호"}});
  ASSERT_TRUE(ex.prepare().ok);
  FakeProgress progress(10);
  const auto conv = ex.convert(Choosers({}), &progress);
  EXPECT_TRUE(conv.cancelled);
  // The caption row and nine of the fifty records; a cancelled export still returns what it has.
  EXPECT_EQ(conv.cells.rowCount(), 1 + 9);
  EXPECT_EQ(table.endCalls, 1);  // the table is back where it was
}

TEST(SheetExport, GridRowsAreTrimmed) {
  SheetExport ex;
  // The first row supplies the captions, trimmed so that the choosers match them, and is not
  // counted by rowCount. The last row has no second cell, which reads as empty.
  ex.setGrid({{" 이름 ", "전화"}, {" 김철수 ", " 010 "}, {"이영희"}});
  ASSERT_TRUE(ex.prepare().ok);
  EXPECT_EQ(ex.rowCount(), 2);
  const auto conv = ex.convert(Choosers({"전화", "이름"}), nullptr);
  EXPECT_EQ(conv.rows(), SheetRows({{"전화", "이름"}, {"010", "김철수"}, {"", "이영희"}}));
}

TEST(SheetExport, RowFileOfAListReport) {
  QTemporaryDir dir;
  const QString path = dir.filePath("VORNIK.TXT");
  QStringList wide;
  // Thirty cells under three captions: only the first three are kept.
  for (int i = 0; i < 30; ++i) wide.append(QStringLiteral("항목%1").arg(i));
  WriteRowFile(path, {{"고객성명", "시각", "메모"}, {"김철수", "12:30", "=1+1"}, wide});
  SheetExport ex;
  ex.setRowFile(path);
  ASSERT_TRUE(ex.prepare().ok);
  EXPECT_EQ(ex.captions(), QStringList({"고객성명", "시각", "메모"}));
  EXPECT_EQ(ex.rowCount(), 2);
  const auto conv = ex.convert(Choosers({}), nullptr);
  ASSERT_EQ(conv.cells.rowCount(), 3);
  EXPECT_EQ(conv.cells.row(1), QStringList({"김철수", "\"12:30\"", " =1+1"}));
  EXPECT_EQ(conv.cells.row(2), QStringList({"항목0", "항목1", "항목2"}));  // spread over several strings
}

TEST(SheetExport, EmptyOrCaptionlessRowFileIsRefused) {
  QTemporaryDir dir;
  const QString empty = dir.filePath("EMPTY.TXT");
  WriteRowFile(empty, {});
  SheetExport ex;
  ex.setRowFile(empty);
  // A file without records and a record without cells are refused with different messages. The
  // same export object is used again here, so prepare must judge the source that was set last.
  EXPECT_EQ(ex.prepare().message, "엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다.");
  const QString bare = dir.filePath("BARE.TXT");
  WriteRowFile(bare, {{}});
  ex.setRowFile(bare);
  EXPECT_EQ(ex.prepare().message, "셀이 존재하지 않아서 엑셀로의 전환이 불가능합니다.");
  ex.setRowFile(dir.filePath("MISSING.TXT"));
  EXPECT_FALSE(ex.prepare().ok);
}

TEST(SheetExport, MoreRowsThanASheetHoldsAreCutWithAMessage) {
  // One caption row, kMaxDataRows rows that fit and one too many.
  SheetRows grid(kMaxDataRows + 2, QStringList{"x"});
  grid[0] = {"항목"};
  SheetExport ex;
  ex.setGrid(grid);
  ASSERT_TRUE(ex.prepare().ok);
  const auto conv = ex.convert(Choosers({}), nullptr);
  EXPECT_TRUE(conv.truncated);
  EXPECT_EQ(conv.cells.rowCount(), SheetLimits::kMaxRows);
  EXPECT_TRUE(RowLimitMessage().contains("1,048,575"));
}

// A converted cell is trimmed on its UTF-8 bytes as its text would be
// trimmed: every space of Unicode at either end, nothing inside, and no
// character that is not a space (a NUL, a letter beyond the basic plane).
TEST(SheetCells, TrimmingUtf8TrimsAsTextsAreTrimmed) {
  // The signs ° and ± share their first byte in UTF-8 with the no-break space and U+0085, so
  // trimming has to compare whole characters and not single bytes. The literals with a zero byte
  // give their length, or they would end there.
  const QString cases[] = {
      "",
      "   ",
      " 김철수 ",
      "\t\r\n010-1234\v\f",
      QString::fromUtf8("\u3000김\u3000철수\u3000"),
      QString::fromUtf8("\u00a0x\u0085"),
      QString::fromUtf8("\u2003\u2028x y\u2029\u202f\u205f"),
      QString::fromUtf8("\U0001F600 "),
      QString::fromUtf8(" \U0001F600"),
      QString::fromUtf8("a\0", 2),
      QString::fromUtf8("\0 a", 3),
      QString::fromUtf8("\u00b0C\u00b1"),
      QString::fromUtf8("\ufffd"),
  };
  for (const QString& text : cases) {
    const QByteArray utf8 = text.toUtf8();
    std::string bytes(utf8.constData(), size_t(utf8.size()));
    TrimUtf8(&bytes);
    // QString::trimmed sets the expected result, so the two ways of trimming cannot drift apart
    // unnoticed.
    EXPECT_EQ(QByteArray::fromStdString(bytes), text.trimmed().toUtf8()) << utf8.toHex().toStdString();
  }
}

TEST(SheetCells, KeepRowsOfEveryWidthAndTheirCellsWhole) {
  const SheetRows rows = {{"고객번호", "고객성명"}, {}, {"", QString::fromUtf8("a\0b", 3), QString::fromUtf8("박민수\U0001F600")},
                          {"x"}};
  SheetCells cells = SheetCells::FromRows(rows);
  EXPECT_EQ(cells.rowCount(), 4);
  EXPECT_EQ(cells.cellCount(1), 0);
  EXPECT_EQ(cells.cellCount(2), 3);
  EXPECT_EQ(cells.toRows(), rows);
  EXPECT_EQ(cells.utf8(2, 1), std::string_view("a\0b", 3));
  // Reads one byte past the view on purpose: the store keeps a zero after each cell's text.
  EXPECT_EQ(cells.utf8(2, 1).data()[3], '\0');  // as the sheet writer takes it
  // A column beyond the row's width gives an empty text and no failure.
  EXPECT_EQ(cells.utf8(3, 5), std::string_view());
  EXPECT_EQ(cells.text(0, 1), "고객성명");

  // A copy is left as it was when the other one grows.
  const SheetCells before = cells;
  // An appended cell belongs to the open row, and endRow closes it as row 4.
  cells.appendUtf8("끝");
  cells.endRow();
  EXPECT_EQ(before.toRows(), rows);
  EXPECT_EQ(cells.row(4), QStringList({"끝"}));
}

// The export's grid shows the converted cells as they are and keeps what
// the user types over them beside them.
TEST(SheetRowsModel, ShowsCellsAndKeepsEditsBesideThem) {
  SheetRowsModel model;
  model.setEditable(true);
  model.setCells(SheetCells::FromRows({{"고객번호", "고객성명"}, {"1"}, {}}));
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "고객성명");
  // Row 1 has only one cell, but the grid is as wide as its widest row, so the missing cell shows
  // as blank.
  EXPECT_EQ(model.data(model.index(1, 1), Qt::DisplayRole).toString(), "");
  EXPECT_TRUE(model.setData(model.index(1, 1), "김철수", Qt::EditRole));
  EXPECT_EQ(model.data(model.index(1, 0), Qt::EditRole).toString(), "1");
  EXPECT_EQ(model.data(model.index(1, 1), Qt::EditRole).toString(), "김철수");
  // The edit widens row 1 to two cells, while row 2, which was not touched, stays without any.
  EXPECT_EQ(model.rows(), SheetRows({{"고객번호", "고객성명"}, {"1", "김철수"}, {}}));
  // New rows replace the cells and the edits typed over them.
  model.setRows({{"x"}});
  EXPECT_EQ(model.rows(), SheetRows({{"x"}}));
  EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), "x");
}
