// The dormant-customer list: customers registered by the end of the period
// who had no visit in it.
#include "customers/windows/TFormANGuestHuMan.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "../support/ListData.h"
#include "ListGuiSupport.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

TEST(DormantListGui, ListsTheCustomersWithoutAVisitInThePeriod) {
  TempDataFolder folder;
  ListData::Write(folder.data());
  MessageCapture messages;
  TFormANGuestHuMan list;
  list.show();
  list.RunDialog = [](QDialog& d) {
    d.show();
    d.findChild<TxEdit*>("xEditFrom")->setText("2024.01.01");
    d.findChild<TxEdit*>("xEditTo")->setText("2024.01.31");
    d.findChild<QPushButton*>("BitBtnOK")->click();
    return d.result();
  };
  list.findChild<QPushButton*>("BitBtnScope")->click();
  EXPECT_EQ(ListedNumbers(list.Model()), QStringList({"3", "4"}));
  EXPECT_EQ(list.findChild<QLabel*>("StaticTextRec")->text(), "2");
  EXPECT_EQ(list.findChild<QLabel*>("LabelTitle")->text(), " ( 2024.01.01 ~ 2024.01.31 )");

  ExpectTextGoesToTheSendWindow(list, messages);

  list.findChild<QPushButton*>("BitBtnScopeClear")->click();
  EXPECT_EQ(ListedNumbers(list.Model()).size(), 4);
  list.close();
}

}  // namespace
