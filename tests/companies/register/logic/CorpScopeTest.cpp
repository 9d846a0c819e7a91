// The company selection: the expression for a table of tickings, its
// values matched literally, the number range against numbers of different
// lengths on a real table, and SLSCOPE.INI.
#include <gtest/gtest.h>

#include "../../support/CompanyFixture.h"
#include "companies/register/logic/CorpScope.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"

namespace {

using namespace CorpScope;

// Turns a list of (condition, from, to) into a selection. Conditions not listed stay as a fresh
// Conditions has them, and the result passes through Stored, so the expressions expected below
// describe Stored and Expression together.
Conditions Ticked(std::initializer_list<std::tuple<Condition, QString, QString>> ticks) {
  Conditions c;
  for (const auto& [k, from, to] : ticks) {
    c.ticked[k] = true;
    c.from[k] = from;
    c.to[k] = to;
  }
  return Stored(c);
}

TEST(CorpScopeExpression, IsBuiltFromTheTickedConditionsInTheirFixedOrder) {
  // A date without digits, ten characters wide. Ticked with this mask at both ends, the date still
  // yields both comparisons; it is not dropped as empty.
  const QString mask = QStringLiteral("    .  .  ");
  struct Case {
    Conditions conditions;
    QString expression;
  } cases[] = {
      {Conditions{}, ".T."},
      {Ticked({{kCode, "01", ""}}), R"( ( SLC06 = "01" ))"},
      {Ticked({{kNumber, PaddedNumber("1"), PaddedNumber("20")}}),
       R"( ( SLM05 >= "         1" ) .and. ( SLM05 <= "        20"))"},
      // Name and address: name first, whatever was ticked last; parts trimmed.
      {Ticked({{kAddress, " 명동 ", ""}, {kName, " 상사", ""}}), R"( ( "상사" $ SLM01 ) .and. ( "명동" $ SLM22 ))"},
      {Ticked({{kDate, mask, mask}}), R"( ( SLM07 >= "    .  .  " ) .and. ( SLM07 <= "    .  .  "))"},
      {Ticked({{kHeadAddress, "중구", ""}, {kClass, "도매", ""}}),
       R"( ( SLM04 = "도매" ) .and. ( "중구" $ SLM32 ))"},
  };
  for (const Case& c : cases) EXPECT_EQ(Expression(c.conditions), c.expression);
}

TEST(CorpScopeExpression, AQuoteInANameIsMatchedLiterally) {
  const QString e = Expression(Ticked({{kName, R"(대한"상사)", ""}}));
  // Put between plain quotes, the name would end its literal after 대한 and leave 상사" as stray
  // syntax. How the quote is written instead is left open; the query run below shows that it
  // works.
  EXPECT_FALSE(e.contains(R"("대한"상사")")) << e.toStdString();
  TempDataFolder folder;
  {
    Dataset slc;
    ASSERT_TRUE(OpenSLCTable(folder.data(), slc, false, false).ok);
    CompanyFixture::AddCompany(slc, 1, CompanyFixture::Card(R"(대한"상사)"));
    // This name is the part before the quote. A condition cut off there would match both companies
    // and give a count of 2.
    CompanyFixture::AddCompany(slc, 2, CompanyFixture::Card("대한"));
  }
  Dataset slc;
  ASSERT_TRUE(OpenSLCTable(folder.data(), slc, false, false).ok);
  const DbResult r = slc.setQuery(e);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(slc.queryCount(), 1);
  EXPECT_EQ(slc.text("SLM05").trimmed(), "1");
}

TEST(CorpScopeExpression, ANumberRangeFindsNumbersByValueNotByText) {
  TempDataFolder folder;
  // Compared as bare text from "1" to "20", 100 would be inside the range and 3 outside. Padded to
  // ten characters, 100 sorts after 20 and 3 before it.
  CompanyFixture::AddCompanies(folder.data(), {1, 2, 20, 100, 3});
  Dataset slc;
  ASSERT_TRUE(OpenSLCTable(folder.data(), slc, false, false).ok);
  // The limits are given unpadded and with blanks, so the padding has to come from the code under
  // test.
  ASSERT_TRUE(slc.setQuery(Expression(Ticked({{kNumber, "1", " 20 "}}))).ok);
  QStringList found;
  for (slc.first(); !slc.eof(); slc.next()) found << slc.text("SLM05").trimmed();
  // A text sort, hence 20 before 3 in the expected list.
  found.sort();
  EXPECT_EQ(found, QStringList({"1", "2", "20", "3"}));
}

TEST(CorpScopeSettings, FirstUseShowsPlaceholdersAndEverySaveKeepsAllSixteenKeys) {
  TempDataFolder folder;
  const Conditions first = Load();
  for (int i = 0; i < kCount; ++i) EXPECT_FALSE(first.ticked[i]);
  EXPECT_EQ(first.from[kNumber], "         _");
  EXPECT_EQ(first.from[kName], "_");
  EXPECT_EQ(first.to[kDate], "_");

  Conditions typed;
  typed.ticked[kName] = true;
  typed.from[kName] = "  밝은 ";
  typed.from[kNumber] = PaddedNumber("5");
  ASSERT_TRUE(Save(Stored(typed)));
  const IniFile ini(SettingsFile());
  // One name and one number were set, yet all sixteen keys are there: unticked conditions are
  // written too, with N.
  EXPECT_EQ(ini.keys("CORPSCOPE").size(), 16);
  EXPECT_EQ(ini.readString("CORPSCOPE", "CSLM01"), "Y");
  EXPECT_EQ(ini.readString("CORPSCOPE", "FSLM01"), "밝은");
  EXPECT_EQ(ini.readString("CORPSCOPE", "CSLM05"), "N");
  const Conditions again = Load();
  EXPECT_TRUE(again.ticked[kName]);
  // The number was not ticked, but its limit survives the round trip with its leading blanks.
  EXPECT_EQ(again.from[kNumber], "         5");
}

}  // namespace
