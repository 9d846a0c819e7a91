// Key inserts and deletes: replaying the documented histories of the APPS
// and DELS fixtures gives the other engine's files byte for byte; the tree
// stays sound through random changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>

#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxTree.h"
#include "index_test_util.h"

namespace {

using dbf::NsxCursor;
using dbf::NsxIndex;
using dbf::Status;

// Walks the cursor's tag from its first key on (or from its last back) and
// expects it to meet the pairs from `it` to `end`, exactly and in order.
template <typename Cursor, typename It>
void ExpectWalkMeets(Cursor& cur, bool forward, It it, It end) {
  for (Status st = forward ? cur.First() : cur.Last(); cur.Valid(); st = forward ? cur.Next() : cur.Prev(), ++it) {
    ASSERT_TRUE(st.ok()) << st.ToString();
    ASSERT_NE(it, end);
    ASSERT_EQ(cur.key(), it->first);
    ASSERT_EQ(cur.recno(), it->second);
  }
  EXPECT_EQ(it, end);
}

// The same walk taking up to `chunk` keys a call (NsxCursor::Steps): the
// record numbers handed out are the pairs' from `it` to `end`, and after
// each call the cursor stands on the last of them.
template <typename It>
void ExpectStepsMeet(NsxCursor& cur, bool forward, size_t chunk, It it, It end) {
  ASSERT_TRUE((forward ? cur.First() : cur.Last()).ok());
  if (cur.Valid()) {
    ASSERT_NE(it, end);
    ASSERT_EQ(cur.recno(), it->second);
    ++it;
  }
  std::vector<uint32_t> out(chunk);
  for (size_t n = chunk; cur.Valid() && n == chunk;) {
    Status st = cur.Steps(forward, out.data(), chunk, &n);
    ASSERT_TRUE(st.ok()) << st.ToString();
    for (size_t i = 0; i < n; ++i, ++it) {
      ASSERT_NE(it, end);
      ASSERT_EQ(out[i], it->second) << it->first;
    }
    if (n == chunk) {
      ASSERT_TRUE(cur.Valid());
      ASSERT_EQ(cur.key(), std::prev(it)->first);
      ASSERT_EQ(cur.recno(), std::prev(it)->second);
    }
  }
  EXPECT_FALSE(cur.Valid());
  EXPECT_EQ(it, end);
}

std::vector<uint8_t> NumRecord(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, " %8d", value);
  return std::vector<uint8_t>(buf, buf + 9);
}

TEST(NsxTree, AppendsReproduceApps) {
  dbftest::TempDir dir;
  const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath("APPS.DBF"));
  const std::string path = dir.File("APPS.NSX");
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Create(path, nsxtest::Options(true), &ix).ok());
  ASSERT_TRUE(ix->BindRecords(table.layout, nsxtest::SimpleForCompiler()).ok());
  const std::vector<dbf::TagDef> defs = {
      nsxtest::Def("NAME", "NAME"),
      nsxtest::Def("NUM", "NUM", "NUM > 0"),
      nsxtest::Def("NAMED", "NAME", "", true),
      nsxtest::Def("NUMNAME", "STR(NUM,8)+NAME"),
  };
  ASSERT_TRUE(ix->CreateTags(defs, 0, [](const dbf::RecordVisitor&) { return Status::Ok(); }).ok());
  for (uint32_t r = 1; r <= table.count; ++r) {
    Status st = ix->AppendRecord(r, table.Record(r));
    ASSERT_TRUE(st.ok()) << r << ": " << st.ToString();
  }
  ix.reset();
  const auto want = dbftest::ReadBytes(dbftest::FixturePath("APPS.NSX"));
  const auto got = dbftest::ReadBytes(path);
  EXPECT_TRUE(want == got) << nsxtest::FirstDifferences(want, got);
}

