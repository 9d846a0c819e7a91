#include "shell/admin/SystemCheck.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QMap>

#include <map>

#include "../../library/support/EarlierKit.h"
#include "../../library/support/ForeignJournal.h"
#include "../../library/support/TempDataFolder.h"
#include "SystemCheckFixture.h"
#include "dbf/Table.h"
#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/index/KeyEncoding.h"
#include "library/data/EventLog.h"
#include "library/data/PeriodTables.h"
#include "library/data/TableFit.h"

namespace {

using admin_test::HeldElsewhere;
using admin_test::IndexProblems;

class SystemCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    check.setDataFolder(data.data());
    check.RegisterTable(QStringLiteral("ANM.DBF/SMT"), &OpenCustomerTable);
    check.RegisterTable(QStringLiteral("ANS.DBF"), &OpenVisitTable);
    check.RegisterTable(QStringLiteral("PTG.DBF"), &OpenPTGTable);
  }

  QString file(const QString& relative) const { return data.dataFile(relative); }
  bool exists(const QString& relative) const { return QFileInfo::exists(file(relative)); }

  // Opens every registered table once, so that every index file exists,
  // and makes a cash-book month and a schedule year.
  void openAll() {
    for (const SystemCheckTable& t : check.Tables()) {
      Dataset ds;
      const DbResult r = t.opener(data.data(), ds, false, false);
      ASSERT_TRUE(r.ok) << t.name.toStdString() << ": " << r.message.toStdString();
    }
    Dataset coin, time;
    ASSERT_TRUE(OpenCoinMonthTable(data.data(), coin, false, QStringLiteral("200610"), false).ok);
    ASSERT_TRUE(OpenTimeYearTable(data.data(), time, false, 2003, false).ok);
  }

  int records(const QString& relative, bool liveOnly = false) {
    Dataset ds;
    const QFileInfo info(file(relative));
    ds.setFolder(info.absolutePath());
    ds.setTableName(info.fileName());
    const TableLayout* layout = FindTableLayout(info.fileName());
    if (layout) ds.setPassword(layout->password);
    DatasetOpen how;
    how.index = false;
    EXPECT_TRUE(ds.open(how).ok) << relative.toStdString();
    if (!liveOnly) return static_cast<int>(ds.recordCount());
    int n = 0;
    for (ds.first(); !ds.eof(); ds.next()) ++n;
    return n;
  }

  void appendEvent(const QString& number) {
    Dataset events;
    ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
    ASSERT_TRUE(xEventLog(QStringLiteral("ANM"), QStringLiteral("삭제"), number, events).ok);
  }

  TempDataFolder data;
  SystemCheck check;
};

