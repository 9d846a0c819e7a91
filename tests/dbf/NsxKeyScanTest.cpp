// Reading a tag's keys straight from its pages: every key of the tag once,
// the same pairs a cursor walks through, whatever the tree's shape (built
// in one pass, grown and shrunk key by key, page numbers instead of
// offsets, empty branch pages), in the memory kept from the scans before
// or in memory of its own, after the warm-up that readies that memory; a
// damaged tree is refused, never walked for ever.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxKeyScan.h"
#include "dbf/io/PosixFile.h"
#include "index_test_util.h"

namespace {

using dbf::NsxIndex;
using dbf::Status;
using Pairs = std::vector<std::pair<std::string, uint32_t>>;

Pairs CursorPairs(NsxIndex& ix, int tag) {
  Pairs out;
  std::unique_ptr<dbf::NsxCursor> c = ix.NewCursor(tag);
  Status s;
  for (s = c->First(); s.ok() && c->Valid(); s = c->Next()) out.emplace_back(std::string(c->key()), c->recno());
  EXPECT_TRUE(s.ok()) << s.ToString();
  std::sort(out.begin(), out.end());
  return out;
}

Status ScanPairs(NsxIndex& ix, int tag, Pairs* out) {
  out->clear();
  const size_t L = ix.Tag(tag).keyLength;
  const char fill = ix.Tag(tag).type == dbf::nsx::KeyType::kCharacter ? ' ' : '\0';
  Status s = dbf::nsx::ScanTagKeys(ix.file(), tag, [&](const uint8_t* key, size_t used, uint32_t recno) {
    std::string k(reinterpret_cast<const char*>(key), L);
    EXPECT_LE(used, L);
    EXPECT_EQ(k.find_first_not_of(fill, used), std::string::npos) << "past the used bytes: " << k;
    out->emplace_back(std::move(k), recno);
    return true;
  });
  std::sort(out->begin(), out->end());
  return s;
}

TEST(NsxKeyScan, HandsOutTheKeysACursorWalksThroughInEveryFixture) {
  for (const char* name : {"CUST.NSX", "LONGKEY.NSX", "EDGE.NSX", "APPS.NSX", "DELS.NSX", "LARGE.NSX", "EMPTY.NSX"}) {
    std::unique_ptr<NsxIndex> ix;
    ASSERT_TRUE(NsxIndex::Open(dbftest::FixturePath(name), nsxtest::Options(false, true), &ix).ok()) << name;
    for (int tag = 0; tag < ix->TagCount(); ++tag) {
      SCOPED_TRACE(std::string(name) + " " + ix->Tag(tag).name);
      Pairs scanned;
      const Status s = ScanPairs(*ix, tag, &scanned);
      ASSERT_TRUE(s.ok()) << s.ToString();
      EXPECT_EQ(scanned, CursorPairs(*ix, tag));
    }
  }
}

// Deep trees grown and shrunk key by key: splits, merges, pages from the
// free list lying anywhere in the file, first leaf keys compressed against
// branch keys met on the way down. Stopping early hands out no more.
TEST(NsxKeyScan, HandsOutEveryKeyOfATreeChangedKeyByKey) {
  for (const uint16_t L : {uint16_t(6), uint16_t(80)}) {
    SCOPED_TRACE(L);
    dbftest::TempDir dir;
    std::unique_ptr<NsxIndex> ix;
    ASSERT_TRUE(nsxtest::CreateWithEmptyTag(dir.File("R.NSX"), nsxtest::Options(true), L, &ix).ok());
    std::mt19937 rng(L);
    Pairs model;
    for (int i = 0; i < 6000; ++i) {
      std::string k(L, ' ');
      const int used = 1 + rng() % std::min<int>(L, 12);
      for (int j = 0; j < used; ++j) k[j] = "0123\xB0\xA1,"[rng() % 7];
      const uint32_t recno = static_cast<uint32_t>(i + 1);
      ASSERT_TRUE(ix->Insert(0, reinterpret_cast<const uint8_t*>(k.data()), recno).ok());
      model.emplace_back(k, recno);
    }
    std::shuffle(model.begin(), model.end(), rng);
    for (int i = 0; i < 4000; ++i) {
      ASSERT_TRUE(ix->Delete(0, reinterpret_cast<const uint8_t*>(model.back().first.data()), model.back().second).ok());
      model.pop_back();
    }
    std::sort(model.begin(), model.end());
    Pairs scanned;
    const Status s = ScanPairs(*ix, 0, &scanned);
    ASSERT_TRUE(s.ok()) << s.ToString();
    EXPECT_EQ(scanned, model);

    size_t handed = 0;
    ASSERT_TRUE(dbf::nsx::ScanTagKeys(ix->file(), 0, [&](const uint8_t*, size_t, uint32_t) {
                  return ++handed < 100;
                }).ok());
    EXPECT_EQ(handed, 100u);
  }
}

// An index of two tags made in one pass: random keys of up to 40 bytes
// in 80-byte keys (tag 0), and the same keys' first 12 bytes (tag 1).
void MakeTwoTags(const std::string& path, uint32_t count, uint32_t seed) {
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Create(path, nsxtest::Options(true), &ix).ok());
  std::mt19937 rng(seed);
  dbf::KeyList longKeys(80), shortKeys(12);
  for (uint32_t r = 1; r <= count; ++r) {
    std::string k(80, ' ');
    const int used = 1 + rng() % 40;
    for (int j = 0; j < used; ++j) k[j] = "0123456789-\xB0\xA1 "[rng() % 14];
    longKeys.Add(r, reinterpret_cast<const uint8_t*>(k.data()));
    shortKeys.Add(r, reinterpret_cast<const uint8_t*>(k.data()));
  }
  ASSERT_TRUE(ix->AddTag(nsxtest::CharTag("LONG", 80), count, &longKeys).ok());
  ASSERT_TRUE(ix->AddTag(nsxtest::CharTag("SHORT", 12), count, &shortKeys).ok());
}

