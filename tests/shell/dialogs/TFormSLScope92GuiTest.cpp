/*
 * Checks the dialog that picks a day, a month or a period. The radio buttons decide which edits
 * are visible, and confirming sets ScopeKind to 1, 2 or 3 and copies the matching edits,
 * unchecked, into FromDate and, for a period, ToDate. Cancelling leaves ScopeKind at 0, which is
 * how a caller can tell that nothing was chosen.
 */
#include "shell/dialogs/TFormSLScope92.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "../library/support/ShownDialogTest.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

namespace {

class Scope92 : public ShownDialogTest<TFormSLScope92> {
 protected:
  QRadioButton* radio(const char* name) { return dialog.findChild<QRadioButton*>(name); }
};

}  // namespace

TEST_F(Scope92, OpensOnTodayWithTheDayChoice) {
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 범위설정"));
  EXPECT_EQ(edit("xEditDay")->text(), "2024.03.15");
  EXPECT_EQ(edit("xEditMonth")->text(), "2024.03");
  // The period runs from the first of the current month to today.
  EXPECT_EQ(edit("xEditFrom")->text(), "2024.03.01");
  EXPECT_EQ(edit("xEditTo")->text(), "2024.03.15");
  EXPECT_TRUE(edit("xEditDay")->isVisible());
  EXPECT_FALSE(edit("xEditMonth")->isVisible());
  EXPECT_FALSE(edit("xEditFrom")->isVisible());
  EXPECT_TRUE(edit("xEditDay")->hasFocus());
  EXPECT_EQ(dialog.pos(), QPoint(360, 330));
}

TEST_F(Scope92, MonthConfirmedWithoutEditing) {
  radio("RadioButtonMonth")->click();
  EXPECT_TRUE(edit("xEditMonth")->isVisible());
  EXPECT_TRUE(edit("xEditMonth")->hasFocus());
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.result(), 1);
  EXPECT_EQ(dialog.ScopeKind, 2);
  // For a month FromDate holds year and month without a day.
  EXPECT_EQ(dialog.FromDate, "2024.03");
}

TEST_F(Scope92, DayAndPeriodAsTyped) {
  TxEdit* day = edit("xEditDay");
  QTest::keyClick(day, Qt::Key_Home);
  // Typing overwrites and steps over the dots: 2023 replaces the year of 2024.03.15 and the 1
  // lands on the first digit of the month, so 03 becomes 13.
  QTest::keyClicks(day, "20231");
  QTest::keyClick(day, Qt::Key_Return);  // Enter goes to the confirm button
  EXPECT_TRUE(dialog.findChild<QPushButton*>("ButtonOK")->hasFocus());
  QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
  EXPECT_EQ(dialog.ScopeKind, 1);
  EXPECT_EQ(dialog.FromDate, "2023.13.15");  // returned unchecked

  TFormSLScope92 period;
  period.show();
  period.findChild<QRadioButton*>("RadioButtonPeriod")->click();
  period.findChild<TxEdit*>("xEditTo")->setText("2024.04.30");
  period.findChild<QPushButton*>("ButtonOK")->click();
  EXPECT_EQ(period.ScopeKind, 3);
  EXPECT_EQ(period.FromDate, "2024.03.01");
  EXPECT_EQ(period.ToDate, "2024.04.30");
}

// The window's position is stored on cancelling as well, with y under TOP and x under LEFT.
TEST_F(Scope92, CancelLeavesKindZeroAndSavesThePosition) {
  dialog.move(20, 30);
  QTest::keyClick(edit("xEditDay"), Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), 2);
  EXPECT_EQ(dialog.ScopeKind, 0);
  IniFile positions(xLocalSettingsFile("SLPOSITION.INI"));
  EXPECT_EQ(positions.readInt("SLScope92", "TOP"), 30);
  EXPECT_EQ(positions.readInt("SLScope92", "LEFT"), 20);
}
