// Index keys and FOR conditions as the other dBASE programs of a shop keep
// them: the xBase rules of STR(), white space, odd field bytes, DELETED() in
// FOR conditions, UNIQUE tags, tags this program cannot compute, full
// function names and the messages of refused expressions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>

#include "DbfutilRunner.h"
#include "dbf/Expression.h"
#include "dbf/index/KeyBuilder.h"
#include "index_test_util.h"

namespace {

using dbf::Expression;
using dbf::KeyBuilder;
using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

// NAME C(12), CITY C(10), AMT N(12,2), QTY N(5,0), BIRTH D, VIP L.
std::vector<dbf::FieldDesc> Fields() {
  return {{"NAME", 'C', 12, 0, 0}, {"CITY", 'C', 10, 0, 0}, {"AMT", 'N', 12, 2, 0},
          {"QTY", 'N', 5, 0, 0},   {"BIRTH", 'D', 8, 0, 0}, {"VIP", 'L', 1, 0, 0}};
}

dbf::RecordLayout Layout() {
  dbf::RecordLayout l;
  uint32_t off = 1;
  for (dbf::FieldDesc f : Fields()) {
    f.offset = off;
    off += f.length;
    l.fields.push_back(f);
  }
  l.recordLength = off;
  return l;
}

// A record: blanks, with the given fields' bytes (cut or padded with blanks).
std::string Record(const std::map<std::string, std::string>& values) {
  const dbf::RecordLayout l = Layout();
  std::string r(l.recordLength, ' ');
  for (const auto& [name, bytes] : values) {
    const dbf::FieldDesc& f = l.fields[l.Find(name)];
    r.replace(f.offset, std::min<size_t>(bytes.size(), f.length), bytes.substr(0, f.length));
  }
  return r;
}

std::string NumberKey(double v) {
  uint8_t k[8];
  dbf::nsx::EncodeNumberKey(v, k);
  return std::string(reinterpret_cast<char*>(k), 8);
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string KeyOf(const KeyBuilder& kb, const std::string& record) {
  std::string k(kb.length(), '\0');
  kb.Build(Bytes(record), reinterpret_cast<uint8_t*>(k.data()));
  return k;
}

// The value an expression gives a record, in the form a key holds it:
// texts padded or cut to `length`, numbers and dates as 8 key bytes,
// logical T or F.
std::string ValueAsKey(Expression& e, const std::string& record, size_t length) {
  if (e.IsDate()) {
    const std::string_view d = e.Text(Bytes(record));
    return NumberKey(static_cast<double>(dbf::nsx::JulianDayOfField(reinterpret_cast<const uint8_t*>(d.data()))));
  }
  switch (e.type()) {
    case Expression::Type::kNumber:
      return NumberKey(e.Number(Bytes(record)));
    case Expression::Type::kLogical:
      return e.Test(Bytes(record)) ? "T" : "F";
    default: {
      std::string t(e.Text(Bytes(record)));
      t.resize(length, ' ');
      return t;
    }
  }
}

struct RuleCase {
  const char* why;
  std::map<std::string, std::string> fields;
  std::string expression;
  std::string key;  // the bytes the other programs put into the key
};

// Every case is computed twice, by the key builder and by the expression
// engine that answers queries, and both must give the bytes of the rule.
TEST(IndexRules, KeysAndQueriesFollowTheXbaseRules) {
  const std::string blanks12(12, ' ');
  const RuleCase cases[] = {
      // STR(n): a numeric field's own width and decimals.
      {"STR of an N(12,2) field keeps its width and decimals", {{"AMT", "   -12345.68"}}, "STR(AMT)", "   -12345.68"},
      {"STR of an N(5,0) field is 5 wide", {{"QTY", "   42"}}, "STR(QTY)", "   42"},
      {"STR of a blank N(12,2) field", {}, "STR(AMT)", "        0.00"},
      // Any other number: ten integer places and the decimals it carries.
      {"STR of a literal carries its decimals", {}, "STR(1.5)", "         1.5"},
      {"STR of a whole literal is 10 wide", {}, "STR(7)", "         7"},
      {"a literal below 10^9 has 10 places", {}, "STR(999999999)", " 999999999"},
      {"a literal of 10^9 or more has one place more than its digits", {}, "STR(1000000000)", " 1000000000"},
      {"a product carries the decimals of both factors", {{"AMT", "        2.50"}}, "STR(AMT*2)",
       "         5.00"},
      {"a quotient carries two decimals", {{"QTY", "   42"}}, "STR(QTY/4)", "        10.50"},
      {"a sum carries the larger decimals", {{"QTY", "    3"}}, "STR(QTY+0.25)", "         3.25"},
      {"a computed number below 10^10 fills its ten places", {{"QTY", "99999"}}, "STR(QTY*100000)", "9999900000"},
      {"a computed number of 10^10 or more has twenty places", {{"QTY", "99999"}},
       "STR(QTY*1000000) == '         99999000000'", "T"},
      {"a computed number above -10^9 has ten places", {{"QTY", "99999"}}, "STR(-QTY*10000)", "-999990000"},
      {"a computed number of -10^9 or less has twenty places", {}, "STR(QTY-1000000000)",
       "         -1000000000"},
      {"a negated literal is computed", {}, "STR(-1000000000)", "         -1000000000"},
      {"a literal of 10^9 or more with decimals has its whole digits as places", {}, "STR(1000000000.5)",
       "1000000000.5"},
      {"zeros before them count", {}, "STR(0001000000000.5)", "   1000000000.5"},
      {"a literal below 10^9 with decimals has 10 places", {}, "STR(999999999.5)", " 999999999.5"},
      {"no more than 90 places", {}, "STR(" + std::string(95, '0') + "1.5)", std::string(89, ' ') + "1.5"},
      {"a computed number above 9999999999 has twenty places", {{"QTY", "   99"}},
       "STR(QTY+9999999900.5) == '          9999999999.5'", "T"},
      {"a computed number below -999999999 has twenty places", {{"QTY", "   99"}},
       "STR(-QTY-999999900.5) == '          -999999999.5'", "T"},
      // A quotient by zero is 0, a number without decimals of its own.
      {"a quotient by zero", {{"QTY", "   42"}}, "STR(QTY/0)", "         0"},
      {"a quotient by a field that is zero", {{"AMT", "        2.50"}}, "STR(AMT/QTY)", "         0"},
      {"a quotient by zero in a sum", {{"QTY", "   42"}}, "STR(1.5+QTY/(QTY-QTY))", "         1.5"},
      {"a quotient by zero as a key", {{"QTY", "   42"}}, "QTY/0", NumberKey(0)},
      // VAL(): integer places and decimals from its text.
      {"VAL of 12.5 has two places and one decimal", {}, "STR(VAL('12.5'))", "12.5"},
      {"VAL of 7 has one place", {}, "STR(VAL('7'))", "7"},
      {"blanks after the number are decimals", {}, "STR(VAL('12.5' + '                '))", "12.50000000000000000"},
      {"VAL of a field is as wide as the field", {{"CITY", "12.5"}}, "STR(VAL(CITY))", "12.5000000"},
      {"VAL of a blank field", {}, "STR(VAL(CITY))", "         0"},
      {"VAL of a text of ten bytes without a point is as wide as the text", {{"CITY", "1234567"}},
       "STR(VAL(CITY))", "   1234567"},
      {"VAL of more than ten bytes before the point is computed", {{"NAME", " 7 kg"}}, "STR(VAL(NAME))",
       "         7"},
      {"so is a blank field of twelve bytes", {}, "STR(VAL(NAME))", "         0"},
      {"and one of eleven digits and a point, twenty places", {{"NAME", "12345678901."}},
       "STR(VAL(NAME)) == '         12345678901'", "T"},
      {"VAL of a text ending in its point is as wide as the text", {}, "STR(VAL('12.'))", " 12"},
      {"VAL with nothing before the point has one place", {}, "STR(VAL('.25'))", "0.25"},
      {"VAL of a lone point", {}, "STR(VAL('.'))", "0"},
      {"VAL of a minus right before the point has two places", {}, "STR(VAL('-.5'))", "-0.5"},
      {"VAL of a blank right before the point has one", {}, "STR(VAL(' .5'))", "0.5"},
      // Rounding to 15 significant digits, then to the decimals asked,
      // on the decimal value, halves away from zero.
      {"2.675 rounds up on its decimal digits", {}, "STR(2.675,5,2)", " 2.68"},
      {"a negative half rounds away from zero", {{"AMT", "    -1234.25"}}, "STR(AMT,8,1)", " -1234.3"},
      {"a negative value that rounds to zero has no sign", {}, "STR(-0.004,5,2)", " 0.00"},
      {"the binary tail of 0.1+0.2 is rounded away", {}, "STR(0.1+0.2,20,17)", " 0.30000000000000000"},
      {"a product's binary tail is rounded away", {{"AMT", "   536687.70"}, {"QTY", "93737"}},
       "STR(AMT * -(QTY) + 0.5,20,5)", "  -50307494934.40000"},
      {"more than 15 digits are zeros", {}, "STR(1234567890123456,20)", "    1234567890123460"},
      // Decimals that leave no room for the point and a digit: stars,
      // except at width 1, which drops them.
      {"one place gives the rounded digit", {}, "STR(1.5,1,1)", "2"},
      {"two places and one decimal are stars", {}, "STR(0,2,1)", "**"},
      {"decimals beyond the width are stars", {}, "STR(6,3,6)", "***"},
      {"three decimals in four places are stars", {}, "STR(0.5,4,3)", "****"},
      {"two decimals in three places are stars", {}, "STR(2.25,3,2)", "***"},
      {"two decimals in four places fit", {}, "STR(2.25,4,2)", "2.25"},
      {"a number wider than asked gives stars", {}, "STR(123456,5)", "*****"},
      // White space: LTRIM, ALLTRIM and VAL pass over TAB, CR, LF.
      {"LTRIM passes over a leading TAB", {{"CITY", "\tSeoul"}}, "LTRIM(CITY) = 'Seoul'", "T"},
      {"LTRIM passes over CR LF", {{"CITY", "\r\nSeoul"}}, "LTRIM(CITY) = 'Seoul'", "T"},
      {"ALLTRIM passes over LF and blanks", {{"CITY", "\n Seoul"}}, "ALLTRIM(CITY) == 'Seoul'", "T"},
      {"VAL passes over CR LF", {{"CITY", "\r\n42 kg"}}, "VAL(CITY)", NumberKey(42)},
      {"TRIM cuts blanks only, never NUL bytes", {{"NAME", std::string("ab\0\0", 4)}}, "LEN(TRIM(NAME))",
       NumberKey(4)},
      {"RTRIM is TRIM", {{"NAME", std::string("ab\0", 3)}}, "LEN(RTRIM(NAME))", NumberKey(3)},
      // Odd numeric bytes: the number the text starts with.
      {"a number with a blank inside reads up to the blank", {{"AMT", "     1 2    "}}, "AMT", NumberKey(1)},
      {"the same number in a condition", {{"AMT", "     1 2    "}}, "AMT > 0", "T"},
      {"the same number through STR", {{"AMT", "     1 2    "}}, "STR(AMT)", "        1.00"},
      {"a trailing minus is not read", {{"AMT", "   12.5-    "}}, "AMT", NumberKey(12.5)},
      {"stars read as 0", {{"AMT", "************"}}, "AMT = 0", "T"},
      {"NUL bytes read as 0", {{"AMT", std::string(12, '\0')}}, "AMT", NumberKey(0)},
      {"a TAB before the digits is passed over", {{"AMT", "\t42.50"}}, "AMT", NumberKey(42.5)},
      {"a CR before the digits is passed over", {{"QTY", "  \r 7"}}, "QTY", NumberKey(7)},
      {"an LF before the digits is passed over", {{"QTY", "\n-7"}}, "STR(QTY)", "   -7"},
      {"a NUL before the digits reads 0", {{"QTY", std::string("\0  42", 5)}}, "QTY", NumberKey(0)},
      {"a NUL after blanks reads 0", {{"QTY", std::string("  \0" "07", 5)}}, "QTY = 0", "T"},
      {"a NUL after the digits ends them", {{"QTY", std::string("  7\0\0", 5)}}, "QTY", NumberKey(7)},
      // Odd date bytes: each byte counts its code minus 48.
      {"February 30th is the empty date", {{"BIRTH", "20240230"}}, "DTOS(BIRTH)", "        "},
      {"February 30th as a date key", {{"BIRTH", "20240230"}}, "BIRTH", NumberKey(0)},
      {"eight NULs are the empty date", {{"BIRTH", std::string(8, '\0')}}, "DTOS(BIRTH)+NAME",
       "        " + blanks12},
      {"eight NULs in a condition", {{"BIRTH", std::string(8, '\0')}}, "DTOS(BIRTH) = '0'", "F"},
      {"a leap day is a date", {{"BIRTH", "20240229"}}, "BIRTH", NumberKey(2460370)},
      {"a leap day through DTOS", {{"BIRTH", "20240229"}}, "LEFT(DTOS(BIRTH),6)", "202402"},
      {"year 0 is a date", {{"BIRTH", "00000101"}}, "BIRTH", NumberKey(1721060)},
      {"year 0 through DTOS", {{"BIRTH", "00000101"}}, "DTOS(BIRTH)", "00000101"},
      {"a blank last digit counts -16", {{"BIRTH", "2024013 "}}, "BIRTH", NumberKey(2460324)},
      {"that date through DTOS", {{"BIRTH", "2024013 "}}, "DTOS(BIRTH)", "20240114"},
      {"that date as a text", {{"BIRTH", "2024013 "}}, "BIRTH = '20240114'", "T"},
      {"a blank first digit of the month is no date", {{"BIRTH", "2024 1 5"}}, "BIRTH", NumberKey(0)},
      // Every function may make a key.
      {"LEFT", {{"NAME", "kimchi"}}, "LEFT(NAME,4)", "kimc"},
      {"SUBSTR", {{"NAME", "kimchi"}}, "SUBSTR(NAME,2,3)", "imc"},
      {"RIGHT and LOWER", {{"CITY", "SEOUL"}}, "LOWER(RIGHT(CITY,7))", "ul     "},
      {"arithmetic on fields", {{"AMT", "        2.50"}, {"QTY", "    3"}}, "AMT*QTY", NumberKey(7.5)},
      {"a logical expression", {{"VIP", "y"}}, "VIP .AND. QTY = 0", "T"},
      {"DELETED() of a live record", {}, "DELETED()", "F"},
      {"an alias before a field", {{"NAME", "lee"}}, "T->NAME", "lee" + std::string(9, ' ')},
  };
  const dbf::RecordLayout layout = Layout();
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + c.expression);
    const std::string rec = Record(c.fields);
    KeyBuilder kb;
    Status s = KeyBuilder::Compile(c.expression, layout, &kb);
    ASSERT_TRUE(s.ok()) << s.ToString();
    std::unique_ptr<Expression> query;
    s = Expression::Compile(c.expression, layout, &query);
    ASSERT_TRUE(s.ok()) << s.ToString();
    EXPECT_EQ(dbftest::Hex(KeyOf(kb, rec)), dbftest::Hex(c.key));
    EXPECT_EQ(dbftest::Hex(ValueAsKey(*query, rec, kb.length())), dbftest::Hex(c.key));
  }
}

