#include "library/report/TxPrtOn.h"

#include <gtest/gtest.h>

#include "report/QtPrint.h"

#include "library/report/PageFile.h"
#include "library/text/Cp949.h"
#include "support/TempProgramFolder.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// An engine set up as the dialog leaves it: 90 lines, 93 cells, target `t`.
void Prepare(TxPrtOn& prt, const QString& target, int bottomMargin = 10) {
  PrintChoice c;
  c.target = target;
  c.range = kRangeFromFirst;
  c.copies = 1;
  c.topMargin = 2;
  c.leftMargin = 3;
  c.bottomMargin = bottomMargin;
  c.linesPerPage = 89.92;
  c.cellsPerLine = 93;
  c.pageHeight = 6744;
  c.pageWidth = 4676;
  prt.ApplyChoice(c);
  prt.PageNo = 1;
}

}  // namespace

TEST(PrtOn, RangePresetFollowsTheReportKind) {
  struct Case {
    QString kind;
    bool rangeOption;
    bool fromStartOnly;
    QString range;
  };
  const Case cases[] = {
      {"ALL", false, false, kRangeFromFirst}, {"ALL", false, true, kRangeFromFirst},
      {"ALL", true, false, ""},               {"ALL", true, true, kRangeFromFirst},
      {"ONE", false, false, kRangeCurrent},   {"ONE", false, true, kRangeFromFirst},
      {"ONE", true, false, ""},               {"ONE", true, true, kRangeFromFirst},
  };
  for (const Case& c : cases) {
    TxPrtOn prt;
    prt.RangeKind = c.kind;
    prt.RangeOption = c.rangeOption;
    prt.FromStartOnly = c.fromStartOnly;
    EXPECT_EQ(prt.Presets("R").range, c.range) << c.kind.toStdString() << c.rangeOption << c.fromStartOnly;
  }
}

TEST(PrtOn, SetupTakesTheDialogChoice) {
  PrintPresets seen;
  TxPrtOn::SetDialogRunnerForTesting([&](const PrintPresets& p) {
    seen = p;
    PrintChoice c;
    c.target = "SCR";
    c.range = kRangeCurrent;
    c.copies = 2;
    c.bottomMargin = 4;
    c.linesPerPage = 88.5;  // halves to even: 88
    c.cellsPerLine = 93;
    c.repeat = true;
    c.bold = true;
    return c;
  });
  TxPrtOn prt;
  prt.Row = 7;
  prt.LPI = 6;
  prt.Landscape = true;
  prt.NoPreview = true;
  prt.ExcelEnabled = true;
  prt.Setup("ANPRT#J0");
  TxPrtOn::SetDialogRunnerForTesting({});
  EXPECT_EQ(seen.reportName, "ANPRT#J0");
  EXPECT_EQ(seen.lpi, 6);
  EXPECT_TRUE(seen.landscape);
  EXPECT_FALSE(seen.previewEnabled);
  EXPECT_TRUE(seen.excelEnabled);
  EXPECT_EQ(prt.Row, 0);
  EXPECT_EQ(prt.Target, "SCR");
  EXPECT_EQ(prt.Range, kRangeCurrent);
  EXPECT_EQ(prt.Copies, 2);
  EXPECT_EQ(prt.LinesPerPage, 88);
  EXPECT_EQ(prt.UsableLines, 84);
  EXPECT_EQ(prt.RepeatDialog, "Y");
  EXPECT_TRUE(prt.Bold);
}

