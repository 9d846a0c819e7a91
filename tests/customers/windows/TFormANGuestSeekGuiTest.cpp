// The quick search, sort picker, duplicate list and browse-all windows, and
// the two small pickers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "../support/CustomerFixture.h"
#include "customers/dialogs/TFormSLStatSex.h"
#include "shell/dialogs/TFormSLStatYang.h"
#include "customers/logic/GuestTables.h"
#include "customers/windows/RunCustomerSeek.h"
#include "customers/windows/TFormANGuestAll.h"
#include "customers/windows/TFormANGuestDupe.h"
#include "customers/windows/TFormANGuestSeek.h"
#include "customers/windows/TFormANGuestSort.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

using CustomerFixture::Number;

class SmallWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { CustomerFixture::Generate(folder_.data(), 500); }
  TempDataFolder folder_;
  MessageCapture messages_;
};

TEST_F(SmallWindowsTest, QuickSearchKeepsModeAndContinuedSearchAndReturnsTheCustomer) {
  {
    TFormANGuestSeek seek;
    seek.show();
    EXPECT_EQ(seek.findChild<QLabel*>("LabelHint")->text(), "검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다.");
    EXPECT_TRUE(seek.findChild<QRadioButton*>("RadioButton1")->isChecked());
    seek.findChild<QRadioButton*>("RadioButton2")->click();
    seek.findChild<QCheckBox*>("CheckBoxNext")->setChecked(true);
    seek.findChild<TxEdit*>("xEditFind")->setText("대구중구");
    seek.RunSearch();  // 100 customers in 대구 중구
    EXPECT_TRUE(seek.isVisible());
    EXPECT_EQ(seek.findChild<QLabel*>("LabelHint")->text(), "해당자료가 100개 존재합니다.");
    EXPECT_EQ(seek.findChild<QTableView*>("DBGrid1")->model()->rowCount(), 100);
    seek.findChild<QTableView*>("DBGrid1")->selectRow(2);
    seek.Choose();
    EXPECT_EQ(seek.result(), 1);
    EXPECT_EQ(seek.ResultNo, Number(13));  // 3, 8, 13, ...
    EXPECT_EQ(seek.ResultName.trimmed(), "고객13");
    EXPECT_NE(seek.ResultRecNo, 0u);
  }
  EXPECT_EQ(xReadFound("ANGuestSeekX2"), 1);
  EXPECT_EQ(xReadString("ANGuestSeekX2", "NEXT", "N"), "Y");
  TFormANGuestSeek again;
  again.show();
  EXPECT_TRUE(again.findChild<QRadioButton*>("RadioButton2")->isChecked());
  EXPECT_TRUE(again.findChild<QCheckBox*>("CheckBoxNext")->isChecked());
  again.reject();
}

TEST_F(SmallWindowsTest, RunCustomerSeekWithoutFilterIgnoresTheFilterText) {
  quint32 recNo = 99;
  QString number = "unchanged", name, p1, p2, mobile, zip, a1, a2;
  QTimer::singleShot(0, [] {
    auto* seek = qobject_cast<TFormANGuestSeek*>(QApplication::activeModalWidget());
    ASSERT_NE(seek, nullptr);
    seek->findChild<TxEdit*>("xEditFind")->setText("/7");
    seek->RunSearch();
  });
  EXPECT_TRUE(RunCustomerSeek(0, "( SLM04 = \"없음\" )", recNo, number, name, p1, p2, mobile, zip, a1, a2));
  EXPECT_EQ(number, Number(7));
  EXPECT_EQ(mobile.trimmed(), "010-1234-0007");
  // Cancelled: record number 0, texts as they were.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  EXPECT_FALSE(RunCustomerSeek(0, QString(), recNo, number, name, p1, p2, mobile, zip, a1, a2));
  EXPECT_EQ(recNo, 0u);
  EXPECT_EQ(number, Number(7));
}

TEST_F(SmallWindowsTest, SortPickerSetsTheOrderAtOnceAndADigitCloses) {
  GuestTables tables;
  ASSERT_TRUE(tables.Open(xDataPath(), 1).ok);
  TFormANGuestSort sort;
  sort.Table = &tables.customers;
  sort.show();
  EXPECT_TRUE(sort.findChild<QRadioButton*>("RadioButton1")->isChecked());
  sort.findChild<QRadioButton*>("RadioButton4")->click();
  EXPECT_EQ(tables.customers.order(), 4);
  QTest::keyClick(&sort, Qt::Key_5);
  EXPECT_EQ(tables.customers.order(), 5);
  EXPECT_FALSE(sort.isVisible());
  EXPECT_EQ(sort.result(), 1);
  // Highest ANM15 first.
  ASSERT_TRUE(tables.customers.first().ok);
  const qint64 top = tables.customers.integer("ANM15");
  ASSERT_TRUE(tables.customers.next().ok);
  EXPECT_GE(top, tables.customers.integer("ANM15"));
}

