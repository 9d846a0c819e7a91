/*
 * Checks the scope dialog of the money ledger, which takes a date range and hands back filters and
 * "Y"/"N" switches once it is confirmed. Its choices are also kept in the settings store, so a
 * second dialog built in the same test opens with what the first one left. The temporary program
 * folder gives a test an empty store, which is what makes the first-opening defaults checkable.
 */
#include "shell/dialogs/TFormSLScope93.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "library/settings/Folders.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "platform/Paths.h"
#include "../../library/support/MakeActive.h"

namespace {

class Scope93 : public ::testing::Test {
 protected:
  void SetUp() override { Paths::SetProgramFolderForTesting(dir.path()); }
  void TearDown() override { Paths::SetProgramFolderForTesting(QString()); }
  // The dates are set before show(), so that the edits have them to display. The window is then
  // made active for the key presses that follow.
  void open(TFormSLScope93& d) {
    d.FromDate = "2024.03.01";
    d.ToDate = "2024.03.31";
    d.show();
    ASSERT_TRUE(MakeActive(&d));
  }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(Scope93, FirstOpeningAndConfirm) {
  TFormSLScope93 d;
  open(d);
  EXPECT_EQ(d.windowTitle(), QStringLiteral(" 금전관리 범위설정"));
  for (const char* box : {"CheckBoxNoSLB02", "CheckBoxNoSLB03", "CheckBoxNoSLB13"})
    EXPECT_TRUE(d.findChild<QCheckBox*>(box)->isChecked()) << box;
  EXPECT_TRUE(d.findChild<QRadioButton*>("RadioButtonBuga1")->isChecked());
  // Filters never set show empty, not the settings store's "_".
  EXPECT_EQ(d.findChild<TxEdit*>("xEditSLB02")->text(), "");
  EXPECT_EQ(d.findChild<TxEdit*>("xEditSLB03")->text(), "");
  EXPECT_EQ(d.findChild<TxEdit*>("xEditFrom")->text(), "2024.03.01");
  // Confirmed is false until the dialog is accepted, so it separates a confirmed range from the
  // one put in by the caller.
  EXPECT_FALSE(d.Confirmed);

  QTest::keyClick(&d, Qt::Key_F12);
  EXPECT_TRUE(d.Confirmed);
  EXPECT_EQ(d.FromDate, "2024.03.01");
  EXPECT_EQ(d.ToDate, "2024.03.31");
  EXPECT_EQ(d.VatFilter, "1");
  EXPECT_EQ(d.NoSummaryTotals, "Y");
  EXPECT_EQ(d.NoRemarkTotals, "Y");
  EXPECT_EQ(d.NoBalance, "Y");
  EXPECT_EQ(d.SummaryFilter, "");
  EXPECT_EQ(d.RemarkFilter, "");
}

// Escape reports no confirmation and result 2, yet the changed box, radio button and text are
// stored.
TEST_F(Scope93, CancelStillSavesTheChoices) {
  {
    TFormSLScope93 d;
    open(d);
    d.findChild<QCheckBox*>("CheckBoxNoSLB03")->setChecked(false);
    d.findChild<QRadioButton*>("RadioButtonBuga3")->setChecked(true);
    d.findChild<TxEdit*>("xEditSLB03")->setText("kim");
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.Confirmed);
    EXPECT_EQ(d.result(), 2);
  }
  // The defaults passed here, "Y" and "1", differ from the expected values, so a setting that was
  // not written would fail the check.
  EXPECT_EQ(xReadString("SLScope93", "NOSLB03", "Y"), "N");
  EXPECT_EQ(xReadString("SLScope93", "BUGA", "1"), "3");

  TFormSLScope93 again;
  open(again);
  EXPECT_FALSE(again.findChild<QCheckBox*>("CheckBoxNoSLB03")->isChecked());
  EXPECT_TRUE(again.findChild<QRadioButton*>("RadioButtonBuga3")->isChecked());
  EXPECT_EQ(again.findChild<TxEdit*>("xEditSLB03")->text(), "KIM");  // the string store reads upper-cased
  again.findChild<QPushButton*>("ButtonOK")->click();
  EXPECT_EQ(again.VatFilter, "3");
  EXPECT_EQ(again.NoRemarkTotals, "N");
  EXPECT_EQ(again.RemarkFilter, "KIM");
}

TEST_F(Scope93, SummaryFromThePickListAndBlanking) {
  PickListCapture picks;
  // The answer must be lined up before the button is clicked. The pick list is asked for code
  // SLB021, and of the two values returned the first goes into the summary edit.
  picks.answerNext(true, QStringLiteral("식대"), QStringLiteral("지출"));
  TFormSLScope93 d;
  open(d);
  d.findChild<QPushButton*>("ButtonTable")->click();
  EXPECT_EQ(picks.codes(), QStringList({"SLB021"}));
  EXPECT_EQ(d.findChild<TxEdit*>("xEditSLB02")->text(), QStringLiteral("식대"));
  d.findChild<QPushButton*>("ButtonOK")->click();
  EXPECT_EQ(d.SummaryFilter, QStringLiteral("식대"));

  TFormSLScope93 second;
  open(second);
  EXPECT_EQ(second.findChild<TxEdit*>("xEditSLB02")->text(), QStringLiteral("식대"));
  // One click empties both text filters, including the 식대 remembered from the first dialog, and
  // confirming then gives an empty SummaryFilter.
  second.findChild<QPushButton*>("ButtonBlank")->click();
  EXPECT_EQ(second.findChild<TxEdit*>("xEditSLB02")->text(), "");
  EXPECT_EQ(second.findChild<TxEdit*>("xEditSLB03")->text(), "");
  second.findChild<QPushButton*>("ButtonOK")->click();
  EXPECT_EQ(second.SummaryFilter, "");
}
