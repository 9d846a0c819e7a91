// A writer that rewrites the memos of random records of a table opened
// without an index (some of the programs' own tables have none), texts of
// random lengths, is killed at a random moment, again and again. After each
// kill dbfutil check finds the table sound, and the memo file's free list
// and the records' memos share no block: no block is both free and read by
// a record, no two records read the same block, every memo lies inside the
// used area and holds its own record's text. The next writer never fails.
//
// 40 kills, bounded to about 15 s; ORVANE_CRASH_ROUNDS asks for more (a
// longer run by hand, without the time bound).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "DbfutilRunner.h"
#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/memo/SmtHeader.h"

namespace memoinplace {

using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

dbf::OpenOptions Options(bool full, bool readOnly = false) {
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(3000);
  o.commit = full ? dbf::CommitLevel::kFull : dbf::CommitLevel::kNormal;
  o.readOnly = readOnly;
  return o;
}

// The text a record's memo gets: names the record, of a random length
// (empty now and then, up to many blocks).
std::string TextFor(uint32_t recno, std::mt19937& rng) {
  const uint32_t pick = rng() % 10;
  if (pick == 0) return "";
  const size_t length = pick < 6 ? rng() % 200 : pick < 9 ? rng() % 2000 : rng() % 9000;
  return "#" + std::to_string(recno) + "|" + std::string(length, static_cast<char>('a' + rng() % 26));
}

// Rewrites memos of random records until killed; never returns. After its
// first write it writes a byte to `ready`.
[[noreturn]] void RewriteForever(const std::string& path, unsigned seed, int ready) {
  std::mt19937 rng(seed);
  const bool full = seed % 2 == 0;
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, Options(full), &t);
  if (!s.ok()) {
    std::fprintf(stderr, "open failed: %s\n", s.ToString().c_str());
    ::_exit(3);
  }
  const int note = t->FieldIndex("NOTE");
  const uint32_t n = t->RecCount();
  for (unsigned i = 0;; ++i) {
    const uint32_t r = 1 + rng() % n;
    s = t->GoTo(r);
    if (s.ok()) s = t->Lock(r);
    if (s.ok()) s = t->SetMemo(note, TextFor(r, rng));
    if (s.ok()) s = t->Commit();
    if (s.ok()) s = t->UnlockAll();
    if (!s.ok()) {
      std::fprintf(stderr, "write %u failed: %s\n", i, s.ToString().c_str());
      ::_exit(4);
    }
    if (i == 0) {
      (void)!::write(ready, "x", 1);
      ::close(ready);
    }
  }
}

// Starts a writer and kills it at a random moment of its writes (counted
// from its first one). Returns its wait status, or -1 when it never wrote.
int KillWhileRewriting(const std::string& path, unsigned seed, std::mt19937& rng) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(ready[0]);
    RewriteForever(path, seed, ready[1]);
  }
  ::close(ready[1]);
  if (writer < 0) {
    ::close(ready[0]);
    return -1;
  }
  pollfd wait{ready[0], POLLIN, 0};
  char c = 0;
  const bool writing = ::poll(&wait, 1, 30000) == 1 && ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  if (writing) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
  ::kill(writer, SIGKILL);
  int status = 0;
  if (::waitpid(writer, &status, 0) != writer) return -1;
  return writing ? status : -1;
}

uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

// The memo file's header, and every record's memo blocks as its pointer
// (type u16, length u32, block u32) says: no block free and read, none
// read twice, all inside the used area, each memo its own record's text.
void ExpectMemoBlocksApart(const std::string& path, const std::string& smt, int kill) {
  SCOPED_TRACE("after kill " + std::to_string(kill));
  const std::vector<uint8_t> bytes = dbftest::ReadBytes(smt);
  dbf::memo::SmtHeader h;
  Status s = dbf::memo::SmtHeader::Parse(bytes.data(), bytes.size(), "CUST.SMT", &h);
  ASSERT_TRUE(s.ok()) << s.ToString();
  std::map<uint32_t, std::pair<uint32_t, std::string>> runs;  // start -> (end, owner)
  for (const dbf::memo::FreeRun& f : h.freeList) runs[f.start] = {f.start + f.blocks, "the free list"};
  std::unique_ptr<Table> t;
  s = Table::Open(path, Options(false, true), &t);
  ASSERT_TRUE(s.ok()) << s.ToString();
  const int note = t->FieldIndex("NOTE");
  t->SetShowDeleted(true);
  int wrong = 0;
  for (uint32_t r = 1; r <= t->RecCount() && wrong < 5; ++r) {
    ASSERT_TRUE(t->GoTo(r).ok());
    const std::string_view raw = t->Raw(note);
    ASSERT_EQ(raw.size(), 10u);
    const auto* p = reinterpret_cast<const uint8_t*>(raw.data());
    if (p[0] == ' ' && p[1] == ' ') continue;  // never written
    const uint32_t length = Le32(p + 2), block = Le32(p + 6);
    if (length == 0) continue;
    const uint32_t end = block + h.BlocksFor(length);
    const std::string owner = "record " + std::to_string(r);
    if (block < h.FirstDataBlock() || end > h.nextFree) {
      ADD_FAILURE() << owner << "'s memo (blocks " << block << "-" << end << ") lies outside the used area (next free "
                    << h.nextFree << ")";
      ++wrong;
    }
    auto next = runs.lower_bound(block);
    if (next != runs.end() && next->first < end) {
      ADD_FAILURE() << owner << "'s memo (blocks " << block << "-" << end << ") shares blocks with "
                    << next->second.second << " (" << next->first << "-" << next->second.first << ")";
      ++wrong;
    }
    if (next != runs.begin() && std::prev(next)->second.first > block) {
      ADD_FAILURE() << owner << "'s memo (blocks " << block << "-" << end << ") shares blocks with "
                    << std::prev(next)->second.second << " (" << std::prev(next)->first << "-"
                    << std::prev(next)->second.first << ")";
      ++wrong;
    }
    runs[block] = {end, owner};
    std::string text;
    ASSERT_TRUE(t->Memo(note, &text).ok()) << owner;
    if (text.rfind("#", 0) == 0 && text.rfind("#" + std::to_string(r) + "|", 0) != 0) {
      ADD_FAILURE() << owner << " reads another record's text: " << text.substr(0, 16);
      ++wrong;
    }
  }
}

TEST(CrashMemoInPlace, NoMemoBlockIsBothFreeAndReadAfterEachKill) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::filesystem::remove(dir.File("CUST.NSX"));
  int kills = 40;
  auto bound = std::chrono::seconds(15);
  if (const char* more = std::getenv("ORVANE_CRASH_ROUNDS")) {
    kills = std::max(kills, std::atoi(more));
    bound = std::chrono::hours(24);
  }
  const auto deadline = std::chrono::steady_clock::now() + bound;
  std::mt19937 rng(std::random_device{}());
  int kill = 0;
  for (; kill < kills && (kill < 10 || std::chrono::steady_clock::now() < deadline); ++kill) {
    const int status = KillWhileRewriting(path, static_cast<unsigned>(rng()), rng);
    ASSERT_NE(status, -1) << "the writer never wrote (kill " << kill << ")";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed after kill " << kill - 1 << ": exit "
                                     << WEXITSTATUS(status);
    const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", path});
    EXPECT_EQ(r.code, 0) << "after kill " << kill << ": " << r.out << r.err;
    ExpectMemoBlocksApart(path, dir.File("CUST.SMT"), kill);
    if (HasFailure()) break;
  }
  std::printf("[ memo in place ] %d kills\n", kill);
}

}  // namespace memoinplace
