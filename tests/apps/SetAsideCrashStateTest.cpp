// Every state a kill or a power cut can leave while the general check sets
// aside what lies under the numbers that leave for good, or while a range
// delete takes customers with everything under their numbers, and what
// the next program finds in it.
//
// A data folder holds customer 1 (live), customer 3 (deleted: its visit
// marked deleted with it; a related person, a call that refers to it, its
// memo pad and picture left for the recall) and, under 5, what a customer
// packed away by an earlier version left (a visit, a related person, a
// call, a memo pad, a picture). The first step of the general check runs in
// a writer of its own (crash/SetAsideCrashDriver.cpp) under the file-call
// recorder; from the recorder's log the test rebuilds every state a kill
// leaves and a sample of those a power cut leaves, opens its tables as the
// next program does, and checks:
//   - customer 1 and everything under 1 are as they were;
//   - while the deleted customer 3 can still be recalled, everything it
//     left lies under 3 as before (never a record with a part of it);
//   - nothing of 3 or 5 is lost: each row and file is in the tables, or in
//     a set-aside folder that is whole (named, with its list), and the
//     shop's calls are all there, only their reference gone;
//   - once the step reported its end, nothing of 3 or 5 is left in the
//     tables or folders of the data folder;
//   - every table opens.
// The range delete of 3 to 5 (customer 3 live this time) likewise never
// leaves a live customer with a part of what it had, keeps customer 1 and
// the shop's calls, and leaves nothing of 3 or 5 once it reported its end.
//
// ORVANE_CRASH_STATES sets the power-cut states sampled per call (1 by
// default), ORVANE_CRASH_SEED the sample's seed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <random>
#include <string>

#include "customers/data/CustomerSides.h"
#include "dbf/Table.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"
#include "tests/support/CrashStates.h"

#if defined(SET_ASIDE_CRASH_DRIVER) && defined(FILE_CALL_RECORDER)

namespace {

using crashstates::Folder;

QString Number(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// What a folder holds under one number.
struct Under {
  bool record = false, recordDeleted = false;
  int visits = 0, liveVisits = 0, related = 0, calls = 0;
  bool memo = false, picture = false;
  bool operator==(const Under&) const = default;
};

// The keys of a table's rows (deleted ones too), by the key field; opened
// plainly, read only.
QStringList Keys(const QString& path, const char* field, bool* opened) {
  QStringList keys;
  dbf::OpenOptions o;
  o.readOnly = true;
  std::unique_ptr<dbf::Table> t;
  *opened = dbf::Table::Open(QFile::encodeName(path).toStdString(), o, &t).ok();
  if (!*opened) return keys;
  t->SetShowDeleted(true);
  const int f = t->FieldIndex(field);
  for (dbf::Status s = t->GoTop(); s.ok() && !t->Eof(); s = t->Skip(1))
    keys << QString::fromStdString(t->Text(f)).trimmed() + (t->Deleted() ? "*" : "");
  return keys;
}

class SetAsideCrashState : public ::testing::Test {
 protected:
  // The folder, then `op` of the driver recorded on it; customer 3 deleted
  // (as the customer window deletes) or live.
  void Record(const char* op, bool deleted3) {
    ASSERT_TRUE(root_.isValid());
    folder_ = QDir(root_.path()).canonicalPath() + QStringLiteral("/DATA");
    QDir().mkpath(folder_ + "/MEMO");
    QDir().mkpath(folder_ + "/IMAGE");
    for (const char* table : {"ANM.DBF", "ANS.DBF", "SLREL.DBF", "SLCIDT.DBF", "SLEVENT.DBF"})
      ASSERT_TRUE(dbf::Table::Create(QFile::encodeName(folder_ + "/" + table).toStdString(),
                                     FindTableLayout(QLatin1String(table))->fields, {})
                      .ok());
    Append(&OpenCustomerTable, "SLM05", 1, false);
    Append(&OpenCustomerTable, "SLM05", 3, deleted3);
    for (int n : {1, 3, 5}) {
      Append(&OpenVisitTable, "ANS01", n, n == 3 && deleted3);
      Append(&OpenSLRELTable, "SLREL01", n, false);
      Append(&OpenSLCIDTTable, "CIDSERI", n, false);
      for (const QString& file : Customers::Registers().FilesOf(folder_, Number(n))) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("under ") + QByteArray::number(n));
      }
    }
    before_ = crashstates::ReadTree(Data());
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(before_, Data());
    ASSERT_EQ(inodes.size(), before_.size());
    const std::string failed = crashstates::RunRecorded({SET_ASIDE_CRASH_DRIVER, op, Data()}, FILE_CALL_RECORDER,
                                                        Data(), Log("calls.log"), Log("stderr"));
    ASSERT_EQ(failed, "") << op << " failed";
    history_ = std::make_unique<crashstates::History>(before_, inodes, crashstates::ReadLog(Log("calls.log")));
    ASSERT_EQ(history_->marks().size(), 1u);
    ASSERT_TRUE(history_->AfterKill(history_->size()) == crashstates::ReadTree(Data()))
        << "the log does not rebuild the folder";
  }

