/*
 * Checks how a grid's columns and font are read from and saved to an INI file, run against a
 * temporary program folder. The STA entry carries the state between showings: a read leaves it at
 * GO, a reset at NO, and after a reset the next read returns to the designed columns. The tests
 * therefore depend on the order of reads, writes and resets, which follows a window being opened,
 * closed and opened again.
 */
#include "library/ui/GridLayout.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace {

class GridLayoutFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Must come before any layout call, since the INI file is looked up under the program folder.
    Paths::SetProgramFolderForTesting(dir.path());
    designed.fontName = "NanumGothicCoding";
    designed.fontSize = 10;
    designed.columns = {{"SEQ", 40, 'R'}, {"SLM01", 120, 'L'}, {"SLM05", 90, 'C'}};
  }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  // Makes a new IniFile on each call, so a check does not go through an object created before the
  // layout functions wrote.
  IniFile file() { return IniFile(xLocalSettingsFile("uSLEvent.INI")); }

  QTemporaryDir dir;
  GridLayout designed;
};

// Compares columns in order and leaves the font out, because a read may replace the designed font
// name while the columns stay the same.
bool SameColumns(const GridLayout& a, const GridLayout& b) {
  if (a.columns.size() != b.columns.size()) return false;
  for (int i = 0; i < a.columns.size(); ++i)
    if (a.columns[i].field != b.columns[i].field || a.columns[i].width != b.columns[i].width ||
        a.columns[i].align != b.columns[i].align)
      return false;
  return true;
}

}  // namespace

TEST_F(GridLayoutFile, FirstShowingKeepsTheDesignAndMarksGo) {
  const GridLayout shown = xReadGridLayout("uSLEvent", designed);
  EXPECT_TRUE(SameColumns(shown, designed));
  EXPECT_EQ(shown.fontName, QStringLiteral("굴림체"));  // the default name, shown as a fixed Hangul font
  EXPECT_EQ(shown.fontSize, 10);
  EXPECT_EQ(file().readString("VAR", "STA"), "GO");
}

TEST_F(GridLayoutFile, SavedColumnsApplyFromTheNextShowing) {
  GridLayout changed = designed;
  changed.columns[1] = {"SLM02", 200, 'R'};
  changed.fontSize = 12;
  changed.fontName = "NanumGothic";
  // This read stands for the first showing and sets STA to GO; the columns written next are then
  // taken by the second read.
  xReadGridLayout("uSLEvent", designed);
  ASSERT_TRUE(xWriteGridLayout("uSLEvent", changed));

  const GridLayout shown = xReadGridLayout("uSLEvent", designed);
  EXPECT_TRUE(SameColumns(shown, changed));
  EXPECT_EQ(shown.fontSize, 12);
  EXPECT_EQ(shown.fontName, "NanumGothic");
}

TEST_F(GridLayoutFile, ColumnsWithoutEntriesKeepTheirDesign) {
  IniFile ini = file();
  // GO is written by hand to stand for an earlier showing. Only key 0, the first column's index,
  // has entries, so columns 1 and 2 must fall back to the design one by one.
  ini.writeString("VAR", "STA", "GO");
  ini.writeString("FLD", "0", "SLM99");
  ini.writeString("LEN", "0", "55");
  ini.writeString("ALI", "0", "x");  // anything but L and R: centred
  const GridLayout shown = xReadGridLayout("uSLEvent", designed);
  ASSERT_EQ(shown.columns.size(), 3);
  EXPECT_EQ(shown.columns[0].field, "SLM99");
  EXPECT_EQ(shown.columns[0].width, 55);
  EXPECT_EQ(shown.columns[0].align, QLatin1Char('C'));
  EXPECT_EQ(shown.columns[1].field, "SLM01");
  EXPECT_EQ(shown.columns[2].width, 90);
}

TEST_F(GridLayoutFile, FontSizeOutsideEightToTwentyReadsNine) {
  struct Case { const char* stored; int size; };
  // A size out of range is not moved to the nearest limit: 7 and 25 both read 9, as does text that
  // is no number. The limits 8 and 20 themselves are kept, and 12.5 loses its fraction.
  const Case cases[] = {{"7", 9}, {"25", 9}, {"12.5", 12}, {"8", 8}, {"20", 20}, {"abc", 9}};
  for (const Case& c : cases) {
    file().writeString("VAR", "FSIZE", c.stored);
    EXPECT_EQ(xReadGridLayout("uSLEvent", designed).fontSize, c.size) << c.stored;
  }
}

TEST_F(GridLayoutFile, ResetSurvivesTheClosingOfTheOpenWindow) {
  GridLayout changed = designed;
  changed.columns[0].width = 77;
  xReadGridLayout("uSLEvent", designed);
  xWriteGridLayout("uSLEvent", changed);

  // Reset while open, then the window closes and saves its columns.
  ASSERT_TRUE(xResetGrid("uSLEvent"));
  // The closing window still writes its width of 77, but this must not turn NO back into GO, or
  // the reset would be lost.
  xWriteGridLayout("uSLEvent", changed);
  EXPECT_EQ(file().readString("VAR", "STA"), "NO");

  // Next showing: designed columns, saved font, and "GO" again.
  const GridLayout shown = xReadGridLayout("uSLEvent", designed);
  // The first column is back at its designed width of 40, not the 77 saved twice.
  EXPECT_TRUE(SameColumns(shown, designed));
  EXPECT_EQ(shown.fontSize, changed.fontSize);
  EXPECT_EQ(file().readString("VAR", "STA"), "GO");
}
