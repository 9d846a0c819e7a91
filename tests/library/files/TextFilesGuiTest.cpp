/*
 * Checks that memos and line lists survive the trip between a text editor and CP949 files on disk.
 * The tests compare raw bytes after a save and widget text or list contents after a load, so line
 * ends and encoding are both covered. Saves that are refused must leave the earlier file as it
 * was.
 */
#include "library/files/TextFiles.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/text/Cp949.h"
#include "library/ui/Message.h"

namespace {

// A file that cannot be opened reads as empty, so comparisons with expected bytes still fail.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

}  // namespace

TEST(TextFiles, MemoIsSavedAsCp949WithCrLfAndCreatesItsFolder) {
  QTemporaryDir dir;
  QPlainTextEdit memo;
  memo.setPlainText(QStringLiteral("안경 재구매\n렌즈"));
  // The MEMO folder does not exist yet; the save has to make it.
  const QString path = dir.filePath("MEMO/ANM-12.TXT");
  ASSERT_TRUE(xSaveMemo(&memo, path));
  EXPECT_EQ(ReadAll(path), Cp949::Encode(QStringLiteral("안경 재구매\r\n렌즈\r\n")));

  QPlainTextEdit loaded;
  loaded.setPlainText("old");
  EXPECT_TRUE(xLoadMemo(&loaded, dir.filePath("memo/anm-12.txt")));  // found whatever its case
  EXPECT_EQ(loaded.toPlainText(), QStringLiteral("안경 재구매\n렌즈"));
  ASSERT_TRUE(xSaveMemo(&loaded, path));
  // The file ends in CR LF, yet loading adds no empty third line; otherwise each load and save
  // would lengthen the memo.
  EXPECT_EQ(ReadAll(path), Cp949::Encode(QStringLiteral("안경 재구매\r\n렌즈\r\n")));  // stable round trip
}

TEST(TextFiles, EmptyMemoLeavesTheFileAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ANM-1.TXT");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("kept\r\n");
  f.close();
  QPlainTextEdit memo;
  EXPECT_FALSE(xSaveMemo(&memo, path));
  EXPECT_EQ(ReadAll(path), QByteArray("kept\r\n"));
}

TEST(TextFiles, TextCp949CannotHoldIsRefusedAndNothingIsLost) {
  QTemporaryDir dir;
  const QString path = dir.filePath("ANM-2.TXT");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("kept\r\n");
  f.close();
  MessageCapture messages;
  QPlainTextEdit memo;
  // The first line could be encoded, but one character outside CP949 refuses the whole save, and
  // the message names it.
  memo.setPlainText(QStringLiteral("ok\nbad ğ"));
  EXPECT_FALSE(xSaveMemo(&memo, path));
  EXPECT_EQ(ReadAll(path), QByteArray("kept\r\n"));
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("ğ")));
}

TEST(TextFiles, MissingFileClearsTheMemoAndTheList) {
  QTemporaryDir dir;
  QPlainTextEdit memo;
  memo.setPlainText("something");
  // A missing file counts as success for a memo but as failure for a list; both are emptied.
  EXPECT_TRUE(xLoadMemo(&memo, dir.filePath("NONE.TXT")));
  EXPECT_TRUE(memo.toPlainText().isEmpty());

  QStringList list{"x"};
  EXPECT_FALSE(xLoadList(&list, dir.filePath("NONE.TXT")));
  EXPECT_TRUE(list.isEmpty());
}

TEST(TextFiles, ListLinesAndTheirEnds) {
  QTemporaryDir dir;
  struct Case { QByteArray bytes; QStringList lines; bool result; };
  // A last line without an end still counts, and a lone CR LF is one empty line, unlike a file of
  // no bytes.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}, true},
      {"a\nb", {"a", "b"}, true},
      {"a\rb\r", {"a", "b"}, true},
      {"\r\n", {""}, true},
      {"", {}, false},  // an empty file has no line
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath("LIST.TXT");
    QFile f(path);
    // All cases share one path, so bytes of the case before must not remain.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.bytes);
    f.close();
    QStringList list;
    EXPECT_EQ(xLoadList(&list, path), c.result) << c.bytes.constData();
    EXPECT_EQ(list, c.lines) << c.bytes.constData();
  }
}
