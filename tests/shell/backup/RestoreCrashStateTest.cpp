// Every state a kill or a power cut can leave during a restore, and what the
// next start of a program (or the next restore) makes of it.
//
// A data folder copied from the fixture is saved into an archive (with the
// customer table's index ahead of the table), then changed as a shop goes
// on working: a customer added (table and index), an index made for another
// table, a month's table changed, a year's table gone, a new table made.
// One restore of the archive runs in a writer of its own
// (crash/RestoreCrashDriver.cpp) under the file-call recorder; from the
// recorder's log the test rebuilds every state a kill leaves (after each
// call, and inside each write at its page boundaries) and a sample of the
// states a power cut leaves (unsynced writes lost or torn at 512-byte
// sectors, names lost until their folder's sync), each in the data folder's
// own place, runs what the next start of either program runs on the data
// folder, and checks:
//   - the data folder is as it was before the restore or as the restore
//     makes it, every file whole: no table missing, short or empty, no
//     staging folder left behind;
//   - once the restore has reported its files restored, it is as restored;
//   - every table opens.
// The same for the next restore instead of the next start (of another
// archive, which fails: the folder as the stopped restore's next start
// leaves it), and for a kill or a power cut during the next start's own
// work (recorded on a sample of the states that needed it), followed by the
// start after it.
//
// ORVANE_CRASH_STATES sets the power-cut states sampled per call of the
// restore (3 by default), ORVANE_CRASH_RECOVERIES the states whose next
// start is itself cut short (4 by default), ORVANE_CRASH_SEED the sample's
// seed, ORVANE_CRASH_VERBOSE=1 prints the restore's calls.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "shell/backup/BackupArchive.h"
#include "shell/backup/BackupFiles.h"
#include "shell/backup/BackupText.h"
#include "shell/backup/RestoreEngine.h"
#include "support/BackupTestSupport.h"
#include "tests/support/CrashStates.h"

#if defined(RESTORE_CRASH_DRIVER) && defined(FILE_CALL_RECORDER)

