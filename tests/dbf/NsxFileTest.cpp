// The index file as a shared resource: integrity checks at open and in use,
// share modes, updates seen by other openers, and several processes
// updating one index at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dbf/index/NsxCheck.h"
#include "index_test_util.h"

namespace {

using dbf::NsxIndex;
using dbf::Status;

// The handle lives only inside this function, so a file that did open is closed again on return
// and the next case can rewrite it.
Status OpenStatus(const std::string& path, bool exclusive = false) {
  std::unique_ptr<NsxIndex> ix;
  return NsxIndex::Open(path, nsxtest::Options(exclusive), &ix);
}

TEST(NsxFile, DamagedForeignAndTruncatedFilesAreRefusedAtOpen) {
  dbftest::TempDir dir;
  const auto good = dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX"));
  // The cases change one thing each in a copy of the good file, or replace it whole. 20000 bytes
  // end inside a page (19 * 1024 = 19456, 544 left over), while 0x8000 is exactly 32 pages, so
  // there the length alone has to disagree with what the file says about itself.
  const struct {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
  } cases[] = {
      {"empty", [] { return std::vector<uint8_t>(); }},
      {"a table", [] { return dbftest::ReadBytes(dbftest::FixturePath("CUST.DBF")); }},
      {"truncated", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 20000); }},
      {"cut to whole pages", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + 0x8000); }},
      {"grown", [&] { auto v = good; v.resize(v.size() + 1024); return v; }},
      {"root points at a leaf that is no root", [&] { auto v = good; v[0x1400] = 0x02; return v; }},
      {"tag header overwritten", [&] { auto v = good; v[0x1800] = 0; return v; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("BAD.NSX");
    // The same name serves for every case, which is why the detail check below can look for
    // BAD.NSX whatever the damage was.
    dbftest::WriteBytes(path, c.make());
    Status st = OpenStatus(path);
    EXPECT_EQ(st.code(), Status::Code::kCorruption) << st.ToString();
    EXPECT_NE(st.detail().find("BAD.NSX"), std::string::npos) << st.detail();
  }
  // A missing file must stay distinguishable from a damaged one.
  EXPECT_EQ(OpenStatus(dir.File("NONE.NSX")).code(), Status::Code::kNotFound);
}

TEST(NsxFile, DamagedPageIsReportedWhenMet) {
  dbftest::TempDir dir;
  auto bytes = dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX"));
  bytes[0xC00 + 1] = 9;  // record-number width of NAME's second leaf
  const std::string path = dir.File("CUST.NSX");
  dbftest::WriteBytes(path, bytes);
  std::unique_ptr<NsxIndex> ix;
  // Open succeeds in spite of the bad byte, so this damage surfaces only when the walk or an
  // update reads that leaf.
  ASSERT_TRUE(NsxIndex::Open(path, {}, &ix).ok());
  auto cur = ix->NewCursor(0);
  Status st = cur->First();
  // The tag holds 300 keys, so 400 steps are enough to reach the second leaf and still end the
  // loop if no error ever comes. The status of the failing step is what remains in st.
  for (int i = 0; st.ok() && cur->Valid() && i < 400; ++i) st = cur->Next();
  EXPECT_EQ(st.code(), Status::Code::kCorruption);
  EXPECT_NE(st.detail().find("page 0xC00"), std::string::npos) << st.detail();
  // An update that meets the page fails and leaves the file as it was.
  const std::string key = dbftest::Cp949("오도민") + std::string(14, ' ');
  // The key is six bytes of text plus 14 blanks, the tag's 20 bytes. It equals a key stored in the
  // damaged leaf, so the descent has to go through that page.
  EXPECT_EQ(ix->Insert(0, reinterpret_cast<const uint8_t*>(key.data()), 999).code(), Status::Code::kCorruption);
  ix.reset();
  // The handle is closed first, so anything held back until closing would show here. The
  // comparison takes in the header as well as the pages.
  EXPECT_EQ(dbftest::ReadBytes(path), bytes);
  // The checker names it too.
  ASSERT_TRUE(NsxIndex::Open(path, {}, &ix).ok());
  dbf::CheckReport rep;
  // The returned status says whether the check could run; what it found goes into the report. That
  // is why the status is ok here while the report is not.
  ASSERT_TRUE(dbf::CheckFile(*ix, &rep).ok());
  ASSERT_FALSE(rep.ok());
  EXPECT_NE(rep.problems[0].find("0xC00"), std::string::npos);
}

