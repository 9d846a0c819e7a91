// Reading the fixture tables: structure, records, deleted flags, memos,
// navigation in record order with hidden deleted records.
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "dbf/FileName.h"
#include "dbf/Table.h"

using dbf::OpenOptions;
using dbf::Status;
using dbf::Table;
using dbftest::Cp949;
using dbftest::TempDir;

namespace {

// A failed open is recorded as a test failure but the function still returns, because ASSERT
// cannot be used where a value is returned.
std::unique_ptr<Table> OpenOrDie(const std::string& path, OpenOptions o = {}) {
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, o, &t);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return t;
}

// Deleted records are hidden by default; with this option a walk meets them as well, so that their
// flags can be compared.
OpenOptions ShowAll() {
  OpenOptions o;
  o.engine.hideDeleted = false;
  return o;
}

struct FixtureFacts {
  const char* base;
  uint32_t records;
  std::vector<std::string> fields;  // "NAME C 20 0"
  std::set<uint32_t> deleted;
};

// The type is a single character and is appended as a letter, which gives the form used in the
// facts, such as "BALANCE N 10 2".
std::string Describe(const dbf::FieldDesc& f) {
  return f.name + " " + f.type + " " + std::to_string(f.length) + " " + std::to_string(f.decimals);
}

}  // namespace

TEST(TableRead, EveryFixtureHasItsStructureCountAndDeletedRecords) {
  const std::vector<FixtureFacts> facts = {
      {"CUST", 300,
       {"NAME C 20 0", "CITY C 10 0", "AGE N 3 0", "BALANCE N 10 2", "BIRTH D 8 0", "VIP L 1 0",
        "PHONE C 13 0", "NOTE M 10 0"},
       {7, 24, 50, 51, 70, 79, 160, 213, 214, 215, 257, 274, 299}},
      {"EMPTY", 0, {"NAME C 20 0", "AGE N 3 0", "BIRTH D 8 0", "NOTE M 10 0"}, {}},
      {"LONGKEY", 150, {"TXT C 200 0", "N N 5 0", "NOTE M 10 0"}, {37, 74, 111, 148}},
      {"EDGE", 110, {"K C 100 0"}, {}},
      {"APPS", 1500, {"NAME C 20 0", "NUM N 8 0"}, {}},
      {"DELS", 3000, {"NUM N 8 0"}, {}},
      {"LARGE", 240, {"NAME C 20 0", "NUM N 6 0"}, {}},
      {"NOEOF", 7, {"NAME C 20 0", "NUM N 6 0", "NOTE M 10 0"}, {2}},
  };
  TempDir dir;
  for (const FixtureFacts& f : facts) {
    SCOPED_TRACE(f.base);
    auto t = OpenOrDie(dir.CopyTable(f.base), ShowAll());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->RecCount(), f.records);
    std::vector<std::string> fields;
    for (const auto& d : t->layout().fields) fields.push_back(Describe(d));
    EXPECT_EQ(fields, f.fields);
    EXPECT_TRUE(t->hasStructuralIndexFlag());
    std::set<uint32_t> deleted;
    uint32_t seen = 0;
    ASSERT_TRUE(t->GoTop().ok());
    for (; !t->Eof(); t->Skip()) {
      ++seen;
      // With nothing hidden and no order set, the running count is also the expected record
      // number, so a gap or a repeat fails at the record where it occurs.
      EXPECT_EQ(t->RecNo(), seen);
      if (t->Deleted()) deleted.insert(t->RecNo());
    }
    EXPECT_EQ(seen, f.records);
    EXPECT_EQ(deleted, f.deleted);
  }
}

