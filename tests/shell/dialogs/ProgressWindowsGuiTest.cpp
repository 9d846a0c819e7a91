/*
 * Checks the two progress windows: TFormProgressTerm, which counts steps and can be stopped by
 * button or F12, and TFormProgress, which has no button. Stopping just sets Cancelled and hides
 * the window; the working loop has to look at that flag itself and leave.
 */
#include "shell/dialogs/ProgressWindows.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/Paths.h"
#include "../../library/support/MakeActive.h"

namespace {

class ProgressWindow : public ::testing::Test {
 protected:
  void SetUp() override { Paths::SetProgramFolderForTesting(dir.path()); }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(ProgressWindow, CancellableWindowCountsSteps) {
  // The window is already visible once constructed; no show() is needed.
  TFormProgressTerm progress;
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.windowTitle(), QStringLiteral(" 진행상태"));
  EXPECT_EQ(progress.pos(), QPoint(100, 100));
  EXPECT_TRUE(progress.findChild<QProgressBar*>("ProgressBar")->isVisible());
  EXPECT_EQ(progress.Count, 0);
  EXPECT_FALSE(progress.Cancelled);

  // Outer spaces are evened out: two in front and one behind become one on both sides.
  progress.SetTitle(QStringLiteral("  고객자료 변환 "));
  EXPECT_EQ(progress.title(), QStringLiteral(" 고객자료 변환 "));
  progress.SetMax(50);
  progress.SetCount(10);
  progress.StepIt();
  EXPECT_EQ(progress.Count, 11);
  EXPECT_EQ(progress.countText(), "11 / 50");
  EXPECT_EQ(progress.position(), 11);

  progress.SetProgress(30);
  EXPECT_EQ(progress.countText(), "30 / 50");
  EXPECT_EQ(progress.Count, 11);  // SetProgress leaves the count alone
}

TEST_F(ProgressWindow, F12EndsTheLoopAtTheNextRecord) {
  TFormProgressTerm progress;
  ASSERT_TRUE(MakeActive(&progress));
  progress.SetMax(1000);
  int done = 0;
  // The flag is read after StepIt() and before the record is counted. F12 arrives during record 5,
  // so record 6 breaks off before ++done and five remain done.
  for (int record = 1; record <= 1000; ++record) {
    progress.StepIt();
    if (progress.Cancelled) break;
    ++done;
    if (record == 5) QTest::keyClick(&progress, Qt::Key_F12);
  }
  EXPECT_EQ(done, 5);
  EXPECT_TRUE(progress.Cancelled);
  EXPECT_FALSE(progress.isVisible());
}

TEST_F(ProgressWindow, StopButtonCancels) {
  TFormProgressTerm progress;
  auto* stop = progress.findChild<QPushButton*>("ButtonStop");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->text(), QStringLiteral("작업중단[F12]"));
  stop->click();
  EXPECT_TRUE(progress.Cancelled);
}

// The limit is exact: a maximum of 100 shows no number, 101 does. Lowering the maximum to 80
// afterwards clears the number that was showing.
TEST_F(ProgressWindow, PlainWindowShowsTheNumberOnlyAboveOneHundred) {
  TFormProgress progress;
  EXPECT_FALSE(progress.findChild<QPushButton*>());
  progress.SetMax(100);
  progress.SetProgress(40);
  EXPECT_EQ(progress.countText(), "");
  EXPECT_EQ(progress.position(), 40);
  progress.SetMax(101);
  progress.SetProgress(77);
  EXPECT_EQ(progress.countText(), "77");
  progress.SetMax(80);
  EXPECT_EQ(progress.countText(), "");
}
