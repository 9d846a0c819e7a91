// The structural index wired into tables: fixture orders, seeks and scopes
// through Table, keys kept in step with writes, pack and zap, damaged files,
// tag creation and two processes sharing one table.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::Cp949;
using dbftest::TempDir;

// Up to two seconds are allowed for a lock held by someone else, which the tests with several
// processes need.
dbf::OpenOptions Shared() {
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(2000);
  return o;
}

dbf::OpenOptions Exclusive() {
  dbf::OpenOptions o = Shared();
  o.exclusive = true;
  return o;
}

// Returns null when the table or its index cannot be opened. The failure is recorded with EXPECT
// because ASSERT cannot be used in a function that returns a value, so callers test the pointer
// before going on.
std::unique_ptr<Table> OpenWithIndex(const std::string& path, const dbf::OpenOptions& o = Shared()) {
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, o, &t);
  EXPECT_TRUE(s.ok()) << s.ToString();
  if (!s.ok()) return nullptr;
  s = NsxIndexSet::Attach(t.get());
  EXPECT_TRUE(s.ok()) << s.ToString();
  return s.ok() ? std::move(t) : nullptr;
}

// Tags are numbered from 1 on this level, since order 0 means no tag. The index file underneath
// counts them from 0.
int Tag(Table& t, const std::string& name) {
  const int n = NsxIndexSet::Of(t)->FindTag(name);
  EXPECT_GT(n, 0) << name;
  return n;
}

// Collects up to n record numbers from the top or the bottom of the current order. An empty order
// is at end of file at once and gives an empty list.
std::vector<uint32_t> Walk(Table& t, bool forward, int n) {
  std::vector<uint32_t> out;
  EXPECT_TRUE((forward ? t.GoTop() : t.GoBottom()).ok());
  while (!t.Eof() && static_cast<int>(out.size()) < n) {
    out.push_back(t.RecNo());
    EXPECT_TRUE(t.Skip(forward ? 1 : -1).ok());
    // Going backwards, the start of the order shows only after a Skip that could not move. Without
    // this break the first record would be listed again until n is reached.
    if (t.Bof()) break;
  }
  return out;
}

// Every tag of the table's index is a sound tree holding exactly the keys
// of the table's records.
void ExpectIndexMatchesTable(Table& t) {
  NsxIndexSet* set = NsxIndexSet::Of(t);
  ASSERT_NE(set, nullptr);
  dbf::CheckReport file;
  ASSERT_TRUE(dbf::CheckFile(set->index(), &file).ok());
  EXPECT_TRUE(file.ok()) << (file.problems.empty() ? "" : file.problems.front());
  for (int tag = 0; tag < set->TagCount(); ++tag) {
    // The index takes tag numbers from 0 and the set from 1, hence tag here and tag + 1 in the
    // message.
    dbf::KeyList keys;
    // The expected keys are computed afresh from the records and do not come from the tree, so a
    // key that a write forgot to add or remove shows up as a difference.
    ASSERT_TRUE(set->index().CollectKeys(tag, [&](const dbf::RecordVisitor& v) { return t.ScanRecords(v); }, &keys).ok());
    dbf::CheckReport r;
    ASSERT_TRUE(dbf::CheckTag(set->index(), tag, &keys, &r).ok());
    EXPECT_TRUE(r.ok()) << "tag " << set->TagName(tag + 1) << ": "
                        << (r.problems.empty() ? "" : r.problems.front());
  }
}

// ---- Fixture orders through the table --------------------------------------------------

struct OrderCase {
  const char* fixture;
  const char* tag;
  // Both lists hold five records, the length the walks in the test ask for.
  std::vector<uint32_t> first;  // navigation order, deleted records shown
  std::vector<uint32_t> last;   // from the bottom upwards
};

class FixtureOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FixtureOrder, WalksAsTheManifestLists) {
  const OrderCase& c = GetParam();
  TempDir dir;
  auto t = OpenWithIndex(dir.CopyTable(c.fixture));
  ASSERT_TRUE(t);
  // Deleted records keep their keys, and the lists include them.
  t->SetShowDeleted(true);
  ASSERT_TRUE(t->SetOrder(Tag(*t, c.tag)).ok());
  EXPECT_EQ(Walk(*t, true, 5), c.first);
  EXPECT_EQ(Walk(*t, false, 5), c.last);
}