QByteArray Digest(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

TEST(SystemCheckRegistry, TheTablesOfTheDataFolderInOrderAndAtMost99) {
  SystemCheck check;
  QStringList names;
  for (const SystemCheckTable& t : check.Tables()) {
    names << t.name;
    EXPECT_NE(t.opener, nullptr) << t.name.toStdString();
  }
  EXPECT_EQ(names, QStringList({"ASDOC.DBF/SMT", "ASDOCLST.DBF", "SLBACK.DBF", "SLC.DBF/SMT", "SLCID.DBF",
                                "SLCIDT.DBF/SMT", "SLCMEM.DBF", "SLCOM.DBF", "SLCOMT.DBF", "SLDOC.DBF",
                                "SLECASH.DBF", "SLEVENT.DBF", "SLFAM.DBF", "SLFRONT.DBF/SMT", "SLLST.DBF/SMT",
                                "SLM.DBF/SMT", "SLMAIL.DBF/SMT", "SLMODEL.DBF", "SLMS.DBF", "SLREL.DBF",
                                "SLSMS.DBF/SMT", "SLTAX.DBF", "SLTAXB.DBF", "SLWITH.DBF"}));
  while (check.RegisterTable(QStringLiteral("X.DBF"), &OpenSLRELTable)) {
  }
  EXPECT_EQ(check.Tables().size(), 99u);
}

TEST(SystemCheckNames, PeriodTablesByTheirNames) {
  const struct {
    const char* name;
    const char* period;
  } coin[] = {{"DB200610.DBF", "200610"}, {"db202312.dbf", "202312"}, {"DB200613.DBF", ""},
              {"DB200610A.DBF", ""},     {"AB200610.DBF", ""},       {"DB2006100.DBF", ""}};
  for (const auto& c : coin) EXPECT_EQ(xCoinPeriodOf(QLatin1String(c.name)), QLatin1String(c.period)) << c.name;
  const struct {
    const char* name;
    int year;
  } time[] = {{"SL2003.DBF", 2003}, {"sl1999.dbf", 1999}, {"SL20A3.DBF", 0}, {"XX2003.DBF", 0}, {"SL0999.DBF", 0}};
  for (const auto& t : time) EXPECT_EQ(xTimeYearOf(QLatin1String(t.name)), t.year) << t.name;
}

TEST_F(SystemCheckTest, DamagedIndexFilesAreRebuiltAndPassTheChecker) {
  openAll();
  // Every kind of damage: garbage, a truncated file, an empty file, and a
  // file that is not there at all.
  admin_test::WriteFile(file("ANM.NSX"), QByteArray(5000, '\x5A'));
  QFile::resize(file("SLEVENT.NSX"), 700);
  admin_test::WriteFile(file("SLC.NSX"), QByteArray());
  QFile::remove(file("SLFRONT.NSX"));
  admin_test::WriteFile(file("COIN/DB200610.NSX"), QByteArray(3000, '\x01'));
  QFile::resize(file("TIME/SL2003.NSX"), 100);

  ASSERT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
  EXPECT_TRUE(check.Problems().isEmpty());
  for (const SystemCheckTable& t : check.Tables()) {
    const QString name = t.name.section('/', 0, 0);
    EXPECT_EQ(IndexProblems(file(name), *FindTableLayout(name)), QStringList()) << name.toStdString();
  }
  EXPECT_EQ(IndexProblems(file("COIN/DB200610.DBF"), CoinMonthLayout()), QStringList());
  EXPECT_EQ(IndexProblems(file("TIME/SL2003.DBF"), TimeYearLayout()), QStringList());
  // The program's own checker agrees, when it is built.
  const QString dbfutil = admin_test::DbfUtil();
  if (!dbfutil.isEmpty()) {
    for (const char* table : {"ANM.DBF", "SLEVENT.DBF", "SLC.DBF", "SLFRONT.DBF", "COIN/DB200610.DBF"})
      EXPECT_EQ(admin_test::Run(dbfutil, {"check", file(QLatin1String(table))}), 0) << table;
  }
}

TEST_F(SystemCheckTest, PackDropsDeletedRecords) {
  appendEvent(QStringLiteral("1"));
  appendEvent(QStringLiteral("2"));
  appendEvent(QStringLiteral("3"));
  {
    Dataset events;
    ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
    ASSERT_TRUE(events.go(2).ok && events.deleteRecord().ok);
  }
  ASSERT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
  EXPECT_EQ(records("SLEVENT.DBF"), 2);
  Dataset events;
  ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
  bool found = false;
  ASSERT_TRUE(events.setOrder(QStringLiteral("SLEVENT05")).ok);
  ASSERT_TRUE(events.seek(QStringLiteral("3"), &found).ok);
  EXPECT_TRUE(found) << "the index follows the packed records";
}

TEST_F(SystemCheckTest, ATableHeldByAnotherProgramKeepsItsIndexAndIsReported) {
  openAll();
  const QByteArray before = Digest(file("ANM.NSX"));
  QFile::remove(file("SLEVENT.NSX"));
  {
    HeldElsewhere other(data.data(), &OpenCustomerTable);
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(check.RebuildIndexes());
    EXPECT_TRUE(other.stillReads()) << "the other program goes on with its index";
  }
  EXPECT_EQ(check.Problems(), QStringList({"인덱스검사 : ANM.DBF (사용중)"}));
  EXPECT_TRUE(exists("ANM.NSX"));
  EXPECT_EQ(Digest(file("ANM.NSX")), before) << "the index in use was not touched";
  // The run went on with the tables after it.
  EXPECT_EQ(IndexProblems(file("SLEVENT.DBF"), *FindTableLayout("SLEVENT.DBF")), QStringList());
  EXPECT_EQ(IndexProblems(file("PTG.DBF"), *FindTableLayout("PTG.DBF")), QStringList());
}

TEST_F(SystemCheckTest, MissingTablesAreReportedAndTheOthersStillRebuilt) {
  openAll();
  QFile::remove(file("ASDOC.DBF"));
  QFile::remove(file("ASDOC.SMT"));
  QFile::remove(file("SLM.DBF"));
  admin_test::WriteFile(file("SLREL.NSX"), QByteArray(900, '\x7F'));
  EXPECT_FALSE(check.RebuildIndexes());
  EXPECT_EQ(check.Problems(),
            QStringList({"인덱스검사 : ASDOC.DBF (not exists)", "인덱스검사 : SLM.DBF (not exists)"}));
  EXPECT_FALSE(exists("ASDOC.NSX")) << "the index of a missing table goes too";
  EXPECT_EQ(IndexProblems(file("SLREL.DBF"), *FindTableLayout("SLREL.DBF")), QStringList());
}

// Files of COIN and TIME are taken by the shape of their names: one named
// like a period table is packed, and reported when it is of no real period;
// any other only loses its index file. No table is made up from a name.
TEST_F(SystemCheckTest, PeriodFoldersGoByTheShapeOfTheNames) {
  openAll();
  const char* coinCopies[] = {"DB200610A", "AB201001", "DB200613"};
  const char* timeCopies[] = {"XX2004", "SL20A4"};
  for (const char* ext : {"DBF", "NSX", "SMT"}) {
    for (const char* c : coinCopies)
      QFile::copy(file(QStringLiteral("COIN/DB200610.") + ext), file(QStringLiteral("COIN/%1.%2").arg(c, ext)));
    for (const char* c : timeCopies)
      QFile::copy(file(QStringLiteral("TIME/SL2003.") + ext), file(QStringLiteral("TIME/%1.%2").arg(c, ext)));
  }
  {
    // A deleted record in the odd month shows that it is packed.
    Dataset odd;
    odd.setFolder(data.data() + QStringLiteral("/COIN"));
    odd.setTableName(QStringLiteral("DB200613.DBF"));
    DatasetOpen how;
    how.index = false;
    ASSERT_TRUE(odd.open(how).ok);
    ASSERT_TRUE(odd.appendBlank().ok && odd.unlockRecord().ok && odd.commit().ok);
    ASSERT_TRUE(odd.deleteRecord().ok && odd.commit().ok);
  }
  const int before = records("COIN/DB200613.DBF");
  EXPECT_FALSE(check.RebuildIndexes());
  QStringList problems = check.Problems();
  problems.sort();
  EXPECT_EQ(problems, QStringList({"인덱스검사 : /COIN/AB201001.DBF", "인덱스검사 : /COIN/DB200613.DBF",
                                   "인덱스검사 : /TIME/XX2004.DBF"}));
  EXPECT_EQ(records("COIN/DB200613.DBF"), before - 1);
  for (const char* kept : {"COIN/DB200610A.DBF", "COIN/AB201001.DBF", "COIN/DB200613.DBF", "TIME/SL20A4.DBF"})
    EXPECT_TRUE(exists(QLatin1String(kept))) << kept;
  for (const char* gone : {"COIN/DB200610A.NSX", "COIN/AB201001.NSX", "COIN/DB200613.NSX", "TIME/XX2004.NSX",
                           "TIME/SL20A4.NSX", "COIN/DB201001.DBF", "TIME/SL2004.DBF"})
    EXPECT_FALSE(exists(QLatin1String(gone))) << gone;
  EXPECT_TRUE(exists("COIN/DB200610.NSX"));
  EXPECT_TRUE(exists("TIME/SL2003.NSX"));
}

TEST_F(SystemCheckTest, ProgressCountsEveryTableAndPeriodFile) {
  openAll();
  admin_test::RecordingProgress progress;
  ASSERT_TRUE(check.RebuildIndexes(&progress));
  EXPECT_EQ(progress.maximum, 27 + 2);
  EXPECT_EQ(progress.advances, 29);
  EXPECT_EQ(progress.labels.first(), "인덱스검사: ASDOC.DBF/SMT");
  EXPECT_TRUE(progress.labels.contains("인덱스검사: /COIN/DB200610.DBF"));
  EXPECT_EQ(progress.labels.last(), "인덱스검사: /TIME/SL2003.DBF");
  EXPECT_TRUE(progress.ended);
  // Each index build tells how far it read, under its table's label.
  const int customers = progress.readAt.indexOf("인덱스검사: ANM.DBF/SMT");
  ASSERT_GE(customers, 0);
  const int count = records("ANM.DBF");
  EXPECT_EQ(progress.read[customers], QStringLiteral("%1/%1").arg(count));
}

// A large table moves the bar while its records are read, not only when it
// is done.
TEST_F(SystemCheckTest, ALargeTableReportsItsRecordsWhileTheyAreRead) {
  openAll();
  {
    Dataset events;
    ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
    for (int i = 0; i < 40000; ++i) ASSERT_TRUE(events.appendBlank().ok && events.unlockRecord().ok);
    ASSERT_TRUE(events.commit().ok);
  }
  admin_test::RecordingProgress progress;
  ASSERT_TRUE(check.RebuildIndexes(&progress)) << check.Problems().join('\n').toStdString();
  QStringList events;
  for (int i = 0; i < progress.read.size(); ++i)
    if (progress.readAt[i] == "인덱스검사: SLEVENT.DBF") events << progress.read[i];
  const int total = records("SLEVENT.DBF");
  EXPECT_EQ(events, QStringList({QStringLiteral("16384/%1").arg(total), QStringLiteral("32768/%1").arg(total),
                                 QStringLiteral("%1/%1").arg(total)}));
}

// The user stops the check while a large table's index is being built.
// That table keeps its old index, unless the pack dropped records (then the
// old index would point at the wrong ones and goes, for its opener to make
// again); the tables not reached keep theirs; no build file stays.
TEST_F(SystemCheckTest, AStoppedCheckLeavesTheTablesItDidNotFinishAsTheyWere) {
  for (const bool withDeleted : {false, true}) {
    SCOPED_TRACE(withDeleted ? "the pack dropped a record" : "nothing to pack");
    openAll();
    {
      Dataset events;
      ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
      while (events.recordCount() < 40000) ASSERT_TRUE(events.appendBlank().ok && events.unlockRecord().ok);
      ASSERT_TRUE(events.commit().ok);
      if (withDeleted) ASSERT_TRUE(events.go(7).ok && events.deleteRecord().ok);
    }
    const QStringList later = {QStringLiteral("SLTAX.NSX"), QStringLiteral("COIN/DB200610.NSX"),
                               QStringLiteral("TIME/SL2003.NSX")};
    QMap<QString, QByteArray> before;
    for (const QString& f : later + QStringList{QStringLiteral("SLEVENT.NSX")}) before[f] = Digest(file(f));

    struct Stopping : admin_test::RecordingProgress {
      void records(uint32_t done, uint32_t total) override {
        RecordingProgress::records(done, total);
        if (labels.last() == QStringLiteral("인덱스검사: SLEVENT.DBF") && done == 16384) stop = true;
      }
      bool stopRequested() override { return stop; }
      bool stop = false;
    } progress;
    EXPECT_FALSE(check.RebuildIndexes(&progress)) << progress.read.join(" ").toStdString() << progress.readAt.join(" ").toStdString();
    EXPECT_TRUE(check.Stopped());
    EXPECT_EQ(progress.labels.last(), QStringLiteral("인덱스검사: SLEVENT.DBF")) << "nothing after the stop";
    EXPECT_TRUE(progress.ended);
    for (const QString& f : later) EXPECT_EQ(Digest(file(f)), before[f]) << f.toStdString();
    if (withDeleted) {
      EXPECT_FALSE(exists(QStringLiteral("SLEVENT.NSX")));
      EXPECT_EQ(records(QStringLiteral("SLEVENT.DBF")), 39999);
    } else {
      EXPECT_EQ(Digest(file(QStringLiteral("SLEVENT.NSX"))), before[QStringLiteral("SLEVENT.NSX")]);
    }
    const QStringList left = QDir(data.data()).entryList({QStringLiteral("~nsx*")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    // The table's opener gives it a sound index again.
    Dataset events;
    ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
    ASSERT_TRUE(events.setOrder(QStringLiteral("SLEVENT05")).ok);
    uint32_t n = 0;
    for (events.first(); !events.eof(); events.next()) ++n;
    EXPECT_EQ(n, events.recordCount());
    // A run that is not stopped finishes as before.
    events.close();
    EXPECT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
    EXPECT_FALSE(check.Stopped());
  }
}

TEST_F(SystemCheckTest, DeleteAllEmptiesTheTablesAndItsOwnEntryStays) {
  openAll();
  appendEvent(QStringLiteral("1"));
  for (const char* name : {"ANM.DBF", "SLWITH.DBF", "POSTCODE.DBF", "SLPASS21.DBF"}) {
    Dataset ds;
    const QString table = QLatin1String(name);
    ds.setFolder(data.data());
    ds.setTableName(table);
    ds.setPassword(FindTableLayout(table)->password);
    DatasetOpen how;
    how.index = false;
    ASSERT_TRUE(ds.open(how).ok) << name;
    ASSERT_TRUE(ds.appendBlank().ok && ds.unlockRecord().ok && ds.commit().ok);
  }
  {
    Dataset coin;
    ASSERT_TRUE(OpenCoinMonthTable(data.data(), coin, false, QStringLiteral("200611"), false).ok);
  }
  QFile::copy(file("COIN/DB200610.DBF"), file("COIN/DB200610A.DBF"));
  // Schedule tables go by the shape of the name: digits in places 3 to 6.
  QFile::copy(file("TIME/SL2003.DBF"), file("TIME/SL0999.DBF"));
  QFile::copy(file("TIME/SL2003.DBF"), file("TIME/SL20A4.DBF"));

  admin_test::RecordingProgress progress;
  ASSERT_TRUE(check.DeleteAllData(&progress)) << check.Problems().join('\n').toStdString();
  ASSERT_TRUE(check.LogDeleteAll().ok);

  for (const char* name : {"ANM.DBF", "SLPASS21.DBF", "ANS.DBF"}) EXPECT_EQ(records(QLatin1String(name)), 0) << name;
  EXPECT_EQ(records("SLWITH.DBF"), 1) << "the pick lists stay";
  EXPECT_EQ(records("POSTCODE.DBF"), 1) << "the address table stays";
  EXPECT_FALSE(exists("ANM.NSX"));
  for (const char* gone : {"COIN/DB200610.DBF", "COIN/DB200610.NSX", "COIN/DB200611.DBF", "TIME/SL2003.DBF",
                           "TIME/SL2003.SMT", "TIME/SL2003.NSX"})
    EXPECT_FALSE(exists(QLatin1String(gone))) << gone;
  EXPECT_TRUE(exists("COIN/DB200610A.DBF")) << "not a month table";
  EXPECT_FALSE(exists("TIME/SL0999.DBF"));
  EXPECT_TRUE(exists("TIME/SL20A4.DBF")) << "not a year table";
  EXPECT_TRUE(progress.labels.contains("ANM.DBF"));

  Dataset events;
  ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
  ASSERT_TRUE(events.first().ok);
  EXPECT_EQ(events.recordCount(), 1u);
  EXPECT_EQ(events.text("SLEVENT03"), "ALL");
  EXPECT_EQ(events.text("SLEVENT04"), "정리");
  EXPECT_EQ(events.text("SLEVENT05"), "ALLCLEAR");
}

TEST_F(SystemCheckTest, DeleteAllReportsATableInUseAndEmptiesTheRest) {
  openAll();
  appendEvent(QStringLiteral("1"));
  {
    HeldElsewhere other(data.data(), &OpenVisitTable);
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(check.DeleteAllData());
  }
  EXPECT_EQ(check.Problems(), QStringList({"ANS.DBF"}));
  EXPECT_TRUE(exists("ANS.NSX"));
  EXPECT_EQ(records("SLEVENT.DBF"), 0);
}

TEST_F(SystemCheckTest, DeleteAllLeavesAMonthTableInUseAndReportsIt) {
  openAll();
  {
    // Deleting the files of a table another program has open would succeed
    // here and leave that program writing into a table no one can see.
    HeldElsewhere other(data.data(), [](const QString& folder, Dataset& ds, bool commit, bool) {
      return OpenCoinMonthTable(folder, ds, commit, QStringLiteral("200610"), false);
    });
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(check.DeleteAllData());
    EXPECT_TRUE(other.stillReads());
  }
  EXPECT_EQ(check.Problems(), QStringList({"DB200610.DBF"}));
  EXPECT_TRUE(exists("COIN/DB200610.DBF"));
  EXPECT_TRUE(exists("COIN/DB200610.NSX"));
  for (const char* gone : {"TIME/SL2003.DBF", "TIME/SL2003.NSX"}) EXPECT_FALSE(exists(QLatin1String(gone))) << gone;
  EXPECT_EQ(records("ANM.DBF"), 0) << "the other tables are emptied all the same";
}

TEST_F(SystemCheckTest, DeleteIndexFilesLeavesTheIndexOfATableInUse) {
  openAll();
  admin_test::WriteFile(file("ORPHAN.NSX"), QByteArray(10, 'x'));
  admin_test::WriteFile(file("empty.nsx"), QByteArray());
  {
    HeldElsewhere other(data.data(), &OpenCustomerTable);
    ASSERT_TRUE(other.holding());
    EXPECT_FALSE(check.DeleteIndexFiles());
    EXPECT_TRUE(other.stillReads());
  }
  EXPECT_EQ(check.Problems(), QStringList({"ANM.NSX"}));
  EXPECT_TRUE(exists("ANM.NSX"));
  for (const char* gone : {"ANS.NSX", "SLEVENT.NSX", "ORPHAN.NSX", "empty.nsx", "COIN/DB200610.NSX", "TIME/SL2003.NSX"})
    EXPECT_FALSE(exists(QLatin1String(gone))) << gone;
  EXPECT_TRUE(check.DeleteIndexFiles());
  EXPECT_FALSE(exists("ANM.NSX"));
}

// Appends n records through the engine, each with its number in its first
// field.
void AppendRecords(const QString& tablePath, int n) {
  dbf::OpenOptions o;
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::Open(QFile::encodeName(tablePath).toStdString(), o, &t).ok());
  ASSERT_TRUE(dbf::NsxIndexSet::Attach(t.get()).ok());
  for (int i = 1; i <= n; ++i) {
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetText(0, std::to_string(i)).ok());
    ASSERT_TRUE(t->Commit().ok());
  }
  ASSERT_TRUE(t->Close().ok());
}

void PutHeader32(const QString& path, qint64 at, quint32 v) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  f.seek(at);
  const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  f.write(b, 4);
}

