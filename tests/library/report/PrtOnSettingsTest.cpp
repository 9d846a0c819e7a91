#include "library/report/PrintSettings.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include "report/QtPrint.h"

#include "library/report/PrinterCatalog.h"
#include "library/settings/IniFile.h"
#include "support/TempProgramFolder.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Two printers at 300 dots per inch; the second is A4-wide.
class TwoPrinters : public PrinterCatalog {
 public:
  QStringList names() const override { return {"Laser", "Wide"}; }
  int defaultIndex() const override { return 1; }
  PageMetrics page(int index, bool landscape) const override {
    PageMetrics m{3300, 2400, 300, 300};
    if (index == 1) m.width = 2480;
    if (landscape) std::swap(m.height, m.width);
    return m;
  }
  bool isPdf(int) const override { return false; }
  std::unique_ptr<QPrinter> open(int, bool, const QString&) const override { return nullptr; }
  bool setup(QWidget*, int*, bool*) override { return false; }
};

}  // namespace

TEST(PrtOnSettings, DefaultsWhenNothingIsStored) {
  TempProgramFolder home;
  PrintSettings s("ANPRT#R0");
  s.load();
  EXPECT_EQ(s.values.copies, 1);
  EXPECT_EQ(s.values.leftMargin, 2);
  EXPECT_EQ(s.values.topMargin, 2);
  EXPECT_EQ(s.values.bottomMargin, 0);
  EXPECT_EQ(s.values.lpi, "8");
  EXPECT_EQ(s.values.cpi, "12");
  EXPECT_EQ(s.values.fontSize, 7);
  EXPECT_EQ(s.values.fontName, Q("굴림체"));
  EXPECT_EQ(s.values.orientation, 1);
  EXPECT_EQ(s.values.printerIndex, -1);
  EXPECT_EQ(s.values.loopMenu, "N");
  EXPECT_EQ(s.values.fontBold, "N");
  EXPECT_EQ(s.values.targetMode, Q("처음부터"));
  EXPECT_EQ(PrintSettings("").reportName(), "vornik");
}

TEST(PrtOnSettings, SavesTheFifteenKeysInOrderAndReadsThemBack) {
  TempProgramFolder home;
  PrintSettings s("ANPRT#J0");
  s.load();
  s.values.copies = 3;
  s.values.lpi = "6";
  s.values.targetMode = Q("현재이하");
  s.values.loopMenu = "Y";
  ASSERT_TRUE(s.save());
  const IniFile ini(home.file("LOG/SLPRINT.INI"));
  EXPECT_EQ(ini.keys("anprt#j0"),
            (QStringList{"DUPEPAGE", "LEFTMARGIN", "LEFTMISE", "TOPMARGIN", "TOPMISE", "BOTTOMMARGIN", "LPI", "CPI",
                         "FONTSIZE", "FONTNAME", "ORIENTATIONS", "PRINTERINDEX", "LOOPMENU", "FONTBOLD",
                         "TARGETMODE"}));
  EXPECT_EQ(ini.readString("ANPRT#J0", "TARGETMODE"), Q("현재이하"));
  PrintSettings again("ANPRT#J0");
  again.load();
  EXPECT_EQ(again.values.copies, 3);
  EXPECT_EQ(again.values.lpi, "6");
  EXPECT_EQ(again.values.targetMode, Q("현재이하"));
  EXPECT_EQ(again.values.loopMenu, "Y");
}

