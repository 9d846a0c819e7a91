// Sorting the keys of a build, parsing numeric fields for keys, and the
// page table of an index file, each checked against a plain reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dbf/index/KeyEncoding.h"
#include "dbf/index/KeyList.h"
#include "dbf/index/PageTable.h"

namespace {

// Keys short and long, from few distinct values (long equal runs) to many,
// sharing long prefixes, added in record order or in any order.
TEST(KeySort, AgreesWithAPlainSortOfKeyThenRecord) {
  std::mt19937 rng(5);
  for (uint16_t L : {1, 3, 8, 12, 13, 16, 17, 30, 80}) {
    for (int distinct : {3, 1000}) {
      for (bool rising : {true, false}) {
        SCOPED_TRACE("length " + std::to_string(L) + ", " + std::to_string(distinct) + " values, " +
                     (rising ? "record order" : "any order"));
        dbf::KeyList keys(L);
        std::vector<std::pair<std::string, uint32_t>> want;
        for (uint32_t i = 0; i < 5000; ++i) {
          std::string k(L, ' ');
          const std::string v = std::to_string(rng() % distinct);
          // The distinguishing digits sit at the end of long keys.
          k.replace(L > v.size() ? L - v.size() : 0, std::min<size_t>(v.size(), L), v, 0, std::min<size_t>(v.size(), L));
          if (rng() % 4 == 0) k[0] = static_cast<char>(0x80 + rng() % 0x7f);  // a CP949 lead byte sorts high
          const uint32_t recno = rising ? i + 1 : 1 + rng() % 100000;
          keys.Add(recno, reinterpret_cast<const uint8_t*>(k.data()));
          want.emplace_back(k, recno);
        }
        std::stable_sort(want.begin(), want.end(), [](const auto& a, const auto& b) {
          const int c = std::memcmp(a.first.data(), b.first.data(), a.first.size());
          return c != 0 ? c < 0 : a.second < b.second;
        });
        std::vector<uint32_t> order;
        std::vector<std::byte> scratch;
        keys.SortedOrder(&order, &scratch);
        ASSERT_EQ(order.size(), want.size());
        for (size_t i = 0; i < order.size(); ++i) {
          ASSERT_EQ(std::string(reinterpret_cast<const char*>(keys.Key(order[i])), L), want[i].first) << i;
          ASSERT_EQ(keys.Recno(order[i]), want[i].second) << i;
        }
      }
    }
  }
}

TEST(KeySort, KeysAlreadyInOrderKeepTheirPlaces) {
  dbf::KeyList keys(4);
  for (uint32_t i = 0; i < 100; ++i) {
    char k[5];
    std::snprintf(k, sizeof k, "%04u", i / 2);  // pairs of equal keys
    keys.Add(i + 1, reinterpret_cast<const uint8_t*>(k));
  }
  std::vector<uint32_t> order;
  std::vector<std::byte> scratch;
  keys.SortedOrder(&order, &scratch);
  for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

// The quick path for plain decimals gives exactly what the full parse gives.
TEST(NumericKeyField, ParsesAsTheFullParse) {
  const char* cases[] = {"         0", "        12", "     -3.25", "  0.1     ", "123456789012345",
                         "1234567890123456", "99999999999999999999", "  +7", "-", ".", ".5", "5.", "-0.00",
                         "1.2.3", "12ab", "abc", "", "   ", "0.000000000000001", "3.14159265358979",
                         "-922337203685.4775", "1e5", "\0\0 42"};
  for (const char* c : cases) {
    const std::string text(c);
    SCOPED_TRACE("[" + text + "]");
    // The reference: blanks trimmed, one plus sign dropped, the longest
    // fixed-notation number read, anything unreadable 0.
    size_t b = text.find_first_not_of(std::string(" \0", 2));
    size_t e = text.find_last_not_of(std::string(" \0", 2));
    std::string t = b == std::string::npos ? "" : text.substr(b, e - b + 1);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    double want = 0;
    if (std::from_chars(t.data(), t.data() + t.size(), want, std::chars_format::fixed).ec != std::errc()) want = 0;
    const double got =
        dbf::nsx::ParseNumericField(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_EQ(got, want);
    EXPECT_FALSE(std::signbit(got) && got == 0) << "negative zero";
  }
}

struct Page {
  uint64_t offset = 0;
  uint32_t place = 0;
  int value = 0;
};

// Random puts, replacements and erasures through several growths of the
// table and of its arena agree with a map; page objects given back are
// handed out again, never two pages sharing one object.
TEST(PageTable, AgreesWithAMapThroughGrowthAndErasure) {
  dbf::nsx::PageTable<Page> table;
  std::map<uint64_t, int> want;
  std::mt19937 rng(11);
  size_t most = 0;
  auto erase = [&](uint64_t offset) {
    if (Page* old = table.take(offset)) {
      table.release(old);
      EXPECT_EQ(old->offset, 0u);
    }
    EXPECT_EQ(table.find(offset), nullptr);
  };
  for (int step = 0; step < 200000; ++step) {
    // Pages up to 3,000 at first, then up to 60,000 (several arena blocks).
    const uint64_t pages = step < 100000 ? 3000 : 60000;
    const uint64_t offset = 1024 * (1 + rng() % pages);
    switch (rng() % 3) {
      case 0:
      case 1: {
        erase(offset);
        Page* p = table.make(offset);
        p->value = step;
        table.put(p);
        want[offset] = step;
        break;
      }
      default:
        erase(offset);
        want.erase(offset);
        break;
    }
    most = std::max(most, want.size());
    ASSERT_LE(table.made(), most + 1);
    if (step % 997 == 0) {
      ASSERT_EQ(table.size(), want.size());
      std::set<const Page*> seen;
      for (uint64_t o = 1024; o <= 1024 * pages; o += 1024) {
        const Page* p = table.find(o);
        const auto it = want.find(o);
        ASSERT_EQ(p != nullptr, it != want.end()) << o;
        if (!p) continue;
        ASSERT_EQ(p->offset, o);
        ASSERT_EQ(p->value, it->second);
        ASSERT_TRUE(seen.insert(p).second) << o;
      }
    }
  }
  std::vector<uint64_t> tidied;
  table.clear([&](Page* p) { tidied.push_back(p->offset); });
  EXPECT_EQ(tidied.size(), want.size());
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find(1024), nullptr);
  // Every object spare: as many pages again make no new one.
  const size_t made = table.made();
  for (size_t i = 0; i < want.size(); ++i) table.put(table.make(1024 * (i + 1)));
  EXPECT_EQ(table.made(), made);
}

// Large pages, so that a table fills several blocks of its arena soon.
struct BigPage {
  uint64_t offset = 0;
  uint32_t place = 0;
  uint8_t bytes[60000];
};

// Tables made and dropped in turn, some alive at once: the blocks a table
// that is gone leaves are handed to the next, never to two tables alive at
// once, and every page keeps what was written into it.
TEST(PageTable, TablesAliveAtOnceNeverShareMemory) {
  using Table = dbf::nsx::PageTable<BigPage>;
  std::mt19937 rng(3);
  std::vector<std::unique_ptr<Table>> alive;
  std::vector<int> sizes, rounds;
  for (int round = 0; round < 40; ++round) {
    if (alive.size() == 3 || (!alive.empty() && rng() % 2)) {
      const size_t gone = rng() % alive.size();
      alive.erase(alive.begin() + static_cast<long>(gone));
      sizes.erase(sizes.begin() + static_cast<long>(gone));
      rounds.erase(rounds.begin() + static_cast<long>(gone));
    }
    const int pages = 1 + static_cast<int>(rng() % 120);  // up to four blocks
    alive.push_back(std::make_unique<Table>());
    sizes.push_back(pages);
    rounds.push_back(round);
    for (int i = 0; i < pages; ++i) {
      BigPage* p = alive.back()->make(1024 * static_cast<uint64_t>(i + 1));
      std::fill(std::begin(p->bytes), std::end(p->bytes), static_cast<uint8_t>(round * 7 + i));
      alive.back()->put(p);
    }
    std::map<uintptr_t, size_t> owner;  // 2 MiB block -> table
    for (size_t t = 0; t < alive.size(); ++t) {
      for (int i = 0; i < sizes[t]; ++i) {
        const BigPage* p = alive[t]->find(1024 * static_cast<uint64_t>(i + 1));
        ASSERT_NE(p, nullptr);
        const auto mine = static_cast<uint8_t>(rounds[t] * 7 + i);
        for (size_t at : {size_t{0}, sizeof p->bytes / 2, sizeof p->bytes - 1}) ASSERT_EQ(p->bytes[at], mine);
        for (uintptr_t b : {reinterpret_cast<uintptr_t>(p) >> 21, (reinterpret_cast<uintptr_t>(p + 1) - 1) >> 21}) {
          const auto [it, fresh] = owner.emplace(b, t);
          ASSERT_TRUE(fresh || it->second == t) << "round " << round;
        }
      }
    }
  }
}

}  // namespace

namespace {

struct UsedPage {
  int id = 0;
  UsedPage* older = nullptr;
  UsedPage* newer = nullptr;
};

// Random adds, uses and removals keep the pages in the order of their last
// use, as a plain list does, read from either end.
TEST(PageOrder, KeepsPagesInTheOrderOfTheirLastUse) {
  std::vector<UsedPage> pages(64);
  for (int i = 0; i < 64; ++i) pages[i].id = i;
  std::vector<bool> in(64, false);
  dbf::nsx::PageOrder<UsedPage> order;
  std::list<int> want;  // oldest first
  std::mt19937 rng(5);
  for (int step = 0; step < 20000; ++step) {
    const int i = static_cast<int>(rng() % 64);
    UsedPage* p = &pages[i];
    const unsigned op = rng() % 4;
    if (!in[i]) {
      order.add(p);
      want.push_back(i);
      in[i] = true;
    } else if (op < 2) {
      order.touch(p);
      want.remove(i);
      want.push_back(i);
    } else if (op == 2) {
      order.remove(p);
      want.remove(i);
      in[i] = false;
    } else if (UsedPage* old = order.oldest()) {  // what a full cache gives up
      ASSERT_EQ(old->id, want.front());
      order.remove(old);
      in[old->id] = false;
      want.pop_front();
    }
    std::vector<int> forward, backward;
    for (UsedPage* q = order.oldest(); q; q = q->newer) forward.push_back(q->id);
    if (!forward.empty())
      for (UsedPage* q = &pages[forward.back()]; q; q = q->older) backward.push_back(q->id);
    std::reverse(backward.begin(), backward.end());
    ASSERT_EQ(forward, std::vector<int>(want.begin(), want.end())) << step;
    ASSERT_EQ(backward, forward) << step;
  }
}

}  // namespace

namespace {

struct ClockPage {
  int id = 0;
  bool used = false;
  bool kept = false;  // a changed page, never given up
  uint32_t slot = 0;
};

// A cache of 64 pages given up by the clock, trimmed after every operation:
// pages used by every operation (a tree's upper pages) are seldom given up
// however many pages read once pass through; kept pages
// are never given up; the cache never holds more than its size after a
// trim; and a cache of kept pages only gives nothing up.
TEST(PageClock, KeepsPagesUsedAgainWhilePagesReadOnceGo) {
  constexpr size_t kCapacity = 64;
  std::vector<std::unique_ptr<ClockPage>> pages;
  std::set<ClockPage*> cached;
  dbf::nsx::PageClock<ClockPage> clock;
  auto add = [&](bool kept) {
    pages.push_back(std::make_unique<ClockPage>());
    ClockPage* p = pages.back().get();
    p->id = static_cast<int>(pages.size() - 1);
    p->kept = kept;
    clock.add(p);
    cached.insert(p);
    return p;
  };
  std::vector<ClockPage*> hot(16, nullptr);
  for (int i = 0; i < 4; ++i) add(true);
  std::mt19937 rng(3);
  int hotReads = 0;
  for (int op = 0; op < 5000; ++op) {
    for (ClockPage*& h : hot) {
      if (h && cached.count(h)) {
        decltype(clock)::touch(h);
        continue;
      }
      h = add(false);
      ++hotReads;
    }
    for (int i = 1 + static_cast<int>(rng() % 5); i > 0; --i) add(false);
    while (clock.size() > kCapacity) {
      ClockPage* v = clock.victim([](const ClockPage* p) { return p->kept; });
      ASSERT_NE(v, nullptr);
      ASSERT_FALSE(v->kept) << op;
      clock.remove(v);
      ASSERT_EQ(cached.erase(v), 1u);
    }
    ASSERT_EQ(clock.size(), cached.size());
    ASSERT_LE(clock.size(), kCapacity);
  }
  // 16 first reads and a few more (a cache giving up pages in the order
  // they came, whatever their use, reads them again thousands of times).
  EXPECT_LT(hotReads, 16 + 50);
  // Only kept pages left: nothing to give up.
  for (ClockPage* p : std::vector<ClockPage*>(cached.begin(), cached.end()))
    if (!p->kept) clock.remove(p);
  EXPECT_EQ(clock.victim([](const ClockPage* p) { return p->kept; }), nullptr);
}

}  // namespace
