// A writer of another dBASE program beside ours (tests/support/
// ForeignWriter.h: the same locks, no journal, the busy mark taken for
// corruption): it appends and changes customers with memos next to two
// writers of ours, while further writers of ours are killed at random
// moments. What one of ours leaves half done is settled by ours; until
// then the foreign writer fails on the busy mark ("DBFNSX/1012 Corruption
// detected"), having written its record, and goes on with its next write.
// After every round: each record holds the last write reported done on it
// (or a write after it that a killed writer was in the middle of, or that
// failed on the mark), whole, its memo the text of that write and no
// other's, every record in every tag, and dbfutil check finds the table
// sound.
//
// The same rounds with a journaling writer of ours in the foreign writer's
// place hold our writers to the same.
//
// 20 rounds each, bounded to about 45 s; ORVANE_CRASH_ROUNDS asks for more
// (a longer run by hand, without the time bound).
//
// A lock that settles what a stopped writer left on its own record holds
// the record through the lock it is taking and never lets go of it (see
// StoppedWrite/SettleAtLock and LiveWriterBesideAKill): before, another
// writer could take the record while its holder wrote it.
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
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "DbfutilRunner.h"
#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxFile.h"
#include "dbf/index/NsxFormat.h"
#include "dbf/index/NsxIndexSet.h"
#include "tests/support/ForeignWriter.h"

namespace foreignwriter {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;
using foreign::ForeignTable;

constexpr int kSlots = 5;        // ours 0 and 1, the foreign writer 2, the killed ones 3 and 4
constexpr int kForeign = 2;
constexpr uint32_t kMaxWrites = 1 << 16;  // per round

// One write as its writer reports it: started (the record locked), then
// done (Commit returned ok, the lock still held), given up (refused before
// anything was written) or failed on the busy mark (its record written).
struct Write {
  std::atomic<uint32_t> state;  // 0 being filled, 1 started, 2 done, 3 given up, 4 failed on the mark
  uint32_t writer;
  uint32_t recno;
  uint32_t serial;
  uint64_t startSeq;
  uint64_t doneSeq;
};

// Shared by the test and its writers (an anonymous shared mapping).
struct Log {
  std::atomic<int> stop;
  std::atomic<uint64_t> seq;  // orders the writes; never reset
  std::atomic<uint32_t> used;
  std::atomic<uint32_t> started[kSlots];
  std::atomic<uint32_t> metTheMark;  // the foreign writer's operations that failed on the busy mark
  Write writes[kMaxWrites];
};

std::string Id(uint32_t writer, uint32_t serial) { return "w" + std::to_string(writer) + "-" + std::to_string(serial); }

// The memo text of a write: names its writer and write, a length of its own.
std::string MemoOf(const std::string& id) {
  uint32_t h = 2166136261u;
  for (char c : id) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return id + "|" + std::string(1 + h % 700, static_cast<char>('a' + h % 26));
}

dbf::OpenOptions Shared(bool journal, bool full) {
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(3000);
  o.commit = full ? dbf::CommitLevel::kFull : dbf::CommitLevel::kNormal;
  o.journal = journal;
  return o;
}

bool Locked(const Status& s) { return s.code() == Status::Code::kLocked; }

// The other program's writer: appends and changes records as ours do,
// until told to stop. An operation that fails on the busy mark is over
// (its record written, as the other program leaves it) and the next one
// begins a moment later.
[[noreturn]] void RunForeignWriter(const std::string& path, Log* log, int slot, uint32_t writer, unsigned seed) {
  std::mt19937 rng(seed);
  auto pause = [&] { std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 2000)); };
  auto fail = [&](int code, const char* what, const Status& s) {
    std::fprintf(stderr, "writer %u (foreign): %s failed: %s\n", writer, what, s.ToString().c_str());
    ::_exit(code);
  };
  std::unique_ptr<ForeignTable> t;
  for (Status s = ForeignTable::Open(path, &t); !s.ok(); s = ForeignTable::Open(path, &t)) {
    if (!foreign::MetTheMark(s)) fail(3, "open", s);
    log->metTheMark.fetch_add(1);
    if (log->stop.load() != 0) ::_exit(0);
    pause();
  }
  for (uint32_t i = 0; log->stop.load() == 0; ++i) {
    const bool append = rng() % 2 == 0;
    uint32_t recno = 0;
    if (!append) {
      const uint32_t n = t->RecCount();
      recno = rng() % 2 ? n - std::min<uint32_t>(n - 1, rng() % 4) : 1 + rng() % n;
      Status s = t->Lock(recno);
      if (Locked(s)) {
        pause();
        continue;
      }
      if (!s.ok()) fail(5, "lock", s);
      std::vector<uint8_t> rec;
      s = t->Read(recno, &rec);
      if (!s.ok()) fail(5, "read", s);
      if (rec[0] == '*') {
        (void)t->Unlock(recno);
        continue;
      }
    }
    const uint32_t at = log->used.fetch_add(1);
    if (at >= kMaxWrites) break;
    Write& w = log->writes[at];
    w.writer = writer;
    w.recno = recno;
    w.serial = i;
    w.startSeq = log->seq.fetch_add(1);
    w.state.store(1);
    log->started[slot].fetch_add(1);
    const std::string id = Id(writer, i);
    const foreign::Values values{{"NAME", id}, {"CITY", "C" + std::to_string(rng() % 50)}, {"NOTE", MemoOf(id)}};
    Status s = append ? t->Append(values, &recno) : t->Write(recno, values);
    w.recno = recno;
    if (s.ok()) {
      w.doneSeq = log->seq.fetch_add(1);
      w.state.store(2);
    } else if (foreign::MetTheMark(s) && recno != 0) {
      w.state.store(4);
      log->metTheMark.fetch_add(1);
    } else if (append && Locked(s) && recno == 0) {
      w.state.store(3);  // its new record's lock not granted: nothing written
    } else {
      fail(6, append ? "append" : "write", s);
    }
    if (recno != 0) {
      s = t->Unlock(recno);
      if (!s.ok()) fail(7, "unlock", s);
    }
    if (w.state.load() != 2) pause();
  }
  t.reset();
  ::_exit(0);
}

