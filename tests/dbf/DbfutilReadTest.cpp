// dbfutil info, dump, seek and query on copies of the fixtures, compared with
// the fixture manifest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "DbfutilRunner.h"
#include "TestSupport.h"

namespace {

using dbftest::TempDir;
using dbfutiltest::Dbfutil;
using dbfutiltest::Recnos;
using dbfutiltest::ToolRun;
using dbfutiltest::SplitTabs;
using dbfutiltest::Unescape;

// Runs the dbfutil tool on copies of the fixture tables and compares exit codes, standard output
// and error text with figures written into this code. Table-driven cases go through one pattern:
// copy the fixture, build the argument list, run the tool, then split its tab-separated lines. The
// exit code is asserted before successful output is read, because later steps index into lines and
// columns. This list of 13 deleted CUST records is shared by the dump and query tests; it must
// stay ascending, since a query's hits are compared with it in order.
const std::vector<uint32_t> kCustDeleted = {7, 24, 50, 51, 70, 79, 160, 213, 214, 215, 257, 274, 299};

// ---- info ---------------------------------------------------------------------

struct InfoCase {
  // Base name without extension. It picks the table to copy, gives the expected file names ("CUST"
  // gives CUST.DBF and CUST.NSX) and becomes the test's name, so it may hold just letters, digits
  // and underscores.
  const char* fixture;
  uint32_t records;
  uint32_t deleted;
  std::vector<std::string> fields;  // "NAME C 20 0"
  std::vector<std::string> tags;    // "NAME|key|ascending|keys[|for ...]"
};

class DbfutilInfo : public ::testing::TestWithParam<InfoCase> {};

TEST_P(DbfutilInfo, ReportsFieldsCountsAndTagsAsTheManifest) {
  const InfoCase& c = GetParam();
  TempDir dir;
  const ToolRun r = Dbfutil({"info", dir.CopyTable(c.fixture)});
  ASSERT_EQ(r.code, 0) << r.err;
  std::map<std::string, std::string> single;
  std::vector<std::string> fields, tags;
  for (const std::string& line : r.Lines()) {
    auto cols = SplitTabs(line);
    // Field and tag lines repeat, so they are collected in printed order; other lines are taken as
    // a name with one value.
    if (cols[0] == "field") {
      fields.push_back(cols[2] + " " + cols[3] + " " + cols[4] + " " + cols[5]);
      // Checked after the push, so the size is the line's own 1-based number: the first field must
      // print 1, the second 2.
      EXPECT_EQ(cols[1], std::to_string(fields.size()));
    } else if (cols[0] == "tag") {
      std::string t = cols[2] + "|" + cols[3] + "|" + cols[4] + "|" + cols[5];
      // A tag without a condition ends at column 5. One with a condition has a further column,
      // which gives "NUM|NUM|ascending|1331|for NUM > 0".
      for (size_t i = 6; i < cols.size(); ++i) t += "|" + cols[i];
      tags.push_back(t);
      EXPECT_EQ(cols[1], std::to_string(tags.size()));
    } else {
      single[cols[0]] = cols.size() > 1 ? cols[1] : "";
    }
  }
  // Looking up a name the tool did not print yields an empty string, so a missing line shows up as
  // a failed comparison.
  EXPECT_EQ(single["table"], std::string(c.fixture) + ".DBF");
  EXPECT_EQ(single["records"], std::to_string(c.records));
  EXPECT_EQ(single["deleted"], std::to_string(c.deleted));
  EXPECT_EQ(single["index"], std::string(c.fixture) + ".NSX");
  // Whole vectors are compared, so a missing, extra or reordered field fails as well as a wrong
  // one.
  EXPECT_EQ(fields, c.fields);
  EXPECT_EQ(tags, c.tags);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DbfutilInfo,
    ::testing::Values(
        InfoCase{"CUST", 300, 13,
                 {"NAME C 20 0", "CITY C 10 0", "AGE N 3 0", "BALANCE N 10 2", "BIRTH D 8 0", "VIP L 1 0",
                  "PHONE C 13 0", "NOTE M 10 0"},
                 {"NAME|NAME|ascending|300", "CITYNAME|CITY+NAME|ascending|300", "AGE|AGE|ascending|300",
                  "BIRTH|BIRTH|ascending|300", "VIP|VIP|ascending|300", "BALDESC|BALANCE|descending|300",
                  "NAMEDESC|NAME|descending|300", "DOBNAME|DTOS(BIRTH)+NAME|ascending|300"}},
        InfoCase{"EMPTY", 0, 0, {"NAME C 20 0", "AGE N 3 0", "BIRTH D 8 0", "NOTE M 10 0"},
                 {"NAME|NAME|ascending|0", "AGE|AGE|ascending|0", "BIRTH|BIRTH|descending|0"}},
        InfoCase{"LONGKEY", 150, 4, {"TXT C 200 0", "N N 5 0", "NOTE M 10 0"},
                 {"TXT|TXT|ascending|150", "TXTD|TXT|descending|150", "N|N|ascending|150"}},
        InfoCase{"APPS", 1500, 0, {"NAME C 20 0", "NUM N 8 0"},
                 {"NAME|NAME|ascending|1500", "NUM|NUM|ascending|1331|for NUM > 0", "NAMED|NAME|descending|1500",
                  "NUMNAME|STR(NUM,8)+NAME|ascending|1500"}},
        InfoCase{"DELS", 3000, 0, {"NUM N 8 0"}, {"NUM|NUM|ascending|1499|for NUM > 0"}},
        InfoCase{"LARGE", 240, 0, {"NAME C 20 0", "NUM N 6 0"},
                 {"NAME|NAME|ascending|240", "NUM|NUM|ascending|240"}},
        InfoCase{"NOEOF", 7, 1, {"NAME C 20 0", "NUM N 6 0", "NOTE M 10 0"}, {"NAME|NAME|ascending|7"}}),
    [](const auto& info) { return std::string(info.param.fixture); });

// ---- dump -----------------------------------------------------------------------

TEST(DbfutilDump, RecordOrderLeavesOutDeletedRecordsUnlessAsked) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const ToolRun live = Dbfutil({"dump", path});
  ASSERT_EQ(live.code, 0) << live.err;
  std::vector<uint32_t> expected;
  // Builds the 287 live record numbers, 300 less the 13 deleted, in ascending order.
  for (uint32_t r = 1; r <= 300; ++r)
    if (std::find(kCustDeleted.begin(), kCustDeleted.end(), r) == kCustDeleted.end()) expected.push_back(r);
  EXPECT_EQ(Recnos(live), expected);
  // The record number plus CUST's eight fields make 9 columns. SplitTabs keeps empty columns, so a
  // record with an empty memo still counts 9.
  for (const std::string& line : live.Lines()) EXPECT_EQ(SplitTabs(line).size(), 9u) << line;