// NAMEDESC has the two lists of NAME swapped: a descending tag is the exact reverse of the
// ascending one, record numbers of equal keys included. The last argument names the cases,
// CUST_NAME for example.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureOrder,
    ::testing::Values(OrderCase{"CUST", "NAME", {12, 19, 23, 40, 42}, {21, 130, 160, 244, 206}},
                      OrderCase{"CUST", "BALDESC", {106, 162, 175, 25, 146}, {263, 172, 227, 88, 247}},
                      OrderCase{"CUST", "NAMEDESC", {21, 130, 160, 244, 206}, {12, 19, 23, 40, 42}},
                      OrderCase{"CUST", "CITYNAME", {219, 213, 146, 261, 5}, {291, 9, 232, 97, 242}},
                      OrderCase{"CUST", "DOBNAME", {277, 57, 198, 261, 26}, {274, 182, 180, 80, 154}}),
    [](const auto& info) { return std::string(info.param.fixture) + "_" + info.param.tag; });

TEST(NsxIndexSetOrder, HiddenDeletedRecordsAreSkippedInTagOrder) {
  TempDir dir;
  auto t = OpenWithIndex(dir.CopyTable("CUST"));
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->SetOrder(Tag(*t, "NAMEDESC")).ok());
  // 160 is deleted.
  EXPECT_EQ(Walk(*t, true, 4), (std::vector<uint32_t>{21, 130, 244, 206}));
}

TEST(NsxIndexSetSeek, PrefixSeekFindsTheFirstKeyBeginningWithIt) {
  TempDir dir;
  auto t = OpenWithIndex(dir.CopyTable("CUST"));
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->SetOrder(Tag(*t, "NAME")).ok());
  bool found = false;
  ASSERT_TRUE(t->Seek(Cp949("황"), &found).ok());
  EXPECT_TRUE(found);
  const std::string hwang = Cp949("황");
  const int name = t->FieldIndex("NAME");
  // rfind with position 0 looks only at the start of the field, so 0 means that it begins with the
  // text.
  EXPECT_EQ(std::string(t->Raw(name)).rfind(hwang, 0), 0u);
  // The key before it does not begin with the sought text.
  ASSERT_TRUE(t->Skip(-1).ok());
  EXPECT_NE(std::string(t->Raw(name)).rfind(hwang, 0), 0u);
  // Past every key: soft seek ends at end of file, not found.
  ASSERT_TRUE(t->Seek("\xFE\xFE", &found).ok());
  EXPECT_FALSE(found);
  EXPECT_TRUE(t->Eof());
}

// Korean names 1 김민수, 2 김민수, 3 김민수아, 4 박지원 under an ascending and
// a descending tag; seeks whose first matching key belongs to a hidden record.
TEST(NsxIndexSetSeek, FoundAfterPassingHiddenRecordsOnEqualKeys) {
  TempDir dir;
  const std::string path = dir.File("KOR.DBF");
  ASSERT_TRUE(Table::Create(path, {dbf::FieldDesc{"NAME", 'C', 12, 0, 0}}, {}).ok());
  std::unique_ptr<Table> t;
  // Creating an index needs the table opened exclusively.
  ASSERT_TRUE(Table::Open(path, Exclusive(), &t).ok());
  for (const char* n : {"김민수", "김민수", "김민수아", "박지원"}) {
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetText(0, Cp949(n)).ok());
    ASSERT_TRUE(t->Commit().ok());
  }
  // The two tags have the same key expression and differ only in direction, so the same records
  // can be sought from both sides.
  ASSERT_TRUE(NsxIndexSet::Create(t.get(), {{"NAME", "NAME", "", false, false}, {"NAMED", "NAME", "", true, false}}).ok());
  // With 1 and 2 hidden, the prefix seek goes on to record 3, whose longer name begins with the
  // text. The exact seek stops at 3 too but reports not found. Under NAMED with 2 and 1 hidden
  // nothing follows, so the seek ends at end of file. With 3 hidden, an exact seek for its name
  // stops at 2, the next visible record, not found.
  const struct {
    const char* tag;
    std::vector<uint32_t> hidden;
    bool exact;
    const char* key;
    bool found;
    uint32_t recno;  // 5 = end of file
  } cases[] = {
      // Descending walk: 4 박지원, 3 김민수아, 2 김민수, 1 김민수.
      {"NAME", {1}, false, "김민수", true, 2},
      {"NAME", {1}, true, "김민수", true, 2},
      {"NAME", {1, 2}, false, "김민수", true, 3},
      {"NAME", {1, 2}, true, "김민수", false, 3},
      {"NAMED", {2}, true, "김민수", true, 1},
      {"NAMED", {3, 2}, false, "김민수", true, 1},
      {"NAMED", {2, 1}, true, "김민수", false, 5},
      {"NAMED", {3}, true, "김민수아", false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.exact ? " exact, hidden " : " prefix, hidden ") +
                 std::to_string(c.hidden.front()));
    // The marks are set in record order with deleted records shown, so that GoTo reaches those the
    // previous case hid. Recall takes back that case's deletions.
    ASSERT_TRUE(t->SetOrder(0).ok());
    t->SetShowDeleted(true);
    for (uint32_t r = 1; r <= 4; ++r) {
      ASSERT_TRUE(t->GoTo(r).ok());
      const bool hide = std::find(c.hidden.begin(), c.hidden.end(), r) != c.hidden.end();
      ASSERT_TRUE((hide ? t->Delete() : t->Recall()).ok());
    }
    t->SetShowDeleted(false);
    ASSERT_TRUE(t->SetOrder(Tag(*t, c.tag)).ok());
    // Preset to the wrong answer, so a seek that never sets it fails the check.
    bool found = !c.found;
    const std::string key = Cp949(c.key);
    ASSERT_TRUE((c.exact ? t->SeekExact(key, &found) : t->Seek(key, &found)).ok());
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(t->RecNo(), c.recno);
  }
}

