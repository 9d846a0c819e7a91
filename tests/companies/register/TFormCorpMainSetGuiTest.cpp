// The company window's settings dialog: the defaults on a PC without
// CORPMAIN.INI, a save writing every key, and cancel writing nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "../../library/support/ShownDialogTest.h"
#include "companies/register/TFormCorpMainSet.h"
#include "companies/register/logic/CorpSettings.h"
#include "library/settings/IniFile.h"
#include "library/ui/ModalDialog.h"

namespace {

using CorpMainSetTest = ShownDialogTest<TFormCorpMainSet>;

// Drives one settings dialog through the shared shown-dialog fixture, reaching its boxes and
// buttons by object name. Both tests judge a save by reading the settings back, through IniFile or
// CorpSettings::Read, and not by what the dialog still displays. Saving is tried by key and by
// button, and the second test shows the same dialog object twice.
TEST_F(CorpMainSetTest, AFreshPcShowsTheDefaultsAndSavingUnchangedWritesAll48Keys) {
  EXPECT_EQ(dialog.windowTitle(), " 환경설정");
  EXPECT_EQ(dialog.findChild<QTabWidget*>("PageControl1")->count(), 3);
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("CheckBoxHAN43")->isChecked());
  EXPECT_EQ(dialog.findChild<QCheckBox*>("CheckBoxHAN43")->text(), "한글");
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("CheckBoxDUP35")->isChecked());
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("CheckBoxCHK07")->isChecked());
  EXPECT_EQ(dialog.findChild<QCheckBox*>("CheckBoxCHK43")->text(), "11. 기타 - 2");
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("CheckBoxNoZIP")->isChecked());
  EXPECT_EQ(edit("xEditFLD01")->text(), "업 체 명");
  EXPECT_EQ(edit("xEditCorpMode")->text(), "병원");
  QTest::keyClick(&dialog, Qt::Key_F12);
  EXPECT_EQ(dialog.result(), ModalResult::Ok);
  // Opened only after F12 has closed the dialog with Ok, so the keys counted are those the save
  // wrote.
  const IniFile ini(CorpSettings::FilePath());
  EXPECT_EQ(ini.keys("SET").size(), 48);
  EXPECT_EQ(ini.readString("SET", "FLD07"), "구분일자");
  EXPECT_EQ(ini.readString("SET", "HAN09"), "Y");
}

TEST_F(CorpMainSetTest, TickedRowsAreWrittenAndCancelWritesNothing) {
  dialog.findChild<QCheckBox*>("CheckBoxCHK43")->setChecked(true);
  edit("xEditFLD43")->setText("거래은행");
  dialog.findChild<QCheckBox*>("CheckBoxHAN43")->setChecked(false);
  dialog.findChild<QCheckBox*>("CheckBoxDUP28")->setChecked(false);
  dialog.findChild<QPushButton*>("BitBtnCancel")->click();
  EXPECT_EQ(dialog.result(), ModalResult::Cancel);
  // The file must be absent altogether: a cancel that wrote only the defaults would fail here too.
  EXPECT_FALSE(Paths::Exists(CorpSettings::FilePath()));
  dialog.show();
  EXPECT_FALSE(dialog.findChild<QCheckBox*>("CheckBoxCHK43")->isChecked());  // read again
  // Showing the dialog again dropped the cancelled input, so the changes are made once more before
  // Ok.
  dialog.findChild<QCheckBox*>("CheckBoxCHK43")->setChecked(true);
  edit("xEditFLD43")->setText("거래은행");
  dialog.findChild<QCheckBox*>("CheckBoxHAN43")->setChecked(false);
  dialog.findChild<QPushButton*>("BitBtnOk")->click();
  const CorpSettings::Values v = CorpSettings::Read();
  EXPECT_EQ(CorpSettings::LabelCaption(v, "43"), "거래은행");
  EXPECT_FALSE(v.han.value("43"));
  // Row 42 was never touched; its value shows that clearing HAN43 turned off that row alone.
  EXPECT_TRUE(v.han.value("42"));
}

}  // namespace
