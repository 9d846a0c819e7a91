// The built ringwatch program started on a data folder a restore was
// killed in, between a table moved out and the archive's copy moved in (the
// state rebuilt from the file calls of a real restore, as the crash-state
// test does): the program settles the restore before it opens a table, so
// its call window comes up over the data folder as before the restore,
// every table there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "dbf/Table.h"
#include "library/data/DataKit.h"
#include "library/settings/IniFile.h"
#include "shell/backup/BackupArchive.h"
#include "shell/backup/BackupFiles.h"
#include "shell/backup/BackupText.h"
#include "tests/support/CrashStates.h"

#if defined(RINGWATCH_PATH) && defined(RESTORE_CRASH_DRIVER) && defined(FILE_CALL_RECORDER)

namespace {

using crashstates::Folder;

bool IsDbf(const std::string& name) {
  return name.size() > 4 && QString::fromStdString(name.substr(name.size() - 4)).compare(QLatin1String(".DBF"), Qt::CaseInsensitive) == 0;
}

TEST(RestoreAtStart, RingwatchSettlesARestoreKilledBetweenItsMoves) {
  QTemporaryDir home, logs;
  ASSERT_TRUE(home.isValid() && logs.isValid());
  const QString data = QDir(home.path()).canonicalPath() + QStringLiteral("/DATA");
  ASSERT_TRUE(xMakeDataFolder(data, QStringLiteral(ORVANE_SOURCE_DIR "/data/kit")).ok);
  QDir().mkpath(home.filePath(QStringLiteral("LOG")));
  IniFile(home.filePath(QStringLiteral("LOG/SLUSER.INI")))
      .writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), data);
  const QString archive = home.filePath(QStringLiteral("backup.zip"));
  ASSERT_TRUE(backup::WriteArchive(archive, backup::CollectBackupFiles(data, true), QByteArray(backup::kArchivePassword)).ok);
  {
    // A customer added after the backup.
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::Open(QFile::encodeName(data + QStringLiteral("/ANM.DBF")).toStdString(), {}, &t).ok());
    ASSERT_TRUE(t->AppendBlank().ok() && t->Commit().ok() && t->Close().ok());
  }

  const std::string folder = data.toStdString();
  const Folder before = crashstates::ReadTree(folder);
  const auto inodes = crashstates::InodesOf(before, folder);
  ASSERT_EQ(inodes.size(), before.size());
  const std::string log = QDir(logs.path()).filePath(QStringLiteral("calls.log")).toStdString();
  ASSERT_EQ(crashstates::RunRecorded({RESTORE_CRASH_DRIVER, "restore", folder, archive.toStdString()}, FILE_CALL_RECORDER,
                                     folder, log, log + ".err"),
            "");
  const crashstates::History history(before, inodes, crashstates::ReadLog(log));
  const Folder after = crashstates::ReadTree(folder);
  // The customer table moved out, its copy from the archive not yet in.
  Folder stopped;
  for (size_t k = 0; k <= history.size() && stopped.empty(); ++k) {
    Folder state = history.AfterKill(k);
    if (!state.count("ANM.DBF")) stopped = std::move(state);
  }
  ASSERT_FALSE(stopped.empty());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  crashstates::WriteFolder(stopped, folder);

  QProcess ringwatch;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ORVANE_HOME"), home.path());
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
  for (const auto& [name, bytes] : before)
    if (IsDbf(name)) EXPECT_TRUE(found.count(name)) << name << " is missing";
  for (const auto& [name, bytes] : found)
    if (name.rfind(".restore-", 0) == 0) {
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

}  // namespace

#endif