  const ToolRun all = Dbfutil({"dump", path, "--deleted"});
  ASSERT_EQ(all.code, 0) << all.err;
  std::vector<uint32_t> every(300);
  for (uint32_t r = 0; r < 300; ++r) every[r] = r + 1;
  EXPECT_EQ(Recnos(all), every);
}

TEST(DbfutilDump, FieldsAreWrittenAsPlainText) {
  TempDir dir;
  const ToolRun r = Dbfutil({"dump", dir.CopyTable("CUST"), "--deleted"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Keyed by record number. Column 0 of the row is that number, so field n of the table sits at
  // index n: NAME 1, BALANCE 4, BIRTH 5, VIP 6, NOTE 8.
  std::map<uint32_t, std::vector<std::string>> rec;
  for (const std::string& line : r.Lines()) {
    auto cols = SplitTabs(line);
    rec[static_cast<uint32_t>(std::stoul(cols[0]))] = cols;
  }
  // Asserted before the lookups below, because an absent record would give an empty row with no
  // columns to index.
  ASSERT_EQ(rec.size(), 300u);
  // Memos in full (CP949 byte lengths of the manifest), CR LF escaped.
  const struct {
    uint32_t recno;
    // Length in CP949, where a Hangul syllable takes 2 bytes: the memo of record 1 has four
    // syllables and a space, 4 * 2 + 1 = 9.
    size_t bytes;
    // Start of the column as printed, so a line break is written here as backslash letters. An
    // empty string matches the start of anything; for records 5 to 7 the length of 0 is what
    // proves the memo empty.
    const char* begins;
  } memos[] = {{1, 9, "짧은 메모"},
               {2, 1007, "Customer asked for a call back. 누진 다초점 렌즈 상담.\\r\\n이메일 주소 "},
               {3, 64, "가가가가가가가가가가가가가가가가AAAA"},
               {4, 65, "나나나나나나나나나나나나나나나나BBBB"},
               {5, 0, ""},
               {6, 0, ""},
               {7, 0, ""},
               {10, 517, "배터리 교환 완료. 보청기 정기 점검 예약."},
               {11, 11, "줄어든 메모"}};
  for (const auto& m : memos) {
    SCOPED_TRACE("record " + std::to_string(m.recno));
    const std::string& note = rec[m.recno][8];
    // rfind with position 0 can match at the very start and nowhere else, which makes this a
    // "begins with" test.
    EXPECT_EQ(note.rfind(m.begins, 0), 0u) << note.substr(0, 80);
    EXPECT_EQ(note.find('\r'), std::string::npos);
    // The escapes must be undone before measuring: a printed CR LF takes 4 characters where the
    // memo has 2 bytes. The conversion to CP949 then turns 3-byte UTF-8 syllables into 2 bytes.
    EXPECT_EQ(dbftest::Cp949(Unescape(note)).size(), m.bytes);
  }
  // Numbers as plain decimals, dates YYYYMMDD, logicals T or F.
  EXPECT_DOUBLE_EQ(std::stod(rec[106][4]), 99888.7);
  EXPECT_DOUBLE_EQ(std::stod(rec[263][4]), -4821.2);
  // stod would also accept a form such as 9.98887e4; this check rules out exponents, blanks and
  // grouping signs.
  EXPECT_EQ(rec[106][4].find_first_not_of("-0123456789."), std::string::npos);
  // Record 274 is deleted, so this row is here thanks to --deleted in the call above.
  EXPECT_EQ(rec[274][5], "20220217");
  EXPECT_EQ(rec[26][5], "");  // empty date
  EXPECT_EQ(rec[288][6], "T");
  EXPECT_EQ(rec[1][6], "F");
  EXPECT_EQ(rec[21][1], "황주빈");
  EXPECT_EQ(rec[12][1], "");  // blank name, right-trimmed
}

TEST(DbfutilDump, BytesThatAreNotTextAreEscaped) {
  TempDir dir;
  const ToolRun r = Dbfutil({"dump", dir.CopyTable("LONGKEY")});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = r.Lines();
  ASSERT_GE(lines.size(), 6u);
  // Deleted records are left out of this dump, so the sixth line is record 6 just as long as none
  // of the first six is deleted; the next check confirms it.
  auto cols = SplitTabs(lines[5]);
  ASSERT_EQ(cols[0], "6");
  std::string ff;
  // TXT is 200 bytes wide and each 0xFF byte prints as four characters, so the column is 800
  // characters long.
  for (int i = 0; i < 200; ++i) ff += "\\xFF";
  EXPECT_EQ(cols[1], ff);
  // Bytes are read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they could
  // be negative and fail. Below 0x20 the tab alone is allowed, as the column separator.
  for (const std::string& line : lines)
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 || c == '\t') << line.substr(0, 40);
}

struct OrderCase {
  const char* fixture;
  const char* tag;
  // Exactly five records, as the test cuts five from either end. In a short table the two lists
  // overlap: NOEOF's seven records have 1, 3, 2 in both.
  std::vector<uint32_t> first;
  std::vector<uint32_t> last;
  // Keys in the tag, deleted records included. A tag with a condition has fewer than the table has
  // records: 1331 of 1500 for NUM in APPS.
  size_t count;
};

class DbfutilDumpOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DbfutilDumpOrder, WalksTheTagAsTheManifestLists) {
  const OrderCase& c = GetParam();
  TempDir dir;
  const ToolRun r = Dbfutil({"dump", dir.CopyTable(c.fixture), "--tag", c.tag, "--deleted"});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto recnos = Recnos(r);
  // Must stop the test on a mismatch, since the slices below need at least five elements.
  ASSERT_EQ(recnos.size(), c.count);
  EXPECT_EQ(std::vector<uint32_t>(recnos.begin(), recnos.begin() + 5), c.first);
  EXPECT_EQ(std::vector<uint32_t>(recnos.end() - 5, recnos.end()), c.last);
}