// The check never drops a record it did not mean to drop: records a
// stopped writer left past the header's count stay, with their keys; a memo
// header out of range is set from the memo file's size.
TEST_F(SystemCheckTest, DamageTheFilesThemselvesTellIsMendedAndNoRecordIsLost) {
  openAll();
  AppendRecords(file("ANM.DBF"), 6);
  PutHeader32(file("ANM.DBF"), 4, 2);
  ASSERT_TRUE(exists("ANM.SMT"));
  PutHeader32(file("ANM.SMT"), 0, 0xFFFFFFF0u);
  ASSERT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
  EXPECT_EQ(records("ANM.DBF"), 6);
  EXPECT_EQ(IndexProblems(file("ANM.DBF"), *FindTableLayout("ANM.DBF")), QStringList());
  Dataset anm;
  EXPECT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  QFile smt(file("ANM.SMT"));
  ASSERT_TRUE(smt.open(QIODevice::ReadOnly));
  const QByteArray head = smt.read(8);
  const quint32 nextFree = quint32(uchar(head[0])) | quint32(uchar(head[1])) << 8 | quint32(uchar(head[2])) << 16 |
                           quint32(uchar(head[3])) << 24;
  const quint32 blockSize = quint32(uchar(head[4])) | quint32(uchar(head[5])) << 8;
  ASSERT_GT(blockSize, 0u);
  EXPECT_EQ(nextFree, (smt.size() + blockSize - 1) / blockSize);
}

