// Three writers append and change records of one table with its index and
// memo file; one of them is killed at a random moment while the other two
// go on. After every round the next open is never refused and finds every
// record in every tag, no blank record left live and every memo readable;
// dbfutil check and an independent reader of the table agree; the writers
// that were not killed never fail. Half of the changes go to the last few
// records, so that survivors often lock the record the killed writer was
// writing.
//
// At least 40 rounds, a few seconds in all; ORVANE_CRASH_ROUNDS asks for
// more (a longer run by hand).
#include <cstdio>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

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

dbf::OpenOptions Shared(bool full) {
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(3000);
  o.commit = full ? dbf::CommitLevel::kFull : dbf::CommitLevel::kNormal;
  return o;
}

// Appends and changes records until killed or told to stop (*stop set):
// then closes the table and leaves.
[[noreturn]] void Write(const std::string& path, unsigned seed, const std::atomic<int>* stop) {
  const bool full = seed % 3 == 0;
  std::unique_ptr<Table> t;
  dbf::IndexAttachOptions ia;
  ia.syncWrites = full;
  if (!Table::Open(path, Shared(full), &t).ok() || !NsxIndexSet::Attach(t.get(), ia).ok()) ::_exit(3);
  std::mt19937 rng(seed);
  const int name = t->FieldIndex("NAME"), city = t->FieldIndex("CITY"), note = t->FieldIndex("NOTE");
  for (unsigned i = 0; stop->load() == 0; ++i) {
    const std::string id = std::to_string(seed) + "-" + std::to_string(i);
    if (rng() % 3 != 0) {
      if (!t->AppendBlank().ok()) ::_exit(4);
    } else {
      // Half the changes go to the last few records, which the others
      // (and the one killed) are writing at the same moment.
      const uint32_t n = t->RecCount();
      const uint32_t r = rng() % 2 ? n - std::min<uint32_t>(n - 1, rng() % 4) : 1 + rng() % n;
      if (!t->GoTo(r).ok()) ::_exit(5);
      const Status s = t->Lock(r);
      if (s.code() == Status::Code::kLocked) continue;
      if (!s.ok()) ::_exit(6);
    }
    if (!t->SetText(name, "N" + id).ok() || !t->SetText(city, "C" + std::to_string(rng() % 50)).ok() ||
        !t->SetMemo(note, std::string(1 + rng() % 300, static_cast<char>('a' + i % 26))).ok())
      ::_exit(7);
    Status c = t->Commit();
    if (c.ok()) c = t->UnlockAll();
    if (!c.ok()) {
      std::fprintf(stderr, "writer %u: commit failed: %s\n", seed, c.ToString().c_str());
      ::_exit(8);
    }
  }
  ::_exit(t->Close().ok() ? 0 : 9);
}

// The independent reader's view of the table: records read, and blank live
// ones among them.
struct ReaderView {
  int records = -1;
  int blankLive = -1;
};

ReaderView ReadIndependently(const std::string& path) {
  const std::string script =
      "import sys, dbfread\n"
      "class P(dbfread.FieldParser):\n"
      "    def parseM(self, field, data):\n"
      "        return None if data.strip(b' ') == b'' else data\n"
      "t = dbfread.DBF(sys.argv[1], encoding='cp949', char_decode_errors='replace', load=False,"
      " parserclass=P, ignore_missing_memofile=True)\n"
      "n = 0\nblank = 0\n"
      "for r in t._iter_records(b' '):\n"
      "    n += 1\n"
      "    if all((v is None or str(v).strip() == '') for v in r.values()): blank += 1\n"
      "d = sum(1 for _ in t._iter_records(b'*'))\n"
      "print(n + d, blank)\n";
  const std::string file = path + ".py";
  dbftest::WriteBytes(file, std::vector<uint8_t>(script.begin(), script.end()));
  const std::string cmd = "/usr/bin/python3 " + file + " " + path + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ReaderView v;
  if (!p) return v;
  char line[256] = {};
  if (std::fgets(line, sizeof line, p)) std::sscanf(line, "%d %d", &v.records, &v.blankLive);
  ::pclose(p);
  ::unlink(file.c_str());
  return v;
}

void ExpectSound(const std::string& path, int round, bool independent) {
  SCOPED_TRACE("after round " + std::to_string(round));
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, Shared(false), &t);
  ASSERT_TRUE(s.ok()) << s.ToString();
  s = NsxIndexSet::Attach(t.get());
  ASSERT_TRUE(s.ok()) << "no open may be refused after a crash: " << s.ToString();
  EXPECT_EQ(t->TornTailBytes(), 0u);
  uint32_t blankLive = 0;
  ASSERT_TRUE(t->ScanRecords([&](uint32_t, const uint8_t* rec) {
                 blankLive += rec[0] == ' ' &&
                              std::all_of(rec + 1, rec + t->layout().recordLength, [](uint8_t b) { return b == ' '; });
                 return true;
               }).ok());
  EXPECT_EQ(blankLive, 0u) << "a blank record left live";
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  const int note = t->FieldIndex("NOTE");
  t->SetShowDeleted(true);
  std::string text;
  for (uint32_t r = 1; r <= t->RecCount(); ++r) {
    ASSERT_TRUE(t->GoTo(r).ok());
    ASSERT_TRUE(t->Memo(note, &text).ok()) << r;
  }
  const uint32_t count = t->RecCount();
  ASSERT_TRUE(t->Close().ok());
  if (!independent) return;
  const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  const ReaderView v = ReadIndependently(path);
  EXPECT_EQ(v.records, static_cast<int>(count));
  EXPECT_EQ(v.blankLive, 0);
}

TEST(CrashAmongWriters, EveryRecordIsInEveryTagAfterEachKill) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  int rounds = 40;
  if (const char* more = std::getenv("ORVANE_CRASH_ROUNDS")) rounds = std::max(rounds, std::atoi(more));
  auto* stop = static_cast<std::atomic<int>*>(
      ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(stop, MAP_FAILED);
  std::mt19937 rng(std::random_device{}());
  for (int round = 0; round < rounds; ++round) {
    new (stop) std::atomic<int>(0);
    pid_t writers[3];
    for (int w = 0; w < 3; ++w) {
      writers[w] = ::fork();
      if (writers[w] == 0) Write(path, static_cast<unsigned>(round * 3 + w), stop);
      ASSERT_GT(writers[w], 0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(8000 + rng() % 30000));
    const int victim = static_cast<int>(rng() % 3);
    ::kill(writers[victim], SIGKILL);
    // The others go on for a moment, then stop as a program closing would.
    std::this_thread::sleep_for(std::chrono::microseconds(1000 + rng() % 5000));
    stop->store(1);
    for (int w = 0; w < 3; ++w) {
      int status = 0;
      ASSERT_EQ(::waitpid(writers[w], &status, 0), writers[w]);
      if (w == victim) {
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
      } else {
        ASSERT_TRUE(WIFEXITED(status)) << "writer " << w;
        // The survivors never fail: what the killed one left is rolled back
        // before they read or write over it.
        EXPECT_EQ(WEXITSTATUS(status), 0) << "writer " << w << " in round " << round;
      }
    }
    ExpectSound(path, round, round % 10 == 9);
    if (HasFailure()) break;
  }
  ::munmap(stop, sizeof(std::atomic<int>));
}

}  // namespace
