// A backup to a USB stick against a power cut or the stick pulled out: one
// backup runs in a writer of its own (crash/BackupCrashDriver.cpp) under
// the file-call recorder watching the stick's folder; from the recorder's
// log the test rebuilds every state a kill leaves and a sample of those a
// power cut leaves (what was not synced lost or torn, names lost until
// their folder's sync). In every state the archive's name holds nothing or
// a whole archive (every file of the data folder, each reading to its end
// with its checksum), and once the backup has told the user the archive is
// kept, a whole archive.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <string>

#include "shell/backup/BackupArchive.h"
#include "shell/backup/BackupFiles.h"
#include "shell/backup/BackupText.h"
#include "support/BackupTestSupport.h"
#include "tests/support/CrashStates.h"

#if defined(BACKUP_CRASH_DRIVER) && defined(FILE_CALL_RECORDER)

namespace {

// Why the bytes are no whole archive of the `expected` files, or "".
std::string ArchiveProblem(const std::string& bytes, const std::set<QString>& expected) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("copy.zip"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
    return "cannot copy";
  f.close();
  backup::ArchiveReader reader;
  const backup::ArchiveResult opened = reader.open(path, QByteArray(backup::kArchivePassword));
  if (!opened.ok) return "does not open: " + opened.message.toStdString();
  std::set<QString> found;
  for (const backup::ArchiveEntry& e : reader.entries()) {
    const backup::ArchiveResult read = reader.check(e);
    if (!read.ok) return e.name.toStdString() + ": " + read.message.toStdString();
    found.insert(e.name);
  }
  return found == expected ? "" : "other files than the data folder's";
}

TEST(BackupCrashStates, TheArchiveIsWholeOnTheStickBeforeTheUserIsTold) {
  backup_test::Sandbox box;
  ASSERT_TRUE(box.ok());
  const QString stick = box.programFolder() + QStringLiteral("STICK");
  ASSERT_TRUE(QDir().mkpath(stick));
  box.setBackupSetting(QStringLiteral("DIRECTORY"), stick + QLatin1Char('/'));
  box.setBackupSetting(QStringLiteral("WEBHOST"), QString());  // no report to send

  QTemporaryDir logs;
  const std::string failed = crashstates::RunRecorded(
      {BACKUP_CRASH_DRIVER, box.programFolder().toStdString()}, FILE_CALL_RECORDER, stick.toStdString(),
      logs.filePath("calls.log").toStdString(), logs.filePath("stderr").toStdString());
  ASSERT_EQ(failed, "");
  const QStringList made = QDir(stick).entryList({QStringLiteral("*.zip")}, QDir::Files);
  ASSERT_EQ(made.size(), 1);
  const std::string name = made.first().toStdString();
  // The data folder's files (with the installation's identifier the backup made).
  std::set<QString> expected;
  for (const backup::ArchiveSource& s : backup::CollectBackupFiles(box.dataFolder(), true)) expected.insert(s.entryName);
  const crashstates::History h({}, {}, crashstates::ReadLog(logs.filePath("calls.log").toStdString()));
  ASSERT_EQ(h.marks().size(), 1u);

  std::map<std::string, std::string> judged;  // archive bytes' problem, by their fingerprint
  std::set<std::pair<uint64_t, int>> seen;
  int states = 0, broken = 0, whole = 0;
  std::string first;
  auto check = [&](const crashstates::Folder& files, size_t k, const std::string& how) {
    const int told = h.MarksIn(k);
    if (!seen.insert({crashstates::Fingerprint(files), told}).second) return;
    ++states;
    const auto it = files.find(name);
    std::string problem;
    if (it == files.end()) {
      if (told) problem = "no archive";
    } else {
      const std::string key = std::to_string(crashstates::Fingerprint({{name, it->second}}));
      if (!judged.count(key)) judged[key] = ArchiveProblem(it->second, expected);
      problem = judged[key];
      whole += problem.empty();
    }
    if (problem.empty()) return;
    ++broken;
    if (first.empty()) first = how + (told ? " (told)" : "") + ": " + problem;
  };
  h.ForEachCrash(1000, 99, check);
  EXPECT_GT(states, 20);
  EXPECT_GT(whole, 0);
  EXPECT_EQ(broken, 0) << "of " << states << " states; first: " << first;
}

}  // namespace

#endif