  std::string Data() const { return folder_.toStdString(); }
  std::string Log(const char* name) const { return QDir(logs_.path()).filePath(QLatin1String(name)).toStdString(); }

  void Append(TableOpener opener, const char* field, int number, bool deleted) {
    Dataset ds;
    ASSERT_TRUE(opener(folder_, ds, true, false).ok);
    ASSERT_TRUE(ds.appendBlank().ok);
    ASSERT_TRUE(ds.setText(QLatin1String(field), Number(number)).ok);
    if (QLatin1String(field) == QLatin1String("CIDSERI")) ASSERT_TRUE(ds.setText("CIDMODE", "P").ok);
    if (deleted) ASSERT_TRUE(ds.deleteRecord().ok);
    ASSERT_TRUE(ds.unlockRecord().ok && ds.commit().ok);
  }

  // What lies under `number` in `folder` (the data folder, or a set-aside
  // one, whose tables may be missing); *problems gets the tables that do
  // not open.
  static Under Read(const QString& folder, int number, std::vector<std::string>* problems, bool aside) {
    Under u;
    const QString key = QString::number(number);
    const auto count = [&](const char* table, const char* field, bool onlyLive) {
      const QString path = folder + "/" + table;
      if (!QFileInfo::exists(path)) {
        if (!aside) problems->push_back(std::string(table) + " is gone");
        return 0;
      }
      bool opened = false;
      const QStringList keys = Keys(path, field, &opened);
      if (!opened) problems->push_back(std::string(table) + " does not open");
      int n = 0;
      for (const QString& k : keys)
        if (k == key || (!onlyLive && k == key + "*")) ++n;
      return n;
    };
    const int live = count("ANM.DBF", "SLM05", true);
    const int all = count("ANM.DBF", "SLM05", false);
    u.record = all > 0;
    u.recordDeleted = all > 0 && live == 0;
    u.visits = count("ANS.DBF", "ANS01", false);
    u.liveVisits = count("ANS.DBF", "ANS01", true);
    u.related = count("SLREL.DBF", "SLREL01", true);
    u.calls = count("SLCIDT.DBF", "CIDSERI", true);
    u.memo = QFileInfo::exists(folder + QStringLiteral("/ANM-%1.TXT").arg(number)) ||
             QFileInfo::exists(folder + QStringLiteral("/MEMO/ANM-%1.TXT").arg(number));
    u.picture = QFileInfo::exists(folder + QStringLiteral("/MP%1.OLE").arg(number)) ||
                QFileInfo::exists(folder + QStringLiteral("/IMAGE/MP%1.OLE").arg(number));
    return u;
  }

