#include "library/report/PageGeometry.h"

#include <gtest/gtest.h>

TEST(PrtOnGeometry, NoPrinterPage) {
  const PageGeometry g = PageGeometry::Compute(PageMetrics::NoPrinter(), SanitizeSpacing("8", "12"));
  EXPECT_EQ(g.page.height, 6744);
  EXPECT_EQ(g.page.width, 4676);
  EXPECT_DOUBLE_EQ(g.linesPerPage, 6744.0 / 600 * 8);  // 89.92
  EXPECT_EQ(RoundHalfEven(g.linesPerPage), 90);
  EXPECT_EQ(g.cellsPerLine, 93);                       // 93.52
}

TEST(PrtOnGeometry, RowsAndColumnsToPrinterDots) {
  // Top margin 2, left margin 3, 90 lines of 6,744 dots, 93 cells of 4,676.
  EXPECT_EQ(GridRowToY(1, 2, 90, 6744), 149);
  EXPECT_EQ(GridColToX(1, 3, 93, 4676), 150);
  EXPECT_EQ(GridColToX(0, 3, 93, 4676), 100);
  EXPECT_EQ(GridRowToY(0, 0, 90, 6744), -74);  // the line above row 1
  // An empty grid never divides by zero.
  EXPECT_EQ(GridRowToY(3, 0, 0, 6744), 2 * 6744);
  EXPECT_EQ(GridColToX(3, 0, 0, 4676), 2 * 4676);
}

TEST(PrtOnGeometry, RoundsHalvesToEven) {
  EXPECT_EQ(RoundHalfEven(89.5), 90);
  EXPECT_EQ(RoundHalfEven(88.5), 88);
  EXPECT_EQ(RoundHalfEven(88.51), 89);
  EXPECT_EQ(RoundHalfEven(-0.5), 0);
}

TEST(PrtOnGeometry, ClampsSpacingThatWouldDivideByZero) {
  struct Case {
    QString lpi, cpi;
    int wantLpi;
    double wantCpi;
    bool warned;
  };
  const Case cases[] = {
      {"8", "12", 8, 12, false},
      {"6", "15", 6, 15, false},
      {" 10 ", "13.5", 10, 13.5, false},
      {"0", "12", 8, 12, true},
      {"", "12", 8, 12, true},
      {"ab", "12", 8, 12, true},
      {"-3", "12", 8, 12, true},
      {"8", "0", 8, 12, true},
      {"8", "", 8, 12, true},
      {"8", "x1", 8, 12, true},
      {"8", "-2", 8, 12, true},
      {"8", "nan", 8, 12, true},
      {"500", "12", 99, 12, true},
  };
  for (const Case& c : cases) {
    const Spacing s = SanitizeSpacing(c.lpi, c.cpi);
    EXPECT_EQ(s.lpi, c.wantLpi) << c.lpi.toStdString() << "/" << c.cpi.toStdString();
    EXPECT_DOUBLE_EQ(s.cpi, c.wantCpi) << c.lpi.toStdString() << "/" << c.cpi.toStdString();
    EXPECT_EQ(!s.warning.isEmpty(), c.warned) << c.lpi.toStdString() << "/" << c.cpi.toStdString();
    const PageGeometry g = PageGeometry::Compute(PageMetrics::NoPrinter(), s);
    EXPECT_GT(g.linesPerPage, 0);
    EXPECT_GT(g.cellsPerLine, 0);
  }
  EXPECT_NE(SanitizeSpacing("0", "12").warning.indexOf(QStringLiteral("8로")), -1);
  EXPECT_NE(SanitizeSpacing("8", "0").warning.indexOf(QStringLiteral("12로")), -1);
}

TEST(PrtOnGeometry, InvalidPrinterPageFallsBackToTheDefaultPage) {
  PageMetrics broken{0, 4000, 0, 600};
  const PageGeometry g = PageGeometry::Compute(broken, SanitizeSpacing("8", "12"));
  EXPECT_EQ(g.page.height, 6744);
  EXPECT_EQ(g.cellsPerLine, 93);
}
