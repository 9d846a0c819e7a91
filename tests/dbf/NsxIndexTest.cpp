// Record-level key maintenance and the rules on tags.
#include <gtest/gtest.h>

#include "dbf/index/NsxCheck.h"
#include "index_test_util.h"

namespace {

using dbf::NsxIndex;
using dbf::Status;

// Each test changes its own copy of CUST.NSX in a temporary directory; the table stays in memory.
// Member order matters: path is filled from dir, and ix, declared last, is destroyed before the
// directory.
struct CustFixture {
  dbftest::TempDir dir;
  nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath("CUST.DBF"));
  std::string path = dir.Copy("CUST.NSX");
  std::unique_ptr<NsxIndex> ix;

  // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
  // does not allow. No FOR evaluator is passed, so binding succeeds only while no tag of this
  // index has a condition.
  CustFixture() {
    EXPECT_TRUE(NsxIndex::Open(path, {}, &ix).ok());
    EXPECT_TRUE(ix->BindRecords(table.layout, nullptr).ok());
  }
  // Record numbers start at 1, the vector at 0. The field is blanked first so that a shorter name
  // leaves no tail of the old one. The name must fit the field, as its length is not checked here.
  std::vector<uint8_t> WithName(uint32_t recno, const std::string& name) const {
    std::vector<uint8_t> rec = table.records[recno - 1];
    const auto& f = table.layout.fields[table.layout.Find("NAME")];
    std::memset(rec.data() + f.offset, ' ', f.length);
    std::memcpy(rec.data() + f.offset, name.data(), name.size());
    return rec;
  }
  // With no expected key list, CheckTag can judge a tag only by itself, not against the table. A
  // failed ASSERT leaves this helper, not the calling test.
  void ExpectSound() {
    for (int t = 0; t < ix->TagCount(); ++t) {
      dbf::CheckReport rep;
      ASSERT_TRUE(dbf::CheckTag(*ix, t, nullptr, &rep).ok());
      EXPECT_TRUE(rep.ok()) << rep.problems[0];
    }
  }
};

