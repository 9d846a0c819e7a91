#include "shell/backup/RestoreEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "shell/backup/BackupEngine.h"
#include "shell/backup/BackupFiles.h"
#include "shell/backup/BackupSettings.h"
#include "shell/backup/BackupText.h"
#include "support/BackupTestSupport.h"

using namespace backup;

namespace {

QByteArray ReadFile(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

class RestoreEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(box_.ok());
    // What the backup will save, taken before it adds its history entry.
    InstallationId(box_.dataFolder());
    for (const ArchiveSource& s : CollectBackupFiles(box_.dataFolder(), true))
      saved_.insert(s.entryName, ReadFile(s.filePath));
    TFormSLBackDone engine;
    engine.UseLastFolder = true;
    engine.Message = [](const QString&) {};
    engine.ConnectTimeoutSeconds = 1;
    const BackupRunResult r = engine.RunBackup();
    ASSERT_EQ(r.outcome, BackupOutcome::kDone);
    // Keep the archive outside the data folder.
    archive_ = box_.programFolder() + QStringLiteral("vornik.zip");
    ASSERT_TRUE(QFile::rename(r.archivePath, archive_));
  }

  QString Empty(const char* name) {
    const QString folder = box_.programFolder() + QLatin1String(name);
    QDir().mkpath(folder);
    return folder;
  }

  // A zip made by another tool with the given entry names.
  QString ForeignArchive(const QStringList& names) {
    const QString python = backup_test::Python();
    if (python.isEmpty()) return QString();
    const QString zip = box_.programFolder() + QStringLiteral("foreign.zip");
    QFile::remove(zip);
    if (backup_test::Run(python, QStringList{backup_test::DataFile(QStringLiteral("make_unsafe_zip.py")), zip} + names) != 0)
      return QString();
    return zip;
  }

  backup_test::Sandbox box_;
  QString archive_;
  QMap<QString, QByteArray> saved_;  // what the backup saved, by entry name
};

}  // namespace

TEST_F(RestoreEngineTest, RestoringIntoAnEmptyFolderGivesIdenticalFiles) {
  const QString target = Empty("RESTORED");
  ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(archive_).ok);
  QList<int> percents;
  const RestoreResult r = restorer.restoreInto(target, [&](int p) { percents << p; });
  ASSERT_EQ(r.kind, RestoreResult::Kind::kRestored) << r.message.toStdString();
  EXPECT_EQ(r.filesWritten, saved_.size());
  EXPECT_TRUE(r.needsIndexRebuild());
  EXPECT_EQ(backup_test::ReadTree(target), saved_);  // folders recreated, nothing else left behind
  // Archives keep file times to two seconds, rounded either way.
  const qint64 restoredTime = QFileInfo(target + QStringLiteral("/COIN/DB202401.DBF")).lastModified().toSecsSinceEpoch();
  const qint64 savedTime = QFileInfo(box_.dataFolder() + QStringLiteral("/COIN/DB202401.DBF")).lastModified().toSecsSinceEpoch();
  EXPECT_LE(std::abs(restoredTime - savedTime), 2) << restoredTime << " " << savedTime;
  EXPECT_EQ(r.status, archive_ + QStringLiteral("  파일복구 갯수:  ") + QString::number(saved_.size()) + QStringLiteral("개"));
  EXPECT_EQ(r.message, archive_ + QStringLiteral("으로부터 \r") + QString::number(saved_.size()) +
                           QStringLiteral("개의 파일을 복구하였습니다."));
  ASSERT_FALSE(percents.isEmpty());
  EXPECT_EQ(percents.last(), 100);
}

