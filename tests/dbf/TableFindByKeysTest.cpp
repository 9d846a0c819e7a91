// The first record holding a text, found through the keys of a tag on the
// field instead of the records: the same record as the records give, for
// every text (two holders, deleted holders, a text held nowhere, a text
// across a character boundary, a second text when the first is held
// nowhere, a text running into the blanks after the field's text or from
// one record's text into another's), and the records read where the tag cannot answer (a record a
// program appended without keys, a record changed behind the index).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/io/PosixFile.h"
#include "dbf/table/RecordScanner.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

constexpr uint32_t kCount = 3000;

// Record r's search text: a name, a telephone and a mobile joined by
// commas, as the customer table keeps them. Records 700 and 2100 share a
// telephone; record 1500 holds a Korean name whose bytes straddle.
std::string SearchText(uint32_t r) {
  char phone[16], mobile[16];
  std::snprintf(phone, sizeof phone, "02%08u", r == 2100 ? 700u * 7919u % 100000000u : r * 7919u % 100000000u);
  std::snprintf(mobile, sizeof mobile, "010%08u", r * 104729u % 100000000u);
  const std::string name = r == 1500 ? dbftest::Cp949("김서울") : "name" + std::to_string(r % 97);
  return name + "," + phone + ",," + mobile + ",";
}

std::string MakeTable(const TempDir& dir, const std::vector<dbf::TagDef>& tags) {
  const std::string path = dir.File("ANM.DBF");
  auto C = [](const char* n, uint16_t len) { return dbf::FieldDesc{n, 'C', len, 0, 0}; };
  EXPECT_TRUE(Table::Create(path, {C("NO", 10), C("SLM65", 80)}, {}).ok());
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<Table> t;
  EXPECT_TRUE(Table::Open(path, o, &t).ok());
  for (uint32_t r = 1; r <= kCount; ++r) {
    EXPECT_TRUE(t->AppendBlank().ok());
    EXPECT_TRUE(t->SetText(0, std::to_string(r)).ok());
    EXPECT_TRUE(t->SetText(1, SearchText(r)).ok());
    EXPECT_TRUE(t->Commit().ok());
  }
  for (const uint32_t r : {5u, 700u}) {  // deleted holders
    EXPECT_TRUE(t->GoTo(r).ok());
    EXPECT_TRUE(t->Delete().ok());
  }
  EXPECT_TRUE(NsxIndexSet::Create(t.get(), tags).ok());
  EXPECT_TRUE(t->Close().ok());
  return path;
}

struct Found {
  uint32_t recno = 0;
  size_t which = 0;
  bool operator==(const Found& o) const { return recno == o.recno && which == o.which; }
};

Found Find(Table* t, const std::vector<std::string>& texts) {
  std::vector<std::string_view> needles(texts.begin(), texts.end());
  Found f;
  const Status s = dbf::RecordScanner::FindContaining(t, 1, needles, &f.recno, &f.which);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return f;
}

std::string Phone(uint32_t r) { return SearchText(r).substr(SearchText(r).find(',') + 1, 10); }

struct Case {
  const char* what;
  std::vector<std::string> texts;
  uint32_t recno;  // the record the records give, 0 none
};

std::vector<Case> Cases() {
  const std::string straddle = dbftest::Cp949("김서울").substr(1, 2);
  return {
      {"a telephone", {Phone(1234)}, 1234},
      {"a mobile", {SearchText(2999).substr(SearchText(2999).size() - 12, 11)}, 2999},
      {"two holders, the first deleted", {Phone(2100)}, 2100},
      {"a deleted record's only text", {Phone(5)}, 0},
      {"held nowhere", {"0319998877"}, 0},
      {"across a character boundary", {straddle}, 0},
      {"the whole number before the number without its area code", {Phone(2500), Phone(2500).substr(2)}, 2500},
      {"the second text when the first is held nowhere", {"0319998877", Phone(42).substr(2)}, 42},
      {"a text many records hold", {",,010"}, 1},
      {"the first record's name", {"name1,"}, 1},
      {"a text ending in the blanks after the text", {SearchText(2999).substr(SearchText(2999).size() - 9) + "  "}, 2999},
      {"the end of one text and the start of another", {",name"}, 0},
      {"a second text ending in a blank", {"0319998877", SearchText(42).substr(SearchText(42).size() - 9) + " "}, 42},
  };
}