TEST(NsxIndexSetScope, ScopeLimitsWalkAndCount) {
  TempDir dir;
  auto t = OpenWithIndex(dir.CopyTable("CUST"));
  ASSERT_TRUE(t);
  t->SetShowDeleted(true);
  ASSERT_TRUE(t->SetOrder(Tag(*t, "NAME")).ok());
  const std::string kim = Cp949("김");
  // What the scope must hold, from the records themselves.
  std::vector<uint32_t> expected;
  const int nameField = t->FieldIndex("NAME");
  // Deleted records are part of this scan, so they have to be shown in the walk as well. The name
  // is compared in the raw record at the field's offset, without the help of the index.
  ASSERT_TRUE(t->ScanRecords([&](uint32_t r, const uint8_t* rec) {
    if (std::memcmp(rec + t->field(nameField).offset, kim.data(), kim.size()) == 0) expected.push_back(r);
    return true;
  }).ok());
  ASSERT_FALSE(expected.empty());
  // With the same text as both limits, the upper one must let in the keys that begin with it, not
  // just a key equal to it.
  ASSERT_TRUE(t->SetScope(kim, kim).ok());
  // 1000 is more than the table has records, so only the scope can end the walk.
  std::vector<uint32_t> walked = Walk(*t, true, 1000);
  uint64_t count = 0;
  ASSERT_TRUE(NsxIndexSet::Of(*t)->ActiveCursor()->Count(&count).ok());
  EXPECT_EQ(count, expected.size());
  // The walk comes in name order and the scan in record order. Sorting makes them comparable, and
  // a record visited twice would still show.
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, expected);
}

TEST(NsxIndexSetQuery, QueryHitsComeInTheCurrentOrder) {
  TempDir dir;
  auto t = OpenWithIndex(dir.CopyTable("CUST"));
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->SetOrder(Tag(*t, "NAME")).ok());
  ASSERT_TRUE(t->SetQuery("AGE > 50").ok());
  // With too few hits the order check below would pass by chance.
  ASSERT_GT(t->QueryCount(), 10u);
  std::vector<std::string> names;
  // A failing Skip ends the loop early and then shows as a wrong number of names.
  for (Status s = t->GoTop(); s.ok() && !t->Eof(); s = t->Skip(1))
    names.push_back(std::string(t->Raw(t->FieldIndex("NAME"))));
  EXPECT_EQ(names.size(), t->QueryCount());
  // std::string compares bytes as unsigned values, so names with high bytes sort here as plain
  // byte keys do.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// ---- Keys in step with writes ----------------------------------------------------------------

TEST(NsxIndexSetWrites, AppendsEditsAndDeletionsKeepEveryTagSound) {
  TempDir dir;
  auto t = OpenWithIndex(dir.CopyTable("CUST"));
  ASSERT_TRUE(t);
  const int name = t->FieldIndex("NAME"), age = t->FieldIndex("AGE"), note = t->FieldIndex("NOTE");
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetText(name, Cp949("추가") + std::to_string(i)).ok());
    ASSERT_TRUE(t->SetInt(age, i % 90).ok());
    // An appended record is edited without a call to Lock, but it has to be unlocked; existing
    // records below need both calls.
    ASSERT_TRUE(t->Unlock(t->RecNo()).ok());
    ASSERT_TRUE(t->Commit().ok());
  }
  // Takes records 1, 8, 15 and so on up to 295, so the changed keys are spread over the tags. Odd
  // ones also get a memo in the same edit, and those divisible by 3 are deleted.
  for (uint32_t r = 1; r <= 300; r += 7) {
    ASSERT_TRUE(t->GoTo(r).ok());
    ASSERT_TRUE(t->Lock(r).ok());
    ASSERT_TRUE(t->SetText(name, "Renamed " + std::to_string(r)).ok());
    if (r % 2) {
      ASSERT_TRUE(t->SetMemo(note, "memo only").ok());
    }
    ASSERT_TRUE(t->Unlock(r).ok());
    if (r % 3 == 0) {
      // The lock was given up after the edit, so the deletion takes its own.
      ASSERT_TRUE(t->Lock(r).ok());
      ASSERT_TRUE(t->Delete().ok());
      ASSERT_TRUE(t->Unlock(r).ok());
    }
  }
  ExpectIndexMatchesTable(*t);
  // Deleted records keep their keys.
  ASSERT_TRUE(t->SetOrder(Tag(*t, "NAME")).ok());
  t->SetShowDeleted(true);
  bool found = false;
  // Record 15 is both renamed and deleted by the loop. The text is also a prefix of the name given
  // to record 155, but the blank after 15 sorts before a digit, so the deleted record comes first.
  ASSERT_TRUE(t->Seek("Renamed 15", &found).ok());
  EXPECT_TRUE(found);
  EXPECT_TRUE(t->Deleted());
}