// Appends and changes records until killed or told to stop; then closes
// the table and leaves. With foreignThird the third writer is the other
// program's (RunForeignWriter).
[[noreturn]] void RunWriter(const std::string& path, Log* log, int slot, uint32_t writer, unsigned seed,
                            bool foreignThird) {
  if (foreignThird && slot == kForeign) RunForeignWriter(path, log, slot, writer, seed);
  const bool full = seed % 3 == 0;
  std::mt19937 rng(seed);
  auto backOff = [&] { std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 2000)); };
  std::unique_ptr<Table> t;
  if (!Table::Open(path, Shared(true, full), &t).ok()) ::_exit(3);
  dbf::IndexAttachOptions ia;
  ia.syncWrites = full;
  for (Status s = NsxIndexSet::Attach(t.get(), ia); !s.ok(); s = NsxIndexSet::Attach(t.get(), ia)) {
    // Still kept waiting (another user holds a record a stopped write left)
    // when the round ends: it never got in and leaves with nothing written.
    if (Locked(s) && log->stop.load() != 0) {
      (void)t->Close();
      ::_exit(0);
    }
    if (!Locked(s)) {
      std::fprintf(stderr, "writer %u: attach failed: %s\n", writer, s.ToString().c_str());
      ::_exit(3);
    }
    backOff();
  }
  const int name = t->FieldIndex("NAME"), city = t->FieldIndex("CITY"), note = t->FieldIndex("NOTE");
  auto fail = [&](int code, const char* what, const Status& s) {
    std::fprintf(stderr, "writer %u: %s failed: %s\n", writer, what, s.ToString().c_str());
    ::_exit(code);
  };
  for (uint32_t i = 0; log->stop.load() == 0; ++i) {
    Status s;
    if (rng() % 2 == 0) {
      s = t->AppendBlank();
      if (Locked(s)) {
        backOff();
        continue;
      }
      if (!s.ok()) fail(4, "append", s);
    } else {
      // Half the changes go to the last few records, which the others
      // (the killed ones too) are writing at the same moment.
      const uint32_t n = t->RecCount();
      const uint32_t r = rng() % 2 ? n - std::min<uint32_t>(n - 1, rng() % 4) : 1 + rng() % n;
      s = t->GoTo(r);
      if (s.ok()) s = t->Lock(r);
      if (Locked(s)) {
        backOff();
        continue;
      }
      // An append whose first write was refused, taken back by its writer.
      if (s.code() == Status::Code::kNotFound) continue;
      if (!s.ok()) fail(5, "lock", s);
      if (t->Deleted()) {
        // An append taken back: nobody's record.
        (void)t->UnlockAll();
        continue;
      }
    }
    const uint32_t at = log->used.fetch_add(1);
    if (at >= kMaxWrites) break;
    Write& w = log->writes[at];
    w.writer = writer;
    w.recno = t->RecNo();
    w.serial = i;
    w.startSeq = log->seq.fetch_add(1);
    w.state.store(1);
    log->started[slot].fetch_add(1);
    const std::string id = Id(writer, i);
    s = t->SetText(name, id);
    if (s.ok()) s = t->SetText(city, "C" + std::to_string(rng() % 50));
    if (s.ok()) s = t->SetMemo(note, MemoOf(id));
    if (!s.ok()) fail(6, "set", s);
    s = t->Commit();
    if (s.ok()) {
      w.doneSeq = log->seq.fetch_add(1);
      w.state.store(2);
      s = t->UnlockAll();
      if (!s.ok()) fail(7, "unlock", s);
      continue;
    }
    if (!Locked(s)) fail(8, "commit", s);
    // Refused before anything was written: dropped, and tried afresh.
    w.state.store(3);
    t->DiscardChanges();
    (void)t->UnlockAll();
    backOff();
  }
  const Status c = t->Close();
  if (!c.ok()) fail(9, "close", c);
  ::_exit(0);
}