// NAME and NAMEDESC in CUST mirror one another: the last five of the first, read backwards, are
// the first five of the second.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DbfutilDumpOrder,
    ::testing::Values(OrderCase{"CUST", "NAME", {12, 19, 23, 40, 42}, {206, 244, 160, 130, 21}, 300},
                      OrderCase{"CUST", "BALDESC", {106, 162, 175, 25, 146}, {247, 88, 227, 172, 263}, 300},
                      OrderCase{"CUST", "NAMEDESC", {21, 130, 160, 244, 206}, {42, 40, 23, 19, 12}, 300},
                      OrderCase{"CUST", "DOBNAME", {277, 57, 198, 261, 26}, {154, 80, 180, 182, 274}, 300},
                      OrderCase{"APPS", "NUM", {161, 1178, 723, 1022, 807}, {227, 797, 556, 331, 284}, 1331},
                      OrderCase{"APPS", "NAMED", {1364, 406, 69, 1384, 622}, {72, 71, 62, 13, 7}, 1500},
                      OrderCase{"DELS", "NUM", {3, 4, 7, 9, 10}, {2961, 2971, 2976, 2986, 2991}, 1499},
                      OrderCase{"LARGE", "NUM", {51, 122, 41, 137, 88}, {8, 160, 16, 194, 170}, 240},
                      OrderCase{"NOEOF", "NAME", {6, 5, 1, 3, 2}, {1, 3, 2, 7, 4}, 7}),
    [](const auto& info) { return std::string(info.param.fixture) + "_" + info.param.tag; });

