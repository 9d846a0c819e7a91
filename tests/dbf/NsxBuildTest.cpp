// One-pass tag builds reproduce the other engine's files byte for byte.
#include <gtest/gtest.h>

#include "dbf/index/NsxBuild.h"
#include "index_test_util.h"

namespace {

using dbf::NsxIndex;
using dbf::Status;

// Builds every tag of a fixture's index again from its table and compares.
void RebuildAndCompare(const std::string& base) {
  SCOPED_TRACE(base);
  dbftest::TempDir dir;
  const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath(base + ".DBF"));
  std::unique_ptr<NsxIndex> ref;
  ASSERT_TRUE(NsxIndex::Open(dbftest::FixturePath(base + ".NSX"), nsxtest::Options(false, true), &ref).ok());
  std::vector<dbf::TagDef> defs;
  for (int t = 0; t < ref->TagCount(); ++t) defs.push_back(nsxtest::DefOf(ref->Tag(t)));

  std::unique_ptr<NsxIndex> ix;
  const std::string out = dir.File(base + ".NSX");
  ASSERT_TRUE(NsxIndex::Create(out, nsxtest::Options(true), &ix).ok());
  ASSERT_TRUE(ix->BindRecords(table.layout, nsxtest::SimpleForCompiler()).ok());
  Status st = ix->CreateTags(defs, table.count, table.Walk());
  ASSERT_TRUE(st.ok()) << st.ToString();
  ix.reset();

  const auto want = dbftest::ReadBytes(dbftest::FixturePath(base + ".NSX"));
  const auto got = dbftest::ReadBytes(out);
  EXPECT_TRUE(want == got) << nsxtest::FirstDifferences(want, got);
}

TEST(NsxBuild, ReproducesReferenceFiles) {
  for (const char* base : {"CUST", "EMPTY", "LONGKEY", "EDGE"}) RebuildAndCompare(base);
}

TEST(NsxBuild, ReplacingATagReusesItsPagesAndKeepsItsHeader) {
  dbftest::TempDir dir;
  const std::string path = dir.Copy("CUST.NSX");
  const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath("CUST.DBF"));
  const auto before = dbftest::ReadBytes(path);
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Open(path, nsxtest::Options(true), &ix).ok());
  ASSERT_TRUE(ix->BindRecords(table.layout, nullptr).ok());
  const uint64_t header = ix->file().root().tags[2].header;
  ASSERT_TRUE(ix->CreateTags({nsxtest::Def("age", "AGE")}, table.count, table.Walk()).ok());
  EXPECT_EQ(ix->TagCount(), 8);
  EXPECT_EQ(ix->file().root().tags[2].header, header);
  uint64_t n = 0;
  ASSERT_TRUE(ix->KeyCount(2, &n).ok());
  EXPECT_EQ(n, 300u);
  ix.reset();
  // Same keys, same pages: only the version counter moved.
  auto after = dbftest::ReadBytes(path);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after[4], before[4]);
  after[4] = before[4];
  after[5] = before[5];
  // The freed pages were taken back in reverse order, so the tree's page
  // numbers may differ; every other tag is untouched.
  for (size_t off = 0; off < before.size(); off += 1024) {
    const bool ageTree = off >= 0x2C00 && off < 0x3C00;
    if (ageTree) continue;
    EXPECT_TRUE(std::equal(before.begin() + off, before.begin() + off + 1024, after.begin() + off))
        << "page " << off;
  }
}

TEST(NsxBuild, SortKeepsFirstRecordOfEachValueForUniqueTags) {
  dbf::KeyList keys(2);
  const char* values[] = {"bb", "aa", "bb", "aa", "cc"};
  for (uint32_t i = 0; i < 5; ++i) keys.Add(10 - i, reinterpret_cast<const uint8_t*>(values[i]));
  dbf::KeyList all = keys;
  all.Sort(false);
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all.Recno(0), 7u);  // "aa" of record 7 before "aa" of record 9
  EXPECT_EQ(all.Recno(1), 9u);
  keys.Sort(true);
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys.Recno(0), 7u);
  EXPECT_EQ(keys.Recno(1), 8u);
  EXPECT_EQ(keys.Recno(2), 6u);
}

}  // namespace
