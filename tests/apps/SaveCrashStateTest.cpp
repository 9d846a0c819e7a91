// Rows and the totals kept from them against kills and power cuts: the
// writer of crash/TotalsCrashDriver.cpp makes the saves of TotalsScript.h
// (visits saved, changed and cancelled with their customers' running
// totals; ledger entries saved, moved to a later day and deleted with the
// balances after them; cash-book entries saved, moved and deleted with the
// month's balances) under the file-call recorder. Every state a kill leaves
// (after each call, and inside each write at its page boundaries), and a
// sample of those a power cut leaves (unsynced writes lost or torn at
// 512-byte sectors, names lost until their folder's sync), is opened as the
// next start of the programs opens it (MendStoppedSavesAtStart), and then:
//   - every stored total and balance is what the rows give;
//   - the rows are as the saves reported done left them, or as the save
//     under way makes them: never a save reported done lost.
//
// ORVANE_CRASH_STATES sets the power-cut states sampled (400 by default per
// kind of save), ORVANE_CRASH_SEED their seed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <random>

#include "apps/orvane/mainwindow/StoppedSaves.h"
#include "crash/TotalsScript.h"
#include "tests/support/CrashStates.h"
#include "tests/support/KitDataFolder.h"

#if defined(TOTALS_CRASH_DRIVER) && defined(FILE_CALL_RECORDER)

