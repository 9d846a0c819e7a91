/*
 * Checks how a print form's text file is loaded into numbered line slots, and how those lines are
 * then edited before printing. The loading tests put a form into the sys folder of a temporary
 * program folder and read it back into a list. The cut-marker and fill tests need no files and
 * work on strings in memory. Widths and limits are counted in CP949 bytes when loading and
 * filling, so a Hangul syllable takes two places.
 */
#include "library/report/PrintTemplate.h"

#include <gtest/gtest.h>

#include "report/QtPrint.h"

#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "support/TempProgramFolder.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Writes raw bytes (the template exactly as a shop's editor left it).
void WriteBytes(const TempProgramFolder& home, const QString& relative, const QByteArray& bytes) {
  const QString path = home.file(relative);
  // QFile creates the file but not its folders, so the parent has to exist before the open.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // ASSERT_TRUE returns from this helper only. The calling test runs on and then fails at its own
  // load check.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(TemplateLoad, ReadsSlotsAsCp949AndPadsMissingLines) {
  TempProgramFolder home;
  home.write("sys/anprt#r0.TXT", Q("첫째 줄 .TITLE\n둘째 줄\n셋째"));
  QStringList lines{"old"};
  // The last argument is the index of the last slot, not a count: 4 gives five entries, and the
  // earlier content "old" is replaced.
  ASSERT_TRUE(xLoadPrintForm(xPrintFormPath("ANPRT#R0"), lines, 4));
  EXPECT_EQ(lines, (QStringList{Q("첫째 줄 .TITLE"), Q("둘째 줄"), Q("셋째"), "", ""}));
}

TEST(TemplateLoad, LinesAfterTheLastSlotAreNotRead) {
  TempProgramFolder home;
  home.write("sys/A.txt", "1\n2\n3\n4\n5\n6");
  QStringList lines;
  ASSERT_TRUE(xLoadPrintForm(xPrintFormPath("A"), lines, 2));
  EXPECT_EQ(lines, (QStringList{"1", "2", "3"}));
}

TEST(TemplateLoad, LineEndsAndEndOfFileMark) {
  TempProgramFolder home;
  // The literal is split after \x1a because the letters "af" are hex digits and would be taken
  // into the escape. Text behind that byte is not read, so the last two slots stay empty.
  WriteBytes(home, "sys/B.txt", QByteArray("a\r\nb\nc\rd\x1a" "after"));
  QStringList lines;
  ASSERT_TRUE(xLoadPrintForm(xPrintFormPath("B"), lines, 5));
  EXPECT_EQ(lines, (QStringList{"a", "b", "c", "d", "", ""}));
}

TEST(TemplateLoad, LongLinesKeepTheirFirst254BytesWithoutSplittingHangul) {
  struct Case {
    QByteArray line;
    qsizetype keptBytes;
  };
  const QByteArray hangul = Cp949::Encode(Q("가"));
  const Case cases[] = {
      {QByteArray(254, 'x'), 254},                        // exactly 254: whole
      {QByteArray(255, 'x'), 254},                        // 255: cut
      {QByteArray(400, 'x'), 254},                        // longer: cut
      {QByteArray(253, 'x') + hangul + "yy", 253},        // a syllable on bytes 254-255 goes whole
      {QByteArray(252, 'x') + hangul + "yy", 254},        // one on bytes 253-254 stays
  };
  for (const Case& c : cases) {
    TempProgramFolder home;
    WriteBytes(home, "sys/L.txt", c.line + "\r\nnext\r\n");
    QStringList lines;
    ASSERT_TRUE(xLoadPrintForm(xPrintFormPath("L"), lines, 1));
    // Compared as encoded bytes because the limit counts bytes. For 253 x's and a syllable, the
    // syllable would end on byte 255, so 253 bytes are left.
    EXPECT_EQ(Cp949::Encode(lines[0]), c.line.left(c.keptBytes)) << c.line.size();
    // The cut-off rest of a long line is dropped; it must not run over into the next slot.
    EXPECT_EQ(lines[1], "next");
  }
}

TEST(TemplateLoad, MissingFileShowsTheMessageAndLeavesSlotsAlone) {
  TempProgramFolder home;
  MessageCapture capture;
  QStringList lines{"keep"};
  const QString name = QStringLiteral("C:\\DATA\\sys\\ANPRT#J0.txt");
  // A failed load does not even pad the list: it keeps its single entry although slots up to 3
  // were asked for.
  EXPECT_FALSE(xLoadPrintForm(name, lines, 3));
  EXPECT_EQ(lines, QStringList{"keep"});
  ASSERT_EQ(capture.count(), 1);
  EXPECT_EQ(capture.texts().first(),
            Q("출력양식이 존재하지않습니다: C:/DATA/sys/ANPRT#J0.txt\r\r"
              "홈페이지를 방문해서 출력양식을 다운받으십시오.\r출력양식을 설치해야만 인쇄작업이 가능합니다.\r"));
}

TEST(TemplateLoad, FileIsFoundWhateverTheCaseOfItsName) {
  TempProgramFolder home;
  home.write("SYS/Anprt#F0.TXT", "x");
  QStringList lines;
  EXPECT_TRUE(xLoadPrintForm(xPrintFormPath("ANPRT#F0"), lines, 0));
  EXPECT_EQ(lines, QStringList{"x"});
}

