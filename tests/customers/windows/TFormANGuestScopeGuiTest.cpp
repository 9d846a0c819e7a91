// The condition filter dialog: its memory, the number edits, the pick
// lists behind the class and sex edits, and the condition it hands back.
#include "customers/windows/TFormANGuestScope.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "library/settings/IniFile.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "platform/Clock.h"

namespace {

class ScopeGui : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2024, 5, 1), QTime(9, 0))); }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  TxEdit* Edit(const char* name) { return dialog_.findChild<TxEdit*>(QLatin1String(name)); }
  QCheckBox* Tick(const char* name) { return dialog_.findChild<QCheckBox*>(QLatin1String(name)); }
  QString Stored(const char* key) {
    return IniFile(GuestScope::SettingsFile()).readString("ANGuestScope", QLatin1String(key));
  }
  TempDataFolder folder_;
  TFormANGuestScope dialog_;
};

TEST_F(ScopeGui, FirstUseShowsNothingTickedAndCancelStillSavesTheCriteria) {
  dialog_.show();
  EXPECT_EQ(dialog_.windowTitle(), " 다중선택 조건 ( ...이면서 ...인 )");
  for (const char* name : {"CheckBoxSLM05", "CheckBoxSLM01", "CheckBoxANM10"}) EXPECT_FALSE(Tick(name)->isChecked());
  EXPECT_EQ(Edit("xEditFSLM01")->text(), "_");
  EXPECT_TRUE(Edit("xEditFSLM05")->hasFocus() || QApplication::focusWidget() == nullptr);
  EXPECT_EQ(Tick("CheckBoxSLM01")->focusPolicy(), Qt::ClickFocus);

  Tick("CheckBoxSLM01")->setChecked(true);
  Edit("xEditFSLM01")->setText("  김 ");
  Tick("CheckBoxANM05")->setChecked(true);
  Edit("xEditFANM05")->setText("3");
  Edit("xEditTANM05")->setText("");
  dialog_.findChild<QPushButton*>("BitBtnCancel")->click();
  EXPECT_EQ(dialog_.result(), 2);
  EXPECT_EQ(Stored("CSLM01"), "Y");
  EXPECT_EQ(Stored("FSLM01"), "김");
  EXPECT_EQ(Stored("TANM05"), "0");
  EXPECT_EQ(dialog_.Filter, R"( ( "김" $ SLM01 ) .and. ( ANM05 >= 3 ))");

  TFormANGuestScope again;
  again.show();
  EXPECT_TRUE(again.findChild<QCheckBox*>("CheckBoxSLM01")->isChecked());
  EXPECT_EQ(again.findChild<TxEdit*>("xEditFSLM01")->text(), "김");
  again.findChild<QPushButton*>("BitBtnOK")->click();
  EXPECT_EQ(again.result(), 1);
  EXPECT_EQ(again.Filter, dialog_.Filter);
}

TEST_F(ScopeGui, NumberEditsAreTrimmedOnEntryAndRightAlignedOnLeaving) {
  dialog_.show();
  QApplication::setActiveWindow(&dialog_);
  TxEdit* from = Edit("xEditFSLM05");
  TxEdit* to = Edit("xEditTSLM05");
  from->setFocus();
  from->setText("1");
  to->setText(" 100 ");
  Edit("xEditFSLM07")->setFocus();
  EXPECT_EQ(from->text(), "         1");
  EXPECT_EQ(to->text(), "       100");
  to->setFocus();
  EXPECT_EQ(from->text(), "1");
  EXPECT_EQ(to->text(), "100");
  Tick("CheckBoxSLM05")->setChecked(true);
  Tick("CheckBoxANM09")->setChecked(true);
  Edit("xEditFANM09")->setText("01.01");
  Edit("xEditTANM09")->setText("01.31");
  dialog_.findChild<QPushButton*>("BitBtnOK")->click();
  EXPECT_EQ(dialog_.Filter,
            R"( ( SLM05 >= "         1" ) .and. ( SLM05 <= "       100") .and. ( ANM09 >= "2024.01.01" ) .and. ( ANM09 <= "2024.01.31"))");
  EXPECT_EQ(Stored("FANM09"), "01.01");
}

TEST_F(ScopeGui, ClassAndSexComeFromTheirPickers) {
  dialog_.show();
  QApplication::setActiveWindow(&dialog_);
  PickListCapture picks;
  picks.answerNext(true, "VIP");
  TxEdit* kind = Edit("xEditFSLM04");
  kind->setText("");
  kind->setFocus();
  QTest::keyClick(kind, Qt::Key_Return);
  EXPECT_EQ(picks.codes(), QStringList({"SLM04"}));
  EXPECT_EQ(kind->text(), "VIP");
  EXPECT_FALSE(kind->hasFocus());  // Enter went on after the pick list
  QTest::keyClick(kind, Qt::Key_Return);  // not empty: no pick list
  EXPECT_EQ(picks.codes().size(), 1);

  TxEdit* sex = Edit("xEditFSLM03");
  sex->setFocus();
  QTimer::singleShot(0, [] {
    QWidget* picker = QApplication::activeModalWidget();
    ASSERT_TRUE(picker);
    picker->findChild<QRadioButton*>("RadioButton2")->click();
    picker->findChild<QPushButton*>("BitBtnOk")->click();
  });
  QTest::keyClick(sex, Qt::Key_A);
  EXPECT_EQ(sex->text(), "여");
}

}  // namespace