TEST_F(RestoreEngineTest, OverwritesNewerFilesWhateverTheCaseOfTheirNames) {
  const QString data = box_.dataFolder();
  WriteFile(data + QStringLiteral("/ANM.DBF"), "changed after the backup");
  WriteFile(data + QStringLiteral("/NOTE.TXT"), "not in the archive");
  ASSERT_TRUE(QFile::exists(data + QStringLiteral("/ANM.NSX")));
  ASSERT_TRUE(QFile::rename(data + QStringLiteral("/sys"), data + QStringLiteral("/SYS")));
  ASSERT_TRUE(QFile::rename(data + QStringLiteral("/SLWITH.DBF"), data + QStringLiteral("/slwith.dbf")));
  ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(archive_).ok);
  const RestoreResult r = restorer.restoreInto(data);
  ASSERT_EQ(r.kind, RestoreResult::Kind::kRestored) << r.message.toStdString();
  EXPECT_EQ(ReadFile(data + QStringLiteral("/ANM.DBF")), saved_.value(QStringLiteral("ANM.DBF")));
  EXPECT_EQ(ReadFile(data + QStringLiteral("/slwith.dbf")), saved_.value(QStringLiteral("SLWITH.DBF")));
  EXPECT_FALSE(QFile::exists(data + QStringLiteral("/SLWITH.DBF")));
  EXPECT_EQ(ReadFile(data + QStringLiteral("/SYS/SLPRT#91.TXT")), saved_.value(QStringLiteral("sys/SLPRT#91.TXT")));
  EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/sys")));
  // Files the archive does not hold stay; the index of a table it replaced
  // goes with the old table (see TheIndexOfATableItReplacesGoesWithIt).
  EXPECT_EQ(ReadFile(data + QStringLiteral("/NOTE.TXT")), QByteArray("not in the archive"));
  EXPECT_FALSE(QFile::exists(data + QStringLiteral("/ANM.NSX")));
  EXPECT_TRUE(QDir(data).entryList({QStringLiteral(".restore-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// A restore killed while it unpacks leaves its staging folder; the next
// restore removes it (and any other left) and restores whole.
TEST_F(RestoreEngineTest, TheNextRestoreRemovesTheStagingFolderOfAKilledOne) {
  const QString data = box_.dataFolder();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ArchiveRestorer restorer;
    if (!restorer.open(archive_).ok) ::_exit(3);
    restorer.restoreInto(data, [](int percent) {
      if (percent >= 50) ::kill(::getpid(), SIGKILL);
    });
    ::_exit(4);  // never killed: the test below fails
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  const auto staging = [&] {
    return QDir(data).entryList({QStringLiteral(".restore-*")}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };
  ASSERT_EQ(staging().size(), 1) << "the killed run's staging folder";
  // A link named like one is removed, not what it points to.
  const QString elsewhere = Empty("ELSEWHERE");
  WriteFile(elsewhere + QStringLiteral("/KEEP.TXT"), "mine");
  ASSERT_TRUE(QFile::link(elsewhere, data + QStringLiteral("/.restore-link00")));

  ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(archive_).ok);
  const RestoreResult r = restorer.restoreInto(data);
  ASSERT_EQ(r.kind, RestoreResult::Kind::kRestored) << r.message.toStdString();
  EXPECT_TRUE(staging().isEmpty()) << staging().join(' ').toStdString();
  EXPECT_EQ(ReadFile(elsewhere + QStringLiteral("/KEEP.TXT")), "mine");
  EXPECT_EQ(ReadFile(data + QStringLiteral("/ANM.DBF")), saved_.value(QStringLiteral("ANM.DBF")));
}

TEST(RestoreEntryNames, OnlyPlacesInsideTheDataFolderAreAccepted) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"ANM.DBF", true},          {"COIN/DB202401.DBF", true}, {"sys\\SLPRT.TXT", true},
      {"./MEMO/ANM-1.TXT", true}, {"a..b/c..d.TXT", true},     {"../evil.txt", false},
      {"COIN/../../x", false},    {"..\\x.DBF", false},         {"/etc/passwd", false},
      {"\\WINDOWS\\x.INI", false}, {"C:/x.DBF", false},         {"d:x.DBF", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnsafeEntryReason(QString::fromUtf8(c.name)).isEmpty(), c.safe) << c.name;
}

TEST_F(RestoreEngineTest, RefusesAnArchiveWithAnEntryOutsideTheFolder) {
  const QString zip = ForeignArchive({QStringLiteral("ANM.DBF"), QStringLiteral("../evil.txt")});
  if (zip.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString target = Empty("TARGET/DATA");
  WriteFile(target + QStringLiteral("/ANM.DBF"), "current table");
  const auto before = backup_test::ReadTree(box_.programFolder());
  ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(zip).ok);
  const RestoreResult r = restorer.restoreInto(target);
  EXPECT_EQ(r.kind, RestoreResult::Kind::kRefused);
  EXPECT_EQ(r.filesWritten, 0);
  EXPECT_FALSE(r.needsIndexRebuild());
  EXPECT_TRUE(r.message.contains(QStringLiteral("../evil.txt"))) << r.message.toStdString();
  EXPECT_FALSE(QFile::exists(box_.programFolder() + QStringLiteral("TARGET/evil.txt")));
  EXPECT_EQ(backup_test::ReadTree(box_.programFolder()), before);
}

TEST_F(RestoreEngineTest, AClientPcIsRefused) {
  ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(archive_).ok);
  for (const QString& share : {QStringLiteral("//PC1/DATA/"), QStringLiteral("\\\\PC1\\DATA\\")}) {
    const RestoreResult r = restorer.restoreInto(share);
    EXPECT_EQ(r.kind, RestoreResult::Kind::kRefused);
    EXPECT_FALSE(r.needsIndexRebuild());
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("이 작업은 서버(Server)에서만 가능합니다.")));
    EXPECT_TRUE(r.message.endsWith(share));
  }
  EXPECT_TRUE(IsNetworkDataFolder(QStringLiteral("\\\\SERVER\\DATA")));
  EXPECT_FALSE(IsNetworkDataFolder(QStringLiteral("/srv/DATA")));
}

