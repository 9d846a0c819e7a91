/*
 * Appends entries to the SLBACK table of a sandbox, reads them back through BackupHistory and, in
 * one test, reads the table directly to check the stored bytes. The table must already exist, as
 * append does not create it. Entries are listed newest first while record numbers follow the order
 * of appending, so a list position must not be taken for a record number.
 */
#include "shell/backup/BackupHistory.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

#include "dbf/Table.h"
#include "library/text/Cp949.h"
#include "shell/backup/BackupText.h"
#include "support/BackupTestSupport.h"

using namespace backup;

namespace {

// Fills the fields that the tests do not vary. The Korean computer name makes the round trip cover
// text outside ASCII.
HistoryEntry Entry(const char* date, const char* time, const QString& location) {
  HistoryEntry e;
  e.date = QLatin1String(date);
  e.time = QLatin1String(time);
  e.computer = QStringLiteral("카운터PC");
  e.location = location;
  e.size = QStringLiteral("5.5");
  e.customers = 2048;
  return e;
}

}  // namespace

TEST(BackupHistory, AppendsRecordsAndListsTheNewestFirst) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  BackupHistory history(box.dataFolder());
  // Appended out of date order on purpose: records 1, 2 and 3 must be listed as 2, 3, 1. The last
  // two share a date, so the time decides between them.
  ASSERT_TRUE(history.append(Entry("2024.01.05", "09:07", QStringLiteral("E:\\백업\\vornik-2024-01-05-0907.zip"))).ok);
  ASSERT_TRUE(history.append(Entry("2024.03.01", "18:30", QStringLiteral("웹VK1-24-03-01-1830-002048.zip"))).ok);
  ASSERT_TRUE(history.append(Entry("2024.01.05", "17:45", QStringLiteral("/srv/a.zip"))).ok);

  QList<HistoryEntry> list;
  ASSERT_TRUE(history.load(&list).ok);
  ASSERT_EQ(list.size(), 3);
  EXPECT_EQ(list[0].date + list[0].time, QStringLiteral("2024.03.0118:30"));
  EXPECT_EQ(list[1].time, QStringLiteral("17:45"));
  EXPECT_EQ(list[2].location, QStringLiteral("E:/백업/vornik-2024-01-05-0907.zip"));  // "\" stored as "/"
  EXPECT_EQ(list[2].computer, QStringLiteral("카운터PC"));
  EXPECT_EQ(list[2].size, QStringLiteral("5.5"));
  EXPECT_EQ(list[2].customers, 2048);
  EXPECT_EQ(list[2].recNo, 1u);
  EXPECT_TRUE(QFile::exists(box.dataFolder() + QStringLiteral("/SLBACK.NSX")));  // kept by the opener

  // The stored bytes are CP949 in the widths other programs read.
  std::unique_ptr<dbf::Table> table;
  // Opened without BackupHistory, so an encoding mistake that its writing and reading share would
  // still be seen.
  ASSERT_TRUE(dbf::Table::Open(QFile::encodeName(box.dataFolder() + QStringLiteral("/SLBACK.DBF")).toStdString(),
                               dbf::OpenOptions{}, &table)
                  .ok());
  ASSERT_TRUE(table->GoTo(1).ok());
  EXPECT_EQ(QByteArray::fromStdString(table->Text(table->FieldIndex("SLBACK03"))), Cp949::Encode(QStringLiteral("카운터PC")));
  EXPECT_EQ(table->field(table->FieldIndex("SLBACK04")).length, 50);
}

TEST(BackupHistory, RemoveMarksOneEntryDeleted) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  BackupHistory history(box.dataFolder());
  ASSERT_TRUE(history.append(Entry("2024.01.05", "09:07", QStringLiteral("/a.zip"))).ok);
  ASSERT_TRUE(history.append(Entry("2024.01.06", "09:07", QStringLiteral("/b.zip"))).ok);
  QList<HistoryEntry> list;
  ASSERT_TRUE(history.load(&list).ok);
  // The newest entry, /b.zip, is list[0] but record 2, so remove takes recNo and not the position.
  // The next load must pass over the deleted record.
  ASSERT_TRUE(history.remove(list[0].recNo).ok);
  ASSERT_TRUE(history.load(&list).ok);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0].location, QStringLiteral("/a.zip"));
}

TEST(BackupHistory, FailedBackupsAreMarkedInTheLocation) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  BackupHistory history(box.dataFolder());
  // The mark is part of the location text and the entry has no field for it, so failed() must
  // still recognise it after the table has stored and returned the text.
  HistoryEntry e = Entry("2024.01.05", "09:07", FailedHistoryLocation(QStringLiteral("웹VK1-24-01-05-0907-000003.zip")));
  ASSERT_TRUE(history.append(e).ok);
  QList<HistoryEntry> list;
  ASSERT_TRUE(history.load(&list).ok);
  ASSERT_EQ(list.size(), 1);
  EXPECT_TRUE(list[0].failed());
}

TEST(BackupHistory, AMissingTableIsReportedNotCreated) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  ASSERT_TRUE(QFile::remove(box.dataFolder() + QStringLiteral("/SLBACK.DBF")));
  BackupHistory history(box.dataFolder());
  const HistoryResult r = history.append(Entry("2024.01.05", "09:07", QStringLiteral("/a.zip")));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("SLBACK.DBF")));
  EXPECT_FALSE(QFile::exists(box.dataFolder() + QStringLiteral("/SLBACK.DBF")));
}