namespace {

namespace fs = std::filesystem;
using crashstates::Folder;
using crashstates::History;

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

bool IsStaging(const std::string& name) { return name.rfind(".restore-", 0) == 0; }

bool IsTable(const std::string& name) {
  return name.size() > 4 && QString::fromStdString(name.substr(name.size() - 4)).compare(QLatin1String(".DBF"), Qt::CaseInsensitive) == 0;
}

// What the next start or the next restore is.
enum class Next { kStart, kRestore };

class RestoreCrashState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    const QString root = QDir(root_.path()).canonicalPath();
    folder_ = root + QStringLiteral("/DATA");
    ASSERT_TRUE(backup_test::CopyTree(backup_test::FixtureDataFolder(), folder_));
    ASSERT_TRUE(QFile::remove(folder_ + QStringLiteral("/ANM.NSX")));
    MakeIndex("ANM.DBF");
    if (HasFatalFailure()) return;
    // The backup, the customer table's index ahead of the table.
    QList<backup::ArchiveSource> saved = backup::CollectBackupFiles(folder_, true);
    saved.prepend({folder_ + QStringLiteral("/ANM.NSX"), QStringLiteral("ANM.NSX")});
    archive_ = root + QStringLiteral("/backup.zip");
    ASSERT_TRUE(backup::WriteArchive(archive_, saved, QByteArray(backup::kArchivePassword)).ok);
    // An archive of another password: the restore of it fails.
    other_ = root + QStringLiteral("/other.zip");
    ASSERT_TRUE(
        backup::WriteArchive(other_, {{folder_ + QStringLiteral("/SLWITH.DBF"), QStringLiteral("SLWITH.DBF")}}, "11111111")
            .ok);
    ChangeAfterTheBackup();
    if (HasFatalFailure()) return;
    before_ = crashstates::ReadTree(Data());
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(before_, Data());
    ASSERT_EQ(inodes.size(), before_.size());
    const std::string failed =
        crashstates::RunRecorded({RESTORE_CRASH_DRIVER, "restore", Data(), archive_.toStdString()}, FILE_CALL_RECORDER,
                                 Data(), Log("calls.log"), Log("stderr"));
    ASSERT_EQ(failed, "") << "the restore failed";
    history_ = std::make_unique<History>(before_, inodes, crashstates::ReadLog(Log("calls.log")));
    ASSERT_EQ(history_->marks().size(), 1u) << "the restore's end is not marked";
    if (EnvNumber("ORVANE_CRASH_VERBOSE", 0))
      for (size_t i = 0; i < history_->size(); ++i) std::cout << history_->Describe(i) << "\n";
    after_ = crashstates::ReadTree(Data());
    // Every call that changed the folder was seen.
    ASSERT_TRUE(history_->AfterKill(history_->size()) == after_) << "the log does not rebuild the restored folder";
    ASSERT_TRUE(after_ != before_);
    for (const auto& [name, bytes] : after_) ASSERT_FALSE(IsStaging(name)) << name;
  }

  std::string Data() const { return folder_.toStdString(); }
  std::string Log(const char* name) const { return QDir(logs_.path()).filePath(QLatin1String(name)).toStdString(); }

  std::string PathOf(const char* name) const { return (folder_ + QLatin1Char('/') + QLatin1String(name)).toStdString(); }

  // An index of one tag on the table's first text field.
  void MakeIndex(const char* table) {
    dbf::OpenOptions own;
    own.exclusive = true;
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::Open(PathOf(table), own, &t).ok());
    int text = -1;
    for (int i = 0; i < t->FieldCount() && text < 0; ++i)
      if (t->field(i).type == 'C') text = i;
    ASSERT_GE(text, 0);
    const dbf::Status made = dbf::NsxIndexSet::Create(t.get(), {{"FIRST", t->field(text).name, "", false, false}});
    ASSERT_TRUE(made.ok()) << made.ToString();
    ASSERT_TRUE(t->Close().ok());
  }

  void ChangeAfterTheBackup() {
    dbf::OpenOptions own;
    own.exclusive = true;
    // A customer added, its key in the index.
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::Open(PathOf("ANM.DBF"), own, &t).ok());
    const dbf::Status attached = dbf::NsxIndexSet::Attach(t.get());
    ASSERT_TRUE(attached.ok()) << attached.ToString();
    ASSERT_TRUE(t->AppendBlank().ok() && t->Commit().ok() && t->Close().ok());
    // An index made for a table the archive holds without one.
    MakeIndex("SLWITH.DBF");
    // A month's table changed, a year's gone, a new table.
    ASSERT_TRUE(dbf::Table::Open(PathOf("COIN/DB202401.DBF"), own, &t).ok());
    ASSERT_TRUE(t->AppendBlank().ok() && t->Commit().ok() && t->Close().ok());
    ASSERT_TRUE(QFile::remove(folder_ + QStringLiteral("/TIME/SL2024.DBF")));
    ASSERT_TRUE(dbf::Table::Create(PathOf("NEW.DBF"), {{"NAME", 'C', 20}}, {}).ok());
  }

  // The data folder's files but for the staging folders.
  static Folder DataOf(const Folder& files) {
    Folder data;
    for (const auto& [name, bytes] : files)
      if (!IsStaging(name)) data[name] = bytes;
    return data;
  }

  // Puts a state in the data folder's place.
  void Lay(const Folder& state) {
    fs::remove_all(Data());
    fs::create_directories(Data());
    crashstates::WriteFolder(state, Data());
  }

  // Runs the next start or the next restore on the data folder; what it
  // told.
  QStringList RunNext(Next next) {
    if (next == Next::kStart) return backup::SettleStoppedRestores(folder_).notices;
    backup::ArchiveRestorer restorer;
    if (!restorer.open(other_).ok) return {QStringLiteral("the other archive does not open")};
    const backup::RestoreResult r = restorer.restoreInto(folder_);
    if (r.kind == backup::RestoreResult::Kind::kRestored) return {QStringLiteral("the other archive was restored")};
    return {};
  }

  // How `found` differs from `expected`, in a few words.
  static std::string Difference(const Folder& found, const Folder& expected) {
    std::string d;
    for (const auto& [name, bytes] : expected) {
      auto f = found.find(name);
      if (f == found.end()) d += " " + name + " missing;";
      else if (f->second != bytes)
        d += " " + name + " " + std::to_string(f->second.size()) + " bytes for " + std::to_string(bytes.size()) + ";";
    }
    for (const auto& [name, bytes] : found)
      if (!expected.count(name)) d += " " + name + " extra;";
    return d;
  }

  // The problems of the data folder after the next start (or restore) on a
  // state; `restored`: the restore had reported its files restored.
  std::vector<std::string> Check(const Folder& state, Next next, bool restored) {
    Lay(state);
    const QStringList told = RunNext(next);
    const Folder found = crashstates::ReadTree(Data());
    std::vector<std::string> problems;
    for (const auto& [name, bytes] : found)
      if (IsStaging(name)) {
        problems.push_back("a staging folder is left: " + told.join(QLatin1Char(' ')).toStdString());
        break;
      }
    const Folder data = DataOf(found);
    if (restored && data != after_) {
      problems.push_back("reported restored, yet not as restored:" + Difference(data, after_));
    } else if (data != before_ && data != after_) {
      const std::string fromBefore = Difference(data, before_), fromAfter = Difference(data, after_);
      problems.push_back(fromBefore.size() <= fromAfter.size() ? "not as before:" + fromBefore
                                                               : "not as restored:" + fromAfter);
    }
    for (const auto& [name, bytes] : data) {
      if (!IsTable(name)) continue;
      dbf::OpenOptions o;
      o.readOnly = true;
      std::unique_ptr<dbf::Table> t;
      const dbf::Status s = dbf::Table::Open(Data() + "/" + name, o, &t);
      if (!s.ok()) problems.push_back(name + " does not open: " + s.ToString());
    }
    return problems;
  }

  // Every kill state of `h` and a sample of its power cuts, checked after
  // `next`; `restoredFrom`: the state of h from which the restore counts
  // as reported done (h's first mark, or 0 when it was before h began).
  void CheckAll(const History& h, Next next, bool restoredBefore, crashstates::Tally* tally, const std::string& what) {
    const auto restored = [&](size_t k) { return restoredBefore || h.MarksIn(k) > 0; };
    h.ForEachKill([&](const Folder& files, size_t k, const std::string& where) {
      tally->Check(files, what + where, [&](const Folder& f) { return Check(f, next, restored(k)); });
    });
    std::mt19937 rng(static_cast<unsigned>(EnvNumber("ORVANE_CRASH_SEED", 92)));
    const int perCall = EnvNumber("ORVANE_CRASH_STATES", 3);
    for (size_t k = 1; k <= h.size(); ++k)
      for (int i = 0; i < perCall; ++i) {
        std::string how;
        const Folder files = h.AfterPowerCut(k, rng, &how);
        tally->Check(files, what + how, [&](const Folder& f) { return Check(f, next, restored(k)); });
      }
  }

  QTemporaryDir root_, logs_;
  QString folder_, archive_, other_;
  Folder before_, after_;
  std::unique_ptr<History> history_;
};

