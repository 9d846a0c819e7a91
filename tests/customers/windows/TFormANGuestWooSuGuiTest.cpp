// The good-customer list: a period counted into every customer, limited by
// the dialog's option, and forgotten again with F12.
#include "customers/windows/TFormANGuestWooSu.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "../support/ListData.h"
#include "ListGuiSupport.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

TEST(GoodListGui, CountsThePeriodAndListsTheCustomersOfTheChosenOption) {
  TempDataFolder folder;
  ListData::Write(folder.data());
  MessageCapture messages;
  TFormANGuestWooSu list;
  list.show();
  EXPECT_EQ(ListedNumbers(list.Model()).size(), 4);
  EXPECT_EQ(list.findChild<QLabel*>("LabelTitle")->text(), "[ 범위설정:F11 ]을 눌러 범위설정을 하셔야 합니다.");

  list.RunDialog = [](QDialog& d) {
    d.show();
    d.findChild<TxEdit*>("xEditFrom")->setText("2024.01.01");
    d.findChild<TxEdit*>("xEditTo")->setText("2024.02.29");
    d.findChild<QRadioButton*>("RadioButton3")->click();
    d.findChild<TxEdit*>("xEditCountFrom")->setText("1");
    d.findChild<TxEdit*>("xEditCountTo")->setText("1");
    d.findChild<QPushButton*>("BitBtnOK")->click();
    return d.result();
  };
  list.findChild<QPushButton*>("BitBtnScope")->click();
  EXPECT_EQ(list.findChild<QLabel*>("LabelTitle")->text(), " ( 2024.01.01 ~ 2024.02.29 )");
  EXPECT_EQ(ListedNumbers(list.Model()), QStringList({"2"}));
  EXPECT_EQ(list.findChild<QLabel*>("StaticTextRec")->text(), "1");

  list.CountGoodCustomers("2024.01.01", "2024.01.31", 2, 0, 0, 0, 0);
  EXPECT_EQ(ListedNumbers(list.Model()), QStringList({"1"}));
  EXPECT_EQ(list.Model()->CellText(0, "ANM14"), "2");
  EXPECT_EQ(list.Model()->CellText(0, "ANM15"), "30,000");

  list.findChild<QPushButton*>("BitBtnScopeClear")->click();
  EXPECT_EQ(ListedNumbers(list.Model()).size(), 4);
  EXPECT_EQ(list.findChild<QLabel*>("LabelTitle")->text(), "[ 범위설정:F11 ]을 눌러 범위설정을 하셔야 합니다.");
  EXPECT_TRUE(messages.texts().isEmpty());
  list.close();
}

}  // namespace