TEST(DbfutilDump, HiddenDeletedRecordsAreSkippedInTagOrder) {
  TempDir dir;
  const ToolRun r = Dbfutil({"dump", dir.CopyTable("CUST"), "--tag", "NAMEDESC"});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto recnos = Recnos(r);
  ASSERT_EQ(recnos.size(), 287u);
  // The full walk starts 21, 130, 160, 244; record 160 is deleted, so the live walk steps from 130
  // straight to 244.
  EXPECT_EQ(std::vector<uint32_t>(recnos.begin(), recnos.begin() + 4), (std::vector<uint32_t>{21, 130, 244, 206}));
}

// ---- seek -----------------------------------------------------------------------

// A test name from the case's number, its words and its options
// ("--deleted" gives "deleted"): "3_CUST_NAME_deleted".
std::string CaseName(size_t index, std::initializer_list<const char*> words, const std::vector<std::string>& options) {
  // The leading index keeps names unique, which GoogleTest requires: several cases share fixture,
  // tag and options and differ just in the key.
  std::string name = std::to_string(index);
  // Words are copied unfiltered, so callers pass fixture and tag names, not keys or expressions.
  for (const char* w : words) name += std::string("_") + w;
  for (const std::string& o : options) {
    name += "_";
    for (char c : o)
      if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

struct SeekCase {
  const char* fixture;
  const char* tag;
  const char* key;
  std::vector<std::string> options;
  // Expected output without its newline: T or F, then the record reached. When nothing follows the
  // key, that is one past the last record, 301 for CUST.
  const char* printed;
};

class DbfutilSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(DbfutilSeek, PrintsFoundFlagAndRecordNumber) {
  const SeekCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = {"seek", dir.CopyTable(c.fixture), c.tag, c.key};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const ToolRun r = Dbfutil(args);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, std::string(c.printed) + "\n");
}

// A key matches as a prefix unless --exact is given: the two-syllable key finds record 21 with T,
// but under --exact gives F and still stops on 21.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DbfutilSeek,
    ::testing::Values(SeekCase{"CUST", "NAME", "황주빈", {}, "T 21"},
                      // 160 is deleted: the next greater key, not found.
                      SeekCase{"CUST", "NAME", "황윤혜", {}, "F 130"},
                      SeekCase{"CUST", "NAME", "황윤혜", {"--deleted"}, "T 160"},
                      SeekCase{"CUST", "NAME", "황주", {}, "T 21"},
                      SeekCase{"CUST", "NAME", "황주", {"--exact"}, "F 21"},
                      SeekCase{"CUST", "NAME", "황주빈", {"--exact"}, "T 21"},
                      SeekCase{"CUST", "NAMEDESC", "황", {}, "T 21"},
                      SeekCase{"CUST", "AGE", "99", {}, "T 102"},
                      SeekCase{"CUST", "BALDESC", "99888.7", {}, "T 106"},
                      // The latest birth date belongs to the deleted 274: end of file.
                      SeekCase{"CUST", "BIRTH", "20220217", {}, "F 301"},
                      SeekCase{"CUST", "BIRTH", "20220217", {"--deleted"}, "T 274"},
                      SeekCase{"CUST", "VIP", "T", {}, "T 9"},
                      SeekCase{"LARGE", "NUM", "1000", {}, "T 170"},
                      SeekCase{"LARGE", "NAME", "황혜", {}, "T 122"},
                      SeekCase{"APPS", "NUM", "72768", {}, "T 161"},
                      SeekCase{"NOEOF", "NAME", "Lee", {}, "T 6"}),
    [](const ::testing::TestParamInfo<SeekCase>& info) {
      return CaseName(info.index, {info.param.fixture, info.param.tag}, info.param.options);
    });

