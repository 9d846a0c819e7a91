/*
 * Runs the staging step of a backup on a throwaway data folder: CollectBackupFiles lists the
 * sources, and StageBackupFiles copies them into a staging folder and fills a second list that
 * describes the copies. One test mixes in sources that do not exist, the other holds a table
 * exclusively while staging runs. Both compare the lists by entryName.
 */
#include "shell/backup/BackupStaging.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "dbf/Table.h"
#include "shell/backup/BackupFiles.h"
#include "support/BackupTestSupport.h"

using namespace backup;

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Keeps the order of the list, so comparing two results checks the order of the entries as well as
// their names.
QStringList Names(const QList<ArchiveSource>& files) {
  QStringList names;
  for (const ArchiveSource& f : files) names << f.entryName;
  return names;
}

TEST(BackupStagingTest, CopiesEveryFileUnderItsNameAndLeavesOutFilesThatDisappeared) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  const QString data = box.dataFolder();
  QList<ArchiveSource> files = CollectBackupFiles(data, true);
  ASSERT_GE(files.size(), 2);
  ASSERT_EQ(files[0].entryName, QStringLiteral("ANM.DBF"));
  ASSERT_EQ(files[1].entryName, QStringLiteral("ANM.SMT"));
  // Taken before the missing files are added below, so this is the list that staging must end up
  // with.
  const QStringList listed = Names(files);
  // Removed between the listing and the copy: a table with its memo, a picture.
  files.insert(2, {data + QStringLiteral("/GONE.DBF"), QStringLiteral("GONE.DBF")});
  files.insert(3, {data + QStringLiteral("/GONE.SMT"), QStringLiteral("GONE.SMT")});
  files.append({data + QStringLiteral("/IMAGE/GONE.JPG"), QStringLiteral("IMAGE/GONE.JPG")});

  QTemporaryDir staging;
  QList<ArchiveSource> staged;
  const ArchiveResult r = StageBackupFiles(files, staging.path(), std::chrono::milliseconds(300), &staged);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(Names(staged), listed);
  for (const ArchiveSource& copy : staged) {
    SCOPED_TRACE(copy.entryName.toStdString());
    EXPECT_TRUE(copy.filePath.startsWith(staging.path()));
    // entryName stays relative to the data folder, so the source of a copy is found by joining the
    // two.
    EXPECT_EQ(ReadAll(copy.filePath), ReadAll(data + QLatin1Char('/') + copy.entryName));
  }
}

TEST(BackupStagingTest, ATableOpenedExclusivelyElsewhereIsWaitedForThenNamed) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  const QList<ArchiveSource> files = CollectBackupFiles(box.dataFolder(), true);
  // A pack or an index rebuild on another PC holds the table exclusively.
  dbf::OpenOptions exclusive;
  exclusive.exclusive = true;
  std::unique_ptr<dbf::Table> packing;
  ASSERT_TRUE(dbf::Table::Open(QFile::encodeName(box.dataFolder() + QStringLiteral("/SLWITH.DBF")).toStdString(),
                               exclusive, &packing)
                  .ok());
  QTemporaryDir staging;
  QList<ArchiveSource> staged;
  const ArchiveResult r = StageBackupFiles(files, staging.path(), std::chrono::milliseconds(200), &staged);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, QStringLiteral("다른 사용자가 SLWITH.DBF 파일을 사용하고 있어 백업하지 못했습니다."));

  ASSERT_TRUE(packing->Close().ok());
  QTemporaryDir again;
  EXPECT_TRUE(StageBackupFiles(files, again.path(), std::chrono::milliseconds(200), &staged).ok);
  // staged was also handed to the failed run, so equal names show that nothing of that run remains
  // in it.
  EXPECT_EQ(Names(staged), Names(files));
}

}  // namespace
