// The start after a restore that was killed part-way (the states rebuilt
// from the file calls of a real restore, as the crash-state test does): the
// built ringwatch program settles the restore before it opens a table, so
// its call window comes up over the data folder as before the restore,
// every table there; and whatever point the kill fell on, the start tells
// the user what became of the restore.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <QTest>

#include "dbf/Table.h"
#include "library/data/DataKit.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"
#include "shell/backup/BackupArchive.h"
#include "shell/backup/BackupFiles.h"
#include "shell/backup/BackupText.h"
#include "shell/backup/RestoreAtStart.h"
#include "shell/backup/RestoreEngine.h"
#include "tests/support/CrashStates.h"

#if defined(RINGWATCH_PATH) && defined(RESTORE_CRASH_DRIVER) && defined(FILE_CALL_RECORDER)

namespace {

using crashstates::Folder;

bool IsDbf(const std::string& name) {
  return name.size() > 4 && QString::fromStdString(name.substr(name.size() - 4)).compare(QLatin1String(".DBF"), Qt::CaseInsensitive) == 0;
}

bool IsStaging(const std::string& name) { return name.rfind(".restore-", 0) == 0; }

// A program folder whose data folder a customer was added to after its
// backup, and the file calls of a restore of that backup.
struct RecordedRestore {
  QTemporaryDir home, logs;
  QString data, archive;
  Folder before, after;
  std::unique_ptr<crashstates::History> history;

  // Empty when it is ready, else what went wrong.
  std::string Record() {
    if (!home.isValid() || !logs.isValid()) return "no temporary folder";
    data = QDir(home.path()).canonicalPath() + QStringLiteral("/DATA");
    if (!xMakeDataFolder(data, QStringLiteral(ORVANE_SOURCE_DIR "/data/kit")).ok) return "no data folder";
    QDir().mkpath(home.filePath(QStringLiteral("LOG")));
    IniFile(home.filePath(QStringLiteral("LOG/SLUSER.INI")))
        .writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), data);
    archive = home.filePath(QStringLiteral("backup.zip"));
    if (!backup::WriteArchive(archive, backup::CollectBackupFiles(data, true), QByteArray(backup::kArchivePassword)).ok)
      return "no archive";
    {
      // A customer added after the backup.
      std::unique_ptr<dbf::Table> t;
      if (!dbf::Table::Open(QFile::encodeName(data + QStringLiteral("/ANM.DBF")).toStdString(), {}, &t).ok() ||
          !t->AppendBlank().ok() || !t->Commit().ok() || !t->Close().ok())
        return "no customer added";
    }
    const std::string folder = data.toStdString();
    before = crashstates::ReadTree(folder);
    const auto inodes = crashstates::InodesOf(before, folder);
    if (inodes.size() != before.size()) return "inodes not read";
    const std::string log = QDir(logs.path()).filePath(QStringLiteral("calls.log")).toStdString();
    const std::string ran = crashstates::RunRecorded({RESTORE_CRASH_DRIVER, "restore", folder, archive.toStdString()},
                                                     FILE_CALL_RECORDER, folder, log, log + ".err");
    if (!ran.empty()) return ran;
    history = std::make_unique<crashstates::History>(before, inodes, crashstates::ReadLog(log));
    after = crashstates::ReadTree(folder);
    return {};
  }

  // Puts a state in the data folder's place.
  void Lay(const Folder& state) const {
    std::filesystem::remove_all(data.toStdString());
    std::filesystem::create_directories(data.toStdString());
    crashstates::WriteFolder(state, data.toStdString());
  }
};

TEST(RestoreAtStart, RingwatchSettlesARestoreKilledBetweenItsMoves) {
  RecordedRestore restore;
  ASSERT_EQ(restore.Record(), "");
  const QString& data = restore.data;
  const std::string folder = data.toStdString();
  const Folder& before = restore.before;
  const Folder& after = restore.after;
  // The customer table moved out, its copy from the archive not yet in.
  Folder stopped;
  for (size_t k = 0; k <= restore.history->size() && stopped.empty(); ++k) {
    Folder state = restore.history->AfterKill(k);
    if (!state.count("ANM.DBF")) stopped = std::move(state);
  }
  ASSERT_FALSE(stopped.empty());
  restore.Lay(stopped);

  QProcess ringwatch;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ORVANE_HOME"), restore.home.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orvane.ringwatch.info=true"));
  ringwatch.setProcessEnvironment(env);
  ringwatch.start(QStringLiteral(RINGWATCH_PATH), {QStringLiteral("1")});
  ASSERT_TRUE(ringwatch.waitForStarted(10000));
  QByteArray seen;
  for (int i = 0; i < 300 && !seen.contains("call window shown"); ++i) {
    ringwatch.waitForReadyRead(50);
    seen += ringwatch.readAllStandardError();
  }
  ringwatch.terminate();
  if (!ringwatch.waitForFinished(5000)) {
    ringwatch.kill();
    ringwatch.waitForFinished(5000);
  }
  ASSERT_TRUE(seen.contains("call window shown")) << seen.toStdString();

  // The restore stopped before any file moved in: it is undone. Every table
  // is there (the program itself may have written some since), and the
  // customer added after the backup is back with the table.
  const Folder found = crashstates::ReadTree(folder);
  for (const auto& [name, bytes] : before) {
    if (IsDbf(name)) {
      EXPECT_TRUE(found.count(name)) << name << " is missing";
    }
  }
  for (const auto& [name, bytes] : found)
    if (IsStaging(name)) {
      ADD_FAILURE() << name << " is left";
      break;
    }
  const auto customers = [&](const Folder& files) {
    QTemporaryDir d;
    Folder table;  // the table and its memo file
    for (const auto& [name, bytes] : files)
      if (name.rfind("ANM.", 0) == 0) table[name] = bytes;
    crashstates::WriteFolder(table, d.path().toStdString());
    dbf::OpenOptions o;
    o.readOnly = true;
    std::unique_ptr<dbf::Table> t;
    return dbf::Table::Open(d.filePath(QStringLiteral("ANM.DBF")).toStdString(), o, &t).ok() ? t->RecCount() : 0u;
  };
  ASSERT_TRUE(found.count("ANM.DBF"));
  EXPECT_EQ(customers(found), customers(before));
  EXPECT_EQ(customers(after) + 1, customers(before));
}

