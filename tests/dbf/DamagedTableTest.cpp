// Tables whose files were damaged: by a writer stopped between the record
// and the header, by bytes left after the last record, by a memo header out
// of range. Each case is made here from a copy of the CUST fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "DbfutilRunner.h"
#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/memo/SmtHeader.h"
#include "dbf/io/PosixFile.h"
#include "dbf/lock/LockRanges.h"
#include "tests/support/ForeignWriter.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

// CUST: 290-byte header, 76-byte records, 300 records; NOTE (memo) at 66.
constexpr size_t kHeader = 290, kRecord = 76, kNote = 66;
constexpr uint32_t kRecords = 300;

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Damage(const std::string& path, const std::function<void(std::vector<uint8_t>&)>& apply) {
  auto bytes = dbftest::ReadBytes(path);
  apply(bytes);
  dbftest::WriteBytes(path, bytes);
}

// The 300 records, then `tail` in place of the end mark.
void EndWith(const std::string& path, const std::vector<uint8_t>& tail) {
  Damage(path, [&](auto& b) {
    b.resize(kHeader + kRecords * kRecord);
    b.insert(b.end(), tail.begin(), tail.end());
  });
}

dbf::OpenOptions Options(bool exclusive, bool readOnly) {
  dbf::OpenOptions o;
  o.exclusive = exclusive;
  o.readOnly = readOnly;
  o.engine.lockTimeout = std::chrono::milliseconds(2000);
  return o;
}

std::unique_ptr<Table> Open(const std::string& path, const dbf::OpenOptions& o) {
  std::unique_ptr<Table> t;
  const Status s = Table::Open(path, o, &t);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return t;
}

uint32_t LiveRecords(Table& t) {
  uint32_t live = 0;
  EXPECT_TRUE(t.ScanRecords([&](uint32_t, const uint8_t* rec) {
                 live += rec[0] == ' ';
                 return true;
               }).ok());
  return live;
}

struct OpenCase {
  const char* name;
  bool exclusive;
  bool readOnly;
  bool headerCorrected;
};

class RecordsPastTheHeaderCount : public ::testing::TestWithParam<OpenCase> {};

// A writer stopped after its record but before the header update leaves the
// header counting fewer records than the file holds: every open counts the
// records in the file; a writing open corrects the header.
TEST_P(RecordsPastTheHeaderCount, CountInEveryOpen) {
  const OpenCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  Damage(path, [](auto& b) { Put32(b, 4, kRecords - 7); });
  {
    auto t = Open(path, Options(c.exclusive, c.readOnly));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->RecCount(), kRecords);
    EXPECT_EQ(t->HeaderRecordCount(), kRecords - 7);
    t->SetShowDeleted(true);
    ASSERT_TRUE(t->GoTo(kRecords).ok());
    EXPECT_FALSE(t->Eof());
    ASSERT_TRUE(t->GoBottom().ok());
    EXPECT_EQ(t->RecNo(), kRecords);
  }
  EXPECT_EQ(Get32(dbftest::ReadBytes(path), 4), c.headerCorrected ? kRecords : kRecords - 7);
}

