// The unpaid-customer list: filtered at once with the total of the
// balances, refreshed after the customer window saved.
#include "customers/windows/TFormANGuestMisu.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "../support/ListData.h"
#include "ListGuiSupport.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/sms/SmsProvider.h"

namespace {

TEST(UnpaidListGui, ShowsTheUnpaidCustomersWithTheirTotalAndFollowsAPayment) {
  TempDataFolder folder;
  ListData::Write(folder.data());
  MessageCapture messages;
  TFormANGuestMisu list;
  list.show();
  EXPECT_EQ(list.windowTitle(), " 미수고객명단");
  EXPECT_EQ(ListedNumbers(list.Model()), QStringList({"1", "3"}));
  EXPECT_EQ(list.findChild<QLabel*>("LabelMisu")->text(), "미수총액: 6,200");
  EXPECT_EQ(list.findChild<QLabel*>("StaticTextRec")->text(), "2");

  // The customer window saves a payment that clears customer 1's balance.
  {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(folder.data(), anm, true, false).ok);
    bool found = false;
    ASSERT_TRUE(anm.seekExact(CustomerFixture::Number(1), &found).ok && found);
    ASSERT_TRUE(anm.lockRecord().ok);
    ASSERT_TRUE(anm.setInteger("ANM07", 0).ok);
    ASSERT_TRUE(anm.unlockRecord().ok);
    ASSERT_TRUE(anm.commit().ok);
  }
  list.RefreshList();
  EXPECT_EQ(ListedNumbers(list.Model()), QStringList({"3"}));
  EXPECT_EQ(list.findChild<QLabel*>("LabelMisu")->text(), "미수총액: 1,200");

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
  list.close();
}

}  // namespace