TEST(NsxIndexSetWrites, ForConditionTagsFollowTheirCondition) {
  TempDir dir;
  auto t = OpenWithIndex(dir.CopyTable("APPS"));
  ASSERT_TRUE(t);
  const int num = t->FieldIndex("NUM");
  for (uint32_t r = 1; r <= 200; r += 3) {
    ASSERT_TRUE(t->GoTo(r).ok());
    ASSERT_TRUE(t->Lock(r).ok());
    // Odd records get 0 and even ones ten times their number, 4 becoming 40, so the values move in
    // both directions and a condition on them may gain or lose records.
    ASSERT_TRUE(t->SetInt(num, r % 2 ? 0 : static_cast<int64_t>(r) * 10).ok());
    ASSERT_TRUE(t->Unlock(r).ok());
  }
  // The tag's keys are collected from the records as they are now, so both a missing key and one
  // left behind are caught.
  ExpectIndexMatchesTable(*t);
}

TEST(NsxIndexSetWrites, ChangedKeyMovesTheRecordInItsOrder) {
  TempDir dir;
  auto t = OpenWithIndex(dir.CopyTable("CUST"));
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->SetOrder(Tag(*t, "NAME")).ok());
  ASSERT_TRUE(t->GoTop().ok());
  const uint32_t r = t->RecNo();
  ASSERT_TRUE(t->Lock(r).ok());
  ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), "\xFE\xFE").ok());  // after every name
  ASSERT_TRUE(t->Unlock(r).ok());
  // The record is now the last one in the order. A cursor still standing at the old place would go
  // to the former second record instead of end of file.
  ASSERT_TRUE(t->Skip(1).ok());
  EXPECT_TRUE(t->Eof());
}

TEST(NsxIndexSetMaint, PackAndZapRebuildEveryTag) {
  TempDir dir;
  auto t = OpenWithIndex(dir.CopyTable("CUST"), Exclusive());
  ASSERT_TRUE(t);
  // The order is set before packing and must still be usable afterwards, as the count through the
  // active cursor shows.
  ASSERT_TRUE(t->SetOrder(Tag(*t, "NAME")).ok());
  ASSERT_TRUE(t->Pack().ok());
  // Pack removes 13 of the fixture's 300 records, and the tag must lose their keys with them.
  EXPECT_EQ(t->RecCount(), 287u);
  ExpectIndexMatchesTable(*t);
  uint64_t keys = 0;
  ASSERT_TRUE(NsxIndexSet::Of(*t)->ActiveCursor()->Count(&keys).ok());
  EXPECT_EQ(keys, 287u);
  ASSERT_TRUE(t->Zap().ok());
  // After Zap the tags must still be sound trees, only with no keys in them.
  ExpectIndexMatchesTable(*t);
  ASSERT_TRUE(t->GoTop().ok());
  EXPECT_TRUE(t->Eof());
}

// ---- Creating tags and refusing bad files ---------------------------------------------------