TEST(NsxIndex, UpdateMovesOnlyTheKeysThatChanged) {
  CustFixture f;
  const auto before = dbftest::ReadBytes(f.path);
  // Same bytes in every key field (only the memo pointer differs): nothing written.
  auto same = f.table.records[4];
  same[same.size() - 1] ^= 1;
  ASSERT_TRUE(f.ix->UpdateRecord(5, f.table.Record(5), same.data()).ok());
  // Comparing the whole file also catches a write outside the key pages, such as a changed header.
  EXPECT_EQ(dbftest::ReadBytes(f.path), before);

  // A new name moves record 5 in NAME, NAMEDESC, CITYNAME and DOBNAME only.
  const auto renamed = f.WithName(5, "Aaron");
  // UpdateRecord needs both images of the record: the old one to find the keys to remove, the new
  // one for those to add. The table must therefore still hold the old bytes here.
  ASSERT_TRUE(f.ix->UpdateRecord(5, f.table.Record(5), renamed.data()).ok());
  auto name = f.ix->NewCursor(f.ix->FindTag("NAME"));
  bool found = false;
  ASSERT_TRUE(name->Seek("Aaron", &found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(name->recno(), 5u);
  // Only now does the table take the new record, so that the keys collected from it below describe
  // the state the index should have reached.
  f.table.records[4] = renamed;
  for (int t = 0; t < f.ix->TagCount(); ++t) {
    dbf::KeyList expected;
    ASSERT_TRUE(f.ix->CollectKeys(t, f.table.Walk(), &expected).ok());
    dbf::CheckReport rep;
    ASSERT_TRUE(dbf::CheckTag(*f.ix, t, &expected, &rep).ok());
    EXPECT_TRUE(rep.ok()) << f.ix->Tag(t).name << ": " << rep.problems[0];
  }
  // Appending a copy of a record adds one key to every tag.
  ASSERT_TRUE(f.ix->AppendRecord(301, renamed.data()).ok());
  for (int t = 0; t < f.ix->TagCount(); ++t) {
    uint64_t n = 0;
    ASSERT_TRUE(f.ix->KeyCount(t, &n).ok());
    // The table's 300 records plus the appended one. This holds for every tag because none of them
    // is unique or conditional.
    EXPECT_EQ(n, 301u);
  }
}

TEST(NsxIndex, UniqueTagsKeepOneRecordPerValue) {
  CustFixture f;
  ASSERT_TRUE(f.ix->CreateTags({[] {
                                  dbf::TagDef d = nsxtest::Def("CITY", "CITY");
                                  d.unique = true;
                                  return d;
                                }()},
                               f.table.count, f.table.Walk())
                  .ok());
  const int city = f.ix->FindTag("CITY");
  // Tags are numbered from 0 and a new one goes last, so the eight tags already there keep their
  // numbers.
  ASSERT_EQ(city, 8);
  EXPECT_TRUE(f.ix->Tag(city).unique);
  const auto& cf = f.table.layout.fields[f.table.layout.Find("CITY")];
  std::map<std::string, uint32_t> firstOf;
  // Walking down from the last record lets lower numbers overwrite higher ones: a city in records
  // 9 and 3 ends up with 3. The unsigned counter stops at 0 without wrapping.
  for (uint32_t r = f.table.count; r >= 1; --r)
    firstOf[std::string(reinterpret_cast<const char*>(f.table.Record(r) + cf.offset), cf.length)] = r;
  auto cur = f.ix->NewCursor(city);
  std::map<std::string, uint32_t> got;
  ASSERT_TRUE(cur->First().ok());
  while (cur->Valid()) {
    got[std::string(cur->key())] = cur->recno();
    ASSERT_TRUE(cur->Next().ok());
  }
  EXPECT_EQ(got, firstOf);

  // Another record of an existing city adds nothing; removing the record
  // that carries a value does not bring the others in.
  const std::string someCity = firstOf.rbegin()->first;
  const uint32_t carrier = firstOf.rbegin()->second;
  ASSERT_TRUE(f.ix->AppendRecord(301, f.table.Record(carrier)).ok());
  uint64_t n = 0;
  ASSERT_TRUE(f.ix->KeyCount(city, &n).ok());
  // The count also proves that no city is in the tag twice, which the map filled from the cursor
  // would have hidden.
  EXPECT_EQ(n, firstOf.size());
  // The change is made in a copy. The table keeps the carrier's old bytes, which serve as the old
  // image in both updates below.
  auto moved = f.table.records[carrier - 1];
  std::memcpy(moved.data() + cf.offset, "Nowhere   ", 10);
  ASSERT_TRUE(f.ix->UpdateRecord(carrier, f.table.Record(carrier), moved.data()).ok());
  // Starts as true so that a seek that leaves it untouched fails the test. Record 301 still has
  // this city, yet the value must be gone once its carrier has moved.
  bool found = true;
  ASSERT_TRUE(cur->SeekExact(someCity, &found).ok());
  EXPECT_FALSE(found);
  // A duplicate that was never in the tag may change freely.
  ASSERT_TRUE(f.ix->UpdateRecord(301, f.table.Record(carrier), moved.data()).ok());
  f.ExpectSound();
}

TEST(NsxIndex, TagRulesAreChecked) {
  dbftest::TempDir dir;
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Create(dir.File("T.NSX"), nsxtest::Options(true), &ix).ok());
  // In turn: an empty name, one of twelve characters, one with a hyphen and one with a blank.
  for (const char* bad : {"", "TWELVECHARSX", "A-B", "KEY NAME"}) {
    dbf::KeyList keys(4);
    EXPECT_EQ(ix->AddTag(nsxtest::CharTag(bad, 4), 0, &keys).code(), Status::Code::kInvalidArgument) << bad;
  }
  // Keys of 5 bytes do not fit a tag defined with 4-byte keys.
  dbf::KeyList wrong(5);
  EXPECT_EQ(ix->AddTag(nsxtest::CharTag("K", 4), 0, &wrong).code(), Status::Code::kInvalidArgument);
  // Fills the index with T0 to T49. The next tag, T50, has a valid name and key list, so only the
  // limit of 50 tags can refuse it.
  for (int t = 0; t < 50; ++t) {
    dbf::KeyList keys(4);
    ASSERT_TRUE(ix->AddTag(nsxtest::CharTag("T" + std::to_string(t), 4), 0, &keys).ok());
  }
  dbf::KeyList keys(4);
  EXPECT_EQ(ix->AddTag(nsxtest::CharTag("T50", 4), 0, &keys).code(), Status::Code::kInvalidArgument);
  // Lookup ignores case, and a tag's number is its place in the order of adding.
  EXPECT_EQ(ix->FindTag("t49"), 49);
  // Closing first means that the tags checked below are read back from the file.
  ix.reset();
  ASSERT_TRUE(NsxIndex::Open(dir.File("T.NSX"), {}, &ix).ok());
  EXPECT_EQ(ix->TagCount(), 50);
  EXPECT_EQ(ix->Tag(7).name, "T7");
}

TEST(NsxIndex, BindingChecksExpressionsAgainstTheTable) {
  dbftest::TempDir dir;
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Open(dir.Copy("CUST.NSX"), {}, &ix).ok());
  // APPS has NAME C(20) but no CITY.
  const auto apps = nsxtest::LoadTable(dbftest::FixturePath("APPS.DBF"));
  Status st = ix->BindRecords(apps.layout, nullptr);
  EXPECT_EQ(st.code(), Status::Code::kSyntax);
  // The detail must name the expression that failed, so that a caller can tell which tag does not
  // fit the table.
  EXPECT_NE(st.detail().find("CITY+NAME"), std::string::npos);
  // A NAME field of another width no longer gives the stored keys.
  auto cust = nsxtest::LoadTable(dbftest::FixturePath("CUST.DBF")).layout;
  // The expressions still compile, since NAME exists, but they now give shorter keys than the tags
  // store. That is why the code differs from the one for a missing field.
  cust.fields[0].length = 10;
  EXPECT_EQ(ix->BindRecords(cust, nullptr).code(), Status::Code::kCorruption);
  // A FOR condition needs an evaluator.
  ASSERT_TRUE(NsxIndex::Open(dir.Copy("DELS.NSX"), {}, &ix).ok());
  EXPECT_EQ(ix->BindRecords(nsxtest::LoadTable(dbftest::FixturePath("DELS.DBF")).layout, nullptr).code(),
            Status::Code::kNotSupported);
  // Records used before binding.
  ASSERT_TRUE(NsxIndex::Open(dir.Copy("EDGE.NSX"), {}, &ix).ok());
  // EDGE.NSX is never bound to a table, so there are no compiled expressions to build keys from,
  // and the append must be refused.
  const std::string rec(101, ' ');
  EXPECT_EQ(ix->AppendRecord(111, reinterpret_cast<const uint8_t*>(rec.data())).code(),
            Status::Code::kInvalidArgument);
}

TEST(NsxIndex, RecordKeyAndConditionOfOneRecord) {
  dbftest::TempDir dir;
  std::unique_ptr<NsxIndex> ix;
  ASSERT_TRUE(NsxIndex::Open(dir.Copy("APPS.NSX"), {}, &ix).ok());
  const auto apps = nsxtest::LoadTable(dbftest::FixturePath("APPS.DBF"));
  ASSERT_TRUE(ix->BindRecords(apps.layout, nsxtest::SimpleForCompiler()).ok());
  // RecordKey is told no buffer size, so this must hold the longest key requested below.
  uint8_t key[28];
  bool in = false;
  ASSERT_TRUE(ix->RecordKey(ix->FindTag("NUMNAME"), apps.Record(169), key, &in).ok());
  EXPECT_TRUE(in);
  // Zero is right-aligned in eight characters: seven blanks and the digit.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(key), 8), "       0");
  ASSERT_TRUE(ix->RecordKey(ix->FindTag("NUM"), apps.Record(169), key, &in).ok());
  // A record outside the condition is not an error: the call succeeds and only the flag tells.
  EXPECT_FALSE(in);  // NUM > 0 fails for a zero
}

}  // namespace
