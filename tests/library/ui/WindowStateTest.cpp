/*
 * Checks the functions behind window state: bringing a saved position back onto a screen,
 * converting colour integers, and reading the background colour and sort order from the settings.
 * The position and conversion tests need no files; the others run in a temporary program folder.
 * Reading the colour in mode 2 also writes, since it stores the index it used for the next call to
 * go on from.
 */
#include "library/ui/WindowState.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "platform/Paths.h"

namespace {

class WindowStateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Paths::SetProgramFolderForTesting(dir.path());
  }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  IniFile colors() { return IniFile(xLocalSettingsFile("SLCOLOR.INI")); }

  QTemporaryDir dir;
};

}  // namespace

TEST(WindowState, OffScreenPositionsComeBack) {
  const QRect fullHd(0, 0, 1920, 1080);
  const QRect right(1920, 0, 1280, 1024);
  struct Case { QPoint saved; QList<QRect> screens; QPoint shown; };
  const Case cases[] = {
      {{200, 100}, {fullHd}, {200, 100}},
      {{360, 2000}, {fullHd}, {360, 100}},    // too low: top 100
      {{-50, 300}, {fullHd}, {0, 300}},       // left of the screen: left 0
      {{1915, 300}, {fullHd}, {10, 300}},     // no room for the title: left 10
      {{200, -20}, {fullHd}, {200, 0}},
      {{2200, 300}, {fullHd, right}, {2200, 300}},  // on the second screen: kept
      {{5000, 5000}, {fullHd, right}, {10, 100}},
  };
  // The axes are corrected separately: (360, 2000) keeps its 360 and only the top becomes 100.
  for (const Case& c : cases) EXPECT_EQ(xFitToScreens(c.saved, c.screens, fullHd), c.shown) << c.saved.x();
}

TEST(WindowState, ColourIntegersHoldRedInTheLowByte) {
  // 12118986 is 0xB8EBCA, so the lowest byte CA is red, EB is green and B8 is blue.
  EXPECT_EQ(xColorFromInt(12118986), QColor(0xCA, 0xEB, 0xB8));
  EXPECT_EQ(xColorFromInt(kFixedGreyColor), QColor(0xEB, 0xEB, 0xEB));
  EXPECT_EQ(xColorToInt(QColor(0xC4, 0xDF, 0xF0)), 15785924);
  EXPECT_FALSE(xColorFromInt(-16777201).isValid());  // a Windows system colour
  EXPECT_EQ(xRotationColor(12), 13620158);
  EXPECT_EQ(xRotationColor(13), -1);
}

TEST_F(WindowStateFolder, ColourModes) {
  EXPECT_EQ(xReadColor(), kWhiteColor);  // nothing saved: user colour white
  EXPECT_TRUE(QDir(xLocalSettingsFolder()).exists());

  IniFile ini = colors();
  ini.writeString("COLOR", "ColorMode", "3");
  ini.writeInt("COLOR", "ColorUser", 8454143);
  EXPECT_EQ(xReadColor(), 8454143);

  // ColorUser is still in the file, but mode 1 does not use it.
  ini.writeString("COLOR", "ColorMode", "1");
  EXPECT_EQ(xReadColor(), kFixedGreyColor);
}

TEST_F(WindowStateFolder, RotationAdvancesOnEveryCallAndWraps) {
  IniFile ini = colors();
  ini.writeString("COLOR", "ColorMode", "2");
  struct Case { int stored; int index; };
  // A stored 0 to 11 moves on by one; 12 wraps to 1, and values out of range such as -3 and 40
  // also restart at 1.
  const Case cases[] = {{0, 1}, {5, 6}, {11, 12}, {12, 1}, {-3, 1}, {40, 1}};
  for (const Case& c : cases) {
    ini.writeInt("COLOR", "Color", c.stored);
    EXPECT_EQ(xReadColor(), xRotationColor(c.index)) << c.stored;
    EXPECT_EQ(ini.readInt("COLOR", "Color", -99), c.index) << c.stored;
  }
  // The last case left index 1 stored, so this call takes 2.
  EXPECT_EQ(xReadColor(), xRotationColor(2));  // the next window gets the next colour
}

TEST_F(WindowStateFolder, SortOrderNeverReadsZero) {
  EXPECT_EQ(xReadSortOrder("ANGuestRep4"), "1");
  ASSERT_TRUE(xWriteSortOrder("ANGuestRep4", "3"));
  EXPECT_EQ(xReadSortOrder("ANGuestRep4"), "3");
  ASSERT_TRUE(xWriteSortOrder("ANGuestRep4", "0"));
  // Writing 0 succeeds, but it reads back as 1, just like a missing entry.
  EXPECT_EQ(xReadSortOrder("ANGuestRep4"), "1");
}