// Record 3's ANM14 holds odd bytes (a TAB before its digits, which every
// engine reads as the number after it) and its key in tag ANM14 is the one
// the record gives, or one it no longer gives (a writer stopped between
// the table and the index): the rebuild, through the pack, gives it the
// key of its record under the number the pack gives it, and the tag holds
// every record once.
struct OddBytesKey {
  const char* what;
  double key;  // record 3's key in tag ANM14 before the check
};

class SystemCheckOddBytes : public SystemCheckTest, public ::testing::WithParamInterface<OddBytesKey> {};

TEST_P(SystemCheckOddBytes, TheRebuildGivesTheRecordItsKeyThroughThePack) {
  openAll();
  const std::string anm = QFile::encodeName(file("ANM.DBF")).toStdString();
  const auto number = [](double v) {
    uint8_t k[8];
    dbf::nsx::EncodeNumberKey(v, k);
    return std::string(reinterpret_cast<char*>(k), 8);
  };
  {
    std::unique_ptr<dbf::Table> t;
    dbf::OpenOptions o;
    o.exclusive = true;
    ASSERT_TRUE(dbf::Table::Open(anm, o, &t).ok());
    ASSERT_TRUE(dbf::NsxIndexSet::Attach(t.get()).ok());
    ASSERT_EQ(t->RecCount(), 0u);
    for (int i = 1; i <= 3; ++i) {
      ASSERT_TRUE(t->AppendBlank().ok());
      ASSERT_TRUE(t->SetText(t->FieldIndex("SLM05"), std::to_string(i)).ok());
      ASSERT_TRUE(t->SetText(t->FieldIndex("ANM14"), std::to_string(i)).ok());
      ASSERT_TRUE(t->Commit().ok());
    }
    ASSERT_TRUE(t->GoTo(1).ok() && t->Lock(1).ok() && t->Delete().ok() && t->Unlock(1).ok());
    // Record 3 as it was left: its key here, its field below.
    dbf::NsxIndex& index = dbf::NsxIndexSet::Of(*t)->index();
    const int tag = index.FindTag("ANM14");
    ASSERT_TRUE(index.Delete(tag, reinterpret_cast<const uint8_t*>(number(3).data()), 3).ok());
    ASSERT_TRUE(index.Insert(tag, reinterpret_cast<const uint8_t*>(number(GetParam().key).data()), 3).ok());
    ASSERT_TRUE(t->Close().ok());
  }
  QFile f(file("ANM.DBF"));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  QByteArray bytes = f.readAll();
  const int header = uchar(bytes[8]) | uchar(bytes[9]) << 8, length = uchar(bytes[10]) | uchar(bytes[11]) << 8;
  const QByteArray name = "ANM14";
  int at = 1;  // the field's offset in the record
  for (int d = 32; bytes[d] != '\r' && !bytes.mid(d, 11).startsWith(name + '\0'); d += 32) at += uchar(bytes[d + 16]);
  bytes.replace(header + 2 * length + at, 5, "\t   7");
  ASSERT_TRUE(f.seek(0) && f.write(bytes) == bytes.size());
  f.close();

  ASSERT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
  EXPECT_EQ(records("ANM.DBF"), 2);
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::Open(anm, dbf::OpenOptions(), &t).ok());
  ASSERT_TRUE(dbf::NsxIndexSet::Attach(t.get()).ok());
  dbf::NsxIndex& index = dbf::NsxIndexSet::Of(*t)->index();
  std::unique_ptr<dbf::NsxCursor> c = index.NewCursor(index.FindTag("ANM14"));
  std::map<uint32_t, std::string> keys;
  for (dbf::Status s = c->First(); s.ok() && c->Valid(); s = c->Next()) keys[c->recno()] = std::string(c->key());
  EXPECT_EQ(keys, (std::map<uint32_t, std::string>{{1, number(2)}, {2, number(7)}}));
  t.reset();
  const QString dbfutil = admin_test::DbfUtil();
  if (!dbfutil.isEmpty()) EXPECT_EQ(admin_test::Run(dbfutil, {"check", file("ANM.DBF")}), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, SystemCheckOddBytes,
                         ::testing::Values(OddBytesKey{"TheRecordsKey", 7}, OddBytesKey{"AStaleKey", 3}),
                         [](const auto& info) { return std::string(info.param.what); });