// Runs the warm-up of a tag on a thread of its own.
void WarmUp(NsxIndex& ix, int tag) {
  std::function<void()> work;
  ASSERT_TRUE(dbf::nsx::ScanMemoryWarmUp(ix.file(), tag, &work).ok());
  ASSERT_TRUE(work);
  std::thread(work).join();
}

long MinorFaults() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// The memory a scan works in is kept for the scans after it; a scan while
// it is in use works in its own; the warm-up readies it for a tag, also
// after the index closed. Each way hands out every key of the tag.
TEST(NsxKeyScan, HandsOutEveryKeyInKeptMemoryInMemoryOfItsOwnAndAfterAWarmUp) {
  dbftest::TempDir dir;
  const std::string path = dir.File("W.NSX");
  MakeTwoTags(path, 20000, 5);
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(false, true), &ix).ok());
  const Pairs longPairs = CursorPairs(*ix, 0), shortPairs = CursorPairs(*ix, 1);
  ASSERT_EQ(longPairs.size(), 20000u);

  struct Case {
    const char* what;
    std::function<void(Pairs* scannedLong)> run;
  };
  const Case cases[] = {
      {"twice in turn", [&](Pairs* out) {
         ASSERT_TRUE(ScanPairs(*ix, 0, out).ok());
         ASSERT_TRUE(ScanPairs(*ix, 0, out).ok());
       }},
      {"inside the visit of a scan of the other tag",
       [&](Pairs* out) {
         Pairs outer;
         bool inner = false;
         ASSERT_TRUE(dbf::nsx::ScanTagKeys(ix->file(), 1, [&](const uint8_t* key, size_t, uint32_t recno) {
                       if (!inner) {
                         inner = true;
                         EXPECT_TRUE(ScanPairs(*ix, 0, out).ok());
                       }
                       outer.emplace_back(std::string(reinterpret_cast<const char*>(key), 12), recno);
                       return true;
                     }).ok());
         std::sort(outer.begin(), outer.end());
         EXPECT_EQ(outer, shortPairs);
       }},
      {"after a warm-up of the other tag", [&](Pairs* out) {
         WarmUp(*ix, 1);
         ASSERT_TRUE(ScanPairs(*ix, 0, out).ok());
       }},
      {"while a warm-up of the tag runs on another thread",
       [&](Pairs* out) {
         std::function<void()> work;
         ASSERT_TRUE(dbf::nsx::ScanMemoryWarmUp(ix->file(), 0, &work).ok());
         std::thread warming(work);
         const Status s = ScanPairs(*ix, 0, out);
         warming.join();
         ASSERT_TRUE(s.ok()) << s.ToString();
       }},
      {"after a warm-up run once the index was closed", [&](Pairs* out) {
         std::function<void()> work;
         ASSERT_TRUE(dbf::nsx::ScanMemoryWarmUp(ix->file(), 0, &work).ok());
         ix.reset();
         std::thread(work).join();
         work = nullptr;
         ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(false, true), &ix).ok());
         ASSERT_TRUE(ScanPairs(*ix, 0, out).ok());
         Pairs scanned;
         ASSERT_TRUE(ScanPairs(*ix, 1, &scanned).ok());
         EXPECT_EQ(scanned, shortPairs);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pairs scanned;
    c.run(&scanned);
    EXPECT_EQ(scanned, longPairs);
  }
}