// Keys and FOR conditions live in files the other programs read: there
// UPPER() and LOWER() work byte by byte and "$" on any bytes, finding ""
// nowhere. Queries keep this program's own rules (see dbf/Expression.h).
TEST(IndexRules, KeysFollowTheOtherProgramsWhereQueriesKnowinglyDiffer) {
  const std::string syllable = "\x8C\x63";  // a CP949 extension syllable whose second byte is 'c'
  const struct {
    const char* expression;
    std::string name;
    std::string key;    // index rules
    std::string query;  // query rules
  } cases[] = {
      {"UPPER(NAME)", syllable + "a", "\x8C\x43" "A" + std::string(9, ' '), syllable + "A" + std::string(9, ' ')},
      {"LOWER(NAME)", "\x8C\x43" "A", "\x8C\x63" "a" + std::string(9, ' '), "\x8C\x43" "a" + std::string(9, ' ')},
      {"'' $ NAME", "kim", "F", "T"},
      {"'c' $ NAME", syllable, "T", "F"},
      {"'im' $ NAME", "kim", "T", "T"},
  };
  const dbf::RecordLayout layout = Layout();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const std::string rec = Record({{"NAME", c.name}});
    KeyBuilder kb;
    ASSERT_TRUE(KeyBuilder::Compile(c.expression, layout, &kb).ok());
    std::unique_ptr<Expression> index, query;
    ASSERT_TRUE(Expression::Compile(c.expression, layout, &index, {}, Expression::Rules::kIndex).ok());
    ASSERT_TRUE(Expression::Compile(c.expression, layout, &query).ok());
    EXPECT_EQ(dbftest::Hex(KeyOf(kb, rec)), dbftest::Hex(c.key));
    EXPECT_EQ(dbftest::Hex(ValueAsKey(*index, rec, kb.length())), dbftest::Hex(c.key));
    EXPECT_EQ(dbftest::Hex(ValueAsKey(*query, rec, kb.length())), dbftest::Hex(c.query));
  }
}