TEST(PrtOn, PreviewTargetWritesLinesInCallOrderWithPageMarkers) {
  TempProgramFolder home;
  const QString work = home.file("VORNIK.TXT");
  TxPrtOn prt;
  Prepare(prt, "SCR", 10);  // usable lines 80
  ASSERT_TRUE(prt.BeginOutput("t", work));
  prt.PrintAt(5, 1, "second row first");
  prt.PrintAt(1, 40, Q("A#B12굵게#LC"));
  prt.PrintAtOffset(2, 1, "#B12raw#L", 3, 4);  // no stripping
  prt.PrintAt(81, 1, "past the page");      // breaks first
  EXPECT_EQ(prt.CurrentRow(), 0);
  EXPECT_EQ(prt.PageNo, 2);
  prt.NewPage();
  ASSERT_TRUE(prt.EndOutput());
  EXPECT_EQ(PageFileReader().open(work), true);
  PageFileReader reader;
  reader.open(work);
  EXPECT_EQ(reader.firstStrings(),
            (QStringList{".TopPage", "second row first", Q("A    굵게  C"), "#B12raw#L", ".NewPage", "past the page",
                         ".NewPage", ".EndPage"}));
}

TEST(PrtOn, TextTargetWritesCp949LinesWithoutStyleCodes) {
  TempProgramFolder home;
  TxPrtOn prt;
  Prepare(prt, "TXT");
  prt.TextFileName = home.file("out.txt");
  ASSERT_TRUE(prt.BeginOutput("t", home.file("VORNIK.TXT")));
  prt.PrintAt(1, 1, Q("홍길동  #U101,000#L원"));
  prt.NewPage();  // nothing in a text file
  prt.PrintAt(2, 1, "");
  ASSERT_TRUE(prt.EndOutput());
  EXPECT_FALSE(prt.hadUnmappable());
  EXPECT_EQ(home.read("out.txt"), Cp949::Encode(Q("홍길동      1,000  원\r\n\r\n")));
}

TEST(PrtOn, ExcelRowsTakeCaptionedPlaceholdersOnly) {
  TempProgramFolder home;
  const QString work = home.file("VORNIK.TXT");
  TxPrtOn prt;
  Prepare(prt, "EXC");
  ASSERT_TRUE(prt.BeginOutput("t", work));
  prt.PrintAt(1, 1, "printing does nothing here");
  const PrintTriples row1{{".SEQ", "  1", Q("순번")},
                          {".SLM01", Q("홍길동"), Q("고객성명")},
                          {".SP_R", "-1.25", Q("구면R")},
                          {".ANM06", "1,000", ""},
                          {"", "x", "y"},
                          {".ANM07", "  500", Q("미수금액")}};
  prt.ExcelRow(row1);
  PrintTriples row2 = row1;
  row2[1].Value = Q("김철수");
  prt.ExcelRow(row2);
  ASSERT_TRUE(prt.EndOutput());
  EXPECT_EQ(ReadRowFile(work), (QList<QStringList>{{Q("고객성명"), Q("미수금액")},
                                                   {Q("홍길동"), "  500"},
                                                   {Q("김철수"), "  500"}}));
}

TEST(PrtOn, OtherTargetsIgnoreExcelRows) {
  TempProgramFolder home;
  const QString work = home.file("VORNIK.TXT");
  TxPrtOn prt;
  Prepare(prt, "SCR");
  ASSERT_TRUE(prt.BeginOutput("t", work));
  prt.ExcelRow({{".A", "1", "A"}});
  ASSERT_TRUE(prt.EndOutput());
  PageFileReader reader;
  reader.open(work);
  EXPECT_EQ(reader.firstStrings(), (QStringList{".TopPage", ".EndPage"}));
}

TEST(PrtOn, GridPositions) {
  TxPrtOn prt;
  Prepare(prt, "SCR");
  EXPECT_EQ(prt.LinesPerPage, 90);
  EXPECT_EQ(prt.RowToY(1), 149);
  EXPECT_EQ(prt.ColToX(1), 150);
  EXPECT_EQ(prt.ColToX(0), 100);
}

TEST(PrtOn, UnwritableTextFileIsReported) {
  TempProgramFolder home;
  TxPrtOn prt;
  Prepare(prt, "TXT");
  prt.TextFileName = home.file("no/such/folder/out.txt");
  EXPECT_FALSE(prt.BeginOutput("t", home.file("VORNIK.TXT")));
  EXPECT_TRUE(prt.failed());
  EXPECT_NE(prt.error().indexOf("out.txt"), -1);
}
