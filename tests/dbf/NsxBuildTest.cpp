// One-pass tag builds reproduce the other engine's files byte for byte.
#include <gtest/gtest.h>

#include <random>

#include "dbf/index/NsxBuild.h"
#include "dbf/index/NsxCheck.h"
#include "index_test_util.h"

namespace {

using dbf::NsxIndex;
using dbf::Status;

// Builds every tag of a fixture's index again from its table and compares.
// `memory` is the key memory of the build: a few bytes send every tag
// through sorted runs in temporary files and their merge.
void RebuildAndCompare(const std::string& base, size_t memory = size_t{64} << 20) {
  SCOPED_TRACE(base + " with " + std::to_string(memory) + " bytes");
  dbftest::TempDir dir;
  const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath(base + ".DBF"));
  std::unique_ptr<NsxIndex> ref;
  ASSERT_TRUE(NsxIndex::Open(dbftest::FixturePath(base + ".NSX"), nsxtest::Options(false, true), &ref).ok());
  std::vector<dbf::TagDef> defs;
  // The tags are taken in the order of the reference file and built again in that order, because
  // the byte comparison covers the place of each tag as well as its keys.
  for (int t = 0; t < ref->TagCount(); ++t) defs.push_back(nsxtest::DefOf(ref->Tag(t)));

  std::unique_ptr<NsxIndex> ix;
  const std::string out = dir.File(base + ".NSX");
  ASSERT_TRUE(NsxIndex::Create(out, nsxtest::Options(true), &ix).ok());
  ASSERT_TRUE(ix->BindRecords(table.layout, nsxtest::SimpleForCompiler()).ok());
  dbf::TagBuildOptions options;
  options.memory = memory;
  // Runs go into the same folder as the output, so the listing after the build shows one that was
  // left behind.
  options.tempFolder = dir.path();
  Status st = ix->CreateTags(defs, table.count, table.Walk(), options);
  ASSERT_TRUE(st.ok()) << st.ToString();
  // The index is let go before the folder is listed and the file read, so both show the state
  // after closing.
  ix.reset();
  EXPECT_EQ(dbftest::FilesIn(dir.path()), std::vector<std::string>{base + ".NSX"}) << "temporary files stay";

  const auto want = dbftest::ReadBytes(dbftest::FixturePath(base + ".NSX"));
  const auto got = dbftest::ReadBytes(out);
  EXPECT_TRUE(want == got) << nsxtest::FirstDifferences(want, got);
}

TEST(NsxBuild, ReproducesReferenceFiles) {
  // Three key memories times four fixtures make twelve builds. An ASSERT that fails in the helper
  // ends that one build only, and the loop goes on with the next.
  for (size_t memory : {size_t{64} << 20, size_t{1}, size_t{3000}})
    for (const char* base : {"CUST", "EMPTY", "LONGKEY", "EDGE"}) RebuildAndCompare(base, memory);
}