TEST(NsxTree, UpdatesReproduceDels) {
  dbftest::TempDir dir;
  const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath("DELS.DBF"));
  const std::string path = dir.File("DELS.NSX");
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Create(path, nsxtest::Options(true), &ix).ok());
  ASSERT_TRUE(ix->BindRecords(table.layout, nsxtest::SimpleForCompiler()).ok());
  ASSERT_TRUE(ix->CreateTags({nsxtest::Def("NUM", "NUM", "NUM > 0")}, 0,
                             [](const dbf::RecordVisitor&) { return Status::Ok(); })
                  .ok());
  std::vector<int> num(3001);
  for (int r = 1; r <= 3000; ++r) {
    num[r] = r;
    ASSERT_TRUE(ix->AppendRecord(r, NumRecord(r).data()).ok());
  }
  auto set = [&](int r, int value) {
    const auto before = NumRecord(num[r]);
    num[r] = value;
    Status st = ix->UpdateRecord(r, before.data(), NumRecord(value).data());
    ASSERT_TRUE(st.ok()) << r << ": " << st.ToString();
  };
  for (int r = 750; r <= 1500; ++r) set(r, 0);
  for (int r = 1; r <= 2996; r += 5)
    if (num[r] > 0) set(r, num[r] + 100000);
  for (int r = 2999; r >= 2; r -= 3) set(r, 0);
  // The table the history leaves is the fixture's.
  for (int r = 1; r <= 3000; ++r) ASSERT_EQ(NumRecord(num[r]), table.records[r - 1]) << r;
  ix.reset();
  const auto want = dbftest::ReadBytes(dbftest::FixturePath("DELS.NSX"));
  const auto got = dbftest::ReadBytes(path);
  EXPECT_TRUE(want == got) << nsxtest::FirstDifferences(want, got);
}

// Random inserts and deletes against a model, with the checker after each
// round, on short and long keys (deep trees, branch splits, freed pages).
TEST(NsxTree, RandomChangesKeepTreeSoundAndComplete) {
  for (uint16_t L : {uint16_t(4), uint16_t(100)}) {
    SCOPED_TRACE(L);
    dbftest::TempDir dir;
    std::unique_ptr<NsxIndex> ix;
    ASSERT_TRUE(nsxtest::CreateWithEmptyTag(dir.File("R.NSX"), nsxtest::Options(true), L, &ix).ok());
    std::mt19937 rng(L);
    std::map<std::pair<std::string, uint32_t>, bool> model;
    auto randomKey = [&]() {
      std::string k(L, ' ');
      const int used = 1 + rng() % std::min<int>(L, 6);
      for (int i = 0; i < used; ++i) k[i] = "AAB\xFF"[rng() % 4];
      return k;
    };
    for (int round = 0; round < 6; ++round) {
      for (int i = 0; i < 400; ++i) {
        const bool remove = !model.empty() && rng() % 3 == 0;
        if (remove) {
          auto it = model.begin();
          std::advance(it, rng() % model.size());
          Status st = ix->Delete(0, reinterpret_cast<const uint8_t*>(it->first.first.data()), it->first.second);
          ASSERT_TRUE(st.ok()) << st.ToString();
          model.erase(it);
        } else {
          const std::string k = randomKey();
          const uint32_t recno = 1 + rng() % 70000;
          Status st = ix->Insert(0, reinterpret_cast<const uint8_t*>(k.data()), recno);
          if (model.count({k, recno})) {
            EXPECT_EQ(st.code(), Status::Code::kInvalidArgument);
          } else {
            ASSERT_TRUE(st.ok()) << st.ToString();
            model[{k, recno}] = true;
          }
        }
      }
      dbf::KeyList expected(L);
      for (const auto& [entry, present] : model)
        expected.Add(entry.second, reinterpret_cast<const uint8_t*>(entry.first.data()));
      dbf::CheckReport rep;
      ASSERT_TRUE(dbf::CheckTag(*ix, 0, &expected, &rep).ok());
      EXPECT_TRUE(rep.ok()) << rep.problems[0];
      EXPECT_EQ(rep.keys, model.size());
      dbf::CheckReport file;
      ASSERT_TRUE(dbf::CheckFile(*ix, &file).ok());
      EXPECT_TRUE(file.ok()) << file.problems[0];
      // The key count, from the file and inside an update whose changed
      // leaves are only in memory.
      uint64_t counted = 0;
      ASSERT_TRUE(ix->KeyCount(0, &counted).ok());
      EXPECT_EQ(counted, model.size());
      ASSERT_TRUE(ix->BeginUpdate().ok());
      for (uint32_t r = 1; r <= 50; ++r)
        ASSERT_TRUE(ix->Insert(0, reinterpret_cast<const uint8_t*>(randomKey().data()), 70000 + r).ok());
      ASSERT_TRUE(ix->KeyCount(0, &counted).ok());
      EXPECT_EQ(counted, model.size() + 50);
      ASSERT_TRUE(ix->EndUpdate(false).ok());
      ASSERT_TRUE(ix->KeyCount(0, &counted).ok());
      EXPECT_EQ(counted, model.size());
    }
    // Deleting everything leaves an empty root leaf and all pages free.
    for (const auto& [entry, present] : model) {
      Status st = ix->Delete(0, reinterpret_cast<const uint8_t*>(entry.first.data()), entry.second);
      ASSERT_TRUE(st.ok()) << st.ToString();

    }
    uint64_t n = 1;
    ASSERT_TRUE(ix->KeyCount(0, &n).ok());
    EXPECT_EQ(n, 0u);
    dbf::CheckReport file;
    ASSERT_TRUE(dbf::CheckFile(*ix, &file).ok());
    EXPECT_TRUE(file.ok()) << file.problems[0];
  }
}