TEST(NsxFile, ShareModesFollowTheOtherEngine) {
  dbftest::TempDir dir;
  const std::string path = dir.Copy("CUST.NSX");
  std::unique_ptr<NsxIndex> shared1, shared2, excl;
  ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(false), &shared1).ok());
  ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(false), &shared2).ok());
  // Two shared openers get along, but one is enough to keep out an exclusive open, and Create as
  // well, since it would replace a file in use.
  EXPECT_EQ(NsxIndex::Open(path, nsxtest::Options(true), &excl).code(), Status::Code::kInUse);
  EXPECT_EQ(NsxIndex::Create(path, nsxtest::Options(true), &excl).code(), Status::Code::kInUse);
  shared1.reset();
  shared2.reset();
  // This works only after both shared handles are gone. From here the exclusion runs the other way
  // and a shared open is refused.
  ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(true), &excl).ok());
  EXPECT_EQ(NsxIndex::Open(path, nsxtest::Options(false), &shared1).code(), Status::Code::kInUse);
  // The refused create left the file alone.
  excl.reset();
  EXPECT_EQ(dbftest::ReadBytes(path), dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX")));
}

TEST(NsxFile, ReadOnlyAndPageNumberFilesRefuseUpdates) {
  dbftest::TempDir dir;
  const std::string key(20, 'A');
  std::unique_ptr<NsxIndex> ix;
  // The two refusals have different codes: a handle opened for reading gives kInvalidArgument, a
  // file that stores page numbers in place of byte addresses gives kNotSupported even when opened
  // with default options.
  ASSERT_TRUE(NsxIndex::Open(dir.Copy("CUST.NSX"), nsxtest::Options(false, true), &ix).ok());
  EXPECT_EQ(ix->Insert(0, reinterpret_cast<const uint8_t*>(key.data()), 1).code(), Status::Code::kInvalidArgument);
  ASSERT_TRUE(NsxIndex::Open(dir.Copy("LARGE.NSX"), {}, &ix).ok());
  EXPECT_EQ(ix->Insert(0, reinterpret_cast<const uint8_t*>(key.data()), 1).code(), Status::Code::kNotSupported);
}

TEST(NsxFile, VersionCounterFollowsTheUseMode) {
  dbftest::TempDir dir;
  const std::string path = dir.Copy("CUST.NSX");
  // The counter is a 16-bit value, low byte first, so bytes 09 00 read as 9. It is read from the
  // file while the index is still open, so updates must have reached the file by the time they
  // return.
  auto version = [&] {
    const auto b = dbftest::ReadBytes(path);
    return b[4] | (b[5] << 8);
  };
  const std::string key = "Zed" + std::string(17, ' ');
  std::unique_ptr<NsxIndex> ix;
  // Shared: every update that wrote a page rewrites the header.
  ASSERT_TRUE(NsxIndex::Open(path, {}, &ix).ok());
  ASSERT_TRUE(ix->Insert(0, reinterpret_cast<const uint8_t*>(key.data()), 301).ok());
  EXPECT_EQ(version(), 9);
  ix.reset();
  // Exclusive: only updates that allocate or free a page do.
  ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(true), &ix).ok());
  ASSERT_TRUE(ix->Insert(0, reinterpret_cast<const uint8_t*>(key.data()), 302).ok());
  // The insert fits into an existing leaf, so no page is allocated and the counter stays at 9.
  EXPECT_EQ(version(), 9);
  // A dropped update writes nothing.
  const auto before = dbftest::ReadBytes(path);
  ASSERT_TRUE(ix->BeginUpdate().ok());
  ASSERT_TRUE(ix->Insert(0, reinterpret_cast<const uint8_t*>(key.data()), 303).ok());
  ASSERT_TRUE(ix->EndUpdate(false).ok());
  uint64_t n = 0;
  ASSERT_TRUE(ix->KeyCount(0, &n).ok());
  // 300 keys of the fixture plus records 301 and 302. The dropped 303 must be gone from the open
  // handle too, not just from the file.
  EXPECT_EQ(n, 302u);
  ix.reset();
  EXPECT_EQ(dbftest::ReadBytes(path), before);
}

