// Reading a tag's keys straight from its pages: every key of the tag once,
// the same pairs a cursor walks through, whatever the tree's shape (built
// in one pass, grown and shrunk key by key, page numbers instead of
// offsets, empty branch pages); a damaged tree is refused, never walked
// for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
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
