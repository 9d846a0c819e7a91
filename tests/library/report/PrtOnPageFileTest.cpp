#include "library/report/PageFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "report/QtPrint.h"

#include "library/text/Cp949.h"

namespace {
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

TEST(PrtOnPageFile, RecordLayoutIsNineShortStrings) {
  QTemporaryDir dir;
  const QString path = dir.filePath("VORNIK.TXT");
  PageFileWriter writer;
  ASSERT_TRUE(writer.create(path));
  ASSERT_TRUE(writer.writeText(Q("가A")));
  ASSERT_TRUE(writer.close());

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  ASSERT_EQ(bytes.size(), 2259);
  EXPECT_EQ(uchar(bytes[0]), 3);  // length byte
  EXPECT_EQ(bytes.mid(1, 3), Cp949::Encode(Q("가A")));
  for (int i = 1; i < 9; ++i) EXPECT_EQ(bytes[i * 251], '\0') << i;
}

TEST(PrtOnPageFile, TextIsCutAt250BytesWithoutSplittingHangul) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p");
  PageFileWriter writer;
  ASSERT_TRUE(writer.create(path));
  writer.writeText(QString(249, u'x') + Q("가나"));  // the syllable on bytes 250-251 goes
  writer.writeText(QString(300, u'y'));
  writer.close();
  PageFileReader reader;
  ASSERT_TRUE(reader.open(path));
  ASSERT_EQ(reader.recordCount(), 2);
  EXPECT_EQ(reader.record(0)[0], QString(249, u'x'));
  EXPECT_EQ(reader.record(1)[0], QString(250, u'y'));
}

TEST(PrtOnPageFile, PreviewPagesFollowTheMarkers) {
  QTemporaryDir dir;
  const QString path = dir.filePath("p");
  PageFileWriter writer;
  ASSERT_TRUE(writer.create(path));
  for (const char* line : {".TopPage", "p1 a", "p1 b", ".NewPage", "p2", ".NewPage", " .NewPage ", ".NewPage",
                              "  p4 ", ".EndPage"})
    writer.writeText(QString::fromLatin1(line));
  writer.close();
  const QList<QStringList> pages = ReadPreviewPages(path);
  ASSERT_EQ(pages.size(), 6);  // one entry per marker
  EXPECT_EQ(pages[0], (QStringList{"p1 a", "p1 b"}));
  EXPECT_EQ(pages[1], QStringList{"p2"});
  EXPECT_EQ(pages[2], QStringList{});  // a trimmed marker counts as a marker
  EXPECT_EQ(pages[3], QStringList{});
  EXPECT_EQ(pages[4], QStringList{"  p4 "});  // stored text, untrimmed
}

TEST(PrtOnPageFile, RowsPackIntoTheNineStrings) {
  // Cells and their "||" fill a string until the next would reach 250 bytes.
  QStringList cells;
  for (int i = 0; i < 10; ++i) cells << QString(48, QChar(u'a' + i));  // 50 bytes with "||"
  const PageFile::Record r = PageFile::PackRow(cells);
  EXPECT_EQ(r[0], cells[0] + "||" + cells[1] + "||" + cells[2] + "||" + cells[3] + "||");
  EXPECT_EQ(r[1].size(), 200);
  EXPECT_EQ(r[2], cells[8] + "||" + cells[9] + "||");
  EXPECT_EQ(PageFile::SplitRow(r), cells);
}

TEST(PrtOnPageFile, LongCellsAreCutAndRowsBeyondNineStringsDropCells) {
  int dropped = 0;
  QStringList cells;
  cells << QString(300, u'x');
  for (int i = 0; i < 9; ++i) cells << QString(200, u'y');
  const PageFile::Record r = PageFile::PackRow(cells, &dropped);
  EXPECT_EQ(r[0], QString(248, u'x') + "||");
  EXPECT_EQ(dropped, 1);
  const QStringList back = PageFile::SplitRow(r);
  ASSERT_EQ(back.size(), 9);
  EXPECT_EQ(back[0], QString(248, u'x'));
}

TEST(PrtOnPageFile, BarsInsideAValueCannotShiftTheColumns) {
  const QStringList cells{"a|", "||b", Q("한글")};
  const QStringList back = PageFile::SplitRow(PageFile::PackRow(cells));
  ASSERT_EQ(back.size(), 3);
  EXPECT_EQ(back[0], Q("a｜"));
  EXPECT_EQ(back[1], Q("｜｜b"));
  EXPECT_EQ(back[2], Q("한글"));
}

TEST(PrtOnPageFile, RowFileReadsBackCaptionsAndRows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("rows");
  PageFileWriter writer;
  ASSERT_TRUE(writer.create(path));
  writer.writeRow({Q("고객성명"), Q("금액")});
  writer.writeRow({Q("홍길동"), "1,000"});
  EXPECT_FALSE(writer.hadUnmappable());
  writer.writeRow({QString::fromUtf8("\xF0\x9F\x98\x80"), ""});  // an emoji CP949 cannot hold
  EXPECT_TRUE(writer.hadUnmappable());
  writer.close();
  const QList<QStringList> rows = ReadRowFile(path);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], (QStringList{Q("고객성명"), Q("금액")}));
  EXPECT_EQ(rows[1], (QStringList{Q("홍길동"), "1,000"}));
  EXPECT_EQ(rows[2], (QStringList{"?", ""}));
}

TEST(PrtOnPageFile, TornLastRecordIsIgnoredAndMissingFileIsReported) {
  QTemporaryDir dir;
  const QString path = dir.filePath("torn");
  {
    PageFileWriter writer;
    writer.create(path);
    writer.writeText("whole");
  }
  QFile f(path);
  f.open(QIODevice::Append);
  f.write("partial");
  f.close();
  PageFileReader reader;
  ASSERT_TRUE(reader.open(path));
  EXPECT_EQ(reader.recordCount(), 1);
  EXPECT_EQ(reader.firstStrings(), QStringList{"whole"});

  QString error;
  EXPECT_TRUE(ReadPreviewPages(dir.filePath("none"), &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}

TEST(PrtOnPageFile, WriteErrorsAreStickyAndNamed) {
  PageFileWriter writer;
  EXPECT_FALSE(writer.create("/proc/version/not-a-folder/VORNIK.TXT"));
  EXPECT_TRUE(writer.failed());
  EXPECT_FALSE(writer.writeText("x"));
  EXPECT_NE(writer.error().indexOf("VORNIK.TXT"), -1);
}
