/*
 * Checks how the print options of a report are read from and written to an INI file, where each
 * window has its own section. Each test that touches a file creates a temporary program folder
 * first, so it starts without saved options. One test loads from nothing, one saves and loads
 * again, and one only asks for a template name.
 */
#include "customers/reports/ReportOptions.h"

#include <gtest/gtest.h>

#include "../../library/report/QtPrint.h"
#include "../../library/support/TempProgramFolder.h"
#include "library/settings/IniFile.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(ReportOptions, MissingFileGivesTheDefaults) {
  TempProgramFolder home;
  const ReportOptions o = ReportOptions::Load("ANPrtRSet.INI", "ANGuestRep4", U8("고 객 관 리 대 장"));
  EXPECT_EQ(o.form, "0");
  EXPECT_FALSE(o.titleOk);
  EXPECT_EQ(o.title, U8("고 객 관 리 대 장"));
  EXPECT_FALSE(o.noScope);
  EXPECT_FALSE(o.noLine);
  EXPECT_EQ(o.templateName("ANPRT#R0"), "ANPRT#R0");
}

TEST(ReportOptions, SavedOptionsComeBackPerSection) {
  TempProgramFolder home;
  ReportOptions o;
  o.titleOk = true;
  o.title = U8("우리 가게 미수 명단");
  o.noLine = true;
  ASSERT_TRUE(o.save("ANPrtMSet.INI", "ANMisuX3"));
  // The default title "x" differs from the saved one, so a load that fell back to its defaults
  // would fail here.
  const ReportOptions back = ReportOptions::Load("ANPrtMSet.INI", "ANMisuX3", "x");
  EXPECT_TRUE(back.titleOk);
  EXPECT_EQ(back.title, U8("우리 가게 미수 명단"));
  EXPECT_TRUE(back.noLine);
  EXPECT_FALSE(back.noScope);
  // Other windows keep their own options.
  EXPECT_FALSE(ReportOptions::Load("ANPrtMSet.INI", "Other", "x").noLine);
  // The keys as a Windows installation reads them (CP949).
  EXPECT_TRUE(home.read("LOG/ANPrtMSet.INI").contains("RTITLEOK=Y"));
  EXPECT_TRUE(home.read("LOG/ANPrtMSet.INI").contains(Cp949::Encode(U8("RTITLE=우리 가게 미수 명단"))));
}

TEST(ReportOptions, AnotherFormHasNoTemplate) {
  ReportOptions o;
  o.form = "1";
  // Form "0" hands the template name back unchanged, while form "1" gives an empty name.
  EXPECT_EQ(o.templateName("ANPRT#M0"), "");
}