TEST(TableRead, CustomerRecordOneFieldByField) {
  TempDir dir;
  auto t = OpenOrDie(dir.CopyTable("CUST"));
  ASSERT_TRUE(t->GoTo(1).ok());
  EXPECT_EQ(t->Text(t->FieldIndex("name")), Cp949("최영아"));
  // Raw keeps the padding that Text removes: three Korean syllables take 6 bytes in code page 949,
  // and 14 blanks fill the field's 20.
  EXPECT_EQ(t->Raw(t->FieldIndex("NAME")), Cp949("최영아") + std::string(14, ' '));
  EXPECT_EQ(t->Text(t->FieldIndex("CITY")), Cp949("창원"));
  int64_t age = 0;
  ASSERT_TRUE(t->Int(t->FieldIndex("AGE"), &age).ok());
  EXPECT_EQ(age, 80);
  double balance = 0;
  ASSERT_TRUE(t->Double(t->FieldIndex("BALANCE"), &balance).ok());
  EXPECT_DOUBLE_EQ(balance, 93435.28);
  // Numbers are stored as text aligned to the right: 8 characters after 2 blanks in a field of 10.
  EXPECT_EQ(t->Raw(t->FieldIndex("BALANCE")), "  93435.28");
  EXPECT_EQ(t->Text(t->FieldIndex("BIRTH")), "19700712");
  // A logical field never filled in holds a blank, which must read as false.
  EXPECT_EQ(t->Raw(t->FieldIndex("VIP")), " ");
  EXPECT_FALSE(t->Logical(t->FieldIndex("VIP")));
  EXPECT_EQ(t->Text(t->FieldIndex("PHONE")), "010-6785-1187");
  // The record holds a ten-byte reference, not the text itself; Memo() has to follow it.
  EXPECT_EQ(dbftest::Hex(t->Raw(t->FieldIndex("NOTE"))), "01 00 09 00 00 00 08 00 00 00");
  std::string memo;
  ASSERT_TRUE(t->Memo(t->FieldIndex("NOTE"), &memo).ok());
  EXPECT_EQ(memo, Cp949("짧은 메모"));
}

