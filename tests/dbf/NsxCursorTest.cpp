// Walking and seeking the fixtures' tags as the manifest describes them,
// scopes, counts and positions.
#include <gtest/gtest.h>

#include <algorithm>

#include "dbf/index/KeyEncoding.h"
#include "dbf/index/NsxCheck.h"
#include "index_test_util.h"

namespace {

using dbf::NsxCursor;
using dbf::NsxIndex;
using dbftest::Cp949;

// What one fixture tag must hold. Both lists are in the tag's own walking order, so the final
// number in `last` is the tag's very last entry.
struct TagCase {
  const char* base;
  const char* tag;
  uint64_t keys;
  // With fewer than ten keys the two lists overlap: NOEOF.NAME has 7 keys in the order 6, 5, 1, 3,
  // 2, 7, 4, so 1, 3 and 2 stand in both.
  std::vector<uint32_t> first, last;
};

// NAMEDESC is the exact mirror of NAME: one starts 12, 19, 23, 40, 42 and the other ends 42, 40,
// 23, 19, 12. Records with equal keys therefore run by falling record number in a descending tag.
const TagCase kTags[] = {
    {"CUST", "NAME", 300, {12, 19, 23, 40, 42}, {206, 244, 160, 130, 21}},
    {"CUST", "CITYNAME", 300, {219, 213, 146, 261, 5}, {242, 97, 232, 9, 291}},
    {"CUST", "AGE", 300, {14, 53, 77, 79, 105}, {209, 102, 104, 106, 133}},
    {"CUST", "BIRTH", 300, {26, 55, 57, 130, 187}, {154, 80, 180, 182, 274}},
    {"CUST", "VIP", 300, {1, 2, 3, 4, 5}, {288, 291, 292, 296, 298}},
    {"CUST", "BALDESC", 300, {106, 162, 175, 25, 146}, {247, 88, 227, 172, 263}},
    {"CUST", "NAMEDESC", 300, {21, 130, 160, 244, 206}, {42, 40, 23, 19, 12}},
    {"CUST", "DOBNAME", 300, {277, 57, 198, 261, 26}, {154, 80, 180, 182, 274}},
    {"EMPTY", "NAME", 0, {}, {}},
    {"EMPTY", "AGE", 0, {}, {}},
    {"EMPTY", "BIRTH", 0, {}, {}},
    {"LONGKEY", "TXT", 150, {5, 94, 64, 10, 16}, {56, 82, 121, 114, 6}},
    {"LONGKEY", "TXTD", 150, {6, 114, 121, 82, 56}, {16, 10, 64, 94, 5}},
    {"LONGKEY", "N", 150, {60, 125, 68, 61, 31}, {95, 123, 87, 9, 50}},
    {"EDGE", "K", 110, {1, 2, 3, 4, 5}, {106, 107, 108, 109, 110}},
    {"APPS", "NAME", 1500, {7, 13, 62, 71, 72}, {622, 1384, 69, 406, 1364}},
    {"APPS", "NUM", 1331, {161, 1178, 723, 1022, 807}, {227, 797, 556, 331, 284}},
    {"APPS", "NAMED", 1500, {1364, 406, 69, 1384, 622}, {72, 71, 62, 13, 7}},
    {"APPS", "NUMNAME", 1500, {169, 388, 542, 565, 859}, {227, 797, 556, 331, 284}},
    {"DELS", "NUM", 1499, {3, 4, 7, 9, 10}, {2961, 2971, 2976, 2986, 2991}},
    {"LARGE", "NAME", 240, {15, 25, 30, 33, 44}, {49, 102, 121, 104, 122}},
    {"LARGE", "NUM", 240, {51, 122, 41, 137, 88}, {8, 160, 16, 194, 170}},
    {"NOEOF", "NAME", 7, {6, 5, 1, 3, 2}, {1, 3, 2, 7, 4}},
};

// Returns null when the index can't be opened. An ASSERT can't be used in a function that returns
// a value, so the failure is noted with EXPECT and callers check the pointer.
std::unique_ptr<NsxIndex> OpenFixture(const std::string& base) {
  std::unique_ptr<NsxIndex> ix;
  dbf::Status st = NsxIndex::Open(dbftest::FixturePath(base + ".NSX"), nsxtest::Options(false, true), &ix);
  EXPECT_TRUE(st.ok()) << st.ToString();
  return ix;
}

// The key form of a number as a string. The length is given explicitly because the eight bytes may
// include zeros, at which a plain C string would end.
std::string NumberKey(double v) {
  uint8_t k[8];
  dbf::nsx::EncodeNumberKey(v, k);
  return std::string(reinterpret_cast<char*>(k), 8);
}

TEST(NsxCursor, FixtureTagsWalkAsTheManifestSays) {
  for (const TagCase& c : kTags) {
    SCOPED_TRACE(std::string(c.base) + "." + c.tag);
    auto ix = OpenFixture(c.base);
    ASSERT_TRUE(ix);
    const int tag = ix->FindTag(c.tag);
    ASSERT_GE(tag, 0);
    uint64_t n = 0;
    // KeyCount gets its number apart from any cursor, and the walks below must arrive at the same
    // one.
    ASSERT_TRUE(ix->KeyCount(tag, &n).ok());
    EXPECT_EQ(n, c.keys);
    auto cur = ix->NewCursor(tag);
    EXPECT_EQ(nsxtest::FirstRecnos(*cur, 5), c.first);
    EXPECT_EQ(nsxtest::LastRecnos(*cur, 5), c.last);

    // A full walk each way visits every key once, in opposite orders.
    std::vector<uint32_t> forward, backward;
    // On an empty tag First and Last still succeed and simply leave the cursor not valid, so the
    // EMPTY fixtures pass through the same code with no keys.
    ASSERT_TRUE(cur->First().ok());
    while (cur->Valid()) {
      forward.push_back(cur->recno());
      ASSERT_TRUE(cur->Next().ok());
    }
    EXPECT_TRUE(cur->Eof());
    ASSERT_TRUE(cur->Last().ok());
    while (cur->Valid()) {
      backward.push_back(cur->recno());
      ASSERT_TRUE(cur->Prev().ok());
    }
    EXPECT_EQ(forward.size(), c.keys);
    // Turned round, the backward walk must equal the forward one entry by entry, which also fixes
    // the order among equal keys.
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(forward, backward);
  }
}

// Going to a place of the order finds the key a walk meets there, on leaf
// and branch keys alike, in both directions and inside a scope; places
// outside the order leave the cursor at the end.
TEST(NsxCursor, GoingToAPlaceFindsTheKeyAWalkMeetsThere) {
  // A failed ASSERT returns from this lambda only, so the loops below still go on with the next
  // tag.
  const auto check = [](NsxCursor& cur) {
    std::vector<uint32_t> walk;
    ASSERT_TRUE(cur.First().ok());
    while (cur.Valid()) {
      walk.push_back(cur.recno());
      ASSERT_TRUE(cur.Next().ok());
    }
    // Places count from 1, while the vector counts from 0.
    for (uint64_t at = 1; at <= walk.size(); ++at) {
      ASSERT_TRUE(cur.GoToPosition(at).ok());
      ASSERT_TRUE(cur.Valid()) << at;
      ASSERT_EQ(cur.recno(), walk[at - 1]) << at;
      uint64_t back = 0;
      // Position must be the inverse of GoToPosition, so each place is asked for again after going
      // there.
      ASSERT_TRUE(cur.Position(&back).ok());
      EXPECT_EQ(back, at);
    }
    // The walk goes on from the place.
    if (walk.size() > 2) {
      // Place 2 is walk[1], so one step on must reach walk[2]. That element exists only in walks
      // of three keys or more.
      ASSERT_TRUE(cur.GoToPosition(2).ok());
      ASSERT_TRUE(cur.Next().ok());
      EXPECT_EQ(cur.recno(), walk[2]);
    }
    // Going outside the order is not an error: the call succeeds and the cursor is at Eof. For an
    // empty tag the two places are 0 and 1.
    for (uint64_t outside : {uint64_t{0}, uint64_t{walk.size() + 1}}) {
      ASSERT_TRUE(cur.GoToPosition(outside).ok());
      EXPECT_TRUE(cur.Eof()) << outside;
    }
  };
  for (const TagCase& c : kTags) {
    SCOPED_TRACE(std::string(c.base) + "." + c.tag);
    auto ix = OpenFixture(c.base);
    ASSERT_TRUE(ix);
    auto cur = ix->NewCursor(ix->FindTag(c.tag));
    check(*cur);
  }
  auto ix = OpenFixture("CUST");
  for (const char* tagName : {"NAME", "NAMEDESC"}) {
    SCOPED_TRACE(tagName);
    auto cur = ix->NewCursor(ix->FindTag(tagName));
    cur->SetScope(Cp949("김"), Cp949("박"));
    // Within a scope, places count from the first key of the scope and not from that of the tag.
    check(*cur);
  }
}

// Every stored key equals the key computed from its record, and every
// record that belongs in a tag has its key there.
TEST(NsxCursor, FixtureKeysMatchTheirRecords) {
  for (const char* base : {"CUST", "EMPTY", "LONGKEY", "EDGE", "APPS", "DELS", "LARGE", "NOEOF"}) {
    SCOPED_TRACE(base);
    auto ix = OpenFixture(base);
    ASSERT_TRUE(ix);
    const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath(std::string(base) + ".DBF"));
    ASSERT_TRUE(ix->BindRecords(table.layout, nsxtest::SimpleForCompiler()).ok());
    for (int t = 0; t < ix->TagCount(); ++t) {
      dbf::KeyList expected;
      // The expected keys are computed from the table's records through the tag's own definition,
      // then held against the stored ones by CheckTag.
      ASSERT_TRUE(ix->CollectKeys(t, table.Walk(), &expected).ok());
      dbf::CheckReport rep;
      ASSERT_TRUE(dbf::CheckTag(*ix, t, &expected, &rep).ok());
      // The text after << is evaluated only when the check fails, so problems[0] is not touched
      // while the list is empty.
      EXPECT_TRUE(rep.ok()) << ix->Tag(t).name << ": " << rep.problems[0];
    }
    dbf::CheckReport file;
    // CheckTag looks at one tag at a time; CheckFile goes over the file as a whole.
    ASSERT_TRUE(dbf::CheckFile(*ix, &file).ok());
    EXPECT_TRUE(file.ok()) << file.problems[0];
  }
}

