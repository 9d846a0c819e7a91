// The unpaid-customer list: filtered at once with the total of the
// balances, refreshed after the customer window saved.
#include "customers/windows/TFormANGuestMisu.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "../support/CustomerFixture.h"
#include "../support/ListData.h"
#include "ListGuiSupport.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"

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

  ExpectTextGoesToTheSendWindow(list, messages);
  list.close();
}

}  // namespace