TEST(NsxFile, OtherOpenersSeeUpdatesAndCursorsKeepTheirPlace) {
  dbftest::TempDir dir;
  const std::string path = dir.Copy("CUST.NSX");
  std::unique_ptr<NsxIndex> reader, writer;
  ASSERT_TRUE(NsxIndex::Open(path, {}, &reader).ok());
  ASSERT_TRUE(NsxIndex::Open(path, {}, &writer).ok());
  const int age = reader->FindTag("AGE");
  auto cur = reader->NewCursor(age);
  ASSERT_TRUE(cur->First().ok());
  ASSERT_TRUE(cur->Next().ok());
  ASSERT_EQ(cur->recno(), 53u);  // ages 0: records 14, 53, 77, 79, 105 ...
  // The writer removes the reader's current key and adds one before it.
  uint8_t zero[8];
  dbf::nsx::EncodeNumberKey(0, zero);
  ASSERT_TRUE(writer->Delete(age, zero, 53).ok());
  // Equal keys are ordered by record number, so record 1 goes in front of 14 and the run of zeros
  // changes from 14, 53, 77 to 1, 14, 77.
  ASSERT_TRUE(writer->Insert(age, zero, 1).ok());
  uint64_t n = 0;
  ASSERT_TRUE(reader->KeyCount(age, &n).ok());
  // One key out and one in leaves 300; the cursor steps below show which keys they are.
  EXPECT_EQ(n, 300u);
  ASSERT_TRUE(cur->Next().ok());
  EXPECT_EQ(cur->recno(), 77u);  // continues after where record 53 was
  ASSERT_TRUE(cur->Prev().ok());
  EXPECT_EQ(cur->recno(), 14u);
  ASSERT_TRUE(cur->Prev().ok());
  EXPECT_EQ(cur->recno(), 1u);
}

// Children insert disjoint keys into one shared index while another walks
// it; every walk must see a sound, ordered tree, and at the end every key
// is there.
TEST(NsxFile, SeveralProcessesUpdateOneIndex) {
  dbftest::TempDir dir;
  const std::string path = dir.File("MP.NSX");
  {
    std::unique_ptr<NsxIndex> ix;
    ASSERT_TRUE(nsxtest::CreateWithEmptyTag(path, {}, 12, &ix).ok());
  }
  constexpr int kWriters = 3, kKeys = 1500;
  // 7919 shares no factor with 100000, so the 1500 values of i give different numbers in scattered
  // order: 0, 7919, 15838, and 2947 for i = 13. The writer digit keeps the processes apart, and 5
  // + 1 + 1 + 5 characters make the 12-byte key.
  auto keyOf = [](int writer, int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d-%d     ", (i * 7919) % 100000, writer);
    return std::string(buf, 12);
  };
  std::vector<pid_t> kids;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // Children open their own handle and leave through _exit, so the parent's objects are not
    // destroyed twice. The child's own handle is not destroyed either, which means the inserts
    // must be in the file once Insert returns.
    if (pid == 0) {
      std::unique_ptr<NsxIndex> ix;
      if (!NsxIndex::Open(path, {}, &ix).ok()) _exit(2);
      for (int i = 0; i < kKeys; ++i) {
        const std::string k = keyOf(w, i);
        // Record numbers run from 1 to 4500 without overlap; writer 1 starts at 1501.
        if (!ix->Insert(0, reinterpret_cast<const uint8_t*>(k.data()), w * kKeys + i + 1).ok()) _exit(3);
      }
      _exit(0);
    }
    kids.push_back(pid);
  }
  const pid_t walker = fork();
  ASSERT_GE(walker, 0);
  if (walker == 0) {
    std::unique_ptr<NsxIndex> ix;
    if (!NsxIndex::Open(path, {}, &ix).ok()) _exit(2);
    uint64_t last = 0;
    // The round limit ends the walker even if a writer dies and the full count never comes.
    for (int round = 0; round < 40 && last < uint64_t(kWriters) * kKeys; ++round) {
      dbf::CheckReport rep;
      // No expected keys are passed, because what is present at this moment is unknown; only the
      // structure and order of the tree can be judged.
      if (!dbf::CheckTag(*ix, 0, nullptr, &rep).ok() || !rep.ok()) _exit(4);
      // The writers only insert, so a later walk may count the same number of keys but not fewer.
      if (rep.keys < last) _exit(5);
      last = rep.keys;
    }
    _exit(0);
  }
  kids.push_back(walker);
  for (pid_t pid : kids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child exit " << WEXITSTATUS(status);
  }
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Open(path, {}, &ix).ok());
  dbf::KeyList expected(12);
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kKeys; ++i) {
      const std::string k = keyOf(w, i);
      expected.Add(w * kKeys + i + 1, reinterpret_cast<const uint8_t*>(k.data()));
    }
  dbf::CheckReport rep;
  ASSERT_TRUE(dbf::CheckTag(*ix, 0, &expected, &rep).ok());
  // The message is evaluated only on failure, when there is a first problem to print.
  EXPECT_TRUE(rep.ok()) << rep.problems[0];
  EXPECT_EQ(rep.keys, uint64_t(kWriters) * kKeys);
  dbf::CheckReport file;
  ASSERT_TRUE(dbf::CheckFile(*ix, &file).ok());
  EXPECT_TRUE(file.ok()) << file.problems[0];
}

}  // namespace