TEST(NsxCursor, KeyValuesDecodeToTheManifestValues) {
  auto cust = OpenFixture("CUST");
  // Gives the last key of a tag in walking order. The key is copied into a string because the
  // cursor it comes from is destroyed when the lambda returns.
  auto last = [&](const char* tag) {
    auto c = cust->NewCursor(cust->FindTag(tag));
    EXPECT_TRUE(c->Last().ok());
    return std::string(c->key());
  };
  // Character keys are padded with blanks to the full key length, so they are trimmed before
  // comparing.
  EXPECT_EQ(nsxtest::Trimmed(last("NAME")), Cp949("황주빈"));
  EXPECT_EQ(nsxtest::Trimmed(last("DOBNAME")), "20220217" + Cp949("한호소"));
  EXPECT_EQ(last("VIP"), "T");
  // The temporary string lives until the end of the full expression, so the pointer from data() is
  // still good while the key is decoded.
  EXPECT_EQ(dbf::nsx::DecodeNumberKey(reinterpret_cast<const uint8_t*>(last("AGE").data())), 99.0);
  // Descending: the last of the walk is the smallest balance.
  EXPECT_EQ(dbf::nsx::DecodeNumberKey(reinterpret_cast<const uint8_t*>(last("BALDESC").data())), -4821.2);
  int y, m, d;
  // A date key is a day number stored like any other number. Decoded and put together, 2022 *
  // 10000 + 2 * 100 + 17 gives 20220217, the date that also starts the last DOBNAME key.
  dbf::nsx::CivilFromJulian(
      static_cast<int64_t>(dbf::nsx::DecodeNumberKey(reinterpret_cast<const uint8_t*>(last("BIRTH").data()))), &y, &m,
      &d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20220217);
  auto birth = cust->NewCursor(cust->FindTag("BIRTH"));
  ASSERT_TRUE(birth->First().ok());
  EXPECT_EQ(birth->key(), NumberKey(0));  // empty dates are day 0
}

