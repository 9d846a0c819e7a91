/*
 * Checks the dialog that asks for a month and a day. It opens on the clock's date, fixed at 1
 * March 2024, with both parts filled to two digits, and joins them as "03.01" in MonthDay on
 * confirming (result 1). Escape gives result 2 and leaves MonthDay empty.
 */
#include "shell/dialogs/TFormDateAdd.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "library/ui/TxEdit.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "../../library/support/MakeActive.h"

namespace {

class DateAdd : public ::testing::Test {
 protected:
  void SetUp() override {
    Paths::SetProgramFolderForTesting(dir.path());
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
  }
  void TearDown() override {
    Clock::SetFixedForTesting(QDateTime());
    Paths::SetProgramFolderForTesting(QString());
  }
  QTemporaryDir dir;
};

}  // namespace

TEST_F(DateAdd, FirstOfMarchGivesZeroThreeDotZeroOne) {
  TFormDateAdd d;
  d.show();
  ASSERT_TRUE(MakeActive(&d));
  EXPECT_EQ(d.windowTitle(), QStringLiteral(" 날짜추가"));
  EXPECT_EQ(d.findChild<TxEdit*>("xEditMonth")->text(), "03");
  EXPECT_EQ(d.findChild<TxEdit*>("xEditDay")->text(), "01");
  QTest::keyClick(&d, Qt::Key_F12);
  EXPECT_EQ(d.result(), 1);
  EXPECT_EQ(d.MonthDay, "03.01");
}

// The two fields are joined as they stand, so 02 and 31 give "02.31". A caller must be ready for a
// day that does not exist.
TEST_F(DateAdd, TypedValuesComeBackUncheckedAndEscCancels) {
  TFormDateAdd d;
  d.show();
  TxEdit* day = d.findChild<TxEdit*>("xEditDay");
  day->setText("31");
  d.findChild<TxEdit*>("xEditMonth")->setText("02");
  d.findChild<QPushButton*>("ButtonOK")->click();
  EXPECT_EQ(d.MonthDay, "02.31");

  TFormDateAdd other;
  other.show();
  ASSERT_TRUE(MakeActive(&other));
  QTest::keyClick(&other, Qt::Key_Escape);
  EXPECT_EQ(other.result(), 2);
  EXPECT_EQ(other.MonthDay, "");
}
