// The small files against kills and power cuts: the writer of
// crash/SaveCrashDriver.cpp saves a memo pad, an INI file's entries and a
// document under the file-call recorder, and every state a kill leaves,
// and a sample of those a power cut leaves, is read back. Each file is as
// the last save reported done left it, or as the save under way makes it,
// whole: never missing, empty or cut short once a save of it was reported.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "crash/SaveScript.h"
#include "tests/support/CrashStates.h"

#if defined(SAVE_CRASH_DRIVER) && defined(FILE_CALL_RECORDER)

namespace {

using Version = std::optional<std::string>;  // a file's bytes, or no file

void Prepare(const QString& folder, const QString& outside) {
  for (const QString& sub : savescript::Folders()) QDir().mkpath(folder + QLatin1Char('/') + sub);
  for (int v = 1; v <= 2; ++v) {
    QFile f(savescript::Source(outside, v));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(savescript::Document(v));
  }
}

Version VersionIn(const crashstates::Folder& files, const char* name) {
  const auto it = files.find(name);
  if (it == files.end()) return std::nullopt;
  return it->second;
}

TEST(SaveCrashStates, AKillOrAPowerCutLeavesEachFileAsTheLastSaveOrTheOneUnderWayMadeIt) {
  QTemporaryDir root, logs;
  const QString folder = root.filePath(QStringLiteral("DATA"));
  const QString outside = root.filePath(QStringLiteral("picked"));
  QDir().mkpath(outside);
  Prepare(folder, outside);
  const std::string path = folder.toStdString();
  const std::string failed = crashstates::RunRecorded({SAVE_CRASH_DRIVER, path, outside.toStdString()},
                                                      FILE_CALL_RECORDER, path, logs.filePath("calls.log").toStdString(),
                                                      logs.filePath("stderr").toStdString());
  ASSERT_EQ(failed, "");
  const crashstates::History h({}, {}, crashstates::ReadLog(logs.filePath("calls.log").toStdString()));
  ASSERT_EQ(h.marks().size(), size_t(savescript::kStepCount));

  // The files after each save reported done, the same saves made unrecorded.
  const char* const names[] = {savescript::kMemo, savescript::kIni, savescript::kDocument};
  QTemporaryDir plain;
  const QString plainFolder = plain.filePath(QStringLiteral("DATA"));
  Prepare(plainFolder, outside);
  std::vector<std::map<std::string, Version>> after(1);
  for (const char* name : names) after[0][name] = std::nullopt;
  for (int i = 0; i < savescript::kStepCount; ++i) {
    QString error;
    ASSERT_TRUE(savescript::kSteps[i].run(plainFolder, outside, &error)) << error.toStdString();
    after.push_back(after.back());
    QFile f(savescript::In(plainFolder, savescript::kSteps[i].file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    after.back()[savescript::kSteps[i].file] = f.readAll().toStdString();
  }

  std::set<std::pair<uint64_t, int>> seen;
  int states = 0, broken = 0;
  std::string first;
  auto check = [&](const crashstates::Folder& files, size_t k, const std::string& how) {
    const int done = h.MarksIn(k);
    if (!seen.insert({crashstates::Fingerprint(files), done}).second) return;
    ++states;
    for (const char* name : names) {
      const Version found = VersionIn(files, name);
      const bool fits = found == after[size_t(done)].at(name) ||
                        (size_t(done) + 1 < after.size() && found == after[size_t(done) + 1].at(name));
      if (fits) continue;
      ++broken;
      if (first.empty())
        first = how + " (" + std::to_string(done) + " done): " + name + " " +
                (found ? std::to_string(found->size()) + " bytes" : std::string("missing"));
      return;
    }
  };
  h.ForEachCrash(2000, 99, check);
  EXPECT_GT(states, 30);
  EXPECT_EQ(broken, 0) << "of " << states << " states; first: " << first;
}

}  // namespace

#endif
