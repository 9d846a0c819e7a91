// The range of a statement of transactions: its title, its filter, and the
// entries the filter selects from a real ledger; the print settings file.
#include <gtest/gtest.h>

#include "../../support/CompanyFixture.h"
#include "companies/ledger/logic/LedgerPrint.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

namespace {

using LedgerPrint::Scope;

const QString kKey = QStringLiteral("         1C");

TEST(LedgerPrintRange, TitleAndFilterForEveryKindOfRange) {
  const QString base = QStringLiteral(R"(( SLLST01 = "         1C" ))");
  const QString a4 = QStringLiteral("A4") + QString(50, QLatin1Char(' '));
  struct Case {
    Scope scope;
    QString title;
    QString filter;
  } cases[] = {
      {{1, "2024.03.05", "", "", ""}, "거래내역서 ( 밝은상사, 일별:2024.03.05 )",
       base + R"( .and. ( SLLST02 = "2024.03.05" ))"},
      {{2, "2024.03", "", "", ""}, "거래내역서 ( 밝은상사, 월별:2024.03 )",
       base + R"( .and. ( substr(SLLST02,1,7) = "2024.03" ))"},
      {{3, "2024.03.01", "2024.03.31", "", ""}, "거래내역서 ( 밝은상사, 기간별:2024.03.01 ~ 2024.03.31 )",
       base + R"( .and. ( SLLST02 >= "2024.03.01" .and. SLLST02 <= "2024.03.31" ))"},
      {{4, "", "", "", ""}, "거래내역서 ( 밝은상사 )", base},
      {{4, "", "", "A4", ""}, "거래내역서 ( 밝은상사 )", base + R"( .and. ( SLLST03 = ")" + a4 + R"(" ))"},
      {{4, "", "", " ", " A4 "}, "거래내역서 ( 밝은상사 )", base + R"( .and. ( "A4" $ SLLST09 ))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LedgerPrint::Title(QStringLiteral("  밝은상사  "), c.scope), c.title);
    EXPECT_EQ(LedgerPrint::Filter(kKey, c.scope), c.filter);
  }
}

class LedgerPrintFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenSLLSTTable(folder_.data(), sllst_, false, false).ok);
    const struct {
      const char* key;
      const char* date;
      const char* content;
      const char* remark;
    } entries[] = {
        {"         1C", "2024.02.29", "A4", ""},           {"         1C", "2024.03.01", "A4", "A4 용지"},
        {"         1C", "2024.03.15", "A4 박스", "급히 A4"}, {"         1C", "2024.03.31", "토너", ""},
        {"         1C", "2024.04.01", "A4", ""},           {"         2C", "2024.03.10", "A4", "A4"},
        {"        11C", "2024.03.10", "A4", "A4"},
    };
    for (const auto& e : entries) {
      ASSERT_TRUE(sllst_.appendBlank().ok);
      sllst_.setText("SLLST01", e.key);
      sllst_.setText("SLLST02", e.date);
      sllst_.setText("SLLST03", QString::fromUtf8(e.content));
      sllst_.setText("SLLST09", QString::fromUtf8(e.remark));
      ASSERT_TRUE(sllst_.unlockRecord().ok && sllst_.commit().ok);
    }
    ASSERT_TRUE(sllst_.setOrder("SLLST01").ok);
  }
  // The dates of the entries the range selects.
  QStringList Dates(const Scope& scope) {
    const DbResult r = sllst_.setQuery(LedgerPrint::Filter(kKey, scope));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    QStringList dates;
    for (sllst_.first(); !sllst_.eof(); sllst_.next()) dates << sllst_.text("SLLST02");
    return dates;
  }
  TempDataFolder folder_;
  Dataset sllst_;
};

TEST_F(LedgerPrintFilter, SelectsTheOwnersEntriesWithinTheRange) {
  struct Case {
    Scope scope;
    QStringList dates;
  } cases[] = {
      {{2, "2024.03", "", "", ""}, {"2024.03.01", "2024.03.15", "2024.03.31"}},
      {{3, "2024.03.01", "2024.03.31", "", ""}, {"2024.03.01", "2024.03.15", "2024.03.31"}},
      {{1, "2024.03.15", "", "", ""}, {"2024.03.15"}},
      {{4, "", "", "A4", ""}, {"2024.02.29", "2024.03.01", "2024.04.01"}},  // the whole content is A4
      {{4, "", "", "", "A4"}, {"2024.03.01", "2024.03.15"}},                // the remark contains A4
      {{2, "2024.03", "", " ", ""}, {"2024.03.01", "2024.03.15", "2024.03.31"}},
      // A typed quote cannot end the literal early and widen the selection.
      {{4, "", "", "", R"(A" .or. .T. .or. "B)"}, {}},
      {{4, "", "", R"(A4" .or. "1" = "1)", ""}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Dates(c.scope), c.dates) << LedgerPrint::Filter(kKey, c.scope).toStdString();
}

TEST(LedgerPrintSettings, ReadWithDefaultsAndWrittenAsTheDialogWritesThem) {
  TempDataFolder folder;
  LedgerPrint::Settings s = LedgerPrint::ReadSettings();
  EXPECT_EQ(s.form, 0);
  EXPECT_EQ(s.closingLine, "_");
  EXPECT_FALSE(s.closingLineOn);
  s.form = 3;
  s.closingLine = QStringLiteral("위와 같이 거래하였음을 확인합니다.");
  s.closingLineOn = true;
  ASSERT_TRUE(LedgerPrint::WriteSettings(s));
  const IniFile ini(xLocalSettingsFile("SLLST.INI"));
  EXPECT_EQ(ini.readString("SLLST", "FORM"), "3");
  EXPECT_EQ(ini.readString("SLLST", "GLINEOK"), "Y");
  const LedgerPrint::Settings back = LedgerPrint::ReadSettings();
  EXPECT_EQ(back.form, 3);
  EXPECT_EQ(back.closingLine, s.closingLine);
  EXPECT_TRUE(back.closingLineOn);
  EXPECT_EQ(LedgerPrint::TemplateName(4), "SLPRT#R4");
  EXPECT_EQ(LedgerPrint::TemplateName(5), "");
}

}  // namespace
