// Memo texts through a table: the allocation history of CUST.SMT, growth,
// shrinking, truncation, long texts, bad pointers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/memo/MemoFile.h"
#include "dbf/memo/SmtHeader.h"

using dbf::OpenOptions;
using dbf::Status;
using dbf::Table;
using dbf::memo::FreeRun;
using dbf::memo::SmtHeader;
using dbftest::Cp949;
using dbftest::TempDir;

namespace {

class CustomerMemo : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.CopyTable("CUST");
    smt_ = dir_.File("CUST.SMT");
    dbfBytes_ = dbftest::ReadBytes(path_);
    smtBytes_ = dbftest::ReadBytes(smt_);
    OpenOptions o;
    o.engine.hideDeleted = false;
    ASSERT_TRUE(Table::Open(path_, o, &t_).ok());
    note_ = t_->FieldIndex("NOTE");
  }
  // Rewrites a record's memo through the write protocol.
  void SetMemo(uint32_t recno, const std::string& text) {
    ASSERT_TRUE(t_->GoTo(recno).ok());
    ASSERT_TRUE(t_->Lock(recno).ok());
    ASSERT_TRUE(t_->SetMemo(note_, text).ok());
    ASSERT_TRUE(t_->Unlock(recno).ok());
    ASSERT_TRUE(t_->Commit().ok());
  }
  std::string Memo(uint32_t recno) {
    EXPECT_TRUE(t_->GoTo(recno).ok());
    std::string m;
    Status s = t_->Memo(note_, &m);
    EXPECT_TRUE(s.ok()) << s.ToString();
    return m;
  }
  SmtHeader Header() {
    auto b = dbftest::ReadBytes(smt_);
    SmtHeader h;
    EXPECT_TRUE(SmtHeader::Parse(b.data(), b.size(), "CUST.SMT", &h).ok());
    return h;
  }
  std::string Pointer(uint32_t recno) {
    EXPECT_TRUE(t_->GoTo(recno).ok());
    return dbftest::Hex(t_->Raw(note_));
  }

  TempDir dir_;
  std::string path_, smt_;
  std::vector<uint8_t> dbfBytes_, smtBytes_;
  std::unique_ptr<Table> t_;
  int note_ = -1;
};

}  // namespace

// A new text takes blocks of its own before the old ones are freed: a
// write stopped in between leaks them, never leaves a record reading
// blocks the free list hands out. Rewritten with their own texts, memos
// move, every text reads as before, and no block is both free and used.
TEST_F(CustomerMemo, RewritingMemosWithTheirOwnTextMovesThemAndKeepsEveryText) {
  std::vector<std::string> before(301);
  for (uint32_t r = 1; r <= 300; ++r) before[r] = Memo(r);
  // Record 11's block sits right before the free run, record 1's is a
  // single block: each text goes into the free run first, then its old
  // block is freed.
  for (uint32_t r : {11u, 1u}) SetMemo(r, Memo(r));
  EXPECT_EQ(Pointer(11), "01 00 0B 00 00 00 22 00 00 00");
  const SmtHeader h = Header();
  std::vector<int> use(h.nextFree, 0);
  for (const FreeRun& run : h.freeList)
    for (uint32_t b = run.start; b < run.start + run.blocks; ++b) ++use[b];
  for (uint32_t r = 1; r <= 300; ++r) {
    EXPECT_EQ(Memo(r), before[r]) << r;
    const std::string p = Pointer(r);
    const auto raw = t_->Raw(note_);
    const auto* f = reinterpret_cast<const uint8_t*>(raw.data());
    const uint32_t length = f[2] | f[3] << 8 | f[4] << 16 | static_cast<uint32_t>(f[5]) << 24;
    const uint32_t block = f[6] | f[7] << 8 | f[8] << 16 | static_cast<uint32_t>(f[9]) << 24;
    if (p.substr(0, 5) != "01 00" || length == 0) continue;
    for (uint32_t b = block; b < block + (length + 63) / 64; ++b) ++use[b];
  }
  for (uint32_t b = 0; b < h.nextFree; ++b) EXPECT_LE(use[b], 1) << "block " << b;
  EXPECT_EQ(dbftest::ReadBytes(smt_).size(), smtBytes_.size()) << "both fit the free run: the file did not grow";
}

TEST_F(CustomerMemo, TheLastMemoRewrittenMovesIntoAFreeRunThatFits) {
  const std::string text = Memo(10);  // 9 blocks at 348, the end of the file
  SetMemo(10, text);
  EXPECT_EQ(Pointer(10), "01 00 05 02 00 00 22 00 00 00");
  SmtHeader h = Header();
  EXPECT_EQ(h.nextFree, 348u);
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{3, 43}}));
  EXPECT_EQ(Memo(10), text);
}