INSTANTIATE_TEST_SUITE_P(Opens, RecordsPastTheHeaderCount,
                         ::testing::Values(OpenCase{"ExclusiveWritable", true, false, true},
                                           OpenCase{"ExclusiveReadOnly", true, true, false},
                                           OpenCase{"Shared", false, false, true},
                                           OpenCase{"SharedReadOnly", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The system check's pack and tag rebuild keep the uncounted records.
TEST(RecordsPastTheHeaderCount, PackAndReindexKeepThem) {
  TempDir sound, damaged;
  const std::string soundPath = sound.CopyTable("CUST");
  const std::string path = damaged.CopyTable("CUST");
  Damage(path, [](auto& b) { Put32(b, 4, 120); });
  uint32_t expected = 0;
  {
    auto t = Open(soundPath, Options(true, false));
    expected = LiveRecords(*t);
    ASSERT_TRUE(t->Pack().ok());
  }
  auto t = Open(path, Options(true, false));
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  ASSERT_TRUE(t->Pack().ok());
  EXPECT_EQ(t->RecCount(), expected);
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  ASSERT_TRUE(t->Close().ok());
  EXPECT_EQ(dbftest::ReadBytes(path), dbftest::ReadBytes(soundPath));
}

// What a power cut can leave of an append or of a memo write: a header
// count whose record never reached the disk, a record cut off part-way, a
// memo header whose next free block lies past the end of the file (the
// header reached the disk, the text did not, and no record points at it).
// Every open takes the table and reads every record and memo that is
// there; read-only opens write nothing; writing opens put the headers
// right, and a memo written afterwards takes no block of another.
struct LeftoverCase {
  const char* name;
  const char* file;
  std::function<void(std::vector<uint8_t>&)> apply;
  uint32_t records;  // whole records left
};

class PowerCutLeftovers : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(PowerCutLeftovers, AreTakenByEveryOpenAndSettledByWritingOpens) {
  const LeftoverCase& c = GetParam();
  TempDir sound;
  const std::string soundPath = sound.CopyTable("CUST");
  std::vector<std::string> memos(kRecords + 1);
  {
    auto ref = Open(soundPath, Options(true, true));
    ref->SetShowDeleted(true);
    for (uint32_t r = 1; r <= kRecords; ++r) {
      ASSERT_TRUE(ref->GoTo(r).ok());
      ASSERT_TRUE(ref->Memo(ref->FieldIndex("NOTE"), &memos[r]).ok());
    }
  }
  for (bool exclusive : {false, true})
    for (bool readOnly : {true, false}) {
      SCOPED_TRACE(std::string(exclusive ? "exclusive" : "shared") + (readOnly ? " read-only" : " writing"));
      TempDir dir;
      const std::string path = dir.CopyTable("CUST");
      Damage(dir.File(c.file), c.apply);
      const auto dbf = dbftest::ReadBytes(path);
      const auto smt = dbftest::ReadBytes(dir.File("CUST.SMT"));
      {
        auto t = Open(path, Options(exclusive, readOnly));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->RecCount(), c.records);
        t->SetShowDeleted(true);
        const int note = t->FieldIndex("NOTE");
        for (uint32_t r = 1; r <= c.records; ++r) {
          ASSERT_TRUE(t->GoTo(r).ok());
          std::string text;
          ASSERT_TRUE(t->Memo(note, &text).ok()) << r;
          ASSERT_EQ(text, memos[r]) << r;
        }
        if (!readOnly) {
          ASSERT_TRUE(t->AppendBlank().ok());
          ASSERT_TRUE(t->SetMemo(note, std::string(1000, 'm')).ok());
          ASSERT_TRUE(t->Commit().ok());
          for (uint32_t r = 1; r <= c.records; ++r) {
            ASSERT_TRUE(t->GoTo(r).ok());
            std::string text;
            ASSERT_TRUE(t->Memo(note, &text).ok()) << r;
            ASSERT_EQ(text, memos[r]) << r;
          }
        }
      }
      if (readOnly) {
        EXPECT_EQ(dbftest::ReadBytes(path), dbf);
        EXPECT_EQ(dbftest::ReadBytes(dir.File("CUST.SMT")), smt);
      } else {
        EXPECT_EQ(Get32(dbftest::ReadBytes(path), 4), c.records + 1);
        // Whole records only (with or without the end mark).
        EXPECT_EQ((std::filesystem::file_size(path) - kHeader) / kRecord, c.records + 1);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cust, PowerCutLeftovers,
    ::testing::Values(
        LeftoverCase{"CountAheadOfTheRecords", "CUST.DBF", [](auto& b) { Put32(b, 4, kRecords + 1); }, kRecords},
        LeftoverCase{"CountAheadOfARecordCutOff", "CUST.DBF",
                     [](auto& b) {
                       Put32(b, 4, kRecords + 2);
                       b.resize(kHeader + kRecords * kRecord);
                       b.insert(b.end(), b.begin() + kHeader, b.begin() + kHeader + 30);
                     },
                     kRecords},
        LeftoverCase{"TableCutShort", "CUST.DBF", [](auto& b) { b.resize(kHeader + 200 * kRecord + 30); }, 200},
        LeftoverCase{"MemoNextFreeNearTheLastBlockNumber", "CUST.SMT", [](auto& b) { Put32(b, 0, 0xFFFFFFF0u); },
                     kRecords},
        LeftoverCase{"MemoNextFreePastTheFile", "CUST.SMT", [](auto& b) { Put32(b, 0, 358); }, kRecords}),
    [](const auto& info) { return std::string(info.param.name); });

// A writing open sets the memo's next free block from the file
// size: the file never shrinks, every memo still reads, new memos go after
// the old ones.
TEST(MemoHeaderOutOfRange, IsRepairedFromTheFileSizeAndNeverShrinksTheFile) {
  for (uint32_t bad : {0xFFFFFFF0u, 0x7FFFFFFFu, 400u, 3u}) {
    SCOPED_TRACE(bad);
    TempDir sound, dir;
    const std::string soundPath = sound.CopyTable("CUST");
    const std::string path = dir.CopyTable("CUST");
    Damage(dir.File("CUST.SMT"), [bad](auto& b) { Put32(b, 0, bad); });
    const uint64_t size = std::filesystem::file_size(dir.File("CUST.SMT"));
    dbf::OpenOptions o = Options(true, false);
    o.repair = true;
    auto t = Open(path, o);
    ASSERT_TRUE(t);
    auto ref = Open(soundPath, Options(true, true));
    const int note = t->FieldIndex("NOTE");
    t->SetShowDeleted(true);
    ref->SetShowDeleted(true);
    for (uint32_t r = 1; r <= kRecords; ++r) {
      ASSERT_TRUE(t->GoTo(r).ok());
      ASSERT_TRUE(ref->GoTo(r).ok());
      std::string a, b;
      ASSERT_TRUE(t->Memo(note, &a).ok()) << r;
      ASSERT_TRUE(ref->Memo(note, &b).ok());
      ASSERT_EQ(a, b) << r;
    }
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetMemo(note, std::string(1000, 'm')).ok());  // 16 blocks: no free run fits
    ASSERT_TRUE(t->Commit().ok());
    ASSERT_TRUE(t->Close().ok());
    EXPECT_GT(std::filesystem::file_size(dir.File("CUST.SMT")), size);
    const auto smt = dbftest::ReadBytes(dir.File("CUST.SMT"));
    EXPECT_EQ(Get32(smt, 0), 357u + 16u);
  }
}

}  // namespace

namespace {

// Bytes after the last record that are no records (a torn copy, another
// program's bytes): never adopted. Writable opens refuse the table and say
// why; read-only opens see the counted records; a repairing open cuts the
// bytes off from the first record whose deleted flag is neither blank nor
// '*', keeping the whole records before it.
struct ForeignTailCase {
  const char* name;
  std::vector<uint8_t> tail;  // appended after the 300th record (the end mark dropped)
  uint32_t kept;              // records a repair keeps
};

class ForeignTail : public ::testing::TestWithParam<ForeignTailCase> {};

TEST_P(ForeignTail, IsRefusedForWritingReadAroundAndCutByARepair) {
  const ForeignTailCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  EndWith(path, c.tail);
  const auto damaged = dbftest::ReadBytes(path);
  for (bool exclusive : {false, true}) {
    std::unique_ptr<Table> t;
    const Status s = Table::Open(path, Options(exclusive, false), &t);
    EXPECT_EQ(s.code(), Status::Code::kCorruption) << s.ToString();
    EXPECT_EQ(s.cause(), Status::Cause::kForeignTail) << s.ToString();
    auto ro = Open(path, Options(exclusive, true));
    ASSERT_TRUE(ro);
    EXPECT_EQ(ro->RecCount(), c.kept);
  }
  EXPECT_EQ(dbftest::ReadBytes(path), damaged);

  dbf::OpenOptions o = Options(true, false);
  o.repair = true;
  {
    auto t = Open(path, o);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->RecCount(), c.kept);
    ASSERT_TRUE(t->Close().ok());
  }
  const auto repaired = dbftest::ReadBytes(path);
  ASSERT_EQ(repaired.size(), kHeader + c.kept * kRecord + 1);
  EXPECT_EQ(repaired.back(), 0x1A);
  EXPECT_EQ(Get32(repaired, 4), c.kept);
  EXPECT_TRUE(std::equal(repaired.begin() + 12, repaired.end() - 1, damaged.begin() + 12));
  // Now a plain writable open takes it, with every tag whole.
  auto t = Open(path, Options(false, false));
  ASSERT_TRUE(t);
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  EXPECT_EQ(t->RecCount(), c.kept);
}

std::vector<uint8_t> Bytes(size_t n, uint8_t first, uint8_t rest) {
  std::vector<uint8_t> b(n, rest);
  if (n) b[0] = first;
  return b;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Cust, ForeignTail,
    ::testing::Values(ForeignTailCase{"ThreeRecordsOfText", Bytes(3 * kRecord, 'G', 'g'), kRecords},
                      ForeignTailCase{"ZerosAndAPartialRecord", Bytes(kRecord + 30, 0, 0), kRecords},
                      ForeignTailCase{"ABlankRecordThenGarbage",
                                      Concat(Bytes(kRecord, ' ', ' '), Bytes(2 * kRecord, 0xFF, 0x41)), kRecords + 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The first part of a record at the end of the file, as a writer killed in
// the middle of an append leaves it (its bytes reach the file page by
// page). A writing open cuts it off and puts the end mark back, unless
// another user is appending at that moment (the header lock held: the
// bytes may be that user's record) or the bytes do not start like a record.
// Read-only opens change nothing.
struct PartRecordCase {
  const char* name;
  std::vector<uint8_t> tail;  // after the 300th record (the end mark dropped)
  bool exclusive, readOnly, appenderBusy;
  bool cut;
};

void PrintTo(const PartRecordCase& c, std::ostream* os) { *os << c.name; }

class PartRecordAtTheEnd : public ::testing::TestWithParam<PartRecordCase> {};

TEST_P(PartRecordAtTheEnd, IsCutOffByAWritingOpenWhenNobodyIsAppending) {
  const PartRecordCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  EndWith(path, c.tail);
  const auto torn = dbftest::ReadBytes(path);
  // Another user in the middle of an append holds the header lock.
  std::unique_ptr<dbf::io::PosixFile> appender;
  if (c.appenderBusy) {
    appender = std::make_unique<dbf::io::PosixFile>();
    ASSERT_TRUE(appender->Open(path, true).ok());
    ASSERT_TRUE(appender->LockRange(dbf::lock::kHeaderLockOffset, 1, true, std::chrono::milliseconds(0)).ok());
  }
  {
    auto t = Open(path, Options(c.exclusive, c.readOnly));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->RecCount(), kRecords);
    EXPECT_EQ(t->TornTailBytes(), c.cut ? 0u : c.tail.size());
  }
  const auto after = dbftest::ReadBytes(path);
  if (!c.cut) {
    EXPECT_EQ(after, torn);
    return;
  }
  ASSERT_EQ(after.size(), kHeader + kRecords * kRecord + 1);
  EXPECT_EQ(after.back(), 0x1A);
  EXPECT_TRUE(std::equal(after.begin() + 12, after.end() - 1, torn.begin() + 12));
  // The table is whole: the next append lands as record 301, in every tag.
  auto t = Open(path, Options(false, false));
  ASSERT_TRUE(t);
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  EXPECT_EQ(t->TornTailBytes(), 0u);
  ASSERT_TRUE(t->AppendBlank().ok());
  ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), "NEW").ok());
  ASSERT_TRUE(t->Commit().ok());
  EXPECT_EQ(t->RecCount(), kRecords + 1);
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
}

std::vector<uint8_t> Part(size_t n, uint8_t flag) {
  std::vector<uint8_t> b(n, 'A');
  b[0] = flag;
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Cust, PartRecordAtTheEnd,
    ::testing::Values(PartRecordCase{"LiveRecordSharedOpen", Part(66, ' '), false, false, false, true},
                      PartRecordCase{"DeletedRecordExclusiveOpen", Part(30, '*'), true, false, false, true},
                      PartRecordCase{"OneBlankByte", Part(1, ' '), false, false, false, true},
                      PartRecordCase{"AnotherUserIsAppending", Part(66, ' '), false, false, true, false},
                      PartRecordCase{"ReadOnlyOpen", Part(66, ' '), false, true, false, false},
                      PartRecordCase{"NoStartOfARecord", Part(30, 'Z'), false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// What a power cut leaves of appends whose later sectors reached the disk
// and whose first did not: the file reaches past records that begin with
// the lost sectors' bytes (the old end-of-file mark, then zeros up to the
// end of what was lost: one sector, a page of the kernel's, or more than
// the last records the open looks at first). Record 301 begins at byte
// 23090; the rest of the record the loss ends in, and the file's end,
// reached the disk blank. No open refuses the table: each stops before
// record 301, and a writing open cuts the file there (with the header's
// count, when it had reached the disk too), unless another user is
// appending at that moment.
constexpr size_t kSectorEnd = 23552, kPageEnd = 24576, kTwoPagesOn = 32768;

struct TornAppendCase {
  const char* name;
  uint32_t headerCount;
  bool exclusive, readOnly, appenderBusy;
  bool cut;
  size_t lostTo = kSectorEnd;  // the zeros end here
};

void PrintTo(const TornAppendCase& c, std::ostream* os) { *os << c.name; }

class TornAppendAtTheEnd : public ::testing::TestWithParam<TornAppendCase> {};

// The table's file ending so, the zeros up to `lostTo` (with one sector
// lost, records 301 to 307 torn); returns the file's new length.
size_t TearAppends(const std::string& path, size_t lostTo = kSectorEnd) {
  const size_t end = kHeader + ((lostTo - kHeader) / kRecord + 1) * kRecord;
  std::vector<uint8_t> tail(lostTo - (kHeader + kRecords * kRecord), 0);
  tail[0] = 0x1A;
  tail.resize(end - (kHeader + kRecords * kRecord), ' ');
  EndWith(path, tail);
  return end;
}

TEST_P(TornAppendAtTheEnd, IsNeverReadAndIsCutOffByAWritingOpen) {
  const TornAppendCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const size_t kEnd = TearAppends(path, c.lostTo);
  Damage(path, [&](auto& b) { Put32(b, 4, c.headerCount); });
  const auto torn = dbftest::ReadBytes(path);
  ASSERT_EQ(torn.size(), kEnd);
  std::unique_ptr<dbf::io::PosixFile> appender;
  if (c.appenderBusy) {
    appender = std::make_unique<dbf::io::PosixFile>();
    ASSERT_TRUE(appender->Open(path, true).ok());
    ASSERT_TRUE(appender->LockRange(dbf::lock::kHeaderLockOffset, 1, true, std::chrono::milliseconds(0)).ok());
  }
  {
    auto t = Open(path, Options(c.exclusive, c.readOnly));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->RecCount(), kRecords);
    EXPECT_EQ(t->TornAppendFrom(), c.cut ? 0u : kRecords + 1);
    t->SetShowDeleted(true);
    ASSERT_TRUE(t->GoBottom().ok());
    EXPECT_EQ(t->RecNo(), kRecords);
  }
  const auto after = dbftest::ReadBytes(path);
  if (!c.cut) {
    EXPECT_EQ(after, torn);
    return;
  }
  ASSERT_EQ(after.size(), kHeader + kRecords * kRecord + 1);
  EXPECT_EQ(after.back(), 0x1A);
  EXPECT_EQ(Get32(after, 4), kRecords);
  EXPECT_TRUE(std::equal(after.begin() + 12, after.end() - 1, torn.begin() + 12));
  auto t = Open(path, Options(false, false));
  ASSERT_TRUE(t);
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  ASSERT_TRUE(t->AppendBlank().ok());
  ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), "NEW").ok());
  ASSERT_TRUE(t->Commit().ok());
  EXPECT_EQ(t->RecNo(), kRecords + 1);
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
}