TEST(IndexRules, KeyLengthsAndTypesComeFromTheValueOfABlankRecord) {
  const struct {
    const char* expression;
    dbf::nsx::KeyType type;
    uint16_t length;
  } cases[] = {
      {"STR(AMT)", dbf::nsx::KeyType::kCharacter, 12},  {"STR(QTY)", dbf::nsx::KeyType::kCharacter, 5},
      {"STR(QTY*1.5)", dbf::nsx::KeyType::kCharacter, 12}, {"LEFT(NAME,4)", dbf::nsx::KeyType::kCharacter, 4},
      {"STR(VAL(NAME))", dbf::nsx::KeyType::kCharacter, 10}, {"STR(VAL(NAME)+0)", dbf::nsx::KeyType::kCharacter, 10},
      {"STR(VAL(CITY+'.5'))", dbf::nsx::KeyType::kCharacter, 12}, {"STR(AMT/QTY)", dbf::nsx::KeyType::kCharacter, 10},
      {"STR(1000000000)", dbf::nsx::KeyType::kCharacter, 11},
      {"UPPER(CITY)+STR(QTY)", dbf::nsx::KeyType::kCharacter, 15}, {"AMT+QTY", dbf::nsx::KeyType::kNumeric, 8},
      {"(BIRTH)", dbf::nsx::KeyType::kDate, 8},           {"QTY > 3", dbf::nsx::KeyType::kLogical, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    KeyBuilder kb;
    Status s = KeyBuilder::Compile(c.expression, Layout(), &kb);
    ASSERT_TRUE(s.ok()) << s.ToString();
    EXPECT_EQ(kb.type(), c.type);
    EXPECT_EQ(kb.length(), c.length);
  }
}

TEST(IndexRules, RefusedKeysSayWhy) {
  const struct {
    std::string expression;
    const char* reason;
  } cases[] = {
      {"NAME+" + std::string(250, ' ') + "CITY", "longer than 255 characters"},
      {"TRIM(NAME)", "empty"},
      {"NOSUCH", "no field NOSUCH"},
      {"NOTE(NAME)", "unknown function NOTE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    KeyBuilder kb;
    Status s = KeyBuilder::Compile(c.expression, Layout(), &kb);
    EXPECT_EQ(s.code(), Status::Code::kSyntax);
    EXPECT_NE(s.detail().find(c.reason), std::string::npos) << s.detail();
  }
}

// ---- Tables with indexes -------------------------------------------------------------------

// A table of the fields above in `dir`, records appended with the given
// field texts (through the table, so they are well formed).
std::unique_ptr<Table> MakeTable(const TempDir& dir, const std::vector<std::map<std::string, std::string>>& rows) {
  const std::string path = dir.File("RULES.DBF");
  EXPECT_TRUE(Table::Create(path, Fields(), {}).ok());
  std::unique_ptr<Table> t;
  dbf::OpenOptions o;
  o.exclusive = true;
  EXPECT_TRUE(Table::Open(path, o, &t).ok());
  for (const auto& row : rows) {
    EXPECT_TRUE(t->AppendBlank().ok());
    for (const auto& [name, text] : row) EXPECT_TRUE(t->SetText(t->FieldIndex(name), text).ok());
    EXPECT_TRUE(t->Commit().ok());
  }
  return t;
}

void Edit(Table& t, uint32_t recno, const std::string& field, const std::string& text) {
  ASSERT_TRUE(t.GoTo(recno).ok());
  ASSERT_TRUE(t.SetText(t.FieldIndex(field), text).ok());
  ASSERT_TRUE(t.Commit().ok());
}

// The (record, key) pairs of a tag in tree order.
std::vector<std::pair<uint32_t, std::string>> Entries(Table& t, int tag0) {
  dbf::NsxIndex& index = NsxIndexSet::Of(t)->index();
  std::unique_ptr<dbf::NsxCursor> c = index.NewCursor(tag0);
  std::vector<std::pair<uint32_t, std::string>> out;
  for (Status s = c->First(); s.ok() && c->Valid(); s = c->Next()) {
    out.emplace_back(c->recno(), std::string(c->key()));
  }
  return out;
}

TEST(IndexRules, DeleteAndRecallEvaluateForConditionsAgain) {
  TempDir dir;
  auto t = MakeTable(dir, {{{"AMT", "5"}}, {{"AMT", "7"}}});
  ASSERT_TRUE(NsxIndexSet::Create(t.get(), {nsxtest::Def("LIVE", "AMT", "!DELETED()"),
                                            nsxtest::Def("GONE", "AMT", "DELETED() .AND. AMT > 0"),
                                            nsxtest::Def("ALL", "AMT")})
                  .ok());
  t->SetShowDeleted(true);
  ASSERT_TRUE(t->GoTo(1).ok());
  ASSERT_TRUE(t->Delete().ok());
  EXPECT_EQ(Entries(*t, 0), (std::vector<std::pair<uint32_t, std::string>>{{2, NumberKey(7)}}));
  EXPECT_EQ(Entries(*t, 1), (std::vector<std::pair<uint32_t, std::string>>{{1, NumberKey(5)}}));
  EXPECT_EQ(Entries(*t, 2).size(), 2u);  // deleted records keep the keys of tags without FOR
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  // A change of the deleted record leaves nothing behind in LIVE.
  Edit(*t, 1, "AMT", "9");
  EXPECT_EQ(Entries(*t, 0), (std::vector<std::pair<uint32_t, std::string>>{{2, NumberKey(7)}}));
  EXPECT_EQ(Entries(*t, 1), (std::vector<std::pair<uint32_t, std::string>>{{1, NumberKey(9)}}));
  ASSERT_TRUE(t->GoTo(1).ok());
  ASSERT_TRUE(t->Recall().ok());
  EXPECT_EQ(Entries(*t, 0),
            (std::vector<std::pair<uint32_t, std::string>>{{2, NumberKey(7)}, {1, NumberKey(9)}}));
  EXPECT_TRUE(Entries(*t, 1).empty());
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  const std::string path = t->path();
  ASSERT_TRUE(t->Close().ok());
  const dbfutiltest::ToolRun check = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(check.code, 0) << check.out << check.err;
}

TEST(IndexRules, CheckKeepsTheUniqueRuleOfBothEngines) {
  TempDir dir;
  auto t = MakeTable(dir, {{{"NAME", "kim"}}, {{"NAME", "kim"}}, {{"NAME", "park"}}});
  dbf::TagDef unique = nsxtest::Def("NAMEU", "NAME");
  unique.unique = true;
  ASSERT_TRUE(NsxIndexSet::Create(t.get(), {unique}).ok());
  // Record 1 held "kim"; it moves away and record 2 is left without a key.
  Edit(*t, 1, "NAME", "lee");
  const auto entries = Entries(*t, 0);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].first, 1u);
  EXPECT_EQ(entries[1].first, 3u);
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  const std::string path = t->path();
  ASSERT_TRUE(t->Close().ok());
  dbfutiltest::ToolRun check = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(check.code, 0) << check.out << check.err;

  // Two keys of one value stay a fault, and so does a key no record gives.
  std::unique_ptr<dbf::NsxIndex> ix;
  ASSERT_TRUE(dbf::NsxIndex::Open(dir.File("RULES.NSX"), nsxtest::Options(true), &ix).ok());
  const std::string kim = "kim" + std::string(9, ' ');
  ASSERT_TRUE(ix->Insert(0, Bytes(kim), 2).ok());
  ASSERT_TRUE(ix->Insert(0, Bytes(kim), 3).ok());
  ix.reset();
  check = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("unique tag repeats a key value"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("holds a key for record 3 that the table does not give"), std::string::npos)
      << check.out;
}