TEST(NsxIndexSetCreate, BuildsTagsInOrderAndMarksTheTable) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  ::unlink(dir.File("CUST.NSX").c_str());
  {
    // The table is held exclusively, so it has to be closed at the end of this block before it can
    // be opened again in shared mode.
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, Exclusive(), &t).ok());
    std::vector<dbf::TagDef> defs(3);
    defs[0].name = "AGE";
    defs[0].keyExpr = "AGE";
    defs[0].descending = true;
    defs[1].name = "CITY";
    defs[1].keyExpr = "CITY+NAME";
    defs[2].name = "NAME";
    defs[2].keyExpr = "NAME";
    Status s = NsxIndexSet::Create(t.get(), defs);
    ASSERT_TRUE(s.ok()) << s.ToString();
    // The mark in the table says that an index belongs to it.
    EXPECT_TRUE(t->hasStructuralIndexFlag());
    ExpectIndexMatchesTable(*t);
  }
  auto t = OpenWithIndex(path);
  ASSERT_TRUE(t);
  NsxIndexSet* set = NsxIndexSet::Of(*t);
  ASSERT_EQ(set->TagCount(), 3);
  EXPECT_EQ(set->TagName(1), "AGE");
  EXPECT_TRUE(set->Tag(1).descending);
  EXPECT_EQ(set->TagName(2), "CITY");
  // The key joins two fixed-width fields, and NAME accounts for 20 of the 30 bytes.
  EXPECT_EQ(set->Tag(2).keyLength, 30);
  // The descending numeric tag starts with the oldest.
  t->SetShowDeleted(true);
  // Tags keep the order of the definitions, so number 1 is the descending AGE tag.
  ASSERT_TRUE(t->SetOrder(1).ok());
  ASSERT_TRUE(t->GoTop().ok());
  int64_t first = 0, second = 0;
  ASSERT_TRUE(t->Int(t->FieldIndex("AGE"), &first).ok());
  ASSERT_TRUE(t->Skip(1).ok());
  ASSERT_TRUE(t->Int(t->FieldIndex("AGE"), &second).ok());
  EXPECT_EQ(first, 99);
  EXPECT_GE(first, second);
}

TEST(NsxIndexSetCreate, UnknownFieldInKeyLeavesNoIndexFile) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  ::unlink(dir.File("CUST.NSX").c_str());
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, Exclusive(), &t).ok());
  std::vector<dbf::TagDef> defs(1);
  defs[0].name = "BAD";
  defs[0].keyExpr = "NOSUCH";
  Status s = NsxIndexSet::Create(t.get(), defs);
  EXPECT_EQ(s.code(), Status::Code::kSyntax) << s.ToString();
  // After a refused definition the table must be left without an attached index, and the folder
  // without a file that a later open could take for one.
  EXPECT_EQ(t->index(), nullptr);
  EXPECT_FALSE(dbftest::fs::exists(dir.File("CUST.NSX")));
}

// A table of 40,000 records with an index of two tags.
std::string MakeIndexedTable(const TempDir& dir, std::vector<dbf::TagDef>* defs) {
  const std::string path = dir.File("BIG.DBF");
  EXPECT_TRUE(Table::Create(path, {{"NAME", 'C', 20, 0, 0}, {"NUM", 'N', 8, 0, 0}}, {}).ok());
  std::unique_ptr<Table> t;
  EXPECT_TRUE(Table::Open(path, Exclusive(), &t).ok());
  for (uint32_t i = 1; i <= 40000; ++i) {
    EXPECT_TRUE(t->AppendBlank().ok());
    // 7919 and 40000 have no common factor, so the names are all different and far from sorted:
    // record 1 gets N7919 and record 40000 gets N0. The product stays below 2^32.
    EXPECT_TRUE(t->SetText(0, std::string("N") + std::to_string(i * 7919 % 40000)).ok());
    // Only 977 different numbers occur, about 41 records each, so the second tag has many equal
    // keys.
    EXPECT_TRUE(t->SetText(1, std::to_string(i % 977)).ok());
  }
  defs->resize(2);
  (*defs)[0].name = "NAME";
  (*defs)[0].keyExpr = "NAME";
  (*defs)[1].name = "NUM";
  (*defs)[1].keyExpr = "NUM";
  (*defs)[1].descending = true;
  Status s = NsxIndexSet::Create(t.get(), *defs);
  EXPECT_TRUE(s.ok()) << s.ToString();
  EXPECT_TRUE(t->Close().ok());
  return path;
}

// Lists the files a build makes while it works, recognized by the start of their names.
std::vector<std::string> BuildFiles(const TempDir& dir) {
  std::vector<std::string> out;
  for (const std::string& n : dbftest::FilesIn(dir.path()))
    if (n.rfind("~nsx", 0) == 0) out.push_back(n);
  return out;
}