  std::vector<std::string> Check(const Folder& state, bool reportedDone, bool range) {
    QTemporaryDir dir;
    const QString at = dir.path() + "/DATA";
    crashstates::WriteFolder(state, at.toStdString());
    std::vector<std::string> problems;
    // The next program opens the tables (a stopped write settled).
    for (TableOpener opener : {&OpenCustomerTable, &OpenVisitTable, &OpenSLRELTable, &OpenSLCIDTTable}) {
      Dataset ds;
      const DbResult r = opener(at, ds, false, false);
      if (!r) problems.push_back("a table does not open: " + r.message.toStdString());
    }
    // The whole set-aside folders (named, with their list).
    QStringList asides;
    for (const QString& name : QDir(at + "/BackUp").entryList({"ASIDE-*"}, QDir::Dirs))
      if (!name.endsWith(".tmp") && QFileInfo::exists(at + "/BackUp/" + name + "/LIST.TXT"))
        asides << at + "/BackUp/" + name + "/ANM";
    const Under one = Read(at, 1, &problems, false);
    const Under everything{true, false, 1, 1, 1, 1, true, true};
    if (!(one == everything)) problems.push_back("customer 1 changed");
    const Under three = Read(at, 3, &problems, false);
    if (range) {
      if (three.record && !three.recordDeleted && !(three == Under{true, false, 1, 1, 1, 1, true, true}))
        problems.push_back("customer 3 lives with a part of what it had");
    } else if (three.record && !(three == Under{true, true, 1, 0, 1, 1, true, true})) {
      problems.push_back("customer 3 can be recalled with a part of what it had");
    }
    for (int n : {3, 5}) {
      const Under here = Read(at, n, &problems, false);
      Under kept = here;
      for (const QString& a : asides) {
        const Under there = Read(a, n, &problems, true);
        kept.record |= there.record;
        kept.visits = std::max(kept.visits, here.visits + there.visits);
        kept.related = std::max(kept.related, here.related + there.related);
        kept.calls = std::max(kept.calls, here.calls + there.calls);
        kept.memo |= there.memo;
        kept.picture |= there.picture;
      }
      if (!range && (kept.visits < 1 || kept.related < 1 || kept.calls < 1 || !kept.memo || !kept.picture ||
                     (n == 3 && !kept.record)))
        problems.push_back("something of " + std::to_string(n) + " is lost");
      const bool record = here.record && !(range && here.recordDeleted);
      if (reportedDone && (record || here.liveVisits || here.related || here.calls || here.memo || here.picture))
        problems.push_back("reported done, yet something of " + std::to_string(n) + " is left");
    }
    bool opened = false;
    if (Keys(at + "/SLCIDT.DBF", "CIDSERI", &opened).size() != 3) problems.push_back("a call is lost");
    return problems;
  }

  void CheckAll(bool range) {
    crashstates::Tally tally;
    const crashstates::History& h = *history_;
    h.ForEachKill([&](const Folder& files, size_t k, const std::string& where) {
      tally.Check(files, "killed " + where, [&](const Folder& f) { return Check(f, h.MarksIn(k) > 0, range); });
    });
    std::mt19937 rng(static_cast<unsigned>(EnvNumber("ORVANE_CRASH_SEED", 96)));
    const int perCall = EnvNumber("ORVANE_CRASH_STATES", 1);
    for (size_t k = 1; k <= h.size(); ++k)
      for (int i = 0; i < perCall; ++i) {
        std::string how;
        const Folder files = h.AfterPowerCut(k, rng, &how);
        tally.Check(files, how, [&](const Folder& f) { return Check(f, h.MarksIn(k) > 0, range); });
      }
    std::cout << (range ? "range delete: " : "set-aside: ") << h.size() << " calls, " << tally.states()
              << " states\n";
    EXPECT_GT(tally.states(), 50);
    EXPECT_EQ(tally.broken(), 0) << tally.broken() << " of " << tally.states() << " states broken:\n"
                                 << tally.Report();
  }

  QTemporaryDir root_, logs_;
  QString folder_;
  Folder before_;
  std::unique_ptr<crashstates::History> history_;
};

TEST_F(SetAsideCrashState, TheSetAsideNeverLeavesARecordWithAPartOfWhatItHadNorLosesAnything) {
  Record("aside", true);
  if (HasFatalFailure()) return;
  CheckAll(false);
}

TEST_F(SetAsideCrashState, TheRangeDeleteNeverLeavesALiveCustomerWithAPartOfWhatItHad) {
  Record("range", false);
  if (HasFatalFailure()) return;
  CheckAll(true);
}

}  // namespace

#endif