INSTANTIATE_TEST_SUITE_P(
    Cust, TornAppendAtTheEnd,
    ::testing::Values(TornAppendCase{"SharedOpen", kRecords, false, false, false, true},
                      TornAppendCase{"ExclusiveOpenCountOnTheDisk", kRecords + 7, true, false, false, true},
                      TornAppendCase{"SharedOpenCountOnTheDisk", kRecords + 1, false, false, false, true},
                      TornAppendCase{"ReadOnlyOpen", kRecords + 7, false, true, false, false},
                      TornAppendCase{"AnotherUserIsAppending", kRecords, false, false, true, false},
                      TornAppendCase{"APageLost", kRecords, false, false, false, true, kPageEnd},
                      TornAppendCase{"APageLostExclusiveOpen", kRecords + 1, true, false, false, true, kPageEnd},
                      TornAppendCase{"APageLostReadOnlyOpen", kRecords, false, true, false, false, kPageEnd},
                      TornAppendCase{"TwoPagesLost", kRecords + 3, false, false, false, true, kTwoPagesOn}),
    [](const auto& info) { return std::string(info.param.name); });

// The same power cut, then another dBASE program appends first: it counts
// the torn records (its count and its record follow them). A writing open
// of ours keeps its record and makes the torn ones deleted blank records,
// never cuts them off together with it; every record in every tag, and
// every record readable by every open after it.
TEST(TornAppendBeforeAnotherProgramsAppend, KeepsTheLaterRecordAndBlanksTheTornOnes) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  TearAppends(path);
  std::unique_ptr<foreign::ForeignTable> other;
  ASSERT_TRUE(foreign::ForeignTable::Open(path, &other).ok());
  uint32_t appended = 0;
  ASSERT_TRUE(other->Append({{"NAME", "OTHER APPEND"}, {"NOTE", "other memo"}}, &appended).ok());
  ASSERT_EQ(appended, 308u);
  ASSERT_TRUE(other->Unlock(appended).ok());
  other.reset();
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only open after it" : "writing open");
    auto t = Open(path, Options(false, readOnly));
    ASSERT_TRUE(t);
    ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
    EXPECT_EQ(t->RecCount(), 308u);
    t->SetShowDeleted(true);
    for (uint32_t r = kRecords + 1; r < appended; ++r) {
      ASSERT_TRUE(t->GoTo(r).ok()) << r;
      EXPECT_TRUE(t->Deleted()) << r;
      EXPECT_EQ(t->Text(t->FieldIndex("NAME")), "") << r;
    }
    ASSERT_TRUE(t->GoTo(appended).ok());
    EXPECT_FALSE(t->Deleted());
    EXPECT_EQ(t->Text(t->FieldIndex("NAME")), "OTHER APPEND");
    std::string memo;
    ASSERT_TRUE(t->Memo(t->FieldIndex("NOTE"), &memo).ok());
    EXPECT_EQ(memo, "other memo");
    nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  }
}

}  // namespace