TEST(TableRead, MemosOfEverySizeAndBothEmptyForms) {
  struct Case {
    uint32_t recno;
    // Counted in bytes of code page 949, not in characters: the first memo has four syllables of 2
    // bytes and a blank, 9 in all.
    size_t length;
    std::string start;  // UTF-8, compared after conversion
  };
  const std::vector<Case> cases = {
      {1, 9, "짧은 메모"},
      {2, 1007, "Customer asked for a call back. 누진 다초점 렌즈 상담.\r\n"},
      {3, 64, "가가가가가가가가가가가가가가가가AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
      {4, 65, "나나나나나나나나나나나나나나나나BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"},
      {5, 0, ""},
      {6, 0, ""},
      {7, 0, ""},
      {10, 517, "배터리 교환 완료. 보청기 정기 점검 예약."},
      {11, 11, "줄어든 메모"},
  };
  TempDir dir;
  auto t = OpenOrDie(dir.CopyTable("CUST"));
  const int note = t->FieldIndex("NOTE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recno);
    ASSERT_TRUE(t->GoTo(c.recno).ok());
    std::string memo;
    ASSERT_TRUE(t->Memo(note, &memo).ok());
    EXPECT_EQ(memo.size(), c.length);
    std::string start = Cp949(c.start);
    // Compares just the given beginning, so the rest of a long memo is covered by its length
    // alone. For the empty memos this holds trivially, and the length check does the work.
    EXPECT_EQ(memo.substr(0, start.size()), start);
  }
}

TEST(TableRead, ThirtyTwoByteMemoBlocksAndSharedModeTail) {
  TempDir dir;
  auto longkey = OpenOrDie(dir.CopyTable("LONGKEY"));
  ASSERT_TRUE(longkey->GoTo(150).ok());
  std::string memo;
  ASSERT_TRUE(longkey->Memo(longkey->FieldIndex("NOTE"), &memo).ok());
  EXPECT_EQ(memo, Cp949("안경 도수 변경 요청.\r\n안경 도수 변경 요청. 이메일 주소 확인 필요."));

  auto noeof = OpenOrDie(dir.CopyTable("NOEOF"), ShowAll());
  ASSERT_TRUE(noeof->GoTo(7).ok());
  ASSERT_TRUE(noeof->Memo(noeof->FieldIndex("NOTE"), &memo).ok());
  EXPECT_EQ(memo, Cp949("수리 접수, 일주일 소요."));
  // Deletion sets a flag and leaves the memo in place, so it must still be readable.
  ASSERT_TRUE(noeof->GoTo(2).ok());
  EXPECT_TRUE(noeof->Deleted());
  ASSERT_TRUE(noeof->Memo(noeof->FieldIndex("NOTE"), &memo).ok());
  EXPECT_EQ(memo, Cp949("공유 모드에서 쓴 메모"));
}

TEST(TableRead, HiddenDeletedRecordsAreSkippedBothWays) {
  TempDir dir;
  auto t = OpenOrDie(dir.CopyTable("CUST"));
  std::vector<uint32_t> forward, backward;
  for (t->GoTop(); !t->Eof(); t->Skip()) forward.push_back(t->RecNo());
  // Ends on Bof, not Eof: stepping back from the first record leaves it current and sets Bof, so
  // it is listed once.
  for (t->GoBottom(); !t->Bof(); t->Skip(-1)) backward.push_back(t->RecNo());
  // 300 records less the 13 deleted ones.
  EXPECT_EQ(forward.size(), 287u);
  EXPECT_EQ(std::vector<uint32_t>(backward.rbegin(), backward.rend()), forward);
  EXPECT_EQ(forward.back(), 300u);
  // Record 299 is deleted and lies next to the last one, so the very first step back from 300 has
  // to pass over it.
  EXPECT_EQ(std::count(forward.begin(), forward.end(), 299u), 0);

  // GoTo reaches a deleted record; the per-table switch shows them all.
  ASSERT_TRUE(t->GoTo(7).ok());
  EXPECT_TRUE(t->Deleted());
  t->SetShowDeleted(true);
  uint32_t all = 0;
  for (t->GoTop(); !t->Eof(); t->Skip()) ++all;
  EXPECT_EQ(all, 300u);
}

TEST(TableRead, EndAndBeginningOfFileFollowXbaseRules) {
  TempDir dir;
  auto t = OpenOrDie(dir.CopyTable("NOEOF"));  // record 2 deleted
  ASSERT_TRUE(t->GoTop().ok());
  EXPECT_EQ(t->RecNo(), 1u);
  EXPECT_FALSE(t->Bof());
  ASSERT_TRUE(t->Skip(-1).ok());
  EXPECT_TRUE(t->Bof());
  EXPECT_EQ(t->RecNo(), 1u);
  // Bof does not count as a position of its own: one step forward from record 1 passes the hidden
  // record 2 and reaches 3.
  ASSERT_TRUE(t->Skip(1).ok());
  EXPECT_EQ(t->RecNo(), 3u);
  ASSERT_TRUE(t->Skip(10).ok());
  EXPECT_TRUE(t->Eof());
  // The end of file stands one past the last record, 7 + 1, and its fields read as empty.
  EXPECT_EQ(t->RecNo(), 8u);
  EXPECT_EQ(t->Text(0), "");
  // From the end, one step back reaches the last record, not the one before it.
  ASSERT_TRUE(t->Skip(-1).ok());
  EXPECT_FALSE(t->Eof());
  EXPECT_EQ(t->RecNo(), 7u);
  // A number beyond the last record is no error; the call succeeds and leaves the table at Eof.
  ASSERT_TRUE(t->GoTo(99).ok());
  EXPECT_TRUE(t->Eof());

  auto empty = OpenOrDie(dir.CopyTable("EMPTY"));
  // With no records, both ends hold right after opening, before any move, and the record number is
  // 0 + 1.
  EXPECT_TRUE(empty->Eof());
  EXPECT_TRUE(empty->Bof());
  ASSERT_TRUE(empty->GoBottom().ok());
  EXPECT_TRUE(empty->Eof());
  EXPECT_EQ(empty->RecNo(), 1u);
}

TEST(TableRead, NamesAreFoundWhateverTheirCase) {
  TempDir dir;
  // The copies differ in case from the name opened below, and from each other, so table and memo
  // file must each be looked up regardless of case. The paths reported are the names found on
  // disk.
  dir.Copy("CUST.DBF", "cust.dbf");
  dir.Copy("CUST.SMT", "CUST.smt");
  auto t = OpenOrDie(dir.File("CUST.DBF"));
  ASSERT_TRUE(t);
  EXPECT_EQ(dbf::BaseName(t->path()), "cust.dbf");
  EXPECT_EQ(dbf::BaseName(t->memoPath()), "CUST.smt");
  std::string memo;
  ASSERT_TRUE(t->Memo(t->FieldIndex("NOTE"), &memo).ok());
  EXPECT_EQ(memo, Cp949("짧은 메모"));
}