TEST_F(RestoreCrashState, TheNextStartLeavesTheDataFolderAsBeforeOrAsRestored) {
  crashstates::Tally tally;
  CheckAll(*history_, Next::kStart, false, &tally, "");
  std::cout << "restore: " << history_->size() << " calls, " << tally.states() << " states\n";
  EXPECT_EQ(tally.broken(), 0) << tally.broken() << " of " << tally.states() << " states broken:\n" << tally.Report();
}

TEST_F(RestoreCrashState, TheNextRestoreLeavesTheDataFolderAsBeforeOrAsRestored) {
  crashstates::Tally tally;
  CheckAll(*history_, Next::kRestore, false, &tally, "");
  EXPECT_EQ(tally.broken(), 0) << tally.broken() << " of " << tally.states() << " states broken:\n" << tally.Report();
}

// A restore killed after it moved a table out and before it moved the
// archive's copy in: the table's only copy waits in the staging folder. A
// restore of another archive that then fails must not take it away.
TEST_F(RestoreCrashState, AKillBetweenTheMovesThenAnotherRestoreKeepsTheOnlyCopy) {
  int gaps = 0;
  crashstates::Tally tally;
  for (size_t k = 0; k <= history_->size(); ++k) {
    const Folder state = history_->AfterKill(k);
    std::string missing;
    for (const auto& [name, bytes] : before_)
      if (IsTable(name) && !state.count(name)) missing = name;
    if (missing.empty()) continue;
    ++gaps;
    tally.Check(state, "killed after call " + std::to_string(k) + " (" + history_->Describe(k - 1) + ") with " +
                           missing + " moved out",
                [&](const Folder& f) {
                  std::vector<std::string> problems = Check(f, Next::kRestore, false);
                  const Folder found = crashstates::ReadTree(Data());
                  if (!found.count(missing)) problems.insert(problems.begin(), missing + " is gone");
                  return problems;
                });
  }
  ASSERT_GT(gaps, 0) << "no kill falls between a table moved out and its copy moved in";
  EXPECT_EQ(tally.broken(), 0) << tally.broken() << " of " << tally.states() << " states broken:\n" << tally.Report();
}