// What a record must hold: the id of the last write done on it.
struct Expected {
  std::string name;  // the NAME field as written (or as the fixture has it)
  std::string memo;
  uint64_t seq = 0;
  bool deleted = false;
};

struct Want {
  std::map<uint32_t, Expected> records;
};

// The fixture's records as they are before any writer.
Want ReadFixture(const std::string& path) {
  Want out;
  std::unique_ptr<Table> t;
  EXPECT_TRUE(Table::Open(path, Shared(true, false), &t).ok());
  if (!t) return out;
  const int name = t->FieldIndex("NAME"), note = t->FieldIndex("NOTE");
  t->SetShowDeleted(true);
  for (uint32_t r = 1; r <= t->RecCount(); ++r) {
    EXPECT_TRUE(t->GoTo(r).ok());
    Expected e;
    e.name = t->Text(name);
    e.deleted = t->Deleted();
    EXPECT_TRUE(t->Memo(note, &e.memo).ok());
    out.records[r] = e;
  }
  return out;
}

// The writes killed writers were in the middle of, and those that failed
// on the busy mark having written their record: recno -> (id, start) of
// each. A record can have more than one: a writer killed holding it lets
// another take it, and that one may be killed too.
using InFlight = std::map<uint32_t, std::vector<std::pair<std::string, uint64_t>>>;

// Takes the round's done writes into `want` (the latest on each record
// wins) and gives the killed writers' unfinished ones.
InFlight Merge(Log* log, const std::vector<uint32_t>& killed, Want* want) {
  InFlight open;
  const uint32_t n = std::min<uint32_t>(log->used.load(), kMaxWrites);
  for (uint32_t k = 0; k < n; ++k) {
    const Write& w = log->writes[k];
    const uint32_t state = w.state.load();
    const std::string id = Id(w.writer, w.serial);
    if (state == 2) {
      Expected& e = want->records[w.recno];
      if (e.name.empty() || w.doneSeq > e.seq) e = Expected{id, MemoOf(id), w.doneSeq};
    } else if ((state == 1 && std::find(killed.begin(), killed.end(), w.writer) != killed.end()) || state == 4) {
      open[w.recno].emplace_back(id, w.startSeq);
    } else if (state == 1) {
      ADD_FAILURE() << "writer " << w.writer << " left write " << id << " unfinished without being killed";
    }
  }
  return open;
}