TEST(DbfutilSeek, KeysTheTagCannotTakeAreUsageErrors) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const struct {
    const char* tag;
    const char* key;
    // 2 when the key does not suit the tag's type, including 30 February in the right shape; 1
    // when the tag does not exist.
    int code;
  } cases[] = {{"AGE", "old", 2}, {"BIRTH", "2022-02-17", 2}, {"BIRTH", "20220230", 2}, {"VIP", "maybe", 2},
               {"NOSUCH", "x", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + c.key);
    const ToolRun r = Dbfutil({"seek", path, c.tag, c.key});
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    // One newline means the refusal is a single line, which also has to name the table.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// ---- query ----------------------------------------------------------------------

struct QueryCase {
  const char* fixture;
  const char* expr;
  std::vector<std::string> options;
  size_t count;
  std::vector<uint32_t> recnos;  // all of them, or empty to check the count only
};

class DbfutilQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(DbfutilQuery, PrintsHitCountThenRecordNumbers) {
  const QueryCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = {"query", dir.CopyTable(c.fixture), c.expr};
  args.insert(args.end(), c.options.begin(), c.options.end());
  const ToolRun r = Dbfutil(args);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = r.Lines();
  // The count line comes first, so four hits make five lines.
  ASSERT_EQ(lines.size(), c.count + 1);
  EXPECT_EQ(lines[0], std::to_string(c.count));
  std::vector<uint32_t> got;
  for (size_t i = 1; i < lines.size(); ++i) got.push_back(static_cast<uint32_t>(std::stoul(lines[i])));
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
  // A case expecting no hits is already settled by the line count; the larger ones, such as 1331,
  // are checked for count and order.
  if (!c.recnos.empty()) {
    EXPECT_EQ(got, c.recnos);
  }
}

// NOEOF's one deleted record is 2, hence no hit without --deleted and one with it.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DbfutilQuery,
    ::testing::Values(QueryCase{"CUST", "AGE > 98", {}, 4, {102, 104, 106, 133}},
                      QueryCase{"CUST", "NAME = \"황주빈\"", {}, 1, {21}},
                      QueryCase{"CUST", "NAME = \"황윤혜\"", {}, 0, {}},
                      QueryCase{"CUST", "NAME = \"황윤혜\"", {"--deleted"}, 1, {160}},
                      QueryCase{"CUST", "DELETED()", {"--deleted"}, 13, kCustDeleted},
                      QueryCase{"APPS", "NUM > 0", {}, 1331, {}},
                      // 300 of the tag's 1499 records had 100000 added.
                      QueryCase{"DELS", "NUM > 0 .AND. NUM < 100000", {}, 1199, {}},
                      QueryCase{"NOEOF", "\"윤\" $ NAME", {}, 2, {3, 4}},
                      QueryCase{"NOEOF", "\"민\" $ NAME", {}, 0, {}},
                      QueryCase{"NOEOF", "\"민\" $ NAME", {"--deleted"}, 1, {2}}),
    [](const ::testing::TestParamInfo<QueryCase>& info) {
      return CaseName(info.index, {info.param.fixture}, info.param.options);
    });

