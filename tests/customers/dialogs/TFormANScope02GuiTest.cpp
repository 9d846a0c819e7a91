/*
 * Drives the period dialog through its own widgets, by clicks and the Enter key, and reads the
 * outcome from its result code and public fields. Enter leads from the date fields to the confirm
 * button, which closes with 1 and hands over the chosen mode and dates; cancel closes with 2.
 */
#include "customers/dialogs/TFormANScope02.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "../library/support/ShownDialogTest.h"

namespace {

using Scope02 = ShownDialogTest<TFormANScope02>;

}  // namespace

TEST_F(Scope02, OpensOnTodayWithTheDayChoice) {
  EXPECT_EQ(edit("xEditDay")->text(), "2024.03.15");
  EXPECT_EQ(edit("xEditMonth")->text(), "2024.03");
  EXPECT_EQ(edit("xEditFrom")->text(), "2024.03.01");
  EXPECT_EQ(edit("xEditTo")->text(), "2024.03.15");
  EXPECT_TRUE(edit("xEditDay")->isVisible());
  // The fields of the choices not selected are filled but hidden; the range already runs from the
  // first of the month to today.
  EXPECT_FALSE(edit("xEditFrom")->isVisible());
  EXPECT_TRUE(edit("xEditDay")->hasFocus());
}

TEST_F(Scope02, EnterWalksThePeriodToTheConfirmButton) {
  dialog.findChild<QRadioButton*>("RadioButton3")->click();
  EXPECT_TRUE(edit("xEditFrom")->hasFocus());
  QTest::keyClick(edit("xEditFrom"), Qt::Key_Return);
  EXPECT_TRUE(edit("xEditTo")->hasFocus());
  QTest::keyClick(edit("xEditTo"), Qt::Key_Return);
  QPushButton* ok = dialog.findChild<QPushButton*>("BitBtnOK");
  EXPECT_TRUE(ok->hasFocus());
  QTest::keyClick(ok, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.Mode, 3);
  EXPECT_EQ(dialog.FromDate, "2024.03.01");
  EXPECT_EQ(dialog.ToDate, "2024.03.15");
}

TEST_F(Scope02, DayEnterGoesToTheConfirmButtonAndCancelClosesWithTwo) {
  QTest::keyClick(edit("xEditDay"), Qt::Key_Return);
  EXPECT_TRUE(dialog.findChild<QPushButton*>("BitBtnOK")->hasFocus());
  dialog.findChild<QPushButton*>("BitBtnCancel")->click();
  EXPECT_EQ(dialog.result(), 2);
  // Leaving the dialog by cancel keeps `Mode` at 0, though the day choice was showing.
  EXPECT_EQ(dialog.Mode, 0);
}
