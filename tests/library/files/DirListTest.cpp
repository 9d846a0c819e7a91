/*
 * Lists real scratch folders with xDirList and checks the records it fills: which entries appear,
 * in what order, and how names, dates, times and sizes are fitted to the record. Each test lays
 * out its files first, then lists them with a pattern that may use backslashes. Checks by index
 * rely on the listing's order, in which "." and ".." come ahead of the files.
 */
#include "library/files/DirList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/text/Cp949.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Folds an entry to its trimmed name and kind, as in "SUB:D", so one comparison checks names,
// kinds and order together.
QStringList Names(const aDirectory& list) {
  QStringList names;
  for (const aDirectoryEntry& e : list) names.append(e.name.trimmed() + QLatin1Char(':') + e.kind);
  return names;
}

}  // namespace

TEST(DirList, SkipsEmptyFilesButNeverFolders) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("EMPTY.TXT"), "");
  WriteFile(dir.filePath("TEN.TXT"), "0123456789");
  ASSERT_TRUE(QDir(dir.path()).mkdir("SUB"));
  aDirectory list;
  xDirList(dir.path() + "\\*.*", &list);
  EXPECT_EQ(Names(list), QStringList({".:D", "..:D", "SUB:D", "TEN.TXT:F"}));
  EXPECT_EQ(list[3].size, 10);
  EXPECT_EQ(list[2].size, 0);
}

TEST(DirList, PatternMatchesWithoutCaseAndReplacesTheList) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("ANM.DBF"), "x");
  WriteFile(dir.filePath("slc.dbf"), "x");
  WriteFile(dir.filePath("ANM.NSX"), "x");
  ASSERT_TRUE(QDir(dir.path()).mkpath("coin"));
  WriteFile(dir.filePath("coin/DB202403.DBF"), "x");
  // The blank entry put in beforehand would show up in the comparison if the listing were
  // appended.
  aDirectory list{aDirectoryEntry{}};
  xDirList(dir.path() + "\\*.DBF", &list);
  EXPECT_EQ(Names(list), QStringList({"ANM.DBF:F", "slc.dbf:F"}));
  xDirList(dir.path() + "\\COIN\\*.DBF", &list);  // the folder, too, in any case
  EXPECT_EQ(Names(list), QStringList({"DB202403.DBF:F"}));
  xDirList(dir.path() + "\\MISSING\\*.DBF", &list);
  EXPECT_TRUE(list.isEmpty());
}

TEST(DirList, FixedRecordFields) {
  QTemporaryDir dir;
  const QString longName = QString(40, QLatin1Char('a'));
  // Each syllable takes two bytes in CP949, so a cut at 32 bytes leaves 16 of the 20.
  const QString korean = QString(20, QChar(u'가'));  // 40 bytes
  WriteFile(dir.filePath(longName), "x");
  WriteFile(dir.filePath(korean), "x");
  const QDateTime when(QDate(2024, 3, 15), QTime(9, 5, 30));
  QFile f(dir.filePath(longName));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  f.close();

  aDirectory list;
  xDirList(dir.path() + "/*", &list);
  ASSERT_EQ(list.size(), 4);
  const aDirectoryEntry& a = list[2];
  EXPECT_EQ(a.name, QString(32, QLatin1Char('a')));
  EXPECT_EQ(a.date, "2024.03.15");
  EXPECT_EQ(a.time, "09:05");
  const aDirectoryEntry& k = list[3];
  EXPECT_EQ(k.name, QString(16, QChar(u'가')));
  EXPECT_EQ(Cp949::ByteLength(k.name), 32);
}

TEST(DirList, FilesPastTwoGigabytesKeepAPositiveSize) {
  QTemporaryDir dir;
  QFile big(dir.filePath("BACKUP.ZIP"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(qint64(3) << 30));  // sparse: takes no room on the disk
  big.close();
  aDirectory list;
  xDirList(dir.path() + "\\*.ZIP", &list);
  ASSERT_EQ(list.size(), 1);
  // 3 << 30 is 3221225472, which would wrap to -1073741824 in 32 bits; the size stops at the
  // largest int instead.
  EXPECT_EQ(list[0].size, 2147483647);  // never wrapped to a negative size
}
