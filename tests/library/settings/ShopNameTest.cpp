/*
 * Checks that the shop name is stored in the data folder's settings, shared by its PCs, and that a
 * missing or blank name reads as "_".
 */
#include "library/settings/ShopName.h"

#include <gtest/gtest.h>

#include "support/TempProgramFolder.h"

TEST(ShopName, SharedByThePcsOfTheDataFolder) {
  TempProgramFolder home;
  EXPECT_EQ(xShopName(), "_");
  home.write("LOG/SLUSER.INI", "[SERVER]\nServerName=" + home.file("DATA"));
  ASSERT_TRUE(xWriteShopName(QString::fromUtf8("밝은눈 안경원")));
  EXPECT_TRUE(home.exists("DATA/LOG/SLUSER.INI"));
  EXPECT_EQ(xShopName(), QString::fromUtf8("밝은눈 안경원"));
  ASSERT_TRUE(xWriteShopName("  "));
  EXPECT_EQ(xShopName(), "_");
}