TEST_F(CustomerMemo, AMemoAfterTheFreeRunMovesIntoIt) {
  const std::string text = Memo(15);
  SetMemo(15, text);
  EXPECT_EQ(Pointer(15), "01 00 C2 00 00 00 22 00 00 00");  // 194 bytes, block 34
  SmtHeader h = Header();
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{12, 38}}));
  EXPECT_EQ(h.nextFree, 357u);
  EXPECT_EQ(Memo(15), text);
}

TEST_F(CustomerMemo, GrowingAndShrinkingFollowTheAllocationRules) {
  SetMemo(3, std::string(65, 'x'));  // 1 block at 25 -> 2 blocks: best fit in [34,46)
  EXPECT_EQ(Pointer(3), "01 00 41 00 00 00 22 00 00 00");
  EXPECT_EQ(Header().freeList, (std::vector<FreeRun>{{1, 25}, {10, 36}}));

  // The new text takes one block of the smallest run that fits, the free
  // block 25; then the 16 blocks at 9 are freed.
  SetMemo(2, "short");
  EXPECT_EQ(Pointer(2), "01 00 05 00 00 00 19 00 00 00");
  EXPECT_EQ(Header().freeList, (std::vector<FreeRun>{{10, 36}, {16, 9}}));
  EXPECT_EQ(Memo(2), "short");
  EXPECT_EQ(Memo(3), std::string(65, 'x'));
}

TEST_F(CustomerMemo, EmptyingTheLastMemoShortensTheFile) {
  SetMemo(10, "");
  EXPECT_EQ(Pointer(10), "01 00 00 00 00 00 00 00 00 00");
  SmtHeader h = Header();
  EXPECT_EQ(h.nextFree, 348u);
  EXPECT_EQ(dbftest::ReadBytes(smt_).size(), 348u * 64u);
  EXPECT_EQ(Memo(10), "");
}

TEST_F(CustomerMemo, TextsOfAnyLengthRoundTrip) {
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += Cp949("긴 메모 ") + std::to_string(i) + "\r\n";
  SetMemo(6, big);
  SetMemo(7, "x");
  EXPECT_EQ(Memo(6), big);
  ASSERT_TRUE(t_->Close().ok());
  t_.reset();
  ASSERT_TRUE(Table::Open(path_, OpenOptions{}, &t_).ok());
  EXPECT_EQ(Memo(6), big);
  EXPECT_EQ(Memo(7), "x");
}

TEST_F(CustomerMemo, PendingMemoIsReadBackBeforeItIsWritten) {
  ASSERT_TRUE(t_->GoTo(1).ok());
  ASSERT_TRUE(t_->Lock(1).ok());
  ASSERT_TRUE(t_->SetMemo(note_, "pending").ok());
  std::string m;
  ASSERT_TRUE(t_->Memo(note_, &m).ok());
  EXPECT_EQ(m, "pending");
  EXPECT_EQ(dbftest::ReadBytes(smt_), smtBytes_) << "nothing written before commit";
  t_->DiscardChanges();
  EXPECT_EQ(Memo(1), Cp949("짧은 메모"));
}

TEST_F(CustomerMemo, APointerBeyondTheFileIsCorruptionAndIsNeverWrittenThrough) {
  t_.reset();
  // Record 1's memo field: block 0x00002710 = 10000.
  auto bytes = dbfBytes_;
  const size_t field = 290 + 66;
  bytes[field + 6] = 0x10;
  bytes[field + 7] = 0x27;
  dbftest::WriteBytes(path_, bytes);
  OpenOptions o;
  ASSERT_TRUE(Table::Open(path_, o, &t_).ok());
  ASSERT_TRUE(t_->GoTo(1).ok());
  std::string m;
  Status s = t_->Memo(note_, &m);
  EXPECT_EQ(s.code(), Status::Code::kCorruption) << s.ToString();
  EXPECT_NE(s.detail().find("CUST.SMT"), std::string::npos);

  // A new text goes to blocks of its own; the run the bad pointer names is
  // never freed, so nothing is ever written there.
  ASSERT_TRUE(t_->Lock(1).ok());
  ASSERT_TRUE(t_->SetMemo(note_, "new").ok());
  s = t_->Commit();
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_EQ(Memo(1), "new");
  t_.reset();
  const SmtHeader h = Header();
  EXPECT_LT(h.nextFree, 10000u);
  for (const FreeRun& run : h.freeList) EXPECT_LT(run.start + run.blocks, 10000u);
}

