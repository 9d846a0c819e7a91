// The checker finds what is wrong with a tag or a file.
#include <gtest/gtest.h>

#include "dbf/index/NsxCheck.h"
#include "index_test_util.h"

namespace {

using dbf::CheckReport;
using dbf::NsxIndex;

CheckReport CheckBytes(const std::vector<uint8_t>& bytes, int tag = -1, const nsxtest::FixtureTable* table = nullptr) {
  dbftest::TempDir dir;
  const std::string path = dir.File("CUST.NSX");
  dbftest::WriteBytes(path, bytes);
  std::unique_ptr<NsxIndex> ix;
  CheckReport rep;
  dbf::Status st = NsxIndex::Open(path, {}, &ix);
  EXPECT_TRUE(st.ok()) << st.ToString();
  if (!ix) return rep;
  if (tag < 0) {
    EXPECT_TRUE(dbf::CheckFile(*ix, &rep).ok());
    return rep;
  }
  dbf::KeyList expected;
  EXPECT_TRUE(ix->BindRecords(table->layout, nullptr).ok());
  EXPECT_TRUE(ix->CollectKeys(tag, table->Walk(), &expected).ok());
  EXPECT_TRUE(dbf::CheckTag(*ix, tag, &expected, &rep).ok());
  return rep;
}

bool Mentions(const CheckReport& rep, const std::string& text) {
  for (const auto& p : rep.problems)
    if (p.find(text) != std::string::npos) return true;
  return false;
}

TEST(NsxCheck, FindsTreeAndFileDamage) {
  const auto good = dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX"));
  EXPECT_TRUE(CheckBytes(good).ok());
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* mentions;
  } cases[] = {
      // NAME's root branch: swap the record numbers' order by raising key 0.
      {"keys out of order", [](auto& b) { std::memset(&b[0x1400 + 16], 0xFE, 2); }, "out of order"},
      {"a leaf used twice", [](auto& b) { dbf::nsx::Put32(&b[0x1400 + 8], 0x800); }, "used twice"},
      {"free list holds a used page", [](auto& b) { dbf::nsx::Put32(&b[6], 0x800); }, "not free"},
      {"a page nobody uses",
       [](auto& b) {
         b.resize(b.size() + 1024);
         dbf::nsx::Put32(&b[10], static_cast<uint32_t>(b.size()));
       },
       "belong to nothing"},
      {"leaves at two depths", [](auto& b) {
         // The AGE root (0x3800) gets its second leaf pointer aimed at the
         // NAME tree's root branch: a branch where a leaf should be.
         dbf::nsx::Put32(&b[0x3800 + 8], 0x2800);
       }, "page 0x2800"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = good;
    c.damage(bytes);
    const CheckReport rep = CheckBytes(bytes);
    ASSERT_FALSE(rep.ok());
    EXPECT_TRUE(Mentions(rep, c.mentions)) << rep.problems[0];
  }
}

TEST(NsxCheck, ComparesTagWithTheRecordsKeys) {
  auto table = nsxtest::LoadTable(dbftest::FixturePath("CUST.DBF"));
  const auto good = dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX"));
  EXPECT_TRUE(CheckBytes(good, 0, &table).ok());
  // Record 13 got another name in the table but not in the index.
  const auto& f = table.layout.fields[0];
  std::memcpy(table.records[12].data() + f.offset, "Zz", 2);
  const CheckReport rep = CheckBytes(good, 0, &table);
  EXPECT_EQ(rep.missing, 1u);
  EXPECT_EQ(rep.extra, 1u);
  EXPECT_TRUE(Mentions(rep, "record 13"));
  EXPECT_EQ(rep.keys, 300u);
  EXPECT_EQ(rep.depth, 2);
}

}  // namespace