TEST_F(RestoreEngineTest, TablesInUseElsewhereStopTheRestore) {
  const QString data = box_.dataFolder();
  for (const char* table : {"ANM.DBF", "COIN/DB202401.DBF"}) {
    SCOPED_TRACE(table);
    std::unique_ptr<dbf::Table> open;
    ASSERT_TRUE(dbf::Table::Open(QFile::encodeName(data + QLatin1Char('/') + QLatin1String(table)).toStdString(),
                                 dbf::OpenOptions{}, &open)
                    .ok());
    const auto before = backup_test::ReadTree(data);
    ArchiveRestorer restorer;
    ASSERT_TRUE(restorer.open(archive_).ok);
    const RestoreResult r = restorer.restoreInto(data);
    EXPECT_EQ(r.kind, RestoreResult::Kind::kRefused);
    EXPECT_TRUE(r.message.contains(QLatin1String(table))) << r.message.toStdString();
    EXPECT_EQ(backup_test::ReadTree(data), before);
    open.reset();
    EXPECT_EQ(restorer.restoreInto(data).kind, RestoreResult::Kind::kRestored);
  }
}

TEST_F(RestoreEngineTest, AWrongPasswordOrDamageLeavesTheDataFolderAsItWas) {
  const QString data = box_.dataFolder();
  WriteFile(data + QStringLiteral("/ANM.DBF"), "changed after the backup");

  // An archive of another password.
  const QString other = box_.programFolder() + QStringLiteral("other.zip");
  ASSERT_TRUE(WriteArchive(other, {{data + QStringLiteral("/SLWITH.DBF"), QStringLiteral("SLWITH.DBF")}}, "11111111").ok);
  // The backup with its last entry damaged: the entries before it unpack fine.
  QByteArray bytes = ReadFile(archive_);
  const qsizetype lastEntry = bytes.lastIndexOf("PK\x03\x04");
  ASSERT_GT(lastEntry, 0);
  for (qsizetype i = lastEntry + 60; i < lastEntry + 80 && i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ 0x33);
  const QString damaged = box_.programFolder() + QStringLiteral("damaged.zip");
  WriteFile(damaged, bytes);

  for (const QString& zip : {other, damaged}) {
    SCOPED_TRACE(zip.toStdString());
    const auto before = backup_test::ReadTree(data);
    ArchiveRestorer restorer;
    ASSERT_TRUE(restorer.open(zip).ok);
    const RestoreResult r = restorer.restoreInto(data);
    EXPECT_EQ(r.kind, RestoreResult::Kind::kFailed);
    EXPECT_EQ(r.filesWritten, 0);
    EXPECT_TRUE(r.message.contains(QStringLiteral("자료폴더의 파일은 바뀌지 않았습니다"))) << r.message.toStdString();
    EXPECT_EQ(backup_test::ReadTree(data), before);
    EXPECT_TRUE(QDir(data).entryList({QStringLiteral(".restore-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
  }
}

TEST_F(RestoreEngineTest, AFileThatCannotBePlacedStopsTheRestoreBeforeAnythingIsReplaced) {
  const QString target = Empty("BLOCKED");
  QDir().mkpath(target + QStringLiteral("/TIME/SL2024.DBF"));  // a folder where the table belongs
  WriteFile(target + QStringLiteral("/ANM.DBF"), "current table");
  const auto before = backup_test::ReadTree(target);
  ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(archive_).ok);
  const RestoreResult r = restorer.restoreInto(target);
  EXPECT_EQ(r.kind, RestoreResult::Kind::kRefused);
  EXPECT_EQ(r.filesWritten, 0);
  EXPECT_FALSE(r.needsIndexRebuild());
  EXPECT_TRUE(r.message.contains(QStringLiteral("TIME/SL2024.DBF"))) << r.message.toStdString();
  EXPECT_EQ(backup_test::ReadTree(target), before);
  EXPECT_EQ(ReadFile(target + QStringLiteral("/ANM.DBF")), QByteArray("current table"));
}

// A folder of the data folder that is a link to elsewhere would carry the
// archive's files out of it: refused before anything is written.
TEST_F(RestoreEngineTest, ALinkLeadingOutOfTheDataFolderStopsTheRestore) {
  const QString target = Empty("LINKED");
  const QString elsewhere = Empty("ELSEWHERE");
  ASSERT_TRUE(QFile::link(elsewhere, target + QStringLiteral("/MEMO")));
  WriteFile(target + QStringLiteral("/ANM.DBF"), "current table");
  ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(archive_).ok);
  const RestoreResult r = restorer.restoreInto(target);
  EXPECT_EQ(r.kind, RestoreResult::Kind::kRefused);
  EXPECT_TRUE(r.message.contains(QStringLiteral("폴더 밖을 가리키는 링크"))) << r.message.toStdString();
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
  EXPECT_EQ(ReadFile(target + QStringLiteral("/ANM.DBF")), QByteArray("current table"));
}

// Archives from elsewhere whose entries cannot all be unpacked in place:
// refused before any table of the data folder is touched.
TEST_F(RestoreEngineTest, ArchivesThatCannotBeUnpackedWholeLeaveTheDataFolderAsItWas) {
  struct Case {
    const char* what;
    QStringList names;
    const char* onDisk;  // a file made in the data folder first, or null
    QString named;       // the entry the message names
  };
  const QString longName = QString(300, QLatin1Char('A')) + QStringLiteral(".DBF");
  const QList<Case> cases = {
      {"the data folder itself", {QStringLiteral("ANM.DBF"), QStringLiteral(".")}, nullptr, QStringLiteral(".")},
      {"a name too long for the disk", {QStringLiteral("ANM.DBF"), longName}, nullptr, longName},
      {"a folder over a file of the data folder", {QStringLiteral("ANM.DBF"), QStringLiteral("SLC.DBF/X.TXT")},
       "SLC.DBF", QStringLiteral("SLC.DBF/X.TXT")},
      {"a file and a folder of one name", {QStringLiteral("ANM.DBF"), QStringLiteral("MEMO"), QStringLiteral("MEMO/A.TXT")},
       nullptr, QStringLiteral("MEMO/A.TXT")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString zip = ForeignArchive(c.names);
    if (zip.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    const QString target = Empty("TARGET/DATA");
    WriteFile(target + QStringLiteral("/ANM.DBF"), "current table");
    if (c.onDisk) WriteFile(target + QLatin1Char('/') + QLatin1String(c.onDisk), "current file");
    const auto before = backup_test::ReadTree(target);
    ArchiveRestorer restorer;
    ASSERT_TRUE(restorer.open(zip).ok);
    const RestoreResult r = restorer.restoreInto(target);
    EXPECT_EQ(r.kind, RestoreResult::Kind::kRefused);
    EXPECT_EQ(r.filesWritten, 0);
    EXPECT_TRUE(r.message.contains(c.named)) << r.message.toStdString();
    EXPECT_EQ(backup_test::ReadTree(target), before);
    QDir(box_.programFolder() + QStringLiteral("TARGET")).removeRecursively();
  }
}

TEST_F(RestoreEngineTest, AnEntryUnpackingFarPastItsDeclaredSizeIsRefused) {
  const QString python = backup_test::Python();
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString zip = box_.programFolder() + QStringLiteral("oversized.zip");
  ASSERT_EQ(backup_test::Run(python, {backup_test::DataFile(QStringLiteral("make_oversized_zip.py")), zip,
                                      QStringLiteral("ANM.DBF"), QStringLiteral("5000000"), QStringLiteral("100")}),
            0);
  const QString target = Empty("TARGET/DATA");
  WriteFile(target + QStringLiteral("/ANM.DBF"), "current table");
  const auto before = backup_test::ReadTree(target);
  ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(zip).ok);
  const RestoreResult r = restorer.restoreInto(target);
  EXPECT_NE(r.kind, RestoreResult::Kind::kRestored);
  EXPECT_EQ(r.filesWritten, 0);
  EXPECT_EQ(backup_test::ReadTree(target), before);
  EXPECT_TRUE(QDir(target).entryList({QStringLiteral(".restore-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// A table restored from an archive of its two files while a batch a
// stopped writer left waits in its journal: the restore takes the journals
// of the table it replaces away with the old file, so the table stays as
// restored, and dbfutil's check finds it sound and changes nothing.
TEST_F(RestoreEngineTest, TheJournalsOfATableItReplacesGoWithIt) {
  const QString data = box_.dataFolder();
  const std::string table = (data + QStringLiteral("/TESTT.DBF")).toStdString();
  ASSERT_TRUE(dbf::Table::Create(table, {{"NAME", 'C', 20}, {"NOTE", 'M', 10}}, {}).ok());
  const auto open = [&](std::unique_ptr<dbf::Table>* t) {
    dbf::OpenOptions o;
    o.commit = dbf::CommitLevel::kFull;
    o.engine.lockTimeout = std::chrono::milliseconds(2000);
    return dbf::Table::Open(table, o, t);
  };
  const auto name = [&](dbf::Table& t, uint32_t recno, const std::string& text) {
    dbf::Status s = t.GoTo(recno);
    if (s.ok()) s = t.Lock(recno);
    if (s.ok()) s = t.SetText(t.FieldIndex("NAME"), text);
    if (s.ok()) s = t.Commit();
    return s;
  };
  {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(open(&t).ok());
    for (int r = 1; r <= 50; ++r) {
      ASSERT_TRUE(t->AppendBlank().ok());
      ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), "RECORD " + std::to_string(r)).ok());
      ASSERT_TRUE(t->Commit().ok());
    }
  }
  const QString zip = box_.programFolder() + QStringLiteral("two.zip");
  ASSERT_TRUE(WriteArchive(zip,
                           {{data + QStringLiteral("/TESTT.DBF"), QStringLiteral("TESTT.DBF")},
                            {data + QStringLiteral("/TESTT.SMT"), QStringLiteral("TESTT.SMT")}},
                           QByteArray(kArchivePassword))
                  .ok);
  const QByteArray archived = ReadFile(data + QStringLiteral("/TESTT.DBF"));
  {
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(open(&t).ok());
    for (uint32_t r : {20u, 40u}) ASSERT_TRUE(name(*t, r, "AFTER THE BACKUP").ok());
  }
  // A writer stopped in a batch on records 20 and 40.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<dbf::Table> t;
    if (!open(&t).ok() || !dbf::Table::BeginBatch({t.get()}).ok() ||
        !dbf::Table::JournalBatch({{t.get(), {20, 40}}}).ok())
      ::_exit(3);
    for (uint32_t r : {20u, 40u})
      if (!name(*t, r, "STOPPED BATCH").ok()) ::_exit(4);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_TRUE(QFile::exists(data + QStringLiteral("/TESTT.DBJ")));
  WriteFile(data + QStringLiteral("/testt.nsj"), "an index journal of the table replaced");
  WriteFile(data + QStringLiteral("/SLWITH.DBJ"), "a journal of a table the archive does not hold");

  ArchiveRestorer restorer;
  ASSERT_TRUE(restorer.open(zip).ok);
  const RestoreResult r = restorer.restoreInto(data);
  ASSERT_EQ(r.kind, RestoreResult::Kind::kRestored) << r.message.toStdString();
  EXPECT_EQ(r.message, zip + QStringLiteral("으로부터 \r2개의 파일을 복구하였습니다."));
  EXPECT_FALSE(QFile::exists(data + QStringLiteral("/TESTT.DBJ")));
  EXPECT_FALSE(QFile::exists(data + QStringLiteral("/testt.nsj")));
  EXPECT_TRUE(QFile::exists(data + QStringLiteral("/SLWITH.DBJ")));

  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(open(&t).ok());
  for (uint32_t recno : {20u, 40u}) {
    ASSERT_TRUE(t->GoTo(recno).ok());
    EXPECT_EQ(t->Text(t->FieldIndex("NAME")), "RECORD " + std::to_string(recno));
  }
  t.reset();
  EXPECT_EQ(ReadFile(data + QStringLiteral("/TESTT.DBF")), archived);
  QByteArray out;
  EXPECT_EQ(backup_test::Run(QStringLiteral(DBFUTIL_PATH), {QStringLiteral("check"), QString::fromStdString(table)}, &out),
            0)
      << out.toStdString();
  EXPECT_TRUE(out.contains("TESTT.DBF: ok: 50 records")) << out.toStdString();
  EXPECT_EQ(ReadFile(data + QStringLiteral("/TESTT.DBF")), archived);
}

// A table put back from an archive without its index (a backup holds
// none), while the index beside it holds the keys of records changed after
// the backup: the restore takes that index away with the old file, so no
// seek misses a restored record until the window's index files are gone;
// an index the archive brings back stays (whichever of the two files comes
// first in the archive, however the data folder is spelt: relative, with
// "." or ".." steps), and so does a table's the archive does not touch.
TEST_F(RestoreEngineTest, TheIndexOfATableItReplacesGoesWithIt) {
  const QString data = box_.dataFolder();
  struct WorkingFolder {
    const QString previous = QDir::currentPath();
    ~WorkingFolder() { QDir::setCurrent(previous); }
  } working;
  ASSERT_TRUE(QDir::setCurrent(box_.programFolder()));
  struct Case {
    const char* what;
    QString folder;  // the data folder as the restore is given it
    bool withIndex;
    bool indexFirst;  // the archive holds the index before the table
  };
  const QList<Case> cases = {
      {"no index", data, false, false},
      {"index after the table", data, true, false},
      {"index before the table", data, true, true},
      {"relative folder", QStringLiteral("DATA"), true, true},
      {"folder with a . step", box_.programFolder() + QStringLiteral("./DATA"), true, true},
      {"folder with a .. step", box_.programFolder() + QStringLiteral("DATA/../DATA/"), true, true},
      {"relative folder, index after", QStringLiteral("./DATA"), true, false},
  };
  const auto make = [&](const QString& name) {
    const std::string path = (data + QLatin1Char('/') + name + QStringLiteral(".DBF")).toStdString();
    std::unique_ptr<dbf::Table> t;
    dbf::OpenOptions own;
    own.exclusive = true;
    dbf::Status s = dbf::Table::Create(path, {{"NAME", 'C', 20}}, {});
    if (s.ok()) s = dbf::Table::Open(path, own, &t);
    if (s.ok()) s = dbf::NsxIndexSet::Create(t.get(), {{"NAME", "NAME", "", false, false}});
    for (int r = 1; s.ok() && r <= 30; ++r) {
      s = t->AppendBlank();
      if (s.ok()) s = t->SetText(t->FieldIndex("NAME"), "RECORD " + std::to_string(r));
      if (s.ok()) s = t->Commit();
    }
    if (s.ok()) s = t->Close();
    return s;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool withIndex = c.withIndex;
    for (const QString& f : QDir(data).entryList({QStringLiteral("TEST*.*"), QStringLiteral("OTHER.*")}, QDir::Files))
      QFile::remove(data + QLatin1Char('/') + f);
    ASSERT_TRUE(make(QStringLiteral("TESTI")).ok());
    ASSERT_TRUE(make(QStringLiteral("OTHER")).ok());
    const QString zip = box_.programFolder() + QStringLiteral("indexed.zip");
    QFile::remove(zip);
    QList<ArchiveSource> entries{{data + QStringLiteral("/TESTI.DBF"), QStringLiteral("TESTI.DBF")}};
    if (withIndex)
      entries.insert(c.indexFirst ? 0 : 1, ArchiveSource{data + QStringLiteral("/TESTI.NSX"), QStringLiteral("TESTI.NSX")});
    ASSERT_TRUE(WriteArchive(zip, entries, QByteArray(kArchivePassword)).ok);
    const QByteArray archivedIndex = ReadFile(data + QStringLiteral("/TESTI.NSX"));
    {
      // After the backup, record 20 is renamed: its key moves.
      std::unique_ptr<dbf::Table> t;
      ASSERT_TRUE(dbf::Table::Open((data + QStringLiteral("/TESTI.DBF")).toStdString(), {}, &t).ok());
      ASSERT_TRUE(dbf::NsxIndexSet::Attach(t.get()).ok());
      ASSERT_TRUE(t->GoTo(20).ok() && t->Lock(20).ok());
      ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), "AFTER THE BACKUP").ok());
      ASSERT_TRUE(t->Commit().ok() && t->Close().ok());
    }
    const QByteArray otherIndex = ReadFile(data + QStringLiteral("/OTHER.NSX"));

    ArchiveRestorer restorer;
    ASSERT_TRUE(restorer.open(zip).ok);
    const RestoreResult r = restorer.restoreInto(c.folder);
    ASSERT_EQ(r.kind, RestoreResult::Kind::kRestored) << r.message.toStdString();
    const QStringList indexes = QDir(data).entryList({QStringLiteral("TESTI.NSX")}, QDir::Files);
    if (withIndex) EXPECT_EQ(ReadFile(data + QStringLiteral("/TESTI.NSX")), archivedIndex);
    else EXPECT_TRUE(indexes.isEmpty()) << indexes.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(ReadFile(data + QStringLiteral("/OTHER.NSX")), otherIndex);
    QByteArray out;
    EXPECT_EQ(backup_test::Run(QStringLiteral(DBFUTIL_PATH), {QStringLiteral("check"), data + QStringLiteral("/TESTI.DBF")},
                               &out),
              0)
        << out.toStdString();
  }
}

TEST(RestoreListing, LinesHaveFixedColumns) {
  ArchiveEntry e;
  e.name = QStringLiteral("ANM.DBF");
  e.modified = QDateTime(QDate(2024, 1, 5), QTime(9, 7));
  e.size = 1234567;
  EXPECT_EQ(ListingLine(e), QStringLiteral("ANM.DBF           2024.01.05  09:07  1,234,567            "));
  e.name = QStringLiteral("sys/고객카드.TXT");
  e.size = 512;
  EXPECT_EQ(ListingLine(e), QStringLiteral("고객카드.TXT      2024.01.05  09:07        512  sys/      "));
}