TEST(NsxCursor, SoftSeekComparesOnlyTheSoughtBytes) {
  auto ix = OpenFixture("CUST");
  auto name = ix->NewCursor(ix->FindTag("NAME"));
  bool found = false;
  // One Hangul syllable takes two bytes in code page 949, hence the two-byte prefixes below.
  const std::string hwang = Cp949("황");
  ASSERT_TRUE(name->Seek(hwang, &found).ok());
  ASSERT_TRUE(found);
  EXPECT_EQ(name->key().substr(0, 2), hwang);
  ASSERT_TRUE(name->Prev().ok());
  EXPECT_NE(name->key().substr(0, 2), hwang);  // it was the first such name

  // Not there: positioned on the next greater key, found false.
  ASSERT_TRUE(name->Seek("Z", &found).ok());
  EXPECT_FALSE(found);
  ASSERT_TRUE(name->Valid());
  EXPECT_GT(name->key(), "Z");
  ASSERT_TRUE(name->Prev().ok());
  EXPECT_LT(name->key(), "Z");
  // These bytes sort after every name in the tag, so no greater key is left to stop on.
  ASSERT_TRUE(name->Seek("\xFE\xFE", &found).ok());
  EXPECT_FALSE(found);
  EXPECT_TRUE(name->Eof());

  // Whole-key seek: a prefix is not enough.
  ASSERT_TRUE(name->SeekExact(hwang, &found).ok());
  EXPECT_FALSE(found);
  // The sought name has 6 bytes and the key is 20 wide, so a whole-key match has to treat the
  // missing rest as blanks.
  ASSERT_TRUE(name->SeekExact(Cp949("황주빈"), &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(name->recno(), 21u);

  // A descending tag finds the first match in its own order.
  auto desc = ix->NewCursor(ix->FindTag("NAMEDESC"));
  // Record 21 is the last entry of NAME, so it is the first match when the same names run
  // downwards.
  ASSERT_TRUE(desc->Seek(hwang, &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(desc->recno(), 21u);
  // In a descending tag the place after a missing key holds the next smaller one, the opposite of
  // the "Z" seek above.
  ASSERT_TRUE(desc->Seek(Cp949("가"), &found).ok());  // before every Hangul name: the blank and Latin ones follow
  EXPECT_FALSE(found);
  ASSERT_TRUE(desc->Valid());
  EXPECT_LT(desc->key(), Cp949("가"));
}

TEST(NsxCursor, NumericAndDateSeeksUseWholeKeys) {
  auto ix = OpenFixture("CUST");
  // When `found` is false, `recno` is the record on which the cursor must stop instead. AGE 98.5
  // and AGE 99 both end on record 102, because no age lies between them.
  struct Case {
    const char* tag;
    double value;
    bool found;
    uint32_t recno;
  } cases[] = {
      {"AGE", 99, true, 102},            // first of the 99s
      {"AGE", 98.5, false, 102},         // next greater
      {"BALDESC", 99888.7, true, 106},   // descending, largest first
      {"BALDESC", 99500, false, 162},    // next smaller in descending order
      {"BIRTH", double(dbf::nsx::JulianDay(2022, 2, 17)), true, 274},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    auto cur = ix->NewCursor(ix->FindTag(c.tag));
    // It starts as the opposite of the expected value, so a Seek that left it unset would fail the
    // test.
    bool found = !c.found;
    ASSERT_TRUE(cur->Seek(NumberKey(c.value), &found).ok());
    EXPECT_EQ(found, c.found);
    ASSERT_TRUE(cur->Valid());
    EXPECT_EQ(cur->recno(), c.recno);
  }
}

TEST(NsxCursor, ScopesLimitWalkCountAndPosition) {
  auto ix = OpenFixture("CUST");
  const nsxtest::FixtureTable table = nsxtest::LoadTable(dbftest::FixturePath("CUST.DBF"));
  const std::string kim = Cp949("김");
  const dbf::FieldDesc& nameField = table.layout.fields[table.layout.Find("NAME")];
  uint64_t kims = 0;
  // The expected count comes straight from the table's bytes, without the index, and deleted
  // records are counted too.
  for (uint32_t r = 1; r <= table.count; ++r)
    kims += std::memcmp(table.Record(r) + nameField.offset, kim.data(), 2) == 0;
  ASSERT_GT(kims, 3u);

  for (const char* tagName : {"NAME", "NAMEDESC"}) {
    SCOPED_TRACE(tagName);
    auto cur = ix->NewCursor(ix->FindTag(tagName));
    // Scope bounds compare only the bytes they have. With the same syllable as both bounds, the
    // scope holds every name that starts with it.
    cur->SetScope(kim, kim);
    uint64_t n = 0;
    ASSERT_TRUE(cur->Count(&n).ok());
    EXPECT_EQ(n, kims);
    uint64_t walked = 0, pos = 0;
    ASSERT_TRUE(cur->First().ok());
    while (cur->Valid()) {
      ++walked;
      EXPECT_EQ(cur->key().substr(0, 2), kim);
      // The position is counted within the scope, so it keeps step with the number of keys walked.
      ASSERT_TRUE(cur->Position(&pos).ok());
      EXPECT_EQ(pos, walked);
      ASSERT_TRUE(cur->Next().ok());
    }
    EXPECT_EQ(walked, kims);
    // A seek before the scope lands on its first key; after it, Eof.
    bool found = true;
    // The start value is chosen to sort before the scope in the tag's own direction. NAME does
    // hold blank names, but they lie outside the scope, so the blank isn't found and the cursor
    // moves up to the first key inside.
    ASSERT_TRUE(cur->Seek(std::string(cur->descending() ? "\xFE" : " "), &found).ok());
    EXPECT_FALSE(found);
    ASSERT_TRUE(cur->Valid());
    EXPECT_EQ(cur->key().substr(0, 2), kim);
    ASSERT_TRUE(cur->Seek(std::string(cur->descending() ? " " : "\xFE"), &found).ok());
    EXPECT_TRUE(cur->Eof());
  }

  // Open-ended scope and whole-tag positions on a descending tag.
  auto bal = ix->NewCursor(ix->FindTag("BALDESC"));
  bal->SetScope(std::nullopt, NumberKey(0));  // from the top down to zero
  uint64_t nonNegative = 0;
  ASSERT_TRUE(bal->Count(&nonNegative).ok());
  uint64_t expect = 0;
  const dbf::FieldDesc& balField = table.layout.fields[table.layout.Find("BALANCE")];
  // The closing bound belongs to the scope, so balances of exactly zero are counted here as well.
  for (uint32_t r = 1; r <= table.count; ++r)
    expect += dbf::nsx::ParseNumericField(table.Record(r) + balField.offset, balField.length) >= 0;
  EXPECT_EQ(nonNegative, expect);
  // Last stops at the last key of the scope, so its position equals the count.
  ASSERT_TRUE(bal->Last().ok());
  uint64_t pos = 0;
  ASSERT_TRUE(bal->Position(&pos).ok());
  EXPECT_EQ(pos, nonNegative);
  bal->ClearScope();
  ASSERT_TRUE(bal->First().ok());
  ASSERT_TRUE(bal->Position(&pos).ok());
  EXPECT_EQ(pos, 1u);
}

TEST(NsxCursor, GoToFindsOneRecordsEntry) {
  auto ix = OpenFixture("CUST");
  auto cur = ix->NewCursor(ix->FindTag("NAME"));
  // The sought key has the full 20 bytes of the NAME key.
  const std::string blank(20, ' ');
  bool found = false;
  // GoTo takes key and record number together, since several records share the blank name. The
  // walk starts 12, 19, 23, 40, so the step after record 23 reaches record 40 at position 4.
  ASSERT_TRUE(cur->GoTo(blank, 23, &found).ok());
  ASSERT_TRUE(found);
  ASSERT_TRUE(cur->Next().ok());
  EXPECT_EQ(cur->recno(), 40u);
  uint64_t pos = 0;
  ASSERT_TRUE(cur->Position(&pos).ok());
  EXPECT_EQ(pos, 4u);
  // Blank keys exist for records 23 and 40, but the pair of blank and 24 does not, and a
  // neighbouring entry must not count as found.
  ASSERT_TRUE(cur->GoTo(blank, 24, &found).ok());  // record 24 has a name
  EXPECT_FALSE(found);
}

}  // namespace
