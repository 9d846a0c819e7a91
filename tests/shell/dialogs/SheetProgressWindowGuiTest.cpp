// The spreadsheet export and import run their loops under the shell's
// progress windows: the cancellable one stops the loop from its button, the
// plain one has none, and runs longer than the window's counter are shown
// in steps.
#include "shell/dialogs/SheetProgressWindow.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <climits>

#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "library/sheet/SheetProgress.h"

namespace {

QWidget* TopLevel(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String(name) && w->isVisible()) return w;
  return nullptr;
}

class SheetProgressWindow : public ::testing::Test {
 protected:
  void TearDown() override { SetSheetProgressFactory({}); }
  TempProgramFolder home;
};

}  // namespace

TEST_F(SheetProgressWindow, CancellableRunShowsTheStopButtonWhichStopsTheLoop) {
  RegisterSheetProgressWindow();
  std::unique_ptr<SheetProgress> progress = CreateSheetProgress(true);
  QWidget* window = TopLevel("FormProgressTerm");
  ASSERT_NE(window, nullptr);
  progress->setTitle(QStringLiteral("엑셀파일 만들기"));
  progress->setMax(40);
  progress->setProgress(10);
  EXPECT_EQ(window->findChild<QProgressBar*>("ProgressBar")->value(), 10);
  EXPECT_EQ(window->findChild<QLabel*>("LabelCount")->text(), "10 / 40");
  EXPECT_FALSE(progress->cancelled());
  window->findChild<QPushButton*>("ButtonStop")->click();
  EXPECT_TRUE(progress->cancelled());
  progress.reset();
  EXPECT_EQ(TopLevel("FormProgressTerm"), nullptr);
}

TEST_F(SheetProgressWindow, PlainRunHasNoStopButtonAndLongRunsAreScaled) {
  std::unique_ptr<SheetProgress> progress = CreateShellSheetProgress(false);
  QWidget* window = TopLevel("FormProgress");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->findChild<QPushButton*>(), nullptr);
  const qint64 huge = qint64(INT_MAX) * 3;
  progress->setMax(huge);
  progress->setProgress(huge / 2);
  auto* bar = window->findChild<QProgressBar*>("ProgressBar");
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_NEAR(double(bar->value()) / bar->maximum(), 0.5, 0.01);
  EXPECT_FALSE(progress->cancelled());
}