TEST(MemoFile, FirstMemoOfAnEmptyMemoFile) {
  TempDir dir;
  const std::string path = dir.CopyTable("EMPTY");
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, OpenOptions{}, &t).ok());
  ASSERT_TRUE(t->AppendBlank().ok());
  const int note = t->FieldIndex("NOTE");
  EXPECT_EQ(t->Raw(note), std::string(10, ' '));
  ASSERT_TRUE(t->SetMemo(note, "abc").ok());
  ASSERT_TRUE(t->Unlock(1).ok());
  EXPECT_EQ(dbftest::Hex(t->Raw(note)), "01 00 03 00 00 00 08 00 00 00");
  auto smt = dbftest::ReadBytes(dir.File("EMPTY.SMT"));
  EXPECT_EQ(smt.size(), 515u);
  EXPECT_EQ(smt[0], 9);
  EXPECT_EQ(std::string(smt.begin() + 512, smt.end()), "abc");
}

// Two users of one memo file. Between two texts of the first, the second
// places a text, or places one and frees it again (the file is cut back
// and the header holds the bytes the first wrote), or a writer stopped
// between its text and its header leaves a text past the end. The first
// user's next text is then refused by a full disk (a file size limit at
// the file's length) or placed: refused, it leaves the header as it was
// and the second user's text whole; placed, it reads back, and so does
// every other live text.
TEST(MemoFile, ATextAfterAnotherUsersChangeTakesTheFileAsItIsNow) {
  enum class Other { kPlaced, kPlacedAndFreed, kStoppedWriter };
  struct Case {
    const char* name;
    Other other;
    bool refused;
  };
  const Case cases[] = {
      {"placed, refused", Other::kPlaced, true},
      {"placed, written", Other::kPlaced, false},
      {"placed and freed, refused", Other::kPlacedAndFreed, true},
      {"placed and freed, written", Other::kPlacedAndFreed, false},
      {"stopped writer, refused", Other::kStoppedWriter, true},
      {"stopped writer, written", Other::kStoppedWriter, false},
  };
  using dbf::memo::MemoFile;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.File("M.SMT");
    ASSERT_TRUE(MemoFile::Create(path, 64).ok());
    MemoFile a, b;
    ASSERT_TRUE(a.Open(path, true, false, std::chrono::milliseconds(1000)).ok());
    ASSERT_TRUE(b.Open(path, true, false, std::chrono::milliseconds(1000)).ok());
    uint8_t first[10], other[10], next[10];
    const std::string firstText(100, 'a'), otherText(300, 'b'), nextText(200, 'c');
    ASSERT_TRUE(a.Place(first, firstText, false).ok());
    if (c.other == Other::kStoppedWriter) {
      // Blocks past the header's next free one, which no record points at.
      auto bytes = dbftest::ReadBytes(path);
      bytes.resize((bytes.size() + 63) / 64 * 64, 0);
      bytes.insert(bytes.end(), 130, 'x');
      dbftest::WriteBytes(path, bytes);
    } else {
      ASSERT_TRUE(b.Place(other, otherText, false).ok());
      if (c.other == Other::kPlacedAndFreed) ASSERT_TRUE(b.Release(other, false).ok());
    }
    const auto before = dbftest::ReadBytes(path);
    Status s;
    if (c.refused) {
      struct sigaction ignore = {}, old = {};
      ignore.sa_handler = SIG_IGN;
      ::sigaction(SIGXFSZ, &ignore, &old);
      struct rlimit lim, saved;
      ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
      lim.rlim_cur = before.size();
      lim.rlim_max = saved.rlim_max;
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);
      s = a.Place(next, nextText, false);
      ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
      ::sigaction(SIGXFSZ, &old, nullptr);
      EXPECT_FALSE(s.ok());
      const auto after = dbftest::ReadBytes(path);
      ASSERT_GE(after.size(), 512u);
      EXPECT_TRUE(std::equal(after.begin(), after.begin() + 512, before.begin()));
    } else {
      s = a.Place(next, nextText, false);
      ASSERT_TRUE(s.ok()) << s.ToString();
      std::string text;
      ASSERT_TRUE(b.Read(next, &text).ok());
      EXPECT_EQ(text, nextText);
    }
    std::string text;
    ASSERT_TRUE(b.Read(first, &text).ok());
    EXPECT_EQ(text, firstText);
    if (c.other == Other::kPlaced) {
      ASSERT_TRUE(a.Read(other, &text).ok());
      EXPECT_EQ(text, otherText);
    }
  }
}