TEST(IndexRules, NewTagsStoreFullFunctionNames) {
  TempDir dir;
  auto t = MakeTable(dir, {{{"CITY", "Seoul"}}, {{"CITY", " Anyang"}}});
  ASSERT_TRUE(NsxIndexSet::Create(t.get(), {nsxtest::Def("CITYA", "uppe(city)", "ALLT(CITY) = 'A' .AND. !dele()"),
                                            nsxtest::Def("SUB", "SUBS(CITY,1,3)+STR(QTY)")})
                  .ok());
  const dbf::TagInfo a = NsxIndexSet::Of(*t)->Tag(1);
  EXPECT_EQ(a.keyExpr, "UPPER(city)");
  EXPECT_EQ(a.forExpr, "ALLTRIM(CITY) = 'A' .AND. !DELETED()");
  EXPECT_EQ(NsxIndexSet::Of(*t)->Tag(2).keyExpr, "SUBSTR(CITY,1,3)+STR(QTY)");
  EXPECT_EQ(Entries(*t, 0), (std::vector<std::pair<uint32_t, std::string>>{{2, " ANYANG   "}}));
}

TEST(IndexRules, TooLongExpressionsOfNewTagsAreNamedByTheirTag) {
  TempDir dir;
  auto t = MakeTable(dir, {{{"CITY", "Seoul"}}});
  std::string longFor = "CITY = 'A'";
  while (longFor.size() <= 255) longFor += " .OR. CITY = 'A'";
  // 255 characters as typed, more once the function names are written out.
  const std::string longKey = "ALLT(NAME)+" + std::string(240, ' ') + "CITY";
  ASSERT_EQ(longKey.size(), 255u);
  const struct {
    dbf::TagDef def;
    const char* tag;
  } cases[] = {
      {nsxtest::Def("CITYF", "CITY", longFor), "tag CITYF"},
      {nsxtest::Def("CITYK", longKey), "of tag CITYK"},
      {nsxtest::Def("CITYA", "CITY", "ALLT(CITY) = 'A' .OR." + std::string(231, ' ') + ".F."), "tag CITYA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const Status s = NsxIndexSet::Create(t.get(), {c.def});
    EXPECT_EQ(s.code(), Status::Code::kSyntax);
    EXPECT_NE(s.detail().find(c.tag), std::string::npos) << s.detail();
    EXPECT_NE(s.detail().find("longer than 255 characters"), std::string::npos) << s.detail();
    EXPECT_EQ(s.detail().find(dir.path()), std::string::npos) << s.detail();
  }
  // The same key in a file another program wrote is computed as it is.
  KeyBuilder kb;
  EXPECT_TRUE(KeyBuilder::Compile(longKey, Layout(), &kb).ok());
}

// A tag another program made with an expression this one cannot compute:
// the file opens, the other tags read and write, and a write that could
// change that tag is refused, naming it, with nothing written.
TEST(IndexRules, ATagNoEvaluatorComputesBlocksOnlyTheWritesThatWouldChangeIt) {
  TempDir dir;
  auto t = MakeTable(dir, {{{"NAME", "kim"}, {"QTY", "1"}}, {{"NAME", "lee"}, {"QTY", "2"}}});
  ASSERT_TRUE(NsxIndexSet::Create(t.get(), {nsxtest::Def("NAME", "NAME")}).ok());
  // Its own tag, as the other program wrote it: key PADL(NAME,4) FOR QTY > 0.
  {
    dbf::NsxIndex& index = NsxIndexSet::Of(*t)->index();
    dbf::TagInfo other = nsxtest::CharTag("PADDED", 4);
    other.keyExpr = "PADL(NAME,4)";
    other.forExpr = "QTY > 0";
    dbf::KeyList keys(4);
    keys.Add(1, Bytes(std::string(" kim")));
    keys.Add(2, Bytes(std::string(" lee")));
    ASSERT_TRUE(index.AddTag(other, 2, &keys).ok());
  }
  const auto nameKeys = Entries(*t, 0), paddedKeys = Entries(*t, 1);
  const std::string path = t->path();
  ASSERT_TRUE(t->Close().ok());

  dbf::OpenOptions shared;
  ASSERT_TRUE(Table::Open(path, shared, &t).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  NsxIndexSet* set = NsxIndexSet::Of(*t);
  EXPECT_FALSE(set->index().Computable(1));
  // Reading: both tags.
  ASSERT_TRUE(t->SetOrder(1).ok());
  bool found = false;
  ASSERT_TRUE(t->Seek("lee", &found).ok());
  EXPECT_TRUE(found);
  ASSERT_TRUE(t->SetOrder(2).ok());
  ASSERT_TRUE(t->Seek(" kim", &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(t->RecNo(), 1u);
  ASSERT_TRUE(t->GoTo(2).ok());
  ASSERT_TRUE(t->Skip(-1).ok());
  EXPECT_EQ(t->RecNo(), 1u);
  // A write that leaves its fields alone, made while standing in its order.
  ASSERT_TRUE(t->Lock(1).ok());
  ASSERT_TRUE(t->SetText(t->FieldIndex("CITY"), "Daegu").ok());
  ASSERT_TRUE(t->Unlock(1).ok());
  ASSERT_TRUE(t->Skip(1).ok());
  EXPECT_EQ(t->RecNo(), 2u);
  ASSERT_TRUE(t->SetOrder(0).ok());
  // Writes that leave its fields alone go through.
  ASSERT_TRUE(t->GoTo(1).ok());
  ASSERT_TRUE(t->Lock(1).ok());
  ASSERT_TRUE(t->SetText(t->FieldIndex("CITY"), "Busan").ok());
  ASSERT_TRUE(t->Unlock(1).ok());
  // A change of a field it names, a delete (it has a FOR condition) and an
  // append are refused, naming the tag.
  auto expectRefused = [&](const Status& s) {
    EXPECT_EQ(s.code(), Status::Code::kNotSupported) << s.ToString();
    EXPECT_EQ(s.cause(), Status::Cause::kUncomputableTag);
    EXPECT_EQ(s.subject(), "PADDED");
    EXPECT_NE(s.detail().find("PADL(NAME,4)"), std::string::npos) << s.detail();
  };
  ASSERT_TRUE(t->Lock(1).ok());
  ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), "park").ok());
  expectRefused(t->Unlock(1));
  std::unique_ptr<Table> again;
  ASSERT_TRUE(Table::Open(path, shared, &again).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(again.get()).ok());
  ASSERT_TRUE(again->GoTo(2).ok());
  ASSERT_TRUE(again->Lock(2).ok());
  expectRefused(again->Delete());
  ASSERT_TRUE(Table::Open(path, shared, &again).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(again.get()).ok());
  Status s = again->AppendBlank();
  if (s.ok()) s = again->Commit();
  expectRefused(s);
  t.reset();
  again.reset();
  ASSERT_TRUE(Table::Open(path, shared, &t).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  EXPECT_EQ(t->RecCount(), 2u);
  EXPECT_EQ(Entries(*t, 0), nameKeys);
  EXPECT_EQ(Entries(*t, 1), paddedKeys);
  t->SetShowDeleted(true);
  ASSERT_TRUE(t->GoTo(1).ok());
  EXPECT_EQ(t->Raw(t->FieldIndex("NAME")), "kim" + std::string(9, ' '));
  EXPECT_EQ(t->Raw(t->FieldIndex("CITY")), "Busan" + std::string(5, ' '));
  ASSERT_TRUE(t->GoTo(2).ok());
  EXPECT_FALSE(t->Deleted());
  t.reset();
  const dbfutiltest::ToolRun check = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(check.code, 0) << check.out << check.err;
}

}  // namespace