// A table of random records (repeated keys, deleted records) built with
// every kind of tag at once, through memory and through merged runs,
// comes out byte for byte as the tags built one at a time from their keys.
TEST(NsxBuild, OnePassBuildEqualsTagByTagBuild) {
  nsxtest::FixtureTable table;
  // The first byte is the deletion mark, so the fields start at offset 1 and the offsets below add
  // up: 1 + 12 = 13, 13 + 6 = 19, 19 + 3 = 22, and 22 + 8 = 30, the record length.
  table.layout.recordLength = 1 + 12 + 6 + 3 + 8;
  table.layout.fields = {{"NAME", 'C', 12, 0, 1}, {"NUM", 'N', 6, 0, 13}, {"CODE", 'C', 3, 0, 19},
                         {"BORN", 'D', 8, 0, 22}};
  // The seed is fixed, so one build of the test sees the same records on every run.
  std::mt19937 rng(23);
  table.count = 20000;
  for (uint32_t r = 1; r <= table.count; ++r) {
    char rec[64];
    // Each record prints as exactly 30 characters. Names run from N0 to N2999, so 20000 records
    // must repeat some; NUM runs from -50 to 149, which gives both conditions below something to
    // admit and to refuse; days stop at 28, so every date exists in its month. The order in which
    // the arguments call rng() is up to the compiler, which does no harm because both builds read
    // this one table.
    std::snprintf(rec, sizeof rec, "%c%-12s%6d%-3s%04d%02d%02d", rng() % 7 == 0 ? '*' : ' ',
                  ("N" + std::to_string(rng() % 3000)).c_str(), static_cast<int>(rng() % 200) - 50,
                  std::string(1, static_cast<char>('A' + rng() % 26)).c_str(), 1950 + static_cast<int>(rng() % 60),
                  1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28));
    // Only the record's own bytes are copied; the terminating zero that snprintf adds stays out.
    table.records.emplace_back(rec, rec + table.layout.recordLength);
  }
  std::vector<dbf::TagDef> defs = {nsxtest::Def("NAME", "NAME"),
                                   nsxtest::Def("NUMPOS", "NUM", "NUM > 20"),
                                   nsxtest::Def("NAMED", "UPPER(NAME)+CODE", "", true),
                                   nsxtest::Def("NUMD", "NUM", "NUM <= 0", true),
                                   nsxtest::Def("BORN", "BORN"),
                                   nsxtest::Def("KEYS", "CODE+DTOS(BORN)+STR(NUM,6)")};
  // CODE has at most 26 values among 20000 records, so the unique tag has to drop nearly all of
  // its keys, also where equal keys come from different runs.
  defs.push_back(nsxtest::Def("CODEU", "CODE"));
  defs.back().unique = true;

  dbftest::TempDir dir;
  // Tag by tag: each tag's keys gathered on their own and added in turn.
  std::unique_ptr<NsxIndex> one;
  ASSERT_TRUE(NsxIndex::Create(dir.File("ONE.NSX"), nsxtest::Options(true), &one).ok());
  ASSERT_TRUE(one->BindRecords(table.layout, nsxtest::SimpleForCompiler()).ok());
  for (const dbf::TagDef& d : defs) {
    std::unique_ptr<NsxIndex> probe;
    // Every round creates PROBE.NSX anew over the file of the round before, whose index was
    // destroyed at the end of its loop body.
    ASSERT_TRUE(NsxIndex::Create(dir.File("PROBE.NSX"), nsxtest::Options(true), &probe).ok());
    ASSERT_TRUE(probe->BindRecords(table.layout, nsxtest::SimpleForCompiler()).ok());
    // A walk that visits no record still creates the tag, which is all the probe is for: it turns
    // the definition into a TagInfo with its key length, and it lets CollectKeys work by tag
    // number.
    ASSERT_TRUE(probe->CreateTags({d}, 0, [](const dbf::RecordVisitor&) { return Status::Ok(); }).ok());
    dbf::TagInfo info = probe->Tag(0);
    dbf::KeyList keys(info.keyLength);
    ASSERT_TRUE(probe->CollectKeys(0, table.Walk(), &keys).ok());
    // The record count is passed beside the keys because the keys don't tell it: a tag with a
    // condition or a unique tag holds fewer keys than the table has records.
    ASSERT_TRUE(one->AddTag(info, table.count, &keys).ok());
  }
  one.reset();
  const auto want = dbftest::ReadBytes(dir.File("ONE.NSX"));

  // The first size has room for everything. The NAME values alone take 20000 * 12 = 240000 bytes,
  // so 100000 is too little for even that one tag, and 1 is the extreme case.
  for (size_t memory : {size_t{64} << 20, size_t{100000}, size_t{1}}) {
    SCOPED_TRACE(memory);
    const std::string out = dir.File("ALL.NSX");
    std::unique_ptr<NsxIndex> ix;
    ASSERT_TRUE(NsxIndex::Create(out, nsxtest::Options(true), &ix).ok());
    ASSERT_TRUE(ix->BindRecords(table.layout, nsxtest::SimpleForCompiler()).ok());
    dbf::TagBuildOptions options;
    options.memory = memory;
    options.tempFolder = dir.path();
    std::vector<uint32_t> told;
    // Returning true lets the build go on. The lambda holds references to `told` and `table`,
    // which both outlive the CreateTags call.
    options.progress = [&](uint32_t done, uint32_t total) {
      EXPECT_EQ(total, table.count);
      told.push_back(done);
      return true;
    };
    Status st = ix->CreateTags(defs, table.count, table.Walk(), options);
    ASSERT_TRUE(st.ok()) << st.ToString();
    ix.reset();
    // A report comes after 16384 records and another at the end. The next full step would be
    // 32768, beyond the table's 20000 records.
    EXPECT_EQ(told, (std::vector<uint32_t>{16384, 20000}));
    const auto got = dbftest::ReadBytes(out);
    EXPECT_TRUE(want == got) << nsxtest::FirstDifferences(want, got);
  }
}