TEST(TemplateCutMarkers, MovesMarkersDown) {
  struct Case {
    const char* name;
    int markerLine;  // 0-based
    QString marker;
    int distance;
    int expectedLine;  // -1: moved nowhere
    QString expectedMark;
  };
  // FCUT lands at marker line plus distance (2 + 5 = 7), WCUT one line earlier (2 + 5 - 1 = 6).
  // With the marker on index 10 the target would be 15, past the last slot 14, so nothing is
  // appended.
  const Case cases[] = {
      {"fcut on line 3, distance 5", 2, ".FCUT", 5, 7, "#FCUT"},
      {"fcut on line 3, distance 6", 2, ".FCUT", 6, 8, "#FCUT"},
      {"wcut on line 3", 2, ".WCUT", 5, 6, "#WCUT"},
      {"lower case is no marker", 2, ".fcut", 5, -1, ""},
      {"target past the last slot", 10, ".FCUT", 5, -1, ""},
  };
  for (const Case& c : cases) {
    QStringList lines;
    for (int i = 0; i < 15; ++i) lines << QStringLiteral("line%1").arg(i + 1);
    lines[c.markerLine] = QStringLiteral("A") + c.marker + QStringLiteral("B");
    ApplyCutMarkers(lines, 14, c.distance);
    for (int i = 0; i < 15; ++i) {
      QString expected = QStringLiteral("line%1").arg(i + 1);
      // A marker whose target lies past the end is still taken out of its own line, leaving "AB";
      // only the lower-case text stays as it was.
      if (i == c.markerLine) expected = c.expectedLine < 0 && c.marker == ".fcut" ? "A.fcutB" : "AB";
      if (i == c.expectedLine) expected += c.expectedMark;
      EXPECT_EQ(lines[i], expected) << c.name << " line " << i + 1;
    }
  }
}

TEST(TemplateCutMarkers, BothMarkersInOneSlotCountAsFcutAndEveryCaseIsRemoved) {
  QStringList lines(15);
  lines[2] = ".FCUT x .fcut .WCUT";
  ApplyCutMarkers(lines, 14, 5);
  // Both spellings of the FCUT marker are removed while .WCUT stays as plain text. Slot 6, where a
  // WCUT would have gone, stays empty.
  EXPECT_EQ(lines[2], " x  .WCUT");
  EXPECT_EQ(lines[7], "#FCUT");
  EXPECT_EQ(lines[6], "");
}

TEST(TemplateCutMarkers, AppendedMarkerNeverPassesTheSlotLimit) {
  QStringList lines(15);
  lines[2] = ".WCUT";
  // 253 characters leave room for two more up to 255, so only "#W" of "#WCUT" fits.
  lines[6] = QString(253, u'x');
  ApplyCutMarkers(lines, 14, 5);
  EXPECT_EQ(lines[6], QString(253, u'x') + "#W");
}

TEST(TemplateFill, ReplacesPlaceholdersKeepingWidths) {
  struct Case {
    const char* name;
    QString line;
    QString placeholder;
    QString value;
    bool blank;
    QString expected;
  };
  // A value first uses the placeholder's own width, then the blanks after it, and only then
  // lengthens the line. In the longer Korean case, eight bytes replace the three of .NM and use
  // five of the six blanks, leaving one.
  const Case cases[] = {
      {"value as wide as the placeholder", "[.PG  ]", ".PG", "  1", false, "[  1  ]"},
      {"longer value takes the blank after", "[.PG ]", ".PG", "1005", false, "[1005]"},
      {"longer value without room grows the line", "[.PG]", ".PG", "1005", false, "[1005]"},
      {"short value is padded", "[.SLM01]", ".SLM01", "AB", false, "[AB    ]"},
      {"blank flag", "[.DATE     ]", ".DATE", "2024.03.05", true, "[          ]"},
      {"case of the template ignored", "[.date     ]", ".DATE", "2024.03.05", false, "[2024.03.05]"},
      {"case of the report ignored", "[.SUM03   ]", ".Sum03", "12,345", false, "[12,345   ]"},
      {"korean counts two bytes", "[.SLM01    ]", ".SLM01", Q("홍길동"), false, Q("[홍길동    ]")},
      {"korean longer than placeholder", "[.NM      |", ".NM", Q("김철수님"), false, Q("[김철수님 |")},
      {"every occurrence", ".A .A", ".A", "x", false, "x  x "},
      {"value holding its placeholder is inserted once", "<.X>", ".X", "a.Xb", false, "<a.Xb>"},
      {"roomy and tight occurrences", ".PG  |.PG|", ".PG", "1005", false, "1005 |1005|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xFillForm(c.line, {{c.placeholder, c.value, ""}}, c.blank), c.expected) << c.name;
  }
}

TEST(TemplateFill, TriplesApplyInArrayOrder) {
  // A placeholder that begins a longer one eats its beginning when it comes
  // first; the reports order their triples so that this does not happen.
  EXPECT_EQ(xFillForm(".SLM12 ", {{".SLM1", "Z", ""}, {".SLM12", "ignored", ""}}), "Z    2 ");
  // With the longer placeholder first, "010" is padded to its six places and the blank after it
  // stays. Nothing is left for .SLM1 to match.
  EXPECT_EQ(xFillForm(".SLM12 ", {{".SLM12", "010", ""}, {".SLM1", "Z", ""}}), "010    ");
  // Later triples see the values of earlier ones.
  EXPECT_EQ(xFillForm(".A", {{".A", ".B", ""}, {".B", "b", ""}}), "b ");
  // Empty placeholders are skipped.
  EXPECT_EQ(xFillForm("x", {{"", "y", ""}}), "x");
}