// Bytes after the last record that are no records (a torn copy, another
// program's bytes) keep every writing open out with a message that sends
// the user here; the check copies the table to BackUp, cuts them off and
// keeps every record.
TEST_F(SystemCheckTest, BytesAfterTheLastRecordAreCutOffAfterABackUp) {
  openAll();
  AppendRecords(file("ANS.DBF"), 3);
  const qint64 clean = QFileInfo(file("ANS.DBF")).size();
  {
    QFile f(file("ANS.DBF"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray(700, 'G'));
  }
  const qint64 damaged = QFileInfo(file("ANS.DBF")).size();
  {
    Dataset ans;
    const DbResult r = OpenVisitTable(data.data(), ans, false, false);
    ASSERT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains(QStringLiteral("시스템점검을 실행하면"))) << r.message.toStdString();
  }
  ASSERT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
  EXPECT_EQ(records("ANS.DBF"), 3);
  // Cut where the garbage began; the end-of-file mark follows the records.
  EXPECT_EQ(QFileInfo(file("ANS.DBF")).size(), clean + 1);
  EXPECT_EQ(QFileInfo(file("BackUp/ANS.DBF")).size(), damaged);
  EXPECT_EQ(IndexProblems(file("ANS.DBF"), *FindTableLayout("ANS.DBF")), QStringList());
  Dataset ans;
  EXPECT_TRUE(OpenVisitTable(data.data(), ans, false, false).ok);
}