// The new index is written beside the old one: a build killed half-way
// leaves the old file as it was, and the next open clears what it left.
TEST(NsxIndexSetCreate, KilledBuildLeavesTheOldIndexAndTheNextOpenClearsItsFiles) {
  TempDir dir;
  std::vector<dbf::TagDef> defs;
  const std::string path = MakeIndexedTable(dir, &defs);
  const auto before = dbftest::ReadBytes(dir.File("BIG.NSX"));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    dbf::OpenOptions o = Exclusive();
    // 4096 bytes cannot hold the keys of 40,000 records, so the sort has to go through files on
    // disk.
    o.engine.indexBuildMemory = 4096;  // sorted runs on disk by now
    std::unique_ptr<Table> t;
    if (!Table::Open(path, o, &t).ok()) ::_exit(2);
    dbf::IndexAttachOptions a;
    // The callback reports once and then sleeps for good, so the build is certain to be unfinished
    // when the parent kills it. Returning true would mean carry on.
    a.progress = [&](uint32_t, uint32_t) {
      (void)!::write(ready[1], "x", 1);
      for (;;) ::pause();
      return true;
    };
    NsxIndexSet::Create(t.get(), defs, a);
    ::_exit(3);
  }
  ::close(ready[1]);
  char c = 0;
  // Blocks until the build is under way. The parent has closed its own writing end, so a child
  // that dies early gives end of file here and not an endless wait.
  ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the build never reported progress";
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child must have died by the signal; a normal exit would mean that the build ended or never
  // started.
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_TRUE(before == dbftest::ReadBytes(dir.File("BIG.NSX")));
  // Without leftovers at this point, finding none after the next open would say nothing.
  EXPECT_FALSE(BuildFiles(dir).empty()) << "the half-built file is where the build left it";
  // Opening the table and attaching its index is what clears the leftovers, and the old index must
  // come through it whole.
  auto t = OpenWithIndex(path);
  ASSERT_TRUE(t);
  EXPECT_TRUE(BuildFiles(dir).empty());
  ExpectIndexMatchesTable(*t);
}

// Every open clears the leftovers of stopped builds from its folder. A build
// that runs in another process at that moment (another PC making the index
// of a table the folder did not have yet) is no leftover: it must come
// through whole however often the others open their tables meanwhile.
TEST(NsxIndexSetCreate, ABuildRunningWhileOthersOpenTablesIsNeverTakenForALeftover) {
  TempDir dir;
  // This table lies in the same folder as the one being indexed, so opening it clears that folder
  // while the build is running.
  const std::string other = dir.CopyTable("CUST");
  const std::string path = dir.File("NEW.DBF");
  ASSERT_TRUE(Table::Create(path, {{"NAME", 'C', 20, 0, 0}, {"NUM", 'N', 8, 0, 0}}, {}).ok());
  std::vector<dbf::TagDef> defs(2);
  defs[0].name = "NAME";
  defs[0].keyExpr = "NAME";
  defs[1].name = "NUM";
  defs[1].keyExpr = "NUM";
  {
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, Exclusive(), &t).ok());
    for (uint32_t i = 1; i <= 500; ++i) {
      ASSERT_TRUE(t->AppendBlank().ok());
      ASSERT_TRUE(t->SetText(0, "N" + std::to_string(i * 7919 % 500)).ok());
      ASSERT_TRUE(t->SetText(1, std::to_string(i)).ok());
    }
  }
  // Nothing is ever written to this pipe. The openers go on as long as the parent holds the
  // writing end, and closing it tells them to stop.
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  std::vector<pid_t> openers;
  for (int k = 0; k < 2; ++k) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(stop[1]);
      ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
      char b;
      // With the pipe non-blocking, read fails with EAGAIN while the writing end is open and
      // returns 0 once it is closed. The child must close its own copy of that end first, or it
      // would never see the end.
      while (::read(stop[0], &b, 1) < 0 && errno == EAGAIN) {
        std::unique_ptr<Table> t;
        if (!Table::Open(other, Shared(), &t).ok() || !NsxIndexSet::Attach(t.get()).ok()) ::_exit(2);
      }
      ::_exit(0);
    }
    openers.push_back(pid);
  }
  ::close(stop[0]);
  dbf::OpenOptions o = Exclusive();
  o.engine.indexBuildMemory = 4096;  // with sorted runs on disk too
  int failed = 0;
  std::string firstFailure;
  // The first round makes an index where there was none, the later ones replace it. Many rounds
  // raise the chance that an opener looks at the folder in the middle of a build.
  for (int round = 0; round < 40; ++round) {
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, o, &t).ok());
    const Status s = NsxIndexSet::Create(t.get(), defs);
    // The count covers the failed rounds, while the text is kept from the first one only.
    if (!s.ok() && failed++ == 0) firstFailure = s.ToString();
  }
  ::close(stop[1]);
  for (pid_t pid : openers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an open of the other table failed";
  }
  EXPECT_EQ(failed, 0) << "first failure: " << firstFailure;
  auto t = OpenWithIndex(path);
  ASSERT_TRUE(t);
  ExpectIndexMatchesTable(*t);
  // Finished builds must clean up after themselves as well.
  EXPECT_TRUE(BuildFiles(dir).empty());
}