// A staging folder is acted on only when its list proves it a restore's of
// this data folder at one moment of it: one taken elsewhere with a copy of
// the folder, one whose folder has changed since, one whose list is
// damaged, one an earlier restore left without a list while it holds
// replaced files: each stays as it is, and the user is told where.
TEST_F(RestoreCrashState, AStagingFolderThatDoesNotFitIsLeftAsItIs) {
  // Killed in the middle of its moves: a table out, not yet back.
  Folder stopped;
  std::string staging;
  for (size_t k = 0; k <= history_->size() && staging.empty(); ++k) {
    stopped = history_->AfterKill(k);
    for (const auto& [name, bytes] : before_)
      if (IsTable(name) && !stopped.count(name))
        for (const auto& [other, b] : stopped)
          if (IsStaging(other)) staging = other.substr(0, other.find('/'));
  }
  ASSERT_FALSE(staging.empty());
  ASSERT_TRUE(stopped.count(staging + "/plan")) << "the list of the moves";
  const std::string elsewhere = QDir(root_.path()).canonicalPath().toStdString() + "/COPY";
  struct Case {
    const char* what;
    std::function<void(Folder*)> change;
    std::string folder;  // where the next start runs
  };
  const std::vector<Case> cases = {
      {"a copy of the data folder elsewhere", [](Folder*) {}, elsewhere},
      {"a table changed since", [](Folder* f) { (*f)["SLBACK.DBF"] += "changed"; }, Data()},
      {"a file moved out changed since",
       [&](Folder* f) {
         for (auto& [name, bytes] : *f)
           if (name.rfind(staging + "/replaced/", 0) == 0) bytes[0] = static_cast<char>(bytes[0] ^ 1);
       },
       Data()},
      {"a damaged list", [&](Folder* f) { (*f)[staging + "/plan"][40] ^= 1; }, Data()},
      {"no list", [&](Folder* f) { f->erase(staging + "/plan"); }, Data()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder state = stopped;
    c.change(&state);
    fs::remove_all(elsewhere);
    Lay(state);
    if (c.folder != Data()) fs::rename(Data(), c.folder);
    const backup::SettledRestores settled = backup::SettleStoppedRestores(QString::fromStdString(c.folder));
    EXPECT_TRUE(crashstates::ReadTree(c.folder) == state) << "the folder was changed";
    EXPECT_EQ(settled.kept, QStringList{QString::fromStdString(staging)});
    ASSERT_EQ(settled.notices.size(), 1);
    EXPECT_TRUE(settled.notices[0].contains(QString::fromStdString(staging))) << settled.notices[0].toStdString();
    if (c.folder != Data()) fs::rename(c.folder, Data());
  }
}

// The next start's own work stopped by a kill or a power cut, on a sample
// of the states that needed it; the start after it settles the folder.
TEST_F(RestoreCrashState, AStopInTheNextStartsOwnWorkIsSettledByTheStartAfter) {
  std::vector<std::pair<size_t, Folder>> needing;  // kill states neither as before nor as restored
  for (size_t k = 0; k <= history_->size(); ++k) {
    Folder state = history_->AfterKill(k);
    const Folder data = DataOf(state);
    if (data != before_ && data != after_) needing.emplace_back(k, std::move(state));
  }
  ASSERT_FALSE(needing.empty());
  const size_t tries = std::min<size_t>(needing.size(), static_cast<size_t>(EnvNumber("ORVANE_CRASH_RECOVERIES", 4)));
  crashstates::Tally tally;
  for (size_t i = 0; i < tries; ++i) {
    const auto& [k, state] = needing[i * (needing.size() - 1) / std::max<size_t>(tries - 1, 1)];
    SCOPED_TRACE("the restore killed after call " + std::to_string(k));
    Lay(state);
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(state, Data());
    ASSERT_EQ(inodes.size(), state.size());
    const std::string log = Log(("start" + std::to_string(k) + ".log").c_str());
    ASSERT_EQ(crashstates::RunRecorded({RESTORE_CRASH_DRIVER, "start", Data()}, FILE_CALL_RECORDER, Data(), log,
                                       Log("start.err")),
              "");
    const History start(state, inodes, crashstates::ReadLog(log));
    ASSERT_GT(start.size(), 0u) << "the start did nothing with the stopped restore";
    CheckAll(start, Next::kStart, history_->MarksIn(k) > 0, &tally,
             "restore killed after call " + std::to_string(k) + ", its next start ");
  }
  std::cout << tries << " starts cut short: " << tally.states() << " states\n";
  EXPECT_EQ(tally.broken(), 0) << tally.broken() << " of " << tally.states() << " states broken:\n" << tally.Report();
}

}  // namespace

#endif
