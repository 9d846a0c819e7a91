// A disk that fills up while the index must grow (here: a file size limit
// as large as the index file, so its next new page is refused): the write
// that reports the failure leaves the table, memo and index files byte for
// byte as they were, and the table opens afterwards with every record in
// every tag and no blank record left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "DbfutilRunner.h"
#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

struct FullDiskCase {
  const char* name;
  bool exclusive;
  bool append;  // new records; otherwise records changed in place
};

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

// Exit codes of the writing process.
enum : int {
  kFailedCleanly = 0,
  kCannotOpen = 2,
  kNeverFailed = 3,
  kFilesChanged = 4,
  kWrongError = 5,
  kStepFailed = 6,
};

int WriteUntilRefused(const std::string& dir, const FullDiskCase& c) {
  ::signal(SIGXFSZ, SIG_IGN);
  const std::string path = dir + "/CUST.DBF";
  dbf::OpenOptions o;
  o.exclusive = c.exclusive;
  o.commit = dbf::CommitLevel::kFull;
  std::unique_ptr<Table> t;
  if (!Table::Open(path, o, &t).ok() || !NsxIndexSet::Attach(t.get()).ok()) return kCannotOpen;
  struct rlimit lim;
  lim.rlim_cur = lim.rlim_max = dbftest::ReadBytes(dir + "/CUST.NSX").size();
  if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return kCannotOpen;
  const int name = t->FieldIndex("NAME"), note = t->FieldIndex("NOTE");
  for (int i = 0; i < 200; ++i) {
    const auto dbf = dbftest::ReadBytes(path);
    const auto smt = dbftest::ReadBytes(dir + "/CUST.SMT");
    const auto nsx = dbftest::ReadBytes(dir + "/CUST.NSX");
    const uint32_t recno = 1 + static_cast<uint32_t>(i) % 40;
    Status s;
    if (c.append) {
      s = t->AppendBlank();
    } else {
      s = t->GoTo(recno);
      if (s.ok()) s = t->Lock(recno);
      if (!s.ok()) return kStepFailed;
    }
    // Long, spread names split the name tag's pages soon.
    const std::string value = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(1000 + i) +
                              std::string(20, static_cast<char>('a' + i % 26));
    if (s.ok() && (!t->SetText(name, value).ok() || !t->SetMemo(note, std::string(40 + i, 'm')).ok()))
      return kStepFailed;
    if (s.ok()) s = t->Commit();
    if (s.ok() && !c.append) s = t->Unlock(recno);
    if (s.ok()) continue;
    if (s.code() != Status::Code::kIOError) return kWrongError;
    if (dbftest::ReadBytes(path) != dbf || dbftest::ReadBytes(dir + "/CUST.SMT") != smt ||
        dbftest::ReadBytes(dir + "/CUST.NSX") != nsx)
      return kFilesChanged;
    return kFailedCleanly;
  }
  return kNeverFailed;
}

TEST_P(FullDisk, TheRefusedWriteLeavesEveryFileAsItWas) {
  const FullDiskCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(WriteUntilRefused(dir.path(), c));
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), kFailedCleanly);

  // The table opens and is sound.
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, dbf::OpenOptions{}, &t).ok());
  const Status s = NsxIndexSet::Attach(t.get());
  ASSERT_TRUE(s.ok()) << s.ToString();
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  uint32_t blankLive = 0;
  ASSERT_TRUE(t->ScanRecords([&](uint32_t, const uint8_t* rec) {
                 blankLive += rec[0] == ' ' &&
                              std::all_of(rec + 1, rec + t->layout().recordLength, [](uint8_t b) { return b == ' '; });
                 return true;
               }).ok());
  EXPECT_EQ(blankLive, 0u);
  t.reset();
  const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(Writes, FullDisk,
                         ::testing::Values(FullDiskCase{"SharedAppend", false, true},
                                           FullDiskCase{"ExclusiveAppend", true, true},
                                           FullDiskCase{"SharedUpdate", false, false},
                                           FullDiskCase{"ExclusiveUpdate", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
