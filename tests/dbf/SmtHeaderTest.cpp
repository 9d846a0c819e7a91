// The memo block allocator: freeing, merging, best fit, the 82-entry list.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "dbf/memo/SmtHeader.h"

using dbf::Status;
using dbf::memo::FreeRun;
using dbf::memo::SmtHeader;

namespace {

// Checks the free-space bookkeeping of a memo header in memory, then its parsing and writing
// against CUST.SMT. Blocks from nextFree on are unused, and freeList holds the gaps below it; Free
// feeds both, and Allocate tries the gaps before the end. A FreeRun is written as length, then
// first block, while Free takes the first block first: Free(90, 10) gives back the run {10, 90}.
SmtHeader With(uint32_t nextFree, std::vector<FreeRun> runs) {
  SmtHeader h = SmtHeader::Fresh(64);
  h.nextFree = nextFree;
  h.freeList = std::move(runs);
  return h;
}

}  // namespace

TEST(SmtHeader, FreeingAtTheEndMovesTheEndBackAndSwallowsRunsBeforeIt) {
  SmtHeader h = With(100, {{5, 85}, {10, 70}, {3, 20}});
  h.Free(90, 10);  // end moves to 90, then {5,85} ends there: 85; then nothing ends at 85
  EXPECT_EQ(h.nextFree, 85u);
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{3, 20}, {10, 70}}));
  // Blocks 80 to 84 were the used gap that stopped the first merge, since {10,70} ends at 80 and
  // not at 85.
  h.Free(80, 5);  // end 80, then {10,70} ends there: 70
  EXPECT_EQ(h.nextFree, 70u);
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{3, 20}}));
}

TEST(SmtHeader, FreedRunsJoinTheirNeighboursAndTheListStaysSortedByLength) {
  SmtHeader h = With(200, {{2, 10}, {5, 15}});
  h.Free(12, 3);  // joins [10,12) and then [15,20): one run [10,20)
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{10, 10}}));
  h.Free(40, 4);
  h.Free(60, 1);
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{1, 60}, {4, 40}, {10, 10}}));
  h.Free(44, 2);  // appended to [40,44)
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{1, 60}, {6, 40}, {10, 10}}));
}

TEST(SmtHeader, AllocationTakesTheSmallestRunThatFitsElseTheEnd) {
  SmtHeader h = With(200, {{1, 60}, {6, 40}, {10, 10}});
  uint32_t first = 0;
  ASSERT_TRUE(h.Allocate(4, &first));
  // Length 1 is too short and 6 is the next one up, so the run at 40 is cut from its front.
  EXPECT_EQ(first, 40u);  // best fit, remainder [44,46)
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{1, 60}, {2, 44}, {10, 10}}));
  ASSERT_TRUE(h.Allocate(1, &first));
  EXPECT_EQ(first, 60u);  // exact fit removes the run
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{2, 44}, {10, 10}}));
  ASSERT_TRUE(h.Allocate(11, &first));
  EXPECT_EQ(first, 200u);  // nothing fits: the end
  EXPECT_EQ(h.nextFree, 211u);
}

TEST(SmtHeader, TheEndOfTheUsedAreaNeverWrapsPastTheLastBlockNumber) {
  SmtHeader h = With(0xFFFFFFF0u, {{2, 40}});
  uint32_t first = 7;
  // 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits. A refusal must leave both nextFree and the
  // caller's variable untouched, hence the odd starting value 7.
  EXPECT_FALSE(h.Allocate(0x20, &first));
  EXPECT_EQ(h.nextFree, 0xFFFFFFF0u);
  EXPECT_EQ(first, 7u);
  ASSERT_TRUE(h.Allocate(2, &first));  // the run still serves
  EXPECT_EQ(first, 40u);
  ASSERT_TRUE(h.Allocate(0xF, &first));
  EXPECT_EQ(h.nextFree, 0xFFFFFFFFu);
  EXPECT_FALSE(h.Allocate(1, &first));
}

TEST(SmtHeader, AFullListKeepsTheBiggestRuns) {
  SmtHeader h = With(10000, {});
  // Starts lie 10 apart and lengths run from 2 to 4, so at least 6 used blocks separate neighbours
  // and nothing merges.
  for (uint32_t i = 0; i < 82; ++i) h.Free(100 + i * 10, 2 + (i % 3));  // never adjacent
  ASSERT_EQ(h.freeList.size(), 82u);
  h.Free(5000, 1);  // smaller than the smallest (2): forgotten
  EXPECT_EQ(h.freeList.size(), 82u);
  EXPECT_EQ(h.freeList.front().blocks, 2u);
  h.Free(6000, 7);  // bigger: replaces one of the smallest
  EXPECT_EQ(h.freeList.size(), 82u);
  EXPECT_EQ(h.freeList.back(), (FreeRun{7, 6000}));
}

TEST(SmtHeader, ParsesAndWritesTheCustomerMemoHeader) {
  auto bytes = dbftest::ReadBytes(dbftest::FixturePath("CUST.SMT"));
  SmtHeader h;
  ASSERT_TRUE(SmtHeader::Parse(bytes.data(), bytes.size(), "CUST.SMT", &h).ok());
  EXPECT_EQ(h.nextFree, 357u);
  EXPECT_EQ(h.blockSize, 64u);
  // The header fills 512 bytes, so data starts at block 512 / 64 = 8; with 32-byte blocks it is
  // 16, as the last check expects.
  EXPECT_EQ(h.FirstDataBlock(), 8u);
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{12, 34}}));
  auto out = h.Serialize();
  EXPECT_EQ(out, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 512));
  EXPECT_EQ(SmtHeader::Fresh(32).nextFree, 16u);
}

TEST(SmtHeader, DamagedHeadersAreRefused) {
  const auto good = dbftest::ReadBytes(dbftest::FixturePath("CUST.SMT"));
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"signature", 9, 'X'},
      {"block size 0", 4, 0},
      {"next free inside the header", 0, 3},
      {"83 free entries", 18, 83},
      {"free run beyond the end", 24, 0xFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = good;
    if (std::string(c.what) == "block size 0") {
      b[4] = b[5] = b[6] = b[7] = 0;
    } else if (std::string(c.what) == "next free inside the header") {
      // 357 is 0x165, so changing the low byte alone would give 0x103 = 259, still a valid end.
      // Clearing the second byte too makes it 3, below the first data block 8.
      b[0] = 3;
      b[1] = 0;
    } else {
      b[c.at] = c.value;
    }
    SmtHeader h;
    Status s = SmtHeader::Parse(b.data(), b.size(), "CUST.SMT", &h);
    EXPECT_EQ(s.code(), Status::Code::kCorruption);
    EXPECT_NE(s.detail().find("CUST.SMT"), std::string::npos);
  }
  // Good bytes cut to 100 cannot hold the 512-byte header and are refused as well.
  SmtHeader h;
  EXPECT_EQ(SmtHeader::Parse(good.data(), 100, "CUST.SMT", &h).code(), Status::Code::kCorruption);
}
