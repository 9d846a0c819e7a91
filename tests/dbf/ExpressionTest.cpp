// Expressions: every operator and function, the conditions the windows
// build, EXACT OFF comparisons, CP949-safe $ and UPPER(), syntax errors.
#include <gtest/gtest.h>

#include <cstring>

#include "QueryFixture.h"
#include "dbf/Expression.h"

using dbf::Expression;
using dbf::Status;
using dbftest::Cp949;
using dbftest::TempDir;

namespace {

// Checks dbf::Expression in two ways: through Table::SetQuery, where the result is the list of
// records a walk then visits, and through Expression::Compile, where the compiled expression is
// evaluated on record bytes laid out by hand. The fixture makes a query table for each test,
// converts UTF-8 conditions to CP949, sets the query and walks the table. A refused query leaves
// the previous one in force, so hits mean something only after SetQuery succeeds. Later tests
// cover quoting of values, memo texts and the reading of long numbers.
struct QueryCase {
  const char* expression;  // UTF-8; converted to CP949 before use
  // Record numbers in the order of the walk, as the vectors are compared element by element.
  std::vector<uint32_t> hits;
};

class ExpressionQuery : public ::testing::Test {
 protected:
  void SetUp() override { table_ = dbftest::MakeQueryTable(dir_); }
  std::vector<uint32_t> Hits(const std::string& utf8) {
    Status s = table_->SetQuery(Cp949(utf8));
    // ASSERT_TRUE cannot be used in a function that returns a value, so after a refused query the
    // walk still runs, under whatever query was in force before.
    EXPECT_TRUE(s.ok()) << utf8 << ": " << s.ToString();
    return dbftest::Walk(table_.get());
  }
  // Declared before table_, so the table is destroyed first, while its folder object still exists.
  TempDir dir_;
  std::unique_ptr<dbf::Table> table_;
};

}  // namespace