// A seek goes down the pages where it found a branch's children before;
// the tree's changes move children along their branch, free pages and take
// them again, and every seek and walk after each still finds each key.
TEST(NsxTree, SeeksAndWalksBetweenChangesFindEveryKey) {
  constexpr uint16_t L = 100;  // nine keys a branch page: a deep tree of a few thousand keys
  struct Change {
    const char* what;
    int deletes, inserts;
  };
  const Change history[] = {
      {"keys inserted among those sought: leaves and branches split", 0, 3000},
      {"keys deleted: leaves emptied and freed, children move back", 2500, 0},
      {"freed pages taken again by new keys", 1000, 2000},
      {"nearly every key deleted, the tree shrinks", 2400, 0},
      {"the tree grown again", 0, 3000},
  };
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    dbftest::TempDir dir;
    std::unique_ptr<NsxIndex> ix;
    ASSERT_TRUE(nsxtest::CreateWithEmptyTag(dir.File("S.NSX"), nsxtest::Options(exclusive), L, &ix).ok());
    auto cur = ix->NewCursor(0);
    std::mt19937 rng(7);
    std::map<std::string, uint32_t> model;
    uint32_t nextRecno = 1;
    auto insert = [&]() {
      std::string k(L, ' ');
      for (int i = 0; i < 12; ++i) k[i] = static_cast<char>('A' + rng() % 6);
      if (model.count(k)) return;
      ASSERT_TRUE(ix->Insert(0, reinterpret_cast<const uint8_t*>(k.data()), nextRecno).ok());
      model[k] = nextRecno++;
    };
    for (int i = 0; i < 2000; ++i) insert();
    for (const Change& c : history) {
      SCOPED_TRACE(c.what);
      // Every key sought first, so that the branches remember where their
      // children were before the change.
      bool found = false;
      for (const auto& [key, recno] : model) ASSERT_TRUE(cur->SeekExact(key, &found).ok());
      for (int i = 0; i < c.deletes && !model.empty(); ++i) {
        auto it = model.begin();
        std::advance(it, rng() % model.size());
        ASSERT_TRUE(ix->Delete(0, reinterpret_cast<const uint8_t*>(it->first.data()), it->second).ok());
        model.erase(it);
      }
      for (int i = 0; i < c.inserts; ++i) insert();
      for (const auto& [key, recno] : model) {
        ASSERT_TRUE(cur->SeekExact(key, &found).ok());
        ASSERT_TRUE(found) << key.substr(0, 12);
        ASSERT_EQ(cur->recno(), recno) << key.substr(0, 12);
      }
      ASSERT_NO_FATAL_FAILURE(ExpectWalkMeets(*cur, true, model.begin(), model.end()));
    }
  }
}