// Every record holds what `want` says, or the write a killed writer was in
// the middle of when no done write came after it (then `want` takes it);
// a record no write was reported done on is the fixture's or a deleted
// leftover of a stopped append. Every record in every tag.
void ExpectEveryWriteHeld(const std::string& path, int round, const InFlight& open, Want* want) {
  SCOPED_TRACE("after round " + std::to_string(round));
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, Shared(true, false), &t);
  ASSERT_TRUE(s.ok()) << s.ToString();
  s = NsxIndexSet::Attach(t.get());
  ASSERT_TRUE(s.ok()) << "no open may be refused: " << s.ToString();
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  const int name = t->FieldIndex("NAME"), note = t->FieldIndex("NOTE");
  t->SetShowDeleted(true);
  int wrong = 0;
  for (uint32_t r = 1; r <= t->RecCount() && wrong < 5; ++r) {
    ASSERT_TRUE(t->GoTo(r).ok());
    std::string memo;
    ASSERT_TRUE(t->Memo(note, &memo).ok()) << "record " << r;
    const std::string held = t->Text(name);
    auto it = want->records.find(r);
    const std::pair<std::string, uint64_t>* stopped = nullptr;
    if (auto o = open.find(r); o != open.end())
      for (const auto& w : o->second)
        if (held == w.first && (it == want->records.end() || w.second > it->second.seq)) stopped = &w;
    if (stopped) {
      // A killed writer's write (or a write that failed on the mark)
      // reached the file whole and stays.
      EXPECT_FALSE(t->Deleted()) << "record " << r;
      EXPECT_EQ(memo, MemoOf(held)) << "record " << r << " holds another write's memo";
      want->records[r] = Expected{held, MemoOf(held), stopped->second};
      continue;
    }
    if (it == want->records.end()) {
      // Never written whole: an append taken back, left deleted.
      if (!t->Deleted()) {
        ADD_FAILURE() << "record " << r << " (" << held << ") is live but no write on it was reported done";
        ++wrong;
      }
      continue;
    }
    const bool ok = t->Deleted() == it->second.deleted && held == it->second.name && memo == it->second.memo;
    EXPECT_TRUE(ok) << "record " << r << " should hold " << it->second.name << " but holds " << held
                    << (t->Deleted() ? " (deleted)" : "") << ", memo \"" << memo.substr(0, 24) << "...\" ("
                    << memo.size() << " bytes, " << it->second.memo.size() << " wanted)";
    wrong += !ok;
  }
  ASSERT_TRUE(t->Close().ok());
  const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