// After the warm-up the scans of the tag touch no fresh memory, the first
// or the next. Huge pages are refused meanwhile, so that each fresh page is
// a fault of its own, and the memory the process freed is given back
// before each step; the tag is larger than any scanned before in the
// process, so the kept memory must grow for it.
TEST(NsxKeyScan, ScansAfterTheWarmUpTouchNoFreshMemory) {
  dbftest::TempDir dir;
  const std::string path = dir.File("F.NSX");
  MakeTwoTags(path, 150000, 9);
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(false, true), &ix).ok());
  const int hugePagesRefused = ::prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0);
  ASSERT_EQ(::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0), 0);
  ::malloc_trim(0);
  long faults = MinorFaults();
  WarmUp(*ix, 0);
  const long warmUpFaults = MinorFaults() - faults;
  long scanFaults[2] = {0, 0};
  size_t keys[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    ::malloc_trim(0);
    faults = MinorFaults();
    ASSERT_TRUE(dbf::nsx::ScanTagKeys(ix->file(), 0, [&](const uint8_t*, size_t, uint32_t) {
                  ++keys[i];
                  return true;
                }).ok());
    scanFaults[i] = MinorFaults() - faults;
  }
  ::prctl(PR_SET_THP_DISABLE, hugePagesRefused, 0, 0, 0);
  EXPECT_GE(warmUpFaults, 32) << "the warm-up found the memory ready: the tag is too small to tell";
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(keys[i], 150000u);
    EXPECT_LE(scanFaults[i], 4);
  }
}

// The warm-up's work, taken and not yet run, holds none of the locks of
// the index it was taken from: once that is closed, another program opens
// the index for itself at once (not refused as in use), whichever way the
// index was open; the work still runs after that.
TEST(NsxKeyScan, AWarmUpHoldsNoLockOfTheClosedIndex) {
  dbftest::TempDir dir;
  const std::string path = dir.File("L.NSX");
  MakeTwoTags(path, 3000, 3);
  struct Way {
    const char* what;
    dbf::IndexOptions options;
  };
  const Way ways[] = {{"shared, read-only", nsxtest::Options(false, true)},
                      {"shared, for writing", nsxtest::Options(false)},
                      {"exclusive", nsxtest::Options(true)}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    std::unique_ptr<NsxIndex> ix;
    ASSERT_TRUE(NsxIndex::Open(path, w.options, &ix).ok());
    std::function<void()> work;
    ASSERT_TRUE(dbf::nsx::ScanMemoryWarmUp(ix->file(), 0, &work).ok());
    ASSERT_TRUE(work);
    ix.reset();
    std::unique_ptr<NsxIndex> other;
    const Status s = NsxIndex::Open(path, nsxtest::Options(true), &other);
    EXPECT_TRUE(s.ok()) << s.ToString();
    other.reset();
    std::thread(work).join();
  }
}

// A child pointer turned back to the root (a loop), or to a page past the
// file's end, or a leaf whose entries run past its end: kCorruption.
TEST(NsxKeyScan, RefusesADamagedTree) {
  struct Damage {
    const char* what;
    // Byte offset in the tag's root branch page, and the 4 bytes put there
    // (a page reference), or a leaf's end offset when `leafEnd`.
    bool toRoot;
    bool pastEnd;
    bool leafEnd;
  };
  const Damage damages[] = {{"loop", true, false, false}, {"outside", false, true, false}, {"leaf end", false, false, true}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    dbftest::TempDir dir;
    const std::string path = dir.File("D.NSX");
    uint64_t root = 0;
    {
      std::unique_ptr<NsxIndex> ix;
      ASSERT_TRUE(NsxIndex::Create(path, nsxtest::Options(true), &ix).ok());
      dbf::KeyList keys(20);
      for (uint32_t r = 1; r <= 3000; ++r) {
        std::string k = "key " + std::to_string(r);
        k.resize(20, ' ');
        keys.Add(r, reinterpret_cast<const uint8_t*>(k.data()));
      }
      ASSERT_TRUE(ix->AddTag(nsxtest::CharTag("K", 20), 3000, &keys).ok());
      root = ix->file().tags()[0].root;
    }
    std::vector<uint8_t> bytes = dbftest::ReadBytes(path);
    ASSERT_EQ(bytes[root], dbf::nsx::kNodeRootBranch);
    const uint64_t lower = dbf::nsx::Get32(&bytes[root + 4]);
    if (d.toRoot) dbf::nsx::Put32(&bytes[root + 4], static_cast<uint32_t>(root));
    if (d.pastEnd) dbf::nsx::Put32(&bytes[root + 4], static_cast<uint32_t>(bytes.size() + 4096));
    if (d.leafEnd) {
      // The leftmost leaf under the root's lower page.
      uint64_t page = lower;
      while (bytes[page] == dbf::nsx::kNodeBranch) page = dbf::nsx::Get32(&bytes[page + 4]);
      ASSERT_EQ(bytes[page], dbf::nsx::kNodeLeaf);
      dbf::nsx::Put16(&bytes[page + 4], static_cast<uint16_t>(dbf::nsx::Get16(&bytes[page + 4]) - 3));
    }
    dbftest::WriteBytes(path, bytes);
    std::unique_ptr<NsxIndex> ix;
    ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(false, true), &ix).ok());
    Pairs scanned;
    const Status s = ScanPairs(*ix, 0, &scanned);
    EXPECT_EQ(s.code(), Status::Code::kCorruption) << s.ToString();
  }
}

}  // namespace
