/*
 * Checks which files of a data folder CollectBackupFiles picks, under which entry names and in
 * what order. Each test builds a fresh sandbox, changes it where needed and compares the entry
 * names, which are relative to the data folder and use '/'.
 */
#include "shell/backup/BackupFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include "support/BackupTestSupport.h"

using namespace backup;

namespace {

// Keeps the order of the list, so comparing it with an expected list also checks the order in the
// archive.
QStringList Names(const QList<ArchiveSource>& files) {
  QStringList names;
  for (const ArchiveSource& f : files) names << f.entryName;
  return names;
}

}  // namespace

TEST(BackupFiles, ListsTheDataFolderInArchiveOrder) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  int listed = 0;
  const QList<ArchiveSource> files = CollectBackupFiles(box.dataFolder(), true, &listed);
  // Tables with their memo files first, POSTCODE.DBF left out; no index
  // files, no other files, no empty files; names as they are on disk.
  const QStringList expected = {
      QStringLiteral("ANM.DBF"),         QStringLiteral("ANM.SMT"),         QStringLiteral("SLBACK.DBF"),
      QStringLiteral("SLWITH.DBF"),      QStringLiteral("COIN/DB202401.DBF"), QStringLiteral("TIME/SL2024.DBF"),
      QStringLiteral("IMAGE/MP1.OLE"),   QStringLiteral("IMAGE/로고.JPG"),  QStringLiteral("sys/SLPRT#91.TXT"),
      QStringLiteral("sys/고객카드.TXT"), QStringLiteral("MEMO/ANM-1.txt"),  QStringLiteral("LOG/SLUSER.INI"),
  };
  EXPECT_EQ(Names(files), expected);
  for (const ArchiveSource& f : files) EXPECT_TRUE(QFile::exists(f.filePath)) << f.filePath.toStdString();
  // The count handed back through the pointer may exceed the number of files collected, so only a
  // lower bound is checked.
  EXPECT_GE(listed, static_cast<int>(expected.size()));
}

TEST(BackupFiles, PicturesCanBeLeftOut) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  for (const QString& name : Names(CollectBackupFiles(box.dataFolder(), false)))
    EXPECT_FALSE(name.startsWith(QStringLiteral("IMAGE/"))) << name.toStdString();
}

TEST(BackupFiles, FindsFoldersAndExtensionsWhateverTheirCase) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  const QString data = box.dataFolder();
  // Folder, extension and the exclusion of POSTCODE.DBF must all match without regard to case,
  // while the entry names keep the spelling on disk: "coin/DB202401.DBF", not "COIN/DB202401.DBF".
  ASSERT_TRUE(QFile::rename(data + QStringLiteral("/COIN"), data + QStringLiteral("/coin")));
  ASSERT_TRUE(QFile::rename(data + QStringLiteral("/SLWITH.DBF"), data + QStringLiteral("/slwith.dbf")));
  ASSERT_TRUE(QFile::rename(data + QStringLiteral("/POSTCODE.DBF"), data + QStringLiteral("/postcode.dbf")));
  const QStringList names = Names(CollectBackupFiles(data, true));
  EXPECT_TRUE(names.contains(QStringLiteral("coin/DB202401.DBF")));
  EXPECT_TRUE(names.contains(QStringLiteral("slwith.dbf")));
  EXPECT_FALSE(names.contains(QStringLiteral("postcode.dbf")));
}