// A tag on the field answers; tags that are not the field itself (another
// case of the text, a condition, a longer key) leave it to the records.
// Either way the answer is the records' answer.
TEST(TableFindByKeys, FindsTheRecordTheRecordsGiveWhateverTheTags) {
  using nsxtest_defs = std::vector<dbf::TagDef>;
  auto Def = [](const char* name, const char* expr, const char* forExpr = "") {
    dbf::TagDef d;
    d.name = name;
    d.keyExpr = expr;
    d.forExpr = forExpr;
    return d;
  };
  const nsxtest_defs tagSets[] = {
      {Def("NO", "NO"), Def("SLM65", "SLM65")},
      {Def("SLM65", " slm65 ")},
      {Def("SLM65", "UPPER(SLM65)")},
      {Def("SLM65", "SLM65", "NO > '1'")},
      {Def("SLM65", "SLM65+NO")},
  };
  for (const nsxtest_defs& tags : tagSets) {
    SCOPED_TRACE(tags.back().keyExpr + " for " + tags.back().forExpr);
    TempDir dir;
    const std::string path = MakeTable(dir, tags);
    std::unique_ptr<Table> plain, indexed;
    ASSERT_TRUE(Table::Open(path, {}, &plain).ok());
    ASSERT_TRUE(Table::Open(path, {}, &indexed).ok());
    ASSERT_TRUE(NsxIndexSet::Attach(indexed.get()).ok());
    bool found = false;
    ASSERT_TRUE(indexed->index()->VisitFieldKeys("SLM65", 80, [](const dbf::KeyBlock&) { return true; }, &found).ok());
    EXPECT_EQ(found, tags.back().forExpr.empty() && (tags.back().keyExpr == "SLM65" || tags.back().keyExpr == " slm65 "));
    EXPECT_EQ(indexed->index()->HoldsFieldKeys("SLM65", 80), found);
    EXPECT_FALSE(indexed->index()->HoldsFieldKeys("SLM65", 79));
    EXPECT_EQ(indexed->index()->HoldsFieldKeys("NO", 10), tags.front().keyExpr == "NO");
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.what);
      const Found byRecords = Find(plain.get(), c.texts);
      EXPECT_EQ(byRecords.recno, c.recno);
      const Found got = Find(indexed.get(), c.texts);
      EXPECT_EQ(got.recno, byRecords.recno);
      EXPECT_EQ(got.which, byRecords.which);
    }
    // Deleted records shown: they are found too.
    plain->SetShowDeleted(true);
    indexed->SetShowDeleted(true);
    EXPECT_EQ(Find(indexed.get(), {Phone(5)}).recno, 5u);
    EXPECT_EQ(Find(indexed.get(), {Phone(700)}).recno, 700u);
  }
}

// What another program leaves the index not telling: a record it appended
// without keys, a record it changed without moving its key. The records
// answer then, as they would without the index.
TEST(TableFindByKeys, TheRecordsAnswerWhereTheKeysDoNotTellThem) {
  TempDir dir;
  dbf::TagDef def;
  def.name = def.keyExpr = "SLM65";
  const std::string path = MakeTable(dir, {def});
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, {}, &t).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  ASSERT_EQ(Find(t.get(), {Phone(1234)}).recno, 1234u);

  std::vector<uint8_t> head(12);
  dbf::io::PosixFile raw;
  ASSERT_TRUE(raw.Open(path, true).ok());
  ASSERT_TRUE(raw.ReadAt(0, head.data(), head.size()).ok());
  const uint32_t headerLength = head[8] | head[9] << 8, recordLength = head[10] | head[11] << 8;
  auto offset = [&](uint32_t r) { return headerLength + uint64_t(r - 1) * recordLength; };

  // Record 1234 changed in place to another telephone, its key left as it
  // was: the key's record no longer holds the text.
  std::string changed = "changed,0299999999,,";
  changed.resize(80, ' ');
  ASSERT_TRUE(raw.WriteAt(offset(1234) + 11, changed.data(), changed.size()).ok());
  EXPECT_EQ(Find(t.get(), {Phone(1234)}).recno, 0u);
  EXPECT_EQ(Find(t.get(), {Phone(1234), Phone(1233)}), (Found{1233, 1}));

  // A record appended with no key.
  std::vector<uint8_t> rec(recordLength, ' ');
  const std::string text = "appended,0288887777,,";
  std::copy(text.begin(), text.end(), rec.begin() + 11);
  ASSERT_TRUE(raw.WriteAt(offset(kCount + 1), rec.data(), rec.size()).ok());
  std::vector<uint8_t> count;
  dbf::io::PutLe(count, kCount + 1, 4);
  ASSERT_TRUE(raw.WriteAt(4, count.data(), 4).ok());
  ASSERT_TRUE(t->Refresh().ok());
  ASSERT_EQ(t->RecCount(), kCount + 1);
  EXPECT_EQ(Find(t.get(), {"0288887777"}).recno, kCount + 1);
  EXPECT_EQ(Find(t.get(), {"nobody", "0288887777"}), (Found{kCount + 1, 1}));
}

}  // namespace
