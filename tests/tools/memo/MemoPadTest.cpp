/*
 * Checks the memo pad's text rules without a window: where xPrepareMemoLines puts the blank line
 * to type on, and what xSaveMemoPad and xOpenMemoPad do with a file. The file tests compare raw
 * bytes, so the encoding and line ends are held as well as the text. Each gets its own temporary
 * folder, where saving has to make MEMO itself.
 */
#include "tools/memo/MemoPad.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/text/Cp949.h"

namespace {

QStringList L(std::initializer_list<const char*> lines) {
  QStringList out;
  for (const char* l : lines) out << QString::fromUtf8(l);
  return out;
}

struct PrepareCase {
  const char* what;
  QStringList lines;
  bool atTop;
  QStringList expected;
  // Zero-based index into expected: two lines plus the added blank one give 2, and an empty file
  // gives 0.
  int caret;
};

TEST(MemoPadPrepare, AddsOneBlankLineWhereTheCaretStarts) {
  const PrepareCase cases[] = {
      {"top, text first", L({"첫 줄", "둘째"}), true, L({"", "첫 줄", "둘째"}), 0},
      {"top, blank first", L({"  ", "첫 줄"}), true, L({"  ", "첫 줄"}), 0},
      {"top, empty file", {}, true, L({""}), 0},
      {"bottom, text last", L({"첫 줄", "둘째"}), false, L({"첫 줄", "둘째", ""}), 2},
      {"bottom, blank last", L({"첫 줄", ""}), false, L({"첫 줄", ""}), 1},
      {"bottom, empty file", {}, false, L({""}), 0},
  };
  for (const PrepareCase& c : cases) {
    const MemoPadText memo = xPrepareMemoLines(c.lines, c.atTop);
    EXPECT_EQ(memo.lines, c.expected) << c.what;
    EXPECT_EQ(memo.caretLine, c.caret) << c.what;
  }
}

class MemoPadFile : public ::testing::Test {
 protected:
  QString file() const { return dir.filePath(QStringLiteral("MEMO/ANM-7.TXT")); }
  QByteArray bytes() const {
    QFile f(file());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  QTemporaryDir dir;
};

TEST_F(MemoPadFile, SavesCp949WithCrLfAndReadsItBack) {
  QString error;
  ASSERT_TRUE(xSaveMemoPad(QString::fromUtf8("\n안경 교체\n다음 방문 3월"), file(), &error)) << error.toStdString();
  EXPECT_EQ(bytes(), Cp949::Encode(QString::fromUtf8("\r\n안경 교체\r\n다음 방문 3월\r\n")));
  const MemoPadText memo = xOpenMemoPad(file(), false);
  EXPECT_TRUE(memo.fileExisted);
  // The blank first line survives the round trip, and the text ends in one blank line because the
  // pad was opened with atTop false.
  EXPECT_EQ(memo.lines, L({"", "안경 교체", "다음 방문 3월", ""}));
}

TEST_F(MemoPadFile, UnstorableCharacterIsRefusedAndTheOldFileKept) {
  QString error;
  ASSERT_TRUE(xSaveMemoPad(QString::fromUtf8("처음 메모"), file(), &error));
  const QByteArray before = bytes();
  EXPECT_FALSE(xSaveMemoPad(QString::fromUtf8("이모지 \U0001F600 메모"), file(), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(bytes(), before);
}

// The order matters: the first blank save runs while no file exists, the second after a real memo
// was stored. Lines of spaces count as blank.
TEST_F(MemoPadFile, BlankMemoMakesNoFileButEmptiesAnExistingOne) {
  QString error;
  EXPECT_TRUE(xSaveMemoPad(QStringLiteral("\n  \n"), file(), &error));
  EXPECT_FALSE(QFile::exists(file()));
  ASSERT_TRUE(xSaveMemoPad(QString::fromUtf8("지울 메모"), file(), &error));
  EXPECT_TRUE(xSaveMemoPad(QStringLiteral("\n"), file(), &error));
  EXPECT_TRUE(QFile::exists(file()));
  EXPECT_TRUE(bytes().isEmpty());
}

}  // namespace
