// The two number-change dialogs: what they hand back, what they refuse,
// and the record that follows the current one.
#include "library/renumber/TFormChangeNo.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "../support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/renumber/TFormChangeNoAuto.h"
#include "library/settings/Folders.h"
#include "library/ui/TxEdit.h"

namespace {

// Drives the two number-change dialogs through their child widgets, which are found by object
// name, on a customer table of four records with the last one deleted. Open moves the table to a
// record and sets the dialog's fields before showing it; Confirm types a number, presses OK and
// returns the message shown. Expected numbers are written in their stored form, right-aligned to
// ten characters.
QString No(const QString& n) { return n.rightJustified(10, QLatin1Char(' ')); }

class ChangeNoGui : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    for (const char* n : {"1", "2", "3", "4"}) {
      ASSERT_TRUE(anm_.appendBlank().ok);
      ASSERT_TRUE(anm_.setText("SLM05", No(QLatin1String(n))).ok);
      ASSERT_TRUE(anm_.unlockRecord().ok);
      ASSERT_TRUE(anm_.commit().ok);
    }
    // The table still stands on the last record added, so this deletes number 4.
    ASSERT_TRUE(anm_.deleteRecord().ok);  // number 4 only on a deleted record
    ASSERT_TRUE(anm_.setOrder("SLM05").ok);
  }
  void Open(TFormChangeNo& d, quint32 recno) {
    ASSERT_TRUE(anm_.go(recno).ok);
    d.Table = &anm_;
    d.KeyField = "SLM05";
    d.BeforeNo = anm_.raw("SLM05");
    d.show();
  }
  QString Confirm(TFormChangeNo& d, const QString& typed) {
    d.findChild<TxEdit*>("xEditANo")->setText(typed);
    // click() runs the handler before it returns, so the result and the label can be read at once.
    d.findChild<QPushButton*>("BitBtnOK")->click();
    return d.findChild<QLabel*>("LabelResult")->text();
  }
  // Members are destroyed in reverse order, so the table goes before the folder that holds its
  // files.
  TempDataFolder folder_;
  Dataset anm_;
};

TEST_F(ChangeNoGui, RefusesBlankAndTakenNumbersAndHandsBackTheNewOne) {
  TFormChangeNo d;
  Open(d, 2);
  EXPECT_EQ(d.findChild<TxEdit*>("xEditBNo")->text(), No("2"));
  EXPECT_FALSE(d.findChild<TxEdit*>("xEditBName")->isVisible());
  EXPECT_EQ(d.CurrentRecNo, 2u);
  EXPECT_EQ(d.NextRecNo, 3u);
  EXPECT_EQ(anm_.recNo(), 2u);  // the table stays where it was
  EXPECT_EQ(Confirm(d, "   "), "변경후 고유번호가 공백이므로 작업이 불가능합니다.");
  // The typed 3 has no padding, yet it matches the stored number with nine spaces before it.
  EXPECT_EQ(Confirm(d, "3"), "변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.");
  EXPECT_TRUE(d.isVisible());
  d.findChild<QCheckBox*>("CheckBoxPos")->setChecked(true);
  // The typed spaces are dropped and the number is aligned anew, so " 4 " is handed back in stored
  // form.
  Confirm(d, " 4 ");  // held only by a deleted record
  EXPECT_EQ(d.result(), 1);
  EXPECT_EQ(d.AfterNo, No("4"));
  EXPECT_TRUE(d.GoNext);
  EXPECT_EQ(xReadFound("xChangeNo"), 1);
  // Looking up a taken number must leave the caller's sort order in place.
  EXPECT_EQ(anm_.orderName(), "SLM05");
}

TEST_F(ChangeNoGui, OnTheLastRecordTheFollowingRecordIsTheLastOne) {
  TFormChangeNo d;
  Open(d, 3);
  // The record behind it is deleted and does not count, so the dialog falls back to the current
  // record.
  EXPECT_EQ(d.NextRecNo, 3u);
  d.findChild<QPushButton*>("BitBtnCancel")->click();
  // Cancel ends with 2 and OK with 1.
  EXPECT_EQ(d.result(), 2);
  EXPECT_EQ(xReadFound("xChangeNo"), 0);
}

TEST_F(ChangeNoGui, TheAutomaticDialogRefusesOnlyABlankNumber) {
  TFormChangeNoAuto d;
  // This dialog is given no table here, so it has nothing to check a number against.
  d.BeforeNo = No("1");
  d.show();
  d.findChild<QPushButton*>("BitBtnOK")->click();
  EXPECT_EQ(d.findChild<QLabel*>("LabelResult")->text(), "변경후 고유번호가 공백이므로 작업이 불가능합니다.");
  d.findChild<TxEdit*>("xEditANo")->setText("2");  // taken: the run itself stops there
  d.findChild<QPushButton*>("BitBtnOK")->click();
  EXPECT_EQ(d.result(), 1);
  EXPECT_EQ(d.AfterNo, No("2"));
}

}  // namespace