// Rounds of five writers: two of ours that go on, a third (foreign: no
// journal, else one of ours), two of ours killed at random moments.
void RunRounds(bool foreign) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  int rounds = 20;
  auto bound = std::chrono::seconds(45);
  if (const char* more = std::getenv("ORVANE_CRASH_ROUNDS")) {
    rounds = std::max(rounds, std::atoi(more));
    bound = std::chrono::hours(24);
  }
  const auto deadline = std::chrono::steady_clock::now() + bound;
  Want want = ReadFixture(path);
  ASSERT_FALSE(want.records.empty());
  auto* log = static_cast<Log*>(::mmap(nullptr, sizeof(Log), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(log, MAP_FAILED);
  new (log) Log();
  log->seq.store(1);  // the fixture's records (seq 0) come before every write
  std::mt19937 rng(std::random_device{}());
  uint64_t done = 0, metTheMark = 0;
  int round = 0;
  for (; round < rounds && (round < 5 || std::chrono::steady_clock::now() < deadline); ++round) {
    log->stop.store(0);
    log->used.store(0);
    for (auto& s : log->started) s.store(0);
    std::memset(static_cast<void*>(log->writes), 0, sizeof log->writes);
    pid_t pids[kSlots];
    for (int slot = 0; slot < kSlots; ++slot) {
      const uint32_t writer = static_cast<uint32_t>(round * kSlots + slot);
      pids[slot] = ::fork();
      if (pids[slot] == 0) RunWriter(path, log, slot, writer, static_cast<unsigned>(rng() + slot), foreign);
      ASSERT_GT(pids[slot], 0);
    }
    // Each killed writer dies at a random moment after it has begun to write.
    std::vector<uint32_t> killed;
    for (int slot = kForeign + 1; slot < kSlots; ++slot) {
      const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (log->started[slot].load() == 0 && std::chrono::steady_clock::now() < give)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 25000));
      ::kill(pids[slot], SIGKILL);
      killed.push_back(static_cast<uint32_t>(round * kSlots + slot));
    }
    // The others go on a while over what the killed ones left, then stop
    // as a program closing would.
    std::this_thread::sleep_for(std::chrono::microseconds(20000 + rng() % 40000));
    log->stop.store(1);
    for (int slot = 0; slot < kSlots; ++slot) {
      int status = 0;
      ASSERT_EQ(::waitpid(pids[slot], &status, 0), pids[slot]);
      if (slot > kForeign) continue;
      ASSERT_TRUE(WIFEXITED(status)) << "writer " << slot << " in round " << round << " stopped by signal "
                                     << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), 0) << (foreign && slot == kForeign ? "the foreign writer" : "a writer of ours")
                                        << " failed in round " << round;
    }
    for (uint32_t k = 0; k < std::min<uint32_t>(log->used.load(), kMaxWrites); ++k) done += log->writes[k].state == 2;
    const InFlight open = Merge(log, killed, &want);
    ExpectEveryWriteHeld(path, round, open, &want);
    if (::testing::Test::HasFailure()) break;
  }
  metTheMark = log->metTheMark.load();
  std::printf("[ foreign writer ] %d rounds, %llu writes done, the foreign writer met the busy mark %llu times\n",
              round, static_cast<unsigned long long>(done), static_cast<unsigned long long>(metTheMark));
  ::munmap(log, sizeof(Log));
}

// A stopped write of ours (killed after its record reached the table and
// before its keys reached the index) whose record a foreign writer has
// locked and read meanwhile: the record is the foreign writer's now. The
// writer of ours that settles the stopped write leaves the record as it
// stands and gives it its keys, without waiting for the foreign writer
// (which holds the record while it reads or edits it: the settle leaves it
// its record after a moment), and the foreign writer's write on it goes
// through: every record in every tag. So too when the holder is a writer
// of ours, whose own write finds the stopped one and settles it.
struct HeldCase {
  const char* name;
  bool append;       // the stopped write was an append's first
  bool holderIsOurs;  // the record's holder keeps the journal
};

class StoppedWriteOnAHeldRecord : public testing::TestWithParam<HeldCase> {};