TEST_F(SmallWindowsTest, SortPickerIsAsLargeAsItsChoices) {
  // A size kept by an earlier version does not stretch it.
  IniFile(xLocalSettingsFile("SLPOSITION.INI")).writeString("ANGuestSort", "Width", "1200");
  IniFile(xLocalSettingsFile("SLPOSITION.INI")).writeString("ANGuestSort", "Height", "900");
  TFormANGuestSort sort;
  sort.show();
  EXPECT_EQ(sort.size(), sort.sizeHint());
  EXPECT_LT(sort.width(), 600);
  EXPECT_LT(sort.height(), 300);
  for (QRadioButton* item : sort.findChildren<QRadioButton*>())
    EXPECT_GE(item->width(), item->sizeHint().width()) << item->text().toStdString();
}

TEST_F(SmallWindowsTest, DuplicateListShowsTheNameHoldersAndReturnsTheChosenOne) {
  TFormANGuestDupe dupe;
  dupe.SearchText = "고객 12 3";  // blanks do not count
  dupe.show();
  EXPECT_EQ(dupe.RowCount(), 1);  // only 고객123
  dupe.Choose();
  EXPECT_EQ(dupe.result(), 1);
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, false, false).ok);
  ASSERT_TRUE(anm.go(dupe.ChosenRecNo).ok);
  EXPECT_EQ(anm.raw("SLM05"), Number(123));
}

TEST_F(SmallWindowsTest, BrowseAllListsEveryCustomerAndDeletesWithTheQuestion) {
  GuestTables tables;
  ASSERT_TRUE(tables.Open(xDataPath(), 1).ok);
  TFormANGuestAll all;
  all.CustomerTable = &tables.customers;
  all.VisitTable = &tables.visits;
  all.EventTable = &tables.events;
  all.AnniversaryTable = &tables.anniversaries;
  all.DataFolder = tables.dataFolder;
  all.show();
  EXPECT_EQ(all.RowCount(), 500);
  auto* grid = all.findChild<QTableView*>("DBGrid1");
  EXPECT_EQ(grid->currentIndex().row(), 499);  // the table stood on its last record
  grid->selectRow(9);
  EXPECT_EQ(tables.customers.raw("SLM05"), Number(10));
  messages_.answerNext(false);
  all.DeleteCustomer();
  EXPECT_EQ(all.RowCount(), 500);
  messages_.answerNext(true);
  all.DeleteCustomer();
  EXPECT_EQ(all.RowCount(), 499);
  ASSERT_TRUE(tables.events.last().ok);
  EXPECT_EQ(tables.events.text("SLEVENT04"), "삭제");
  EXPECT_EQ(tables.events.raw("SLEVENT05"), Number(10));
}

TEST(ChoicePickers, SexAndCalendarAnswers) {
  struct Case {
    const char* radio;
    const char* sex;
    const char* calendar;
  } cases[] = {{"RadioButton1", "남", "양"}, {"RadioButton2", "여", "음"}, {"RadioButton3", "  ", "  "}};
  for (const Case& c : cases) {
    TFormSLStatSex sex;
    sex.show();
    EXPECT_TRUE(sex.findChild<QRadioButton*>("RadioButton1")->isChecked());
    sex.findChild<QRadioButton*>(c.radio)->setChecked(true);
    sex.findChild<QPushButton*>("BitBtnOk")->click();
    EXPECT_EQ(sex.result(), 1);
    EXPECT_EQ(sex.Choice, QString::fromUtf8(c.sex));
    TFormSLStatYang yang;
    yang.show();
    yang.findChild<QRadioButton*>(c.radio)->setChecked(true);
    yang.findChild<QPushButton*>("BitBtnOk")->click();
    EXPECT_EQ(yang.Choice, QString::fromUtf8(c.calendar));
  }
  TFormSLStatSex cancelled;
  cancelled.show();
  cancelled.findChild<QPushButton*>("BitBtnCancel")->click();
  EXPECT_EQ(cancelled.result(), 2);
  EXPECT_TRUE(cancelled.Choice.isEmpty());
}

}  // namespace