namespace {

using totalsscript::Kind;

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// A data folder with only what the saves of `kind` need, laid out for them.
QString Prepare(const QString& root, Kind kind) {
  const QString folder = root + QStringLiteral("/DATA");
  QString error;
  EXPECT_TRUE(xCopyKitDataFolder(folder, &error)) << error.toStdString();
  const QStringList keep = kind == Kind::kVisits   ? QStringList{"ANM.", "ANS."}
                           : kind == Kind::kLedger ? QStringList{"SLLST."}
                                                   : QStringList{};
  QDir dir(folder);
  for (const QFileInfo& f : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    const bool kept = f.isDir() ? (f.fileName() == "LOG" || (kind == Kind::kCoin && f.fileName() == "COIN"))
                                : std::any_of(keep.begin(), keep.end(), [&](const QString& k) {
                                    return f.fileName().startsWith(k, Qt::CaseInsensitive);
                                  });
    if (kept) continue;
    if (f.isDir()) {
      QDir(f.filePath()).removeRecursively();
    } else {
      QFile::remove(f.filePath());
    }
  }
  QDir().mkpath(folder + QStringLiteral("/LOG/TOTALS"));
  if (kind == Kind::kCoin) QDir().mkpath(folder + QStringLiteral("/COIN"));
  // The tables and their indexes as a shop has them before the saves.
  Dataset anm, ans, sllst, coin;
  if (kind == Kind::kVisits) {
    EXPECT_TRUE(OpenCustomerTable(folder, anm, true, false).ok);
    for (int n : {1, 2}) {
      EXPECT_TRUE(anm.appendBlank().ok);
      EXPECT_TRUE(anm.setText("SLM05", totalsscript::Number(n)).ok);
      EXPECT_TRUE(VisitTotals::WriteTotals(anm, {}).ok);
      EXPECT_TRUE(anm.unlockRecord().ok && anm.commit().ok);
    }
    EXPECT_TRUE(OpenVisitTable(folder, ans, true, false).ok);
  } else if (kind == Kind::kLedger) {
    EXPECT_TRUE(OpenSLLSTTable(folder, sllst, true, false).ok);
  } else {
    EXPECT_TRUE(CoinBook::OpenMonth(folder, coin, totalsscript::kMonth).ok);
  }
  return folder;
}

// The next start on a state: its rows and what stands apart from them.
totalsscript::Found NextStart(const crashstates::Folder& files, Kind kind) {
  QTemporaryDir dir;
  crashstates::WriteFolder(files, dir.path().toStdString());
  MendStoppedSavesAtStart(dir.path());
  return totalsscript::Look(kind, dir.path());
}

void EveryStateShowsTotalsAsTheRowsGiveThem(Kind kind) {
  QTemporaryDir root, logs;
  const QString folder = Prepare(QDir(root.path()).canonicalPath(), kind);
  if (::testing::Test::HasFailure()) return;
  const std::string data = folder.toStdString();
  const crashstates::Folder before = crashstates::ReadTree(data);
  const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(before, data);
  ASSERT_EQ(inodes.size(), before.size());
  const std::string failed = crashstates::RunRecorded({TOTALS_CRASH_DRIVER, data, totalsscript::Name(kind)},
                                                      FILE_CALL_RECORDER, data, logs.filePath("calls.log").toStdString(),
                                                      logs.filePath("stderr").toStdString());
  ASSERT_EQ(failed, "");
  const crashstates::History h(before, inodes, crashstates::ReadLog(logs.filePath("calls.log").toStdString()));
  ASSERT_EQ(h.marks().size(), size_t(totalsscript::kSteps));
  ASSERT_TRUE(h.AfterKill(h.size()) == crashstates::ReadTree(data)) << "the log does not rebuild the folder";

  // The rows after each save reported done, the saves made here once more.
  std::vector<QStringList> after;
  {
    QTemporaryDir again;
    crashstates::WriteFolder(before, again.path().toStdString());
    after.push_back(totalsscript::Look(kind, again.path()).rows);
    for (int i = 0; i < totalsscript::kSteps; ++i) {
      QString error;
      ASSERT_TRUE(totalsscript::Step(kind, i, again.path(), &error)) << error.toStdString();
      const totalsscript::Found f = totalsscript::Look(kind, again.path());
      ASSERT_TRUE(f.apart.isEmpty()) << f.apart.join("; ").toStdString();
      after.push_back(f.rows);
    }
  }

  crashstates::Tally tally;
  auto check = [&](const crashstates::Folder& files, size_t k, const std::string& how) {
    const int done = h.MarksIn(k);
    tally.Check(
        files, how + " (" + std::to_string(done) + " done)",
        [&](const crashstates::Folder& state) -> std::vector<std::string> {
          const totalsscript::Found f = NextStart(state, kind);
          if (!f.failure.isEmpty()) return {f.failure.toStdString()};
          if (!f.apart.isEmpty()) return {("apart: " + f.apart.join(QStringLiteral("; "))).toStdString()};
          if (f.rows == after[size_t(done)] || (size_t(done) + 1 < after.size() && f.rows == after[size_t(done) + 1]))
            return {};
          return {("rows " + f.rows.join(QStringLiteral(", "))).toStdString()};
        },
        done);
  };
  h.ForEachKill([&](const crashstates::Folder& files, size_t k, const std::string& where) {
    check(files, k, "killed " + where);
  });
  std::mt19937 rng(EnvNumber("ORVANE_CRASH_SEED", 101));
  h.SamplePowerCuts(EnvNumber("ORVANE_CRASH_STATES", 400), rng, check);
  EXPECT_GT(tally.states(), 50);
  EXPECT_EQ(tally.broken(), 0) << "of " << tally.states() << " states:\n" << tally.Report();
}

TEST(SaveCrashState, VisitsLeaveTheirCustomersTotalsAsTheVisitsGiveThem) {
  EveryStateShowsTotalsAsTheRowsGiveThem(Kind::kVisits);
}

TEST(SaveCrashState, LedgerEntriesLeaveTheBalancesAsTheEntriesGiveThem) {
  EveryStateShowsTotalsAsTheRowsGiveThem(Kind::kLedger);
}

TEST(SaveCrashState, CashBookEntriesLeaveTheBalancesAsTheEntriesGiveThem) {
  EveryStateShowsTotalsAsTheRowsGiveThem(Kind::kCoin);
}

}  // namespace

#endif