TEST_P(StoppedWriteOnAHeldRecord, IsLeftAsItStandsAndGivenItsKeys) {
  const HeldCase& c = GetParam();
  const std::string kStopped = "STOPPED WRITE", kForeign = "FOREIGN WRITE";
  // The files before and after a write of ours, full commit.
  TempDir work;
  const std::string path = work.CopyTable("CUST");
  auto files = [&] {
    std::map<std::string, std::vector<uint8_t>> f;
    for (const char* n : {"CUST.DBF", "CUST.SMT", "CUST.NSX", "CUST.NSJ"}) f[n] = dbftest::ReadBytes(work.File(n));
    return f;
  };
  const auto before = files();
  uint32_t recno = 0;
  std::map<std::string, std::vector<uint8_t>> after;
  {
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, Shared(true, true), &t).ok());
    dbf::IndexAttachOptions ia;
    ia.syncWrites = true;
    ASSERT_TRUE(NsxIndexSet::Attach(t.get(), ia).ok());
    if (c.append) {
      ASSERT_TRUE(t->AppendBlank().ok());
    } else {
      ASSERT_TRUE(t->GoTo(2).ok());
      ASSERT_TRUE(t->Lock(2).ok());
    }
    recno = t->RecNo();
    ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), kStopped).ok());
    ASSERT_TRUE(t->SetMemo(t->FieldIndex("NOTE"), MemoOf(kStopped)).ok());
    ASSERT_TRUE(t->Commit().ok());
    after = files();  // the journal goes with its last user
  }
  ASSERT_GE(after["CUST.NSJ"].size(), 8u);
  std::memcpy(after["CUST.NSJ"].data(), nsxtest::kUpdateEntryMagic, 8);  // the entry as its wipe found it

  TempDir dir;
  const std::string shared = dir.CopyTable("CUST");
  std::unique_ptr<Table> ours, holder;
  std::unique_ptr<ForeignTable> foreign;
  ASSERT_TRUE(Table::Open(shared, Shared(true, false), &ours).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(ours.get()).ok());
  if (c.holderIsOurs) {
    ASSERT_TRUE(Table::Open(shared, Shared(true, false), &holder).ok());
    ASSERT_TRUE(NsxIndexSet::Attach(holder.get()).ok());
  } else {
    ASSERT_TRUE(ForeignTable::Open(shared, &foreign).ok());
  }
  // The writer stops: its record and memo text are in the files, the
  // index as before, marked busy, the journal holding the write.
  std::vector<uint8_t> index = before.at("CUST.NSX");
  index[1] = dbf::nsx::kFlagsWriteInProgress;
  dbftest::WriteBytes(dir.File("CUST.DBF"), after["CUST.DBF"]);
  dbftest::WriteBytes(dir.File("CUST.SMT"), after["CUST.SMT"]);
  auto stopIndex = [&] {
    dbftest::WriteBytes(dir.File("CUST.NSX"), index);
    dbftest::WriteBytes(dir.File("CUST.NSJ"), after["CUST.NSJ"]);
  };
  // A writer of ours settles what it finds at its lock: it holds the
  // record before the journal holds the write (as when a settle that gave
  // the record its keys while it held it was stopped in turn).
  if (!c.holderIsOurs) stopIndex();
  // The holder takes the record and reads it as the write left it.
  if (c.holderIsOurs) {
    holder->SetShowDeleted(true);
    ASSERT_TRUE(holder->GoTo(recno).ok());
    ASSERT_TRUE(holder->Lock(recno).ok());
    ASSERT_EQ(holder->Text(holder->FieldIndex("NAME")), kStopped);
    stopIndex();
  } else {
    ASSERT_TRUE(foreign->Lock(recno).ok());
    std::vector<uint8_t> read;
    ASSERT_TRUE(foreign->Read(recno, &read).ok());
    ASSERT_EQ(std::string(read.begin() + 1, read.begin() + 1 + kStopped.size()), kStopped);
  }
  // Ours settles the stopped write at its next lock, at once (or the
  // holder's own write does).
  if (!c.holderIsOurs) {
    const auto start = std::chrono::steady_clock::now();
    Status s = ours->Lock(3);
    ASSERT_TRUE(s.ok()) << s.ToString();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_TRUE(ours->UnlockAll().ok());
    EXPECT_FALSE(dbf::nsx::NsxFile::JournalHoldsUpdate(dir.File("CUST.NSX")));
  }
  Status s;
  if (c.holderIsOurs) {
    s = holder->SetText(holder->FieldIndex("NAME"), kForeign);
    if (s.ok()) s = holder->Commit();
    ASSERT_TRUE(s.ok()) << "the holder's write: " << s.ToString();
    ASSERT_TRUE(holder->UnlockAll().ok());
    ASSERT_TRUE(holder->Close().ok());
  } else {
    s = foreign->Write(recno, {{"NAME", kForeign}});
    ASSERT_TRUE(s.ok()) << "the foreign writer's write: " << s.ToString();
    ASSERT_TRUE(foreign->Unlock(recno).ok());
    foreign.reset();
  }
  ASSERT_TRUE(ours->Close().ok());

  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(shared, Shared(true, false), &t).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  ASSERT_TRUE(t->GoTo(recno).ok());
  EXPECT_EQ(t->Text(t->FieldIndex("NAME")), kForeign);
  EXPECT_FALSE(t->Deleted());
  std::string memo;
  ASSERT_TRUE(t->Memo(t->FieldIndex("NOTE"), &memo).ok());
  EXPECT_EQ(memo, MemoOf(kStopped));
}