TEST_F(ExpressionQuery, ConditionsGiveTheRightHits) {
  // With = the right operand sets how much is compared: SLM04 = "VIP" hits the padded field, "VIP"
  // = SLM04 does not, and an empty right side matches every visible record. ltrim(SLM05) = "1"
  // therefore also hits record 3, which holds 10. The text range on SLM05 needs bounds
  // right-aligned to ten characters, or 10 would not sort between 1 and 100. ANM05 / 0 counts as 0
  // instead of failing, so that case hits all visible records.
  const std::vector<QueryCase> cases = {
      // Conditions as the windows build them.
      {R"(( SLTAX29 = "연동예정" ) .or. ( SLTAX29 = "수정예정" ))", {1, 2}},
      {R"(( SLTAX29 <> "연동예정" ) .and. ( SLTAX29 <> "수정예정" ))", {3, 5, 6}},
      {R"("01011112222" $ SLM65 .and. !deleted())", {1}},
      {R"("0212345678" $ SLM65)", {1}},
      {R"("서울시" $ SLM32)", {1, 3}},
      {R"(substr(SLLST02,1,7) = "2006.10")", {1}},
      {R"(SLM07 >= "2020.01.01" .and. SLM07 <= "2020.12.31")", {1, 2}},
      {R"( ( SLM05 >= "         1" ) .and. ( SLM05 <= "       100") .and. ( "김" $ SLM01 ) .and. ( ANM05 >= 3 ))", {1}},
      {R"( ( SLM05 >= "         1" ) .and. ( SLM05 <= "       100") .and. ( "" $ SLM01 ) .and. ( ANM05 >= 3 ))", {1, 3}},
      {R"( ( ANM08 >= "2021.01.01" ) .and. ( ANM08 <= "2021.12.31"))", {1}},
      {R"( ( "남" = SLM03 ))", {1, 3}},
      {R"(SLM99 = "1234")", {1, 3}},
      {R"(SLM99 = "1234" .and. SLM07 >= "2021.01.01")", {3}},
      {R"(LST10+"."+LST11+"."+LST12 >= "2006.11.01")", {2, 3}},
      {".T.", {1, 2, 3, 5, 6}},
      {".F.", {}},
      // EXACT OFF versus ==.
      {R"(SLM04 = "VIP")", {1, 3}},
      {R"(SLM04 == "VIP")", {}},
      {R"(trim(SLM04) == "VIP")", {1, 3}},
      {R"(SLM04 = "")", {1, 2, 3, 5, 6}},
      {R"(SLM04 <> "VIP")", {2, 5, 6}},
      {R"(SLM04 # "VIP")", {2, 5, 6}},
      {R"(SLM04 != "VIP")", {2, 5, 6}},
      {R"("VIP" = SLM04)", {}},
      {R"(ltrim(SLM05) = "1")", {1, 3, 5, 6}},
      {R"(alltrim(SLM05) == "10")", {3}},
      {R"(right(SLM05,2) = "10")", {3}},
      {R"(left(SLM07,4) < "2020")", {5, 6}},
      // Substring tests.
      {R"("" $ SLM01)", {1, 2, 3, 5, 6}},
      {R"("c" $ SLM01)", {6}},
      {R"('x"y' $ SLM65)", {5}},
      {R"(upper(SLM01) = "ABC")", {6}},
      {R"(upper(SLM01) = "똠방")", {5}},
      {R"(lower(upper(SLM01)) = "abc")", {6}},
      // Numbers, dates, logicals.
      {"ANM05 > 2 .and. ANM05 <= 5", {1, 3}},
      {"ANM05 + 1 = 2", {2}},
      {"-ANM05 < -4", {1}},
      {"ANM05 * 2 >= 6", {1, 3}},
      {"ANM05 / 0 = 0", {1, 2, 3, 5, 6}},
      {"val(SLM05) = 10", {3}},
      {R"(str(ANM05,4) = "   5")", {1}},
      // STR() without a width takes the field's own width (N(4,0)).
      {R"(str(ANM05) = "   3")", {3}},
      {"len(trim(SLM01)) = 3", {6}},
      {R"(dtos(BIRTH) >= "19800101")", {1}},
      {R"(BIRTH < "19800101" .and. BIRTH <> "        ")", {2}},
      {"VIP", {1}},
      {".not. VIP", {2, 3, 5, 6}},
      {"VIP = .T.", {1}},
      {"! VIP .and. ANM05 > 0", {2, 3}},
      // Keywords, names and abbreviations in any case.
      {R"(slm04 = "VIP" .AND. Slm03 = "남")", {1, 3}},
      {R"(SUBS(SLLST02,1,4) = "2007")", {3}},
      {R"(AllTrim(SLM01) = "abc" .Or. .F.)", {6}},
      {R"(SLM01 = "김철수" .or. SLM01 = "이영희")", {1, 2}},
      {R"(SLM01 - "X" = "김철수X")", {1}},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.expression);
    EXPECT_EQ(Hits(c.expression), c.hits);
    // The count has to leave out the deleted record 4 just as the walk does.
    EXPECT_EQ(table_->QueryCount(), c.hits.size());
  }
}

TEST_F(ExpressionQuery, DeletedRecordsShowOnlyWhenTheTableShowsThem) {
  EXPECT_EQ(Hits(R"('quoted' $ SLM65)"), std::vector<uint32_t>{});
  EXPECT_EQ(Hits("deleted()"), std::vector<uint32_t>{});
  // From here the first two conditions find record 4, the deleted one, while !deleted() still
  // leaves it out.
  table_->SetShowDeleted(true);
  EXPECT_EQ(Hits(R"('quoted' $ SLM65)"), std::vector<uint32_t>{4});
  EXPECT_EQ(Hits("deleted()"), std::vector<uint32_t>{4});
  EXPECT_EQ(Hits("!deleted()"), (std::vector<uint32_t>{1, 2, 3, 5, 6}));
}

TEST_F(ExpressionQuery, BadExpressionsGiveSyntaxAndKeepThePreviousQuery) {
  ASSERT_TRUE(table_->SetQuery(R"(SLM04 = "VIP")").ok());
  // SLM01 alone parses, but it is text and not a condition. The 3000 negations of .T. would make a
  // valid condition, so their refusal has to come from a limit on nesting or length.
  const std::vector<std::string> bad = {
      "SLM01 = ",          "SLMXX = \"a\"",       "\"abc",           "SLM01 = 1",
      "ANM05 $ SLM01",     "foo(SLM01)",          "substr(SLM01)",   "(SLM01 = \"a\"",
      "SLM01 = \"a\")",    "SLM01 .xor. SLM03",   "SLM01",           "@",
      "VIP < .T.",         "upper(ANM05)",        "str(SLM01)",      "",
      ".",                 "SLM01 = \"a\" .and.", "1 +",             std::string(500, '(') + "1=1",
      std::string(3000, '!') + ".T.",
  };
  for (const std::string& e : bad) {
    SCOPED_TRACE(e);
    Status s = table_->SetQuery(e);
    EXPECT_EQ(s.code(), Status::Code::kSyntax) << s.ToString();
    EXPECT_FALSE(s.detail().empty());
  }
  // Hits 1 and 3 belong to the VIP query set at the start: none of the refused expressions
  // replaced or cleared it.
  EXPECT_EQ(table_->QueryCount(), 2u);
  EXPECT_EQ(dbftest::Walk(table_.get()), (std::vector<uint32_t>{1, 3}));
}