// Long walks read the leaves under a branch page ahead, several in one
// read: every walk, back and forth, over a tree another writer keeps
// changing between them (leaves split, emptied, freed and taken again, so
// that neighbouring leaves lie apart in the file), and over one this handle
// changes itself, meets every key once, in order; a walk cut off by another
// writer's change goes on over the tree as it is now.
TEST(NsxTree, WalksReadingLeavesAheadMeetEveryKeyOnce) {
  constexpr uint16_t L = 12;  // about sixty keys a leaf: a hundred leaves and more
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    dbftest::TempDir dir;
    const std::string path = dir.File("W.NSX");
    std::unique_ptr<NsxIndex> walker;
    ASSERT_TRUE(nsxtest::CreateWithEmptyTag(path, nsxtest::Options(exclusive), L, &walker).ok());
    // Shared: the changes come from a second handle (another user).
    std::unique_ptr<NsxIndex> other;
    if (!exclusive) ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(false), &other).ok());
    NsxIndex& writer = exclusive ? *walker : *other;
    std::mt19937 rng(11);
    std::map<std::string, uint32_t> model;
    uint32_t nextRecno = 1;
    auto insert = [&]() {
      std::string k(L, ' ');
      for (int i = 0; i < 8; ++i) k[i] = static_cast<char>('A' + rng() % 10);
      if (model.count(k)) return;
      ASSERT_TRUE(writer.Insert(0, reinterpret_cast<const uint8_t*>(k.data()), nextRecno).ok());
      model[k] = nextRecno++;
    };
    auto erase = [&](int n) {
      for (int i = 0; i < n && !model.empty(); ++i) {
        auto it = model.begin();
        std::advance(it, rng() % model.size());
        ASSERT_TRUE(writer.Delete(0, reinterpret_cast<const uint8_t*>(it->first.data()), it->second).ok());
        model.erase(it);
      }
    };
    auto cur = walker->NewCursor(0);
    auto walkBoth = [&]() {
      ASSERT_NO_FATAL_FAILURE(ExpectWalkMeets(*cur, false, model.rbegin(), model.rend()));
      ASSERT_NO_FATAL_FAILURE(ExpectWalkMeets(*cur, true, model.begin(), model.end()));
      // Many keys a call, across batches and leaves.
      ASSERT_NO_FATAL_FAILURE(ExpectStepsMeet(*cur, false, 50, model.rbegin(), model.rend()));
      ExpectStepsMeet(*cur, true, 7, model.begin(), model.end());
    };
    for (int i = 0; i < 8000; ++i) insert();
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(round);
      walkBoth();
      erase(round % 2 == 0 ? 3000 : 500);
      for (int i = 0; i < (round % 2 == 0 ? 1000 : 2500); ++i) insert();
    }
    walkBoth();
    // A walk back cut off halfway by a change: whatever it met before
    // the change, it goes on in order, and from the change on (the
    // batch read before it aside) it meets the keys as they are now;
    // stepping a key at a time, and taking 10 keys a call after the change.
    cur->SetReadAhead(64, std::chrono::microseconds(0));
    for (size_t chunk : {size_t{0}, size_t{10}}) {
      SCOPED_TRACE(chunk);
      ASSERT_TRUE(cur->Last().ok());
      for (size_t i = 0; i < model.size() / 2; ++i) ASSERT_TRUE(cur->Prev().ok());
      ASSERT_TRUE(cur->Valid());
      std::string before(cur->key());
      erase(1500);
      for (int i = 0; i < 1500; ++i) insert();
      int stale = 0;
      auto met = [&](const std::string& key, uint32_t recno) {
        ASSERT_LT(key, before);
        before = key;
        const auto it = model.find(key);
        if (it == model.end() || it->second != recno) ++stale;
      };
      if (chunk == 0) {
        for (Status st = cur->Prev(); cur->Valid(); st = cur->Prev()) {
          ASSERT_TRUE(st.ok()) << st.ToString();
          ASSERT_NO_FATAL_FAILURE(met(std::string(cur->key()), cur->recno()));
        }
      } else {
        // Of the keys a call hands out, the cursor keeps the last one's.
        std::vector<uint32_t> out(chunk);
        for (size_t n = chunk; n == chunk;) {
          Status st = cur->Steps(false, out.data(), chunk, &n);
          ASSERT_TRUE(st.ok()) << st.ToString();
          if (n == chunk) ASSERT_NO_FATAL_FAILURE(met(std::string(cur->key()), cur->recno()));
          if (n == chunk) ASSERT_EQ(out[n - 1], cur->recno());
        }
        EXPECT_FALSE(cur->Valid());
      }
      EXPECT_LE(stale, 64) << "keys met past the batch read before the change";
    }
  }
}

TEST(NsxTree, DeletingAMissingPairChangesNothing) {
  dbftest::TempDir dir;
  const std::string path = dir.Copy("CUST.NSX");
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Open(path, {}, &ix).ok());
  const std::string key(20, ' ');
  Status st = ix->Delete(0, reinterpret_cast<const uint8_t*>(key.data()), 13);  // record 13 has a name
  EXPECT_EQ(st.code(), Status::Code::kNotFound);
  ix.reset();
  EXPECT_EQ(dbftest::ReadBytes(path), dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX")));
}

}  // namespace
