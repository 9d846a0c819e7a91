/*
 * Drives the scope dialog with simulated keys and clicks and checks the public fields its caller
 * reads afterwards. The fixture fills those fields before show(), so the edits start from them.
 * F12 copies the edits back and sets Confirmed, while Escape leaves Confirmed false. Pick lists
 * are answered by the capture object, which also records the codes asked for.
 */
#include "shell/dialogs/TFormSLScope94.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "platform/Paths.h"
#include "../../library/support/MakeActive.h"

namespace {

class Scope94 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialog is a member and already constructed here, so the temporary program folder applies
    // from show() on.
    Paths::SetProgramFolderForTesting(dir.path());
    dialog.FromDate = "2024.05.01";
    dialog.ToDate = "2024.05.31";
    dialog.Description = QStringLiteral("생일");
    dialog.CustomerClass = "";
    dialog.show();
    ASSERT_TRUE(MakeActive(&dialog));
  }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  TxEdit* edit(const char* name) { return dialog.findChild<TxEdit*>(name); }

  QTemporaryDir dir;
  PickListCapture picks;
  TFormSLScope94 dialog;
};

}  // namespace

TEST_F(Scope94, ShowsTheCallersFieldsAndConfirms) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 기념일현황 범위설정"));
  EXPECT_EQ(edit("xEditFrom")->text(), "2024.05.01");
  EXPECT_EQ(edit("xEditSLMS04")->text(), QStringLiteral("생일"));
  EXPECT_FALSE(dialog.Confirmed);
  // The blanks around the text are typed on purpose: CustomerClass must come back without them.
  edit("xEditSLM04")->setText(QStringLiteral("  VIP고객  "));
  edit("xEditTo")->setText("2024.12.31");  // the period is not checked
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_TRUE(dialog.Confirmed);
  EXPECT_EQ(dialog.ToDate, "2024.12.31");
  EXPECT_EQ(dialog.Description, QStringLiteral("생일"));
  EXPECT_EQ(dialog.CustomerClass, QStringLiteral("VIP고객"));
}

TEST_F(Scope94, CancelLeavesConfirmedFalse) {
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.Confirmed);
  EXPECT_EQ(dialog.Description, QStringLiteral("생일"));
}

TEST_F(Scope94, CaptionsAndEnterOnAnEmptyBoxOpenPickLists) {
  // The answer is queued first, because the click itself opens the list.
  picks.answerNext(true, QStringLiteral("결혼기념일"));
  QTest::mouseClick(dialog.findChild<QLabel*>("LabelSLMS04"), Qt::LeftButton);
  EXPECT_EQ(edit("xEditSLMS04")->text(), QStringLiteral("결혼기념일"));

  picks.answerNext(true, QStringLiteral("우수"));
  TxEdit* customerClass = edit("xEditSLM04");
  customerClass->setFocus();
  QTest::keyClick(customerClass, Qt::Key_Return);
  EXPECT_EQ(customerClass->text(), QStringLiteral("우수"));
  EXPECT_FALSE(customerClass->hasFocus());  // the box's Enter then moves on

  customerClass->setFocus();
  QTest::keyClick(customerClass, Qt::Key_Return);  // not empty: no pick list
  // Two codes for three attempts: the caption click and Enter on the empty box, but not Enter on
  // the box that held text.
  EXPECT_EQ(picks.codes(), QStringList({"SLMS04", "SLM04"}));
}