TEST(PrtOnSettings, PresetsOverrideAndPin) {
  TempProgramFolder home;
  home.write("LOG/SLPRINT.INI", "[R]\nLPI=9\nTOPMARGIN=5\nLEFTMARGIN=4\nORIENTATIONS=1\nTARGETMODE=현재이하\n");
  PrintSettings s("R");
  s.load();
  PrintPresets p;
  p.lpi = 6;
  p.cpi = "15";
  p.topMargin = -1;  // pins 0
  p.landscape = true;
  p.range = kRangeFromFirst;
  s.applyPresets(p);
  EXPECT_EQ(s.values.lpi, "6");
  EXPECT_TRUE(s.pins.lpi);
  EXPECT_EQ(s.values.cpi, "15");
  EXPECT_TRUE(s.pins.cpi);
  EXPECT_EQ(s.values.topMargin, 0);
  EXPECT_TRUE(s.pins.topMargin);
  EXPECT_EQ(s.values.leftMargin, 4);  // no preset: stored value, free
  EXPECT_FALSE(s.pins.leftMargin);
  EXPECT_TRUE(s.values.landscape());
  EXPECT_TRUE(s.pins.landscape);
  EXPECT_EQ(s.values.targetMode, kRangeFromFirst);
  EXPECT_TRUE(s.pins.range);
  ASSERT_TRUE(s.save());
  EXPECT_EQ(IniFile(home.file("LOG/SLPRINT.INI")).readString("R", "LPI"), "6");
}

TEST(PrtOnSettings, CpiPresetCountsWhenItSortsAfterZero) {
  struct Case {
    QString cpi;
    bool pinned;
  };
  const Case cases[] = {{"", false}, {"0", false}, {"-1", false}, {"12", true}, {" 15", true}};
  for (const Case& c : cases) {
    PrintSettings s("X");
    PrintPresets p;
    p.cpi = c.cpi;
    s.applyPresets(p);
    EXPECT_EQ(s.pins.cpi, c.pinned) << c.cpi.toStdString();
  }
}

TEST(PrtOnSettings, GeometryUsesTheChosenPrinterAndOrientation) {
  TempProgramFolder home;
  TwoPrinters printers;
  PrintSettings s("G");
  s.load();
  s.values.printerIndex = 0;
  PrintGeometry g = s.computeGeometry(printers);
  EXPECT_FALSE(g.noPrinter);
  EXPECT_EQ(g.printerName, "Laser");
  EXPECT_DOUBLE_EQ(g.grid.linesPerPage, 3300.0 / 300 * 8);
  EXPECT_EQ(g.grid.cellsPerLine, 96);  // 12 * 2400 / 300

  s.values.orientation = 2;
  g = s.computeGeometry(printers);
  EXPECT_EQ(g.grid.page.height, 2400);

  s.values.printerIndex = 7;  // past the last printer: the default one
  g = s.computeGeometry(printers);
  EXPECT_EQ(s.values.printerIndex, -1);
  EXPECT_EQ(g.printerIndex, 1);
  EXPECT_EQ(g.printerName, "Wide");
}

TEST(PrtOnSettings, GeometryWithoutPrinterAndWithBrokenSpacing) {
  TempProgramFolder home;
  EmptyPrinterCatalog none;
  PrintSettings s("G");
  s.load();
  s.values.lpi = "0";
  s.values.cpi = "abc";
  const PrintGeometry g = s.computeGeometry(none);
  EXPECT_TRUE(g.noPrinter);
  EXPECT_EQ(g.grid.page.height, 6744);
  EXPECT_EQ(s.values.lpi, "8");
  EXPECT_EQ(s.values.cpi, "12");
  EXPECT_EQ(RoundHalfEven(g.grid.linesPerPage), 90);
  EXPECT_EQ(g.grid.cellsPerLine, 93);
  EXPECT_FALSE(g.spacing.warning.isEmpty());

  const PrintChoice c = s.choice(g, "SCR", "");
  EXPECT_EQ(c.target, "SCR");
  EXPECT_EQ(c.pageHeight, 6744);
  EXPECT_EQ(c.cellsPerLine, 93);
}

TEST(PrtOnSettings, MaxLineAndMaxCharTexts) {
  EXPECT_EQ(FormatMaxLine(89.92), "  90 Line");
  EXPECT_EQ(FormatMaxChar(93), "  93 Char");
}
