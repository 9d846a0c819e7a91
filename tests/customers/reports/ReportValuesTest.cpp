#include "customers/reports/ReportValues.h"

#include <gtest/gtest.h>

#include "../../library/report/QtPrint.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TEST(ReportValues, PlaceholdersHoldingShorterOnesAreFilledWhole) {
  struct Case {
    const char* line;
    PrintTriples triples;  // in the order the reports list them
    const char* filled;
  } cases[] = {
      // The contact-lens sphere holds the spectacle one.
      {".SP_R  .CSP_R",
       {{".SP_R", "-2.25 ", ""}, {".CSP_R", "-2.50 ", ""}},
       "-2.25  -2.50 "},
      {".CBA_L|.BA_L", {{".BA_L", "1.0", ""}, {".CBA_L", "8.6", ""}}, "8.6   |1.0  "},
      // The weekday date holds the plain one.
      {"[.DATE     ] [.WDATE         ]",
       {{".DATE", "2024.03.05", ""}, {".WDATE", U8("2024.03.05 (화)"), ""}},
       "[2024.03.05] [2024.03.05 (화)]"},
      // Unrelated placeholders keep the order of the list.
      {".SLM01 .SEQ", {{".SEQ", "  1", ""}, {".SLM01", U8("홍길동"), ""}}, "홍길동   1 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportValues::Fill(U8(c.line), c.triples), U8(c.filled)) << c.line;
  }
}

TEST(ReportValues, ValuesWithoutARecordAreEmpty) {
  EXPECT_EQ(ReportValues::Stored(nullptr, "SLM01"), "");
  EXPECT_EQ(ReportValues::Amount(nullptr, "ANM07", "999,999,999"), "");
  for (const PrintTriple& t : ReportValues::VisitTriples(nullptr)) EXPECT_TRUE(t.Value.isEmpty()) << t.Placeholder.toStdString();
  // A blank value prints blanks the width of its placeholder.
  EXPECT_EQ(ReportValues::Fill(U8("[.ANS12   ]"), ReportValues::VisitTriples(nullptr)), "[         ]");
}

TEST(ReportValues, CountersAreRightAligned) {
  EXPECT_EQ(ReportValues::Counter(7, 3), "  7");
  EXPECT_EQ(ReportValues::Counter(12, 4), "  12");
}