namespace {

// A memo free list that holds blocks a record reads (left by a writer of
// another program, or by an engine that freed a text before the record let
// go of it): the next text written there would overwrite that record's.
// The check names it; a repairing open takes the run off the list, and the
// record's text survives the writes that follow.
TEST(MemoFreeList, ARunARecordReadsIsFoundAndTakenOffTheListByARepair) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::string third;
  {
    auto t = Open(path, Options(true, true));
    ASSERT_TRUE(t->GoTo(3).ok());
    ASSERT_TRUE(t->Memo(t->FieldIndex("NOTE"), &third).ok());
    ASSERT_FALSE(third.empty());
  }
  Damage(dir.File("CUST.SMT"), [](auto& b) {
    dbf::memo::SmtHeader h;
    ASSERT_TRUE(dbf::memo::SmtHeader::Parse(b.data(), 512, "CUST.SMT", &h).ok());
    h.freeList.insert(h.freeList.begin(), dbf::memo::FreeRun{1, 25});  // record 3's block
    const auto bytes = h.Serialize();
    std::copy(bytes.begin(), bytes.end(), b.begin());
  });
  {
    auto t = Open(path, Options(true, true));
    std::vector<Table::SharedMemoRun> shared;
    ASSERT_TRUE(t->MemoRunsFreeAndUsed(&shared).ok());
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].recno, 3u);
    EXPECT_EQ(shared[0].block, 25u);
  }
  const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("the free list and record 3 share memo blocks from 25"), std::string::npos) << r.out;

  dbf::OpenOptions o = Options(true, false);
  o.repair = true;
  auto t = Open(path, o);
  std::vector<Table::SharedMemoRun> shared;
  ASSERT_TRUE(t->MemoRunsFreeAndUsed(&shared).ok());
  EXPECT_TRUE(shared.empty());
  const int note = t->FieldIndex("NOTE");
  for (uint32_t r : {5u, 6u, 7u}) {
    ASSERT_TRUE(t->GoTo(r).ok());
    ASSERT_TRUE(t->SetMemo(note, "x").ok());
    ASSERT_TRUE(t->Commit().ok());
  }
  ASSERT_TRUE(t->GoTo(3).ok());
  std::string now;
  ASSERT_TRUE(t->Memo(note, &now).ok());
  EXPECT_EQ(now, third);
}

}  // namespace