TEST(ExpressionCompile, ErrorsNameTheProblem) {
  dbf::RecordLayout layout;
  // A field is given as name, type, length, decimals and offset. Offsets start at 1 because byte 0
  // of a record is its deletion mark, so the record length is 1 + 10 + 10 = 21.
  layout.fields = {{"NAME", 'C', 10, 0, 1}, {"NOTE", 'M', 10, 0, 11}};
  layout.recordLength = 21;
  std::unique_ptr<Expression> e;
  Status s = Expression::Compile("NAMEX = 'a'", layout, &e);
  EXPECT_NE(s.detail().find("unknown field NAMEX"), std::string::npos) << s.detail();
  s = Expression::Compile("'a' $ NOTE", layout, &e);
  EXPECT_NE(s.detail().find("memo field NOTE"), std::string::npos) << s.detail();
  s = Expression::Compile("NAME = \"abc", layout, &e);
  EXPECT_NE(s.detail().find("no closing quote"), std::string::npos) << s.detail();
  // A failed Compile hands nothing over: the pointer is still null after three errors.
  EXPECT_EQ(e, nullptr);
}

TEST(ExpressionEval, TextResultsOnRawRecordBytes) {
  dbf::RecordLayout layout;
  layout.fields = {{"A", 'C', 6, 0, 1}, {"N", 'N', 8, 2, 7}};
  layout.recordLength = 15;
  // Byte 0 is the deletion mark, bytes 1 to 6 are A ("ab c" and two spaces) and bytes 7 to 14 are
  // N (two spaces and -12.50).
  const std::string rec = " ab c    -12.50";
  ASSERT_EQ(rec.size(), 15u);
  // Expected texts keep their padding. A - '|' moves the trailing spaces of A behind the bar,
  // where + leaves them in place. A negative start in substr counts from the end, so -3 gives "c
  // ", and a start of 0 acts as 1. N * 1000 is -12500, six characters, so str with width 4 gives
  // asterisks.
  struct Case {
    const char* expr;
    const char* text;
  } cases[] = {
      {"A", "ab c  "},           {"trim(A)", "ab c"},          {"upper(A)", "AB C  "},
      {"A + '|'", "ab c  |"},    {"A - '|'", "ab c|  "},       {"substr(A, 2, 2)", "b "},
      {"substr(A, -3)", "c  "},  {"substr(A, 0, 1)", "a"},     {"substr(A, 9)", ""},
      {"str(N, 8, 2)", "  -12.50"}, {"str(N * 1000, 4)", "****"}, {"left(A, 0)", ""},
      {"dtos('20240229')", "20240229"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    std::unique_ptr<Expression> e;
    Status s = Expression::Compile(c.expr, layout, &e);
    ASSERT_TRUE(s.ok()) << s.ToString();
    ASSERT_EQ(e->type(), Expression::Type::kText);
    EXPECT_EQ(e->Text(reinterpret_cast<const uint8_t*>(rec.data())), c.text);
  }
  std::unique_ptr<Expression> n;
  // val skips the leading space and stops at the x, giving 3.5, and -12.50 * 2 + 3.5 = -21.5.
  ASSERT_TRUE(Expression::Compile("N * 2 + val(' 3.5x')", layout, &n).ok());
  EXPECT_DOUBLE_EQ(n->Number(reinterpret_cast<const uint8_t*>(rec.data())), -21.5);
}

TEST(ExpressionEval, SubstringNeverMatchesHalfACharacter) {
  dbf::RecordLayout layout;
  layout.fields = {{"A", 'C', 8, 0, 1}};
  layout.recordLength = 9;
  // "가각" = B0 A1 B0 A2; "똠c" = 8C 63 63.
  const std::string rec = " \xB0\xA1\xB0\xA2\x8C\x63\x63 ";
  // A match has to start on a character boundary. The bytes A1 B0 do occur in the field, at its
  // second byte, but that is inside 가. For "c" the search must pass over the trail byte of 똠 and
  // go on to the real letter behind it.
  struct Case {
    std::string needle;
    bool found;
  } cases[] = {
      {"\xA1\xB0", false},  // the end of one character and the start of the next
      {"\xB0\xA2", true},
      {"c", true},          // the real 'c' after 똠
      {"cc", false},        // 똠's trail byte is not a 'c'
      {"\x8C\x63", true},
      {"\x63\x63", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(dbftest::Hex(c.needle));
    std::unique_ptr<Expression> e;
    ASSERT_TRUE(Expression::Compile(dbf::QuoteLiteral(c.needle) + " $ A", layout, &e).ok());
    EXPECT_EQ(e->Test(reinterpret_cast<const uint8_t*>(rec.data())), c.found);
  }
}

TEST(QuoteLiteral, PicksADelimiterTheValueDoesNotHold) {
  EXPECT_EQ(dbf::QuoteLiteral("abc"), "\"abc\"");
  EXPECT_EQ(dbf::QuoteLiteral(""), "\"\"");
  EXPECT_EQ(dbf::QuoteLiteral("a\"b"), "'a\"b'");
  EXPECT_EQ(dbf::QuoteLiteral("a'b"), "\"a'b\"");
  // A value with both quote characters fits neither delimiter, so it is split into pieces that are
  // joined with +. The parentheses keep the sum one operand when an operator such as $ follows.
  EXPECT_EQ(dbf::QuoteLiteral("a\"b'c"), "(\"a\"+'\"b'+\"'c\")");
}

TEST_F(ExpressionQuery, QuotedValuesMatchLiterallyAndCannotChangeTheCondition) {
  // Were a quote in a value to end the literal early, the .or. .T. cases would hit every visible
  // record instead of none.
  struct Case {
    std::string value;
    std::vector<uint32_t> hits;
  } cases[] = {
      {"x\"y'z", {5}},
      {"\"y'", {5}},
      {"O'Neil", {}},                         // record 4 is deleted
      {"\" .or. .T. .or. \"", {}},
      {"' .or. .T. .or. '", {}},
      {"\") .or. (\"\" $ SLM65", {}},
      {"김철수", {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The value is converted to CP949 before quoting, because the field it is searched in holds
    // CP949 bytes.
    std::string e = dbf::QuoteLiteral(Cp949(c.value)) + " $ SLM65 .and. !deleted()";
    Status s = table_->SetQuery(e);
    ASSERT_TRUE(s.ok()) << s.ToString();
    EXPECT_EQ(dbftest::Walk(table_.get()), c.hits);
  }
}

// The consultation and call logs search their memos: a memo field in a
// query is its memo text, whatever its length, also one assigned to the
// current record and not yet written.
TEST(ExpressionMemo, QueriesSearchMemoTexts) {
  TempDir dir;
  const std::string path = dir.File("LOG.DBF");
  ASSERT_TRUE(dbf::Table::Create(path, {{"NAME", 'C', 10, 0, 0}, {"NOTE", 'M', 10, 0, 0}}, {}).ok());
  std::unique_ptr<dbf::Table> t;
  dbf::OpenOptions o;
  // The table is opened for this process alone, and the writes below take no record locks.
  o.exclusive = true;
  ASSERT_TRUE(dbf::Table::Open(path, o, &t).ok());
  const std::string rows[][2] = {
      {"a", Cp949("안경테 수리 문의\r\n다음 주 방문")},
      {"b", ""},
      {"c", std::string(10000, '.') + Cp949("수리")},
      {"d", "abc"},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetText(0, row[0]).ok());
    ASSERT_TRUE(t->SetMemo(1, row[1]).ok());
    ASSERT_TRUE(t->Commit().ok());
  }
  ASSERT_TRUE(t->GoTo(4).ok());
  // Record 4 has "abc" on disk and this text only in memory. The first case must find it by the
  // new text, and the upper(NOTE) = "ABC" case must not find it by the old.
  ASSERT_TRUE(t->SetMemo(1, Cp949("수리 끝")).ok());  // pending
  const std::vector<QueryCase> cases = {
      {R"("수리" $ NOTE)", {1, 3, 4}},
      {R"("방문" $ NOTE .and. NAME = "a")", {1}},
      {R"("" $ NOTE)", {1, 2, 3, 4}},
      {R"(len(NOTE) = 0)", {2}},
      {R"(upper(NOTE) = "ABC" .or. NOTE + "!" = "!")", {2}},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.expression);
    Status s = t->SetQuery(Cp949(c.expression));
    ASSERT_TRUE(s.ok()) << s.ToString();
    EXPECT_EQ(dbftest::Walk(t.get()), c.hits);
  }
  // An index key still cannot hold a memo.
  std::unique_ptr<Expression> e;
  // Compile called this way refuses a memo field, while the queries above reach memos through
  // Table::SetQuery.
  EXPECT_EQ(Expression::Compile("NOTE", t->layout(), &e).code(), Status::Code::kSyntax);
}

// Numbers of more than 15 digits, which the other engine reads as its
// digits taken whole (exact below 2^63, in floating point past that) and
// divided by the power of ten of the decimals: read so only where asked,
// and every evaluation says whether it read such a number.
TEST(ExpressionOtherEngine, ReadsNumbersOfMoreThan15DigitsAsThatEngineWhereAsked) {
  const struct {
    const char* text;
    // Where the two differ, it is by one unit in the last place, hence the hexadecimal constants.
    // The first text is read by the other engine as 37015499095145475 divided by 10^14. That
    // integer is above 2^53, where a double no longer holds every integer, so the result can miss
    // the nearest double.
    double ours, theirs;
    // Depends on the digit count and not on a difference: the 23-digit case reads the same both
    // ways yet is true, and exactly 15 digits is still false.
    bool longNumber;
  } cases[] = {
      {"370.15499095145475", 0x1.7227ad7cabac9p+8, 0x1.7227ad7cabac8p+8, true},
      {"  -370.15499095145475", -0x1.7227ad7cabac9p+8, -0x1.7227ad7cabac8p+8, true},
      {"2.0636083778353374068", 0x1.082451bf46f62p+1, 0x1.082451bf46f61p+1, true},  // past 2^63
      {"123456789012345678901234", 0x1.a249b1f10a06dp+76, 0x1.a249b1f10a06cp+76, true},
      {"98765432109876543210987", 0x1.4ea15b5a63f1ep+76, 0x1.4ea15b5a63f1ep+76, true},
      {"12.5 kg", 12.5, 12.5, false},
      {"123456789012345", 123456789012345.0, 123456789012345.0, false},
  };
  dbf::RecordLayout layout;
  layout.fields.push_back({"BIG", 'C', 24, 0, 1});
  layout.recordLength = 25;
  std::unique_ptr<Expression> val;
  ASSERT_TRUE(Expression::Compile("VAL(BIG)", layout, &val, {}, Expression::Rules::kIndex).ok());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string record(25, ' ');
    // Replaces as many spaces as the text is long, so the record stays 25 bytes; the 24-digit case
    // fills the field completely.
    record.replace(1, std::strlen(c.text), c.text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.data());
    // EXPECT_DOUBLE_EQ would accept a difference of one last-place unit and so could not tell the
    // two readings apart.
    EXPECT_EQ(val->Number(bytes), c.ours);
    EXPECT_EQ(val->ReadLongNumber(), c.longNumber);
    val->SetOtherEngineReading(true);
    EXPECT_EQ(val->Number(bytes), c.theirs);
    EXPECT_EQ(val->ReadLongNumber(), c.longNumber);
    // One compiled expression serves all the cases, so the next one must start with our own
    // reading again.
    val->SetOtherEngineReading(false);
  }
  // A literal of that kind too.
  std::unique_ptr<Expression> literal;
  ASSERT_TRUE(Expression::Compile("370.15499095145475 + 0", layout, &literal, {}, Expression::Rules::kIndex).ok());
  const std::string blank(25, ' ');
  // Switched after Compile, so the literal's value must not be fixed for good while compiling. The
  // expression reads no field, and a blank record is enough.
  literal->SetOtherEngineReading(true);
  EXPECT_EQ(literal->Number(reinterpret_cast<const uint8_t*>(blank.data())), 0x1.7227ad7cabac8p+8);
  EXPECT_TRUE(literal->ReadLongNumber());
}