INSTANTIATE_TEST_SUITE_P(Writes, StoppedWriteOnAHeldRecord,
                         testing::Values(HeldCase{"Update", false, false}, HeldCase{"AppendsFirstWrite", true, false},
                                         HeldCase{"UpdateHeldByOurs", false, true},
                                         HeldCase{"AppendsFirstWriteHeldByOurs", true, true}),
                         [](const testing::TestParamInfo<HeldCase>& i) { return std::string(i.param.name); });

// A writer that waits for the lock of a record another user is appending
// finds it gone when that user's first write on it is refused (the index
// busy) and the append taken back: told so, not a damaged table, and the
// table goes on.
TEST(ForeignWriter, ALockOnAnAppendTakenBackFindsTheRecordGone) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::unique_ptr<Table> foreign, ours;
  ASSERT_TRUE(Table::Open(path, Shared(false, false), &foreign).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(foreign.get()).ok());
  ASSERT_TRUE(Table::Open(path, Shared(true, false), &ours).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(ours.get()).ok());
  const uint32_t count = ours->RecCount();
  ASSERT_TRUE(foreign->AppendBlank().ok());
  const uint32_t appended = foreign->RecNo();
  ASSERT_EQ(appended, count + 1);
  ours->SetShowDeleted(true);
  ASSERT_TRUE(ours->GoTo(appended).ok());
  ASSERT_EQ(ours->RecNo(), appended);
  // The index is busy with another user's update: the first write is
  // refused and the append taken back.
  std::vector<uint8_t> index = dbftest::ReadBytes(dir.File("CUST.NSX"));
  const std::vector<uint8_t> whole = index;
  index[1] = dbf::nsx::kFlagsWriteInProgress;
  dbftest::WriteBytes(dir.File("CUST.NSX"), index);
  ASSERT_TRUE(foreign->SetText(foreign->FieldIndex("NAME"), "NEVER WRITTEN").ok());
  EXPECT_TRUE(Locked(foreign->Commit()));
  foreign->DiscardChanges();
  ASSERT_TRUE(foreign->UnlockAll().ok());
  dbftest::WriteBytes(dir.File("CUST.NSX"), whole);
  Status s = ours->Lock(appended);
  EXPECT_EQ(s.code(), Status::Code::kNotFound) << s.ToString();
  EXPECT_TRUE(ours->Eof());
  EXPECT_EQ(ours->RecCount(), count);
  // The next append takes the number again, and every tag holds it.
  ASSERT_TRUE(ours->AppendBlank().ok());
  EXPECT_EQ(ours->RecNo(), appended);
  ASSERT_TRUE(ours->SetText(ours->FieldIndex("NAME"), "APPENDED AGAIN").ok());
  ASSERT_TRUE(ours->Commit().ok());
  ASSERT_TRUE(ours->UnlockAll().ok());
  nsxtest::ExpectEveryTagHoldsItsRecords(*ours);
  ASSERT_TRUE(foreign->Close().ok());
  ASSERT_TRUE(ours->Close().ok());
}

// A writer of ours that finds a stopped writer's entry while its own
// change waits to be written settles the entry without writing that change
// from inside it (it once did, over and over, until the stack ran out).
TEST(ForeignWriter, OursAloneLoseNothingWhileOthersOfOursAreKilled) { RunRounds(false); }

// The other program's writer beside ours: an entry a killed writer of ours
// left is settled without putting anything back over what that writer
// wrote since, and its writes that failed on the mark are in every tag.
TEST(ForeignWriter, LosesNothingBesideOursWhileOursAreKilled) { RunRounds(true); }

}  // namespace foreignwriter