// A build over temporary runs gives the same file as one in memory, and
// a cancelled one keeps the old index.
TEST(NsxIndexSetCreate, SmallBuildMemoryGivesTheSameFileAndCancelKeepsTheOld) {
  TempDir dir;
  std::vector<dbf::TagDef> defs;
  const std::string path = MakeIndexedTable(dir, &defs);
  // The reference file was built with the default memory setting, before the small limit below
  // applies.
  const auto inMemory = dbftest::ReadBytes(dir.File("BIG.NSX"));
  dbf::OpenOptions o = Exclusive();
  o.engine.indexBuildMemory = 10000;
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, o, &t).ok());
  dbf::IndexAttachOptions a;
  // Returning false cancels the build, here once 30,000 of the 40,000 records are reported, when
  // sorted runs are already on disk.
  a.progress = [](uint32_t done, uint32_t) { return done < 30000; };
  EXPECT_EQ(NsxIndexSet::Create(t.get(), defs, a).code(), Status::Code::kInvalidArgument);
  EXPECT_TRUE(inMemory == dbftest::ReadBytes(dir.File("BIG.NSX")));
  // Unlike a killed build, a cancelled one removes its own files at once.
  EXPECT_TRUE(BuildFiles(dir).empty());
  // The same open table can build again after the cancelled attempt.
  ASSERT_TRUE(NsxIndexSet::Create(t.get(), defs).ok());
  ASSERT_TRUE(t->Close().ok());
  // Run sizes depend on the memory limit, but the merged order must not, not even among the many
  // equal NUM keys, so the files agree byte for byte.
  EXPECT_TRUE(inMemory == dbftest::ReadBytes(dir.File("BIG.NSX")));
}

TEST(NsxIndexSetCreate, SharedTableIsRefused) {
  TempDir dir;
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(dir.CopyTable("CUST"), Shared(), &t).ok());
  std::vector<dbf::TagDef> defs(1);
  defs[0].name = "NAME";
  defs[0].keyExpr = "NAME";
  // Replacing the index under other openers is not possible, so Create insists on an exclusive
  // open before it does anything.
  EXPECT_EQ(NsxIndexSet::Create(t.get(), defs).code(), Status::Code::kInvalidArgument);
}

TEST(NsxIndexSetAttach, FindsTheIndexWhateverItsCase) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  // Changes only the case of the name, which makes it a different file name where the file system
  // tells case apart.
  ASSERT_EQ(::rename(dir.File("CUST.NSX").c_str(), dir.File("cust.nsx").c_str()), 0);
  auto t = OpenWithIndex(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(NsxIndexSet::Of(*t)->TagCount(), 8);
}

TEST(NsxIndexSetRemove, DeletesAnIndexNobodyHasOpenOnly) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  {
    auto t = OpenWithIndex(path);
    ASSERT_TRUE(t);
    // The table above still has the index open, so Remove must refuse and leave the file in place.
    // Once that block has ended it succeeds, and a second call finds nothing to remove.
    EXPECT_EQ(NsxIndexSet::Remove(path).code(), Status::Code::kInUse);
    EXPECT_TRUE(dbftest::fs::exists(dir.File("CUST.NSX")));
  }
  EXPECT_TRUE(NsxIndexSet::Remove(path).ok());
  EXPECT_FALSE(dbftest::fs::exists(dir.File("CUST.NSX")));
  EXPECT_EQ(NsxIndexSet::Remove(path).code(), Status::Code::kNotFound);
}

// One way to spoil the index in a fresh folder, and the code that Attach must then give. The table
// itself is left as it is.
struct DamageCase {
  const char* name;
  std::function<void(TempDir&)> damage;
  Status::Code code;
};

class NsxIndexSetDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(NsxIndexSetDamage, IsReportedAndNotAttached) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  GetParam().damage(dir);
  std::unique_ptr<Table> t;
  // Opening the table does not depend on its index; only Attach reports the damage.
  ASSERT_TRUE(Table::Open(path, Shared(), &t).ok());
  Status s = NsxIndexSet::Attach(t.get());
  EXPECT_EQ(s.code(), GetParam().code) << s.ToString();
  // A refused index must not stay half attached, since the table would then use it for orders and
  // writes.
  EXPECT_EQ(t->index(), nullptr);
  if (!s.ok()) {
    EXPECT_NE(s.detail().find(".NSX"), std::string::npos) << s.detail();
  }
}

