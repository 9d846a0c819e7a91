// The dormant-customer list: customers registered by the end of the period
// who had no visit in it.
#include "customers/windows/TFormANGuestHuMan.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "../support/ListData.h"
#include "ListGuiSupport.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/sms/SmsProvider.h"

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

  {
    // The list hands its customers to this PC's send window, which logs in
    // to its service (customers without a mobile number are left out).
    SmsProviderCapture service;
    TFormSLSmsMunjane window;
    list.findChild<QPushButton*>("BitBtnSMS")->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.findChild<QLineEdit*>("xEditTo")->text(), "단체발송(0)");
    EXPECT_EQ(service.whats(), QStringList({"Login", "ReadBalance"}));
    EXPECT_EQ(messages.count(), 0);
    window.close();
  }

  list.findChild<QPushButton*>("BitBtnScopeClear")->click();
  EXPECT_EQ(ListedNumbers(list.Model()).size(), 4);
  list.close();
}

}  // namespace
