/*
 * Checks on real widgets that a keeper restores a window when it is shown and saves it when it is
 * closed. A test installs the keeper under a name, which is the section in SLPOSITION.INI, and
 * adds a grid, if it has one, before showing the window; the grid's layout goes to an INI file
 * named after the grid's own key. The fixture points the program folder at a fresh temporary
 * folder, so saved values come from the test itself.
 */
#include "library/ui/WindowStateKeeper.h"

#include <QDialog>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/ui/GridLayout.h"
#include "library/ui/WindowState.h"
#include "platform/Paths.h"

namespace {

class KeptWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The redirection has to come before the settings folder is made, or that folder would not
    // land in the temporary one.
    Paths::SetProgramFolderForTesting(dir.path());
    xEnsureLocalSettingsFolder();
  }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  IniFile positions() { return IniFile(xLocalSettingsFile("SLPOSITION.INI")); }

  QTemporaryDir dir;
};

// A grid with three named fields.
QTableView* MakeGrid(QWidget* parent) {
  auto* model = new QStandardItemModel(2, 3, parent);
  const char* fields[] = {"SEQ", "SLM01", "SLM05"};
  for (int i = 0; i < 3; ++i) model->setHeaderData(i, Qt::Horizontal, fields[i], GridRoles::FieldName);
  auto* grid = new QTableView(parent);
  grid->setModel(model);
  // Widths start at 60, 70 and 80, so a 222 read back later can come only from the saved layout.
  for (int i = 0; i < 3; ++i) grid->horizontalHeader()->resizeSection(i, 60 + 10 * i);
  return grid;
}

}  // namespace

TEST_F(KeptWindow, NeverSavedSizeableWindowOpensAtTheDefaults) {
  QWidget w;
  WindowStateKeeper::Install(&w, "uSLEvent", 120, 150);
  w.show();
  // Install takes top before left, while QPoint takes x first: 120, 150 becomes (150, 120).
  EXPECT_EQ(w.pos(), QPoint(150, 120));
  EXPECT_EQ(w.size(), QSize(1022, 640));
}

TEST_F(KeptWindow, FixedSizeDialogKeepsItsDesignedSize) {
  positions().writeInt("SLScope92", "TOP", 50);
  positions().writeInt("SLScope92", "LEFT", 60);
  positions().writeInt("SLScope92", "HEIGHT", 500);
  positions().writeInt("SLScope92", "WIDTH", 700);
  QDialog d;
  d.setFixedSize(300, 200);
  WindowStateKeeper::Install(&d, "SLScope92", 330, 360);
  d.show();
  EXPECT_EQ(d.pos(), QPoint(60, 50));
  // The saved 700 x 500 is ignored because the size is fixed; only the position is taken from the
  // file, (60, 50) instead of the default (360, 330).
  EXPECT_EQ(d.size(), QSize(300, 200));
}

TEST_F(KeptWindow, OffScreenPositionIsBroughtBack) {
  positions().writeInt("Lost", "TOP", 2000);
  positions().writeInt("Lost", "LEFT", -50);
  QWidget w;
  WindowStateKeeper::Install(&w, "Lost", 10, 10);
  w.show();
  // Each coordinate is corrected by itself: left -50 becomes 0 and top 2000 becomes 100.
  EXPECT_EQ(w.pos(), QPoint(0, 100));
}

TEST_F(KeptWindow, ClosingSavesPositionAndSizeAndShowingRestoresThem) {
  {
    QWidget w;
    WindowStateKeeper::Install(&w, "ANGuest", 10, 10);
    w.show();
    w.move(40, 70);
    w.resize(500, 300);
    w.close();
  }
  EXPECT_EQ(positions().readInt("ANGuest", "TOP"), 70);
  EXPECT_EQ(positions().readInt("ANGuest", "LEFT"), 40);
  EXPECT_EQ(positions().readInt("ANGuest", "HEIGHT"), 300);
  EXPECT_EQ(positions().readInt("ANGuest", "WIDTH"), 500);

  // A second window with the same name and the defaults 10, 10, so its place and size can come
  // only from the file.
  QWidget again;
  WindowStateKeeper::Install(&again, "ANGuest", 10, 10);
  again.show();
  EXPECT_EQ(again.pos(), QPoint(40, 70));
  EXPECT_EQ(again.size(), QSize(500, 300));
}

TEST_F(KeptWindow, BackgroundColourIsAppliedOnShow) {
  IniFile colors(xLocalSettingsFile("SLCOLOR.INI"));
  colors.writeString("COLOR", "ColorMode", "1");
  QWidget w;
  WindowStateKeeper* keeper = WindowStateKeeper::Install(&w, "X", 10, 10);
  w.show();
  EXPECT_EQ(keeper->color(), kFixedGreyColor);
  EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0xEB, 0xEB, 0xEB));
}

TEST_F(KeptWindow, GridLayoutRoundTrip) {
  {
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    QTableView* grid = MakeGrid(&w);
    layout->addWidget(grid);
    WindowStateKeeper::Install(&w, "uSLEvent", 10, 10)->addGrid(grid, "uSLEvent");
    w.show();
    grid->horizontalHeader()->resizeSection(1, 222);
    grid->model()->setHeaderData(2, Qt::Horizontal, "R", GridRoles::Alignment);
    w.close();
  }
  IniFile saved(xLocalSettingsFile("uSLEvent.INI"));
  EXPECT_EQ(saved.readString("VAR", "STA"), "GO");
  // Keys count columns from 0, so 1 is the middle field and 2 the last.
  EXPECT_EQ(saved.readString("FLD", "1"), "SLM01");
  EXPECT_EQ(saved.readInt("LEN", "1"), 222);
  EXPECT_EQ(saved.readString("ALI", "2"), "R");

  QWidget w;
  auto* layout = new QVBoxLayout(&w);
  QTableView* grid = MakeGrid(&w);
  layout->addWidget(grid);
  WindowStateKeeper::Install(&w, "uSLEvent", 10, 10)->addGrid(grid, "uSLEvent");
  w.show();
  EXPECT_EQ(grid->horizontalHeader()->sectionSize(1), 222);
  EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal, GridRoles::Alignment).toString(), "R");
  // Adding a grid also gives it a font and a delegate, besides the saved layout.
  EXPECT_EQ(grid->font().family(), QStringLiteral("NanumGothicCoding"));
  EXPECT_TRUE(qobject_cast<GridAlignDelegate*>(grid->itemDelegate()));
}