// Truncated loses exactly one page, so its length is still a whole number of pages. Garbage has a
// whole number of pages too and has to be refused for its contents. OtherTable puts the index of a
// different fixture under this table's name.
INSTANTIATE_TEST_SUITE_P(
    Files, NsxIndexSetDamage,
    ::testing::Values(
        DamageCase{"Missing", [](TempDir& d) { ::unlink(d.File("CUST.NSX").c_str()); }, Status::Code::kNotFound},
        DamageCase{"Truncated",
                   [](TempDir& d) {
                     auto b = dbftest::ReadBytes(d.File("CUST.NSX"));
                     b.resize(b.size() - 1024);
                     dbftest::WriteBytes(d.File("CUST.NSX"), b);
                   },
                   Status::Code::kCorruption},
        DamageCase{"Garbage",
                   [](TempDir& d) {
                     dbftest::WriteBytes(d.File("CUST.NSX"), std::vector<uint8_t>(4096, 0x5A));
                   },
                   Status::Code::kCorruption},
        DamageCase{"Empty", [](TempDir& d) { dbftest::WriteBytes(d.File("CUST.NSX"), {}); },
                   Status::Code::kCorruption},
        DamageCase{"OtherTable", [](TempDir& d) { d.Copy("LONGKEY.NSX", "CUST.NSX"); },
                   Status::Code::kCorruption}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Two processes -----------------------------------------------------------------------------

// Writes one byte and waits for one from the other side; false on a broken pipe.
bool Pass(int out, int in) {
  char b = 1;
  if (::write(out, &b, 1) != 1) return false;
  return ::read(in, &b, 1) == 1;
}

// Appends one record with the given name and makes it visible to others. It stops at the first
// step that fails, without undoing the ones before.
bool AppendName(Table& t, const std::string& name) {
  if (!t.AppendBlank().ok()) return false;
  if (!t.SetText(t.FieldIndex("NAME"), name).ok()) return false;
  if (!t.Unlock(t.RecNo()).ok()) return false;
  return t.Commit().ok();
}

// True only if the seek reports a match and the record it stands on really begins with the name,
// so a key pointing to the wrong record counts as not found.
bool Finds(Table& t, const std::string& name) {
  bool found = false;
  return t.Seek(name, &found).ok() && found && std::string(t.Raw(t.FieldIndex("NAME"))).rfind(name, 0) == 0;
}

TEST(NsxIndexSetShared, TwoProcessesSeeEachOthersAppendsAndKeyChanges) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  constexpr int kRounds = 15;
  // The child reports through its exit code, a different one for each kind of failure, because a
  // failed assertion here would return into the parent's test run.
  if (pid == 0) {
    ::close(toChild[1]);
    ::close(toParent[0]);
    int rc = 0;
    std::unique_ptr<Table> t;
    if (!Table::Open(path, Shared(), &t).ok() || !NsxIndexSet::Attach(t.get()).ok()) rc = 2;
    if (rc == 0 && !t->SetOrder(NsxIndexSet::Of(*t)->FindTag("NAME")).ok()) rc = 3;
    char b;
    for (int i = 0; i < kRounds && rc == 0; ++i) {
      // One turn of the child: wait, find what the parent has just added, append its own record,
      // answer. PARENT1 is still found once PARENT10 exists, as the shorter name sorts first.
      if (::read(toChild[0], &b, 1) != 1) rc = 4;
      else if (!Finds(*t, "PARENT" + std::to_string(i))) rc = 5;
      else if (!AppendName(*t, "CHILD" + std::to_string(i))) rc = 6;
      else if (::write(toParent[1], &b, 1) != 1) rc = 7;
    }
    // Last round: the parent renamed a record; the old name is gone here too.
    if (rc == 0 && ::read(toChild[0], &b, 1) != 1) rc = 8;
    // The new name must be there and the old one gone. Seeking PARENT0 would now stop at a later
    // key, which Finds does not accept.
    if (rc == 0 && (!Finds(*t, "RENAMED") || Finds(*t, "PARENT0"))) rc = 9;
    // _exit runs no destructors, so the table is closed by hand.
    t.reset();
    ::_exit(rc);
  }
  ::close(toChild[0]);
  ::close(toParent[1]);
  // Opened only after the fork, so the two processes share no handle and learn of each other's
  // changes through the files alone.
  auto t = OpenWithIndex(path);
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->SetOrder(Tag(*t, "NAME")).ok());
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_TRUE(AppendName(*t, "PARENT" + std::to_string(i)));
    // False also when the child has exited early, since the parent keeps no writing end of that
    // pipe and its read then ends.
    ASSERT_TRUE(Pass(toChild[1], toParent[0])) << "child stopped in round " << i;
    EXPECT_TRUE(Finds(*t, "CHILD" + std::to_string(i))) << i;
  }
  // Leaves the table standing on the record to rename, whose number the lock below uses.
  ASSERT_TRUE(Finds(*t, "PARENT0"));
  ASSERT_TRUE(t->Lock(t->RecNo()).ok());
  ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), "RENAMED").ok());
  ASSERT_TRUE(t->Unlock(t->RecNo()).ok());
  char b = 1;
  // No answer is awaited this time; the child's exit code is the answer.
  ASSERT_EQ(::write(toChild[1], &b, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(toChild[1]);
  ::close(toParent[0]);
  ExpectIndexMatchesTable(*t);
  // The fixture's 300 records plus one append from each side in 15 rounds make 330.
  EXPECT_EQ(t->RecCount(), 300u + 2 * kRounds);
}

}  // namespace