// A build stopped from its progress report keeps nothing of itself.
TEST(NsxBuild, CancelledBuildAddsNoTag) {
  dbftest::TempDir dir;
  const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath("APPS.DBF"));
  // An empty table would keep the loop below from ever reaching its count.
  ASSERT_GT(table.count, 0u);
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Create(dir.File("C.NSX"), nsxtest::Options(true), &ix).ok());
  // The key is a bare field name without a condition, so the records are bound without an
  // expression compiler.
  ASSERT_TRUE(ix->BindRecords(table.layout, nullptr).ok());
  dbf::TagBuildOptions options;
  options.progress = [](uint32_t, uint32_t) { return false; };
  nsxtest::FixtureTable big = table;
  // The copies make the table longer than the 16384 records after which the first report came in
  // the test above, so the refusal falls in the middle of the walk.
  while (big.count < 40000) {
    // Source and target are different vectors, so growing `big` leaves the iterators into `table`
    // valid.
    big.records.insert(big.records.end(), table.records.begin(), table.records.end());
    big.count += table.count;
  }
  const Status st = ix->CreateTags({nsxtest::Def("NUM", "NUM")}, big.count, big.Walk(), options);
  // A cancelled build reports kInvalidArgument, the same code as a bad argument, so a caller can't
  // tell the two apart by the code alone.
  EXPECT_EQ(st.code(), Status::Code::kInvalidArgument);
  EXPECT_EQ(ix->TagCount(), 0);
}

TEST(NsxBuild, ReplacingATagReusesItsPagesAndKeepsItsHeader) {
  dbftest::TempDir dir;
  const std::string path = dir.Copy("CUST.NSX");
  const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath("CUST.DBF"));
  const auto before = dbftest::ReadBytes(path);
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(true), &ix).ok());
  ASSERT_TRUE(ix->BindRecords(table.layout, nullptr).ok());
  // Tag 2 is AGE, the third tag of CUST. Its header offset is noted before the build and must be
  // the same afterwards.
  const uint64_t header = ix->file().root().tags[2].header;
  // The lower-case name has to match the existing AGE tag. If it were taken as a new one, the
  // count below would be 9.
  ASSERT_TRUE(ix->CreateTags({nsxtest::Def("age", "AGE")}, table.count, table.Walk()).ok());
  EXPECT_EQ(ix->TagCount(), 8);
  EXPECT_EQ(ix->file().root().tags[2].header, header);
  uint64_t n = 0;
  ASSERT_TRUE(ix->KeyCount(2, &n).ok());
  EXPECT_EQ(n, 300u);
  ix.reset();
  // Same keys, same pages: only the version counter moved.
  auto after = dbftest::ReadBytes(path);
  // An equal size shows that the new tree took over the old tree's pages and that none were
  // appended.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after[4], before[4]);
  // The counter's two bytes are set back so that page 0 can be compared whole in the loop below.
  after[4] = before[4];
  after[5] = before[5];
  // The freed pages were taken back in reverse order, so the tree's page
  // numbers may differ; every other tag is untouched.
  for (size_t off = 0; off < before.size(); off += 1024) {
    // The range covers four pages of 1024 bytes, at 0x2C00, 0x3000, 0x3400 and 0x3800.
    const bool ageTree = off >= 0x2C00 && off < 0x3C00;
    if (ageTree) continue;
    EXPECT_TRUE(std::equal(before.begin() + off, before.begin() + off + 1024, after.begin() + off))
        << "page " << off;
  }
}

TEST(NsxBuild, SortKeepsFirstRecordOfEachValueForUniqueTags) {
  dbf::KeyList keys(2);
  const char* values[] = {"bb", "aa", "bb", "aa", "cc"};
  // Record numbers fall as the keys are added: bb 10, aa 9, bb 8, aa 7, cc 6. Keeping equal keys
  // in the order they were added would therefore give the wrong result.
  for (uint32_t i = 0; i < 5; ++i) keys.Add(10 - i, reinterpret_cast<const uint8_t*>(values[i]));
  // The full sort works on a copy, because the unique sort below shrinks the list it is called on.
  dbf::KeyList all = keys;
  all.Sort(false);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all.Recno(0), 7u);  // "aa" of record 7 before "aa" of record 9
  EXPECT_EQ(all.Recno(1), 9u);
  // The full order is aa 7, aa 9, bb 8, bb 10, cc 6. The unique sort keeps the lowest record
  // number of each value, which leaves 7, 8 and 6.
  keys.Sort(true);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys.Recno(0), 7u);
  EXPECT_EQ(keys.Recno(1), 8u);
  EXPECT_EQ(keys.Recno(2), 6u);
}

}  // namespace