// A table cut short (an append a power cut stopped: the header's count
// reached the disk, the end of the records did not) needs nothing but the
// next open: the rebuild keeps the whole records, drops the part-record and
// leaves sound indexes. A table another user holds is named so, and the
// message then sends the user after the other users.
TEST_F(SystemCheckTest, ATableCutShortIsSettledByTheRebuild) {
  openAll();
  AppendRecords(file("ANS.DBF"), 4);
  const qint64 size = QFileInfo(file("ANS.DBF")).size();
  ASSERT_TRUE(QFile::resize(file("ANS.DBF"), size - 40));
  EXPECT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
  EXPECT_EQ(check.Problems(), QStringList());
  EXPECT_EQ(IndexProblems(file("ANS.DBF"), *FindTableLayout("ANS.DBF")), QStringList());
  Dataset ans;
  EXPECT_TRUE(OpenVisitTable(data.data(), ans, false, false).ok);
  EXPECT_TRUE(SystemCheck::CheckFailedText(data.data(), {QStringLiteral("인덱스검사 : ANM.DBF (사용중)")})
                  .contains(QStringLiteral("네트웍상에 다른 사용자가")));
}

// A batch of the customer table that a kill or a power cut stopped, its
// records written and its journal beside the index: the general check, run
// after such an end, takes it back whole before it builds the index again,
// never leaving the batch half applied.
TEST_F(SystemCheckTest, ABatchAStoppedWriterLeftIsTakenBackWholeBeforeTheIndexIsBuiltAgain) {
  openAll();
  const std::string anm = QFile::encodeName(file("ANM.DBF")).toStdString();
  {
    Dataset ds;
    ASSERT_TRUE(OpenCustomerTable(data.data(), ds, true, false).ok);
    for (int n = 1; n <= 3; ++n) {
      ASSERT_TRUE(ds.appendBlank().ok);
      ASSERT_TRUE(ds.setText(QStringLiteral("SLM05"), QString::number(n).rightJustified(10)).ok);
      ASSERT_TRUE(ds.setText(QStringLiteral("SLM01"), QStringLiteral("BEFORE %1").arg(n)).ok);
      ASSERT_TRUE(ds.unlockRecord().ok);
      ASSERT_TRUE(ds.commit().ok);
    }
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<dbf::Table> t;
    dbf::OpenOptions o;
    o.commit = dbf::CommitLevel::kFull;
    if (!dbf::Table::Open(anm, o, &t).ok() || !dbf::NsxIndexSet::Attach(t.get()).ok()) ::_exit(3);
    if (!dbf::Table::BeginBatch({t.get()}).ok() || !dbf::Table::JournalBatch({{t.get(), {1, 2}}}).ok()) ::_exit(4);
    for (uint32_t r : {1u, 2u}) {
      if (!t->GoTo(r).ok() || !t->Lock(r).ok() || !t->SetText(t->FieldIndex("SLM01"), "IN THE BATCH").ok() ||
          !t->Commit().ok())
        ::_exit(5);
    }
    ::_exit(0);  // stopped: neither ended nor taken back
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_GT(QFileInfo(file("ANM.NSJ")).size(), 0);

  ASSERT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
  Dataset ds;
  ASSERT_TRUE(OpenCustomerTable(data.data(), ds, false, false).ok);
  for (quint32 r : {1u, 2u, 3u}) {
    ASSERT_TRUE(ds.go(r).ok);
    EXPECT_EQ(ds.text(QStringLiteral("SLM01")), QStringLiteral("BEFORE %1").arg(r)) << r;
  }
  ds.close();
  EXPECT_EQ(IndexProblems(file("ANM.DBF"), *FindTableLayout(QStringLiteral("ANM.DBF"))), QStringList());
}

// Another table's batch journal where the customer table's own should be,
// its index marked busy: the general check applies nothing of it and keeps
// it whole beside the table, as every open does.
TEST_F(SystemCheckTest, AnotherTablesJournalIsKeptAsideNotDropped) {
  openAll();
  QByteArray journal;
  journal_test::LeaveAnotherTablesJournalBesideTheCustomers(data.data(), &journal);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
  const QStringList aside = QDir(data.data()).entryList({QStringLiteral("ANM.NSJ.aside-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1) << QDir(data.data()).entryList().join(' ').toStdString();
  QFile kept(file(aside.first()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), journal);
  EXPECT_EQ(IndexProblems(file("ANM.DBF"), *FindTableLayout(QStringLiteral("ANM.DBF"))), QStringList());
}

TEST(SystemCheckTexts, MessagesListEveryProblem) {
  QStringList problems;
  for (int i = 0; i < 150; ++i) problems << QStringLiteral("인덱스검사 : T%1.DBF").arg(i);
  const QString failed = SystemCheck::CheckFailedText(QStringLiteral("/data"), problems);
  EXPECT_TRUE(failed.startsWith(QStringLiteral("시스템점검을 중지하였습니다.\r\r")));
  EXPECT_TRUE(failed.contains(QStringLiteral("설치된 /data 폴더를 압축하여\r      ")));
  EXPECT_TRUE(failed.endsWith(QStringLiteral("인덱스검사 : T148.DBF\r인덱스검사 : T149.DBF\r")));
  EXPECT_TRUE(SystemCheck::DeleteFailedText({"ANM.DBF"}).endsWith(QStringLiteral("---\rANM.DBF\r")));
  EXPECT_TRUE(SystemCheck::ServerOnlyText(QStringLiteral("//SERVER/DATA")).endsWith("\r\r//SERVER/DATA"));
  const QDateTime start(QDate(2024, 1, 5), QTime(23, 59, 30));
  EXPECT_EQ(SystemCheck::ElapsedText(start, start.addSecs(95)), "01:35") << "also across midnight";
  EXPECT_EQ(SystemCheck::ElapsedText(start, start.addSecs(3600 + 5)), "60:05");
}

}  // namespace

// A data folder laid out by an earlier kit: the rebuild brings every table
// to its layout, keeps every record and memo, and leaves the old files in
// BackUp; a second rebuild finds nothing more to change.
TEST_F(SystemCheckTest, TablesOfAnEarlierKitAreBroughtToTheirLayoutsKeepingEveryRecordAndMemo) {
  earlier_kit::LayOutEarlierTables(data.data());
  // Before: the openers refuse them.
  Dataset refused;
  EXPECT_FALSE(OpenSLLSTTable(data.data(), refused, false, false).ok);

  ASSERT_TRUE(check.RebuildIndexes()) << check.Problems().join('\n').toStdString();
  for (const TableLayout& old : earlier_kit::EarlierLayouts()) {
    SCOPED_TRACE(old.fileName.toStdString());
    EXPECT_EQ(earlier_kit::MissingValues(data.data(), old), std::vector<std::string>());
    // The backup holds the earlier table as it was.
    EXPECT_EQ(earlier_kit::MissingValues(data.dataFile(QStringLiteral("BackUp")), old), std::vector<std::string>());
    std::unique_ptr<dbf::Table> t;
    dbf::OpenOptions o;
    o.readOnly = true;
    ASSERT_TRUE(dbf::Table::Open(QFile::encodeName(file(old.fileName)).toStdString(), o, &t).ok());
    const TableLayout* layout = FindTableLayout(old.fileName);
    EXPECT_FALSE(xFieldShortfall(t->layout(), *layout).has_value());
    EXPECT_TRUE(admin_test::IndexProblems(file(old.fileName), *layout).isEmpty());
  }
  for (const SystemCheckTable& t : check.Tables()) {
    Dataset ds;
    const DbResult r = t.opener(data.data(), ds, true, false);
    EXPECT_TRUE(r.ok) << t.name.toStdString() << ": " << r.message.toStdString();
  }
  // Values wider than the earlier fields now fit whole.
  Dataset calls;
  ASSERT_TRUE(OpenSLCIDTTable(data.data(), calls, true, false).ok);
  ASSERT_TRUE(calls.first().ok);
  ASSERT_TRUE(calls.lockRecord().ok);
  const QString serial = QStringLiteral("c261212-101530123-04567");
  ASSERT_TRUE(calls.setText(QStringLiteral("CIDSNUM"), serial).ok);
  ASSERT_TRUE(calls.unlockRecord().ok);
  EXPECT_EQ(calls.text(QStringLiteral("CIDSNUM")), serial);
  calls.close();

  const QStringList backedUp = QDir(file(QStringLiteral("BackUp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  ASSERT_TRUE(check.RebuildIndexes());
  EXPECT_EQ(QDir(file(QStringLiteral("BackUp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), backedUp);
}

// A value the new type cannot hold stops the change of that table: nothing
// is lost, the table stays as it was and the problem says why.
TEST_F(SystemCheckTest, ATableThatCannotBeFittedIsLeftAsItWasAndReported) {
  TableLayout old = *FindTableLayout(QStringLiteral("SLDOC.DBF"));
  old.fields = {CharField("SLDOC01", 11), CharField("SLDOC02", 5)};  // a text where a number belongs
  QFile::remove(file(QStringLiteral("SLDOC.DBF")));
  ASSERT_TRUE(xCreateTable(file(QStringLiteral("SLDOC.DBF")), old).ok);
  {
    Dataset ds;
    ds.setFolder(data.data());
    ds.setTableName(QStringLiteral("SLDOC.DBF"));
    DatasetOpen how;
    how.index = false;
    ASSERT_TRUE(ds.open(how).ok);
    ASSERT_TRUE(ds.appendBlank().ok);
    ASSERT_TRUE(ds.setText(QStringLiteral("SLDOC02"), QStringLiteral("둘")).ok);
    ASSERT_TRUE(ds.unlockRecord().ok);
  }
  const QByteArray before = Digest(file(QStringLiteral("SLDOC.DBF")));
  EXPECT_FALSE(check.RebuildIndexes());
  ASSERT_EQ(check.Problems().size(), 1);
  EXPECT_TRUE(check.Problems()[0].contains(QStringLiteral("SLDOC02"))) << check.Problems()[0].toStdString();
  EXPECT_EQ(Digest(file(QStringLiteral("SLDOC.DBF"))), before);
  EXPECT_FALSE(exists(QStringLiteral("SLDOC$FIT.DBF")));
}
