// Cash-book month tables and schedule year tables: made on first use with
// their fields and tags, used unchanged afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../support/TempDataFolder.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/Openers.h"
#include "library/data/PeriodTables.h"

namespace {

// "NAME TYPE WIDTH" of every field, in order.
QStringList FieldsOf(Dataset& ds) {
  QStringList out;
  for (int i = 0; i < ds.fieldCount(); ++i) {
    const dbf::FieldDesc& f = ds.table()->field(i);
    out << QStringLiteral("%1 %2 %3").arg(QString::fromStdString(f.name)).arg(QLatin1Char(f.type)).arg(f.length);
  }
  return out;
}

// The key is written even when it equals the tag name, so a plain tag reads "DATE:DATE".
QStringList TagNames(Dataset& ds) {
  QStringList out;
  for (int t = 1; t <= ds.tagCount(); ++t)
    out << ds.tagName(t) + QLatin1Char(':') + QString::fromStdString(ds.indexSet()->Tag(t).keyExpr);
  return out;
}

TEST(PeriodTables, CashBookMonthIsMadeWithItsTenFieldsAndThreeTags) {
  TempDataFolder folder;
  Dataset ds;
  // The period is year and month: "200610" becomes COIN/DB200610 under the data folder.
  DbResult r = OpenCoinMonthTable(xDataPath(), ds, true, QStringLiteral("200610"), false);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_TRUE(folder.dataExists(QStringLiteral("COIN/DB200610.DBF")));
  // The memo file is there because SLB09 is a memo field (type M).
  EXPECT_TRUE(folder.dataExists(QStringLiteral("COIN/DB200610.SMT")));
  EXPECT_TRUE(folder.dataExists(QStringLiteral("COIN/DB200610.NSX")));
  EXPECT_EQ(FieldsOf(ds), (QStringList{"SLB01 C 2", "SLB02 C 12", "SLB03 C 26", "SLB04 C 26", "SLB05 C 3",
                                       "SLB09 M 10", "SLB11 N 9", "SLB12 N 9", "SLB13 N 9", "SLB14 N 8"}));
  EXPECT_EQ(TagNames(ds), (QStringList{"SLB01:SLB01", "SLB02:SLB02+SLB03+SLB01", "SLB03:SLB03"}));
  EXPECT_EQ(ds.orderName(), QStringLiteral("SLB01"));
  EXPECT_EQ(ds.recordCount(), 0u);
  // The commit flag was passed as true and no AutoSaveMode was set, which gives the full level.
  EXPECT_TRUE(ds.fullCommit());
}

TEST(PeriodTables, ScheduleYearIsMadeWithItsSixtyFiveFieldsInOrder) {
  TempDataFolder folder;
  Dataset ds;
  ASSERT_TRUE(OpenTimeYearTable(xDataPath(), ds, true, 2003, false).ok);
  EXPECT_TRUE(folder.dataExists(QStringLiteral("TIME/SL2003.DBF")));
  QStringList expected{"DATE C 10", "LUNAR C 10", "SLM99 C 4", "STR1 C 46", "MEMO1 M 10"};
  // Pads to two digits, so 1 gives "H01". Five fields, thirty H fields and thirty T fields make
  // the sixty-five.
  for (int i = 1; i <= 30; ++i) expected << QStringLiteral("H%1 C 5").arg(i, 2, 10, QLatin1Char('0'));
  for (int i = 1; i <= 30; ++i) expected << QStringLiteral("T%1 C 40").arg(i, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(FieldsOf(ds), expected);
  EXPECT_EQ(TagNames(ds), QStringList{"DATE:DATE"});
}

TEST(PeriodTables, ExistingPeriodTableAndItsIndexAreUsedUnchanged) {
  TempDataFolder folder;
  {
    Dataset ds;
    ASSERT_TRUE(OpenTimeYearTable(xDataPath(), ds, true, 2024, false).ok);
    ASSERT_TRUE(ds.appendBlank().ok);
    ASSERT_TRUE(ds.setText(QStringLiteral("DATE"), QStringLiteral("2024.05.20")).ok);
    ASSERT_TRUE(ds.setMemo(QStringLiteral("MEMO1"), QStringLiteral("생일기념")).ok);
    ASSERT_TRUE(ds.unlockRecord().ok);
    ASSERT_TRUE(ds.commit().ok);
  }
  QFile index(folder.dataFile(QStringLiteral("TIME/SL2024.NSX")));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  // Taken after the record was committed and its dataset destroyed, so these bytes already include
  // the new key.
  const QByteArray before = index.readAll();
  index.close();
  Dataset ds;
  // Rebuild is asked for here, but the year table's opener ignores it, as the unchanged bytes
  // below show.
  ASSERT_TRUE(OpenTimeYearTable(xDataPath(), ds, false, 2024, true).ok);
  bool found = false;
  ASSERT_TRUE(ds.seek(QStringLiteral("2024.05.20"), &found).ok);
  EXPECT_TRUE(found);
  EXPECT_EQ(ds.memo(QStringLiteral("MEMO1")), QStringLiteral("생일기념"));
  // Closed before the index is read again, so the comparison sees the file as this dataset leaves
  // it.
  ds.close();
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  EXPECT_EQ(index.readAll(), before);
}

TEST(PeriodTables, CashBookHonoursTheRebuildFlag) {
  TempDataFolder folder;
  Dataset ds;
  ASSERT_TRUE(OpenCoinMonthTable(xDataPath(), ds, false, QStringLiteral("202401"), false).ok);
  // The index has to be free before it is replaced below by one with a single tag.
  ds.close();
  const QString path = folder.dataFile(QStringLiteral("COIN/DB202401.DBF"));
  ASSERT_TRUE(xCreateIndexFile(path, {{"SLB01", "SLB01"}}).ok);
  // Without the flag the short index is used as it stands, and the missing tags are not added.
  // Only the next call, with the flag, brings back all three.
  ASSERT_TRUE(OpenCoinMonthTable(xDataPath(), ds, false, QStringLiteral("202401"), false).ok);
  EXPECT_EQ(ds.tagCount(), 1);
  ASSERT_TRUE(OpenCoinMonthTable(xDataPath(), ds, false, QStringLiteral("202401"), true).ok);
  EXPECT_EQ(ds.tagCount(), 3);
}

TEST(PeriodTables, MissingPeriodFolderIsMadeButNotAMissingDataFolder) {
  TempDataFolder folder;
  // Removes only the COIN folder; the data folder above it stays, and that is what allows the
  // opener to make COIN again.
  ASSERT_TRUE(QDir(folder.dataFile(QStringLiteral("COIN"))).removeRecursively());
  Dataset ds;
  ASSERT_TRUE(OpenCoinMonthTable(xDataPath(), ds, false, QStringLiteral("200610"), false).ok);
  EXPECT_TRUE(folder.dataExists(QStringLiteral("COIN/DB200610.DBF")));
  // Here the data folder itself does not exist. Making it would hide a wrong path behind a new,
  // empty set of tables, so the opener must fail with a message and create nothing.
  const QString gone = folder.program().path() + QStringLiteral("NOWHERE");
  DbResult r = OpenTimeYearTable(gone, ds, false, 2003, false);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST(PeriodTables, ImpossiblePeriodsAreRefused) {
  TempDataFolder folder;
  Dataset ds;
  // The months 13 and 00, five and seven digits, and letters: a period must be exactly six digits
  // with a month from 01 to 12.
  for (const char* period : {"200613", "200600", "20061", "2006101", "ABCDEF", ""})
    EXPECT_FALSE(OpenCoinMonthTable(xDataPath(), ds, false, QString::fromLatin1(period), false).ok) << period;
  // Year tables are named with four digits, as in SL2003, so neither 0 nor 12345 can name one.
  EXPECT_FALSE(OpenTimeYearTable(xDataPath(), ds, false, 0, false).ok);
  EXPECT_FALSE(OpenTimeYearTable(xDataPath(), ds, false, 12345, false).ok);
  // The period is checked before anything is created, so no file is left from the refused calls.
  EXPECT_TRUE(QDir(folder.dataFile(QStringLiteral("COIN"))).isEmpty());
}

TEST(PeriodTables, CreatorRefusesAnExistingFile) {
  TempDataFolder folder;
  Dataset ds;
  const QString path = folder.dataFile(QStringLiteral("COIN/DB199901.DBF"));
  ASSERT_TRUE(CreateCoinMonthTable(ds, path).ok);
  // The creator must never write over a month that already has a table. Opening an existing one is
  // left to OpenCoinMonthTable.
  EXPECT_FALSE(CreateCoinMonthTable(ds, path).ok);
  // The refusal does not spoil the dataset: it can go on to create another table.
  EXPECT_TRUE(CreateTimeYearTable(ds, folder.dataFile(QStringLiteral("TIME/SL1999.DBF"))).ok);
}

}  // namespace
