/*
 * Drives the one-line input dialog by keyboard. A test sets Title, Prompt, Text or Result before
 * showing the dialog, presses a key, then reads result() (1 for accepted, 2 for cancelled) and
 * Result.
 */
#include "library/ui/TFormSLStatGet.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/ui/TxEdit.h"
#include "platform/Paths.h"
#include "../support/MakeActive.h"

namespace {

class StatGet : public ::testing::Test {
 protected:
  // Settings go to a temporary folder that is new for each test, so no test finds a window
  // position saved by another.
  void SetUp() override { Paths::SetProgramFolderForTesting(dir.path()); }
  // Clears the override, so tests run later in the same process do not get the path of a deleted
  // folder.
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  void open(TFormSLStatGet& d) {
    d.show();
    ASSERT_TRUE(MakeActive(&d));
  }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(StatGet, ShowsTheCallersTextsAndReturnsTheTrimmedLine) {
  TFormSLStatGet d;
  d.Title = QStringLiteral("연동취소");
  d.Prompt = QStringLiteral("문서번호를 입력하세요");
  d.Text = "  2024-0001 ";
  open(d);
  EXPECT_EQ(d.windowTitle(), QStringLiteral(" 연동취소"));
  EXPECT_EQ(d.findChild<QLabel*>("LabelPrompt")->text(), QStringLiteral("문서번호를 입력하세요"));
  auto* edit = d.findChild<TxEdit*>("xEditText");
  EXPECT_TRUE(edit->hasFocus());
  QTest::keyClick(edit, Qt::Key_Return);  // Enter presses the default button
  EXPECT_EQ(d.result(), 1);
  EXPECT_EQ(d.Result, "2024-0001");
}

TEST_F(StatGet, BlanksGiveAnEmptyResult) {
  TFormSLStatGet d;
  d.Text = "    ";
  open(d);
  // No Title was given, so the dialog shows its own default.
  EXPECT_EQ(d.windowTitle(), QStringLiteral(" 자료입력"));
  QTest::keyClick(&d, Qt::Key_F12);
  EXPECT_EQ(d.result(), 1);
  EXPECT_EQ(d.Result, "");
}

TEST_F(StatGet, CancelKeepsTheResultAndSavesThePosition) {
  TFormSLStatGet d;
  d.Result = "before";
  open(d);
  // Nothing is saved yet, so this is the default position; the move below makes the saved LEFT
  // differ from it.
  EXPECT_EQ(d.pos(), QPoint(200, 200));
  d.findChild<TxEdit*>("xEditText")->setText("typed");
  d.move(210, 220);
  QTest::keyClick(d.findChild<TxEdit*>("xEditText"), Qt::Key_Escape);
  EXPECT_EQ(d.result(), 2);
  EXPECT_EQ(d.Result, "before");
  EXPECT_EQ(IniFile(xLocalSettingsFile("SLPOSITION.INI")).readInt("SLStatGet", "LEFT"), 210);
}
