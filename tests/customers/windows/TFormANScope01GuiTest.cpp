/*
 * Drives the receipt date range dialog by its radio buttons and keys, then reads the choice from
 * its public fields. ShownDialogTest supplies the dialog already shown.
 */
#include "customers/windows/TFormANScope01.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "../library/support/ShownDialogTest.h"

namespace {

using Scope01 = ShownDialogTest<TFormANScope01>;

}  // namespace

// Choosing the period moves the focus to its first date. That date is accepted as offered, so
// FromDate is the dialog's own default.
TEST_F(Scope01, EnterWalksThePeriodToTheConfirmButton) {
  EXPECT_EQ(dialog.findChild<QGroupBox*>("GroupBoxScope")->title(), QStringLiteral(" 접수일자 범위지정 "));
  dialog.findChild<QRadioButton*>("RadioButtonPeriod")->click();
  EXPECT_TRUE(edit("xEditFrom")->hasFocus());
  QTest::keyClick(edit("xEditFrom"), Qt::Key_Return);
  EXPECT_TRUE(edit("xEditTo")->hasFocus());
  edit("xEditTo")->setText("2024.04.30");
  QTest::keyClick(edit("xEditTo"), Qt::Key_Return);
  QPushButton* ok = dialog.findChild<QPushButton*>("ButtonOK");
  EXPECT_TRUE(ok->hasFocus());
  QTest::keyClick(ok, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.ScopeKind, 3);
  EXPECT_EQ(dialog.FromDate, "2024.03.01");
  EXPECT_EQ(dialog.ToDate, "2024.04.30");
}

// A month is returned as "2024.03", without a day. Showing the dialog again resets ScopeKind to 0.
TEST_F(Scope01, ShowingAgainForgetsTheLastChoice) {
  dialog.findChild<QRadioButton*>("RadioButtonMonth")->click();
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.ScopeKind, 2);
  EXPECT_EQ(dialog.FromDate, "2024.03");
  dialog.show();
  EXPECT_EQ(dialog.ScopeKind, 0);
}