namespace {

// Leaves take 2, 3 or 4 record-number bytes from the table's record count.
TEST(NsxBuild, RecordNumberWidthFollowsTheRecordCount) {
  // The cases sit on both sides of each limit: 65535 is the largest number that fits 2 bytes and
  // 16777215 the largest that fits 3. An empty table still takes 2.
  const struct {
    uint32_t records;
    int width;
  } cases[] = {{0, 2}, {65535, 2}, {65536, 3}, {16777215, 3}, {16777216, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    dbftest::TempDir dir;
    std::unique_ptr<NsxIndex> ix;
    ASSERT_TRUE(NsxIndex::Create(dir.File("W.NSX"), nsxtest::Options(true), &ix).ok());
    dbf::KeyList keys(6);
    // 37 and 1000 share no factor, so the 500 keys are all different, yet they come out of order:
    // i = 27 gives 000999 and i = 28 gives 000036.
    for (uint32_t i = 0; i < 500; ++i) {
      char k[8];
      std::snprintf(k, sizeof k, "%06u", i * 37 % 1000);
      // The record numbers lie at the top of the range, for 65536 records 65536 and 65535 in turn,
      // so the leaves really need the width under test.
      keys.Add(std::max<uint32_t>(1, c.records) - i % 2, reinterpret_cast<const uint8_t*>(k));
    }
    ASSERT_TRUE(ix->AddTag(nsxtest::CharTag("K", 6), c.records, &keys).ok());
    // The tree is a root branch over leaves; look at its lower leaf.
    ASSERT_TRUE(ix->file().BeginRead().ok());
    // Both page pointers are used only between BeginRead and EndRead, since they point at cached
    // pages.
    dbf::nsx::CachedPage* root = nullptr;
    ASSERT_TRUE(ix->file().Read(ix->file().tags()[0].root, &root).ok());
    ASSERT_EQ(root->bytes[0], dbf::nsx::kNodeRootBranch);
    const uint64_t firstLeaf = dbf::nsx::Get32(root->bytes + 4);
    dbf::nsx::CachedPage* leaf = nullptr;
    ASSERT_TRUE(ix->file().Read(firstLeaf, &leaf).ok());
    EXPECT_EQ(leaf->bytes[1], c.width);
    ix->file().EndRead();
    dbf::CheckReport rep;
    // The list given to AddTag serves again as the expected keys, so AddTag must leave its entries
    // in place.
    ASSERT_TRUE(dbf::CheckTag(*ix, 0, &keys, &rep).ok());
    EXPECT_TRUE(rep.ok()) << rep.problems[0];
  }
}

// A FOR condition keeps the records it admits, deleted ones included.
TEST(NsxBuild, ConditionSelectsRecords) {
  dbftest::TempDir dir;
  const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath("APPS.DBF"));
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Create(dir.File("F.NSX"), nsxtest::Options(true), &ix).ok());
  ASSERT_TRUE(ix->BindRecords(table.layout, nsxtest::SimpleForCompiler()).ok());
  ASSERT_TRUE(ix->CreateTags({nsxtest::Def("NUM", "NUM", "NUM > 0")}, table.count, table.Walk()).ok());
  std::unique_ptr<NsxIndex> ref;
  ASSERT_TRUE(NsxIndex::Open(dbftest::FixturePath("APPS.NSX"), nsxtest::Options(false, true), &ref).ok());
  auto a = ix->NewCursor(0);
  // The new index has one tag, number 0, while the reference holds several, so its tag is looked
  // up by name.
  auto b = ref->NewCursor(ref->FindTag("NUM"));
  ASSERT_TRUE(a->First().ok());
  ASSERT_TRUE(b->First().ok());
  uint64_t n = 0;
  while (a->Valid() && b->Valid()) {
    ASSERT_EQ(a->recno(), b->recno());
    ASSERT_EQ(a->key(), b->key());
    ++n;
    ASSERT_TRUE(a->Next().ok());
    ASSERT_TRUE(b->Next().ok());
  }
  // The loop stops as soon as either walk ends. Only both cursors being at their end shows that
  // neither tag has keys left over.
  EXPECT_FALSE(a->Valid());
  EXPECT_FALSE(b->Valid());
  EXPECT_EQ(n, 1331u);
  EXPECT_EQ(ix->Tag(0).forExpr, "NUM > 0");
}

}  // namespace