// Wherever a kill stopped the restore, the next start that finds what it
// left tells the user once what became of it: finished (the data folder
// as restored) or undone (as before the restore), also when the kill fell
// after the last move or while the archive was still being unpacked; a
// start that finds nothing says nothing. The start shows it in a message.
TEST(RestoreAtStart, EveryStartAfterAKilledRestoreSaysWhatBecameOfIt) {
  RecordedRestore restore;
  ASSERT_EQ(restore.Record(), "");
  const auto dataOf = [](const Folder& files) {
    Folder d;
    for (const auto& [name, bytes] : files)
      if (!IsStaging(name)) d[name] = bytes;
    return d;
  };
  const Folder asBefore = dataOf(restore.before), asRestored = dataOf(restore.after);
  crashstates::Tally tally;
  Folder finishedState;
  // One state of each kind: by what the restore had left in its staging
  // folder (its list, its done mark, files moved aside) and whether the
  // data folder was as before, as restored or in between. The states of a
  // kind differ only in how far the unpacking or the moves had come.
  std::set<std::string> seen;
  restore.history->ForEachKill([&](const Folder& files, size_t, const std::string& where) {
    std::string key(6, '-');
    for (const auto& [name, bytes] : files) {
      if (!IsStaging(name)) continue;
      key[0] = 'S';
      const std::string base = name.substr(name.rfind('/') + 1);
      if (base == "plan") key[1] = 'P';
      if (base == "done") key[2] = 'D';
      if (name.find("/replaced/") != std::string::npos) key[3] = 'R';
    }
    const Folder data = dataOf(files);
    if (data == asBefore) key[4] = 'B';
    if (data == asRestored) key[5] = 'A';
    if (!seen.insert(key).second) return;
    tally.Check(files, where, [&](const Folder& state) {
      bool stopped = false;
      for (const auto& [name, bytes] : state) stopped = stopped || IsStaging(name);
      restore.Lay(state);
      const QStringList told = backup::SettleStoppedRestores(restore.data).notices;
      const Folder found = dataOf(crashstates::ReadTree(restore.data.toStdString()));
      std::vector<std::string> problems;
      if (!stopped) {
        if (!told.isEmpty()) problems.push_back("told without a stopped restore: " + told.join('|').toStdString());
        return problems;
      }
      if (told.size() != 1) {
        problems.push_back(std::to_string(told.size()) + " notices: " + told.join('|').toStdString());
        return problems;
      }
      if (found == asRestored && state != restore.after) {
        if (!told[0].contains(QStringLiteral("복구되어"))) problems.push_back("finished, told: " + told[0].toStdString());
        if (finishedState.empty()) finishedState = state;
      } else if (found == asBefore) {
        if (!told[0].contains(QStringLiteral("복구하기 전")) && !told[0].contains(QStringLiteral("바뀌지 않았습니다")))
          problems.push_back("as before, told: " + told[0].toStdString());
      }
      return problems;
    });
  });
  EXPECT_EQ(tally.broken(), 0) << tally.broken() << " of " << tally.states() << " states broken:\n" << tally.Report();

  // The start shows what it found in a message once the program runs.
  ASSERT_FALSE(finishedState.empty());
  restore.Lay(finishedState);
  const QString program = Paths::ProgramFolder();
  Paths::SetProgramFolderForTesting(restore.home.path());
  MessageCapture messages;
  SettleStoppedRestoreAtStart();
  EXPECT_TRUE(QTest::qWaitFor([&] { return messages.count() > 0; }, 5000));
  Paths::SetProgramFolderForTesting(program);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("복구되어"))) << messages.texts()[0].toStdString();
}

}  // namespace

#endif