TEST(DbfutilQuery, ABadExpressionIsAUsageError) {
  TempDir dir;
  const ToolRun r = Dbfutil({"query", dir.CopyTable("CUST"), "AGE >"});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("CUST.DBF"), std::string::npos) << r.err;
}

// ---- encrypted tables and usage -------------------------------------------------

TEST(DbfutilPassword, EncryptedTableNeedsItsPassword) {
  TempDir dir;
  const std::string path = dir.Copy("encrypted/SLPASS21.DBF");
  const ToolRun refused = Dbfutil({"dump", path});
  // A missing password is a failure of the run, code 1, not a usage error, and the message has to
  // point to the option.
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("--password"), std::string::npos) << refused.err;
  const ToolRun r = Dbfutil({"dump", path, "--password", "90210473"});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = r.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "1\t전산관리자\tadmin\t1234abcd\t가능\t가능\t가능\t가능\t가능\t가능\t가능\t사용");
  EXPECT_EQ(lines[2], "3\t이영희\tleeyh\tyh0505\t불가\t불가\t불가\t가능\t불가\t불가\t불가\t중지");
}

TEST(DbfutilUsage, WrongCallsExitWithTwo) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  // The table exists, so code 2 must come from the shape of the call: no command, an unknown one,
  // a missing argument or option value, an unknown option, or one argument too many.
  const std::vector<std::vector<std::string>> calls = {
      {},
      {"explode", path},
      {"dump"},
      {"dump", path, "--tag"},
      {"dump", path, "--colour"},
      {"seek", path, "NAME"},
      {"info", path, "extra"},
  };
  for (const auto& call : calls) {
    std::string shown;
    for (const auto& a : call) shown += a + " ";
    SCOPED_TRACE(shown);
    const ToolRun r = Dbfutil(call);
    EXPECT_EQ(r.code, 2);
    EXPECT_FALSE(r.err.empty());
  }
  // A well-formed call on an absent table gives 1 instead, which keeps the two kinds of failure
  // apart for scripts.
  const ToolRun missing = Dbfutil({"info", dir.File("NONE.DBF")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("NONE.DBF"), std::string::npos) << missing.err;
}

}  // namespace
