// The sort dialogs of the tax document and cash-receipt lists: their items
// sit in columns of their own height, and only the keys of their own items
// choose (a key past the last item leaves the order alone).
#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "etax/cash/TFormSLECashSort.h"
#include "etax/tax/TFormSLTaxSort.h"

namespace {

int Checked(QWidget& d) {
  for (int i = 1; i <= 9; ++i) {
    auto* item = d.findChild<QRadioButton*>(QStringLiteral("RadioGroupSortItem%1").arg(i));
    if (item && item->isChecked()) return i;
  }
  return 0;
}

template <typename Dialog>
void ExpectKeys(const char* keys, int chosen) {
  for (const char* k = keys; *k; ++k) {
    Dialog d;
    d.setResult(-1);
    QTest::keyClick(&d, *k);
    if (chosen) {
      EXPECT_EQ(Checked(d), chosen) << *k;
      EXPECT_NE(d.result(), -1) << *k;
    } else {
      EXPECT_EQ(Checked(d), 0) << *k;
      EXPECT_EQ(d.result(), -1) << *k;
    }
  }
}

TEST(EtaxSortDialogs, OnlyTheKeysOfTheirOwnItemsChoose) {
  ExpectKeys<TFormSLTaxSort>("5", 5);
  ExpectKeys<TFormSLTaxSort>("69AE0", 0);
  ExpectKeys<TFormSLECashSort>("2", 2);
  ExpectKeys<TFormSLECashSort>("39A", 0);
}

TEST(EtaxSortDialogs, TaxOrdersStandInColumnsOfThreeAndCashOrdersInOneRow) {
  TFormSLTaxSort tax;
  tax.show();
  auto* first = tax.findChild<QRadioButton*>(QStringLiteral("RadioGroupSortItem1"));
  auto* fourth = tax.findChild<QRadioButton*>(QStringLiteral("RadioGroupSortItem4"));
  auto* third = tax.findChild<QRadioButton*>(QStringLiteral("RadioGroupSortItem3"));
  ASSERT_TRUE(first && fourth && third);
  EXPECT_EQ(first->y(), fourth->y());
  EXPECT_GT(fourth->x(), first->x());
  EXPECT_GT(third->y(), first->y());
  TFormSLECashSort cash;
  cash.show();
  auto* one = cash.findChild<QRadioButton*>(QStringLiteral("RadioGroupSortItem1"));
  auto* two = cash.findChild<QRadioButton*>(QStringLiteral("RadioGroupSortItem2"));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->y(), two->y());
  EXPECT_GT(two->x(), one->x());
}

}  // namespace
