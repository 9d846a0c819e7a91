// ANTYPE.INI as the customer window reads it.
#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "customers/logic/GuestSettings.h"

namespace {

TEST(GuestSettings, MissingFileGivesTheStandardCaptionsAndNoOptions) {
  TempProgramFolder home;
  const GuestSettings::WindowValues v = GuestSettings::ReadWindowValues();
  EXPECT_FALSE(v.memoAtTop);
  EXPECT_FALSE(v.showPictureWindow);
  EXPECT_EQ(v.captions.size(), 17);
  EXPECT_EQ(v.captions.value("M04"), "고객분류");
  EXPECT_EQ(v.captions.value("S23"), "담당안경사");
  EXPECT_EQ(v.captions.value("CSP"), "C/L SPH");
  EXPECT_FALSE(v.captions.contains("S04"));
  EXPECT_TRUE(home.exists("LOG"));  // the settings folder is made on the way
}

TEST(GuestSettings, ReplacementCaptionOnlyWhereItsBoxIsTicked) {
  TempProgramFolder home;
  home.write("LOG/ANTYPE.INI",
             "[form]\ngomemo=Y\nAddPic=N\n[DISP]\nCHKM04=Y\nFLDM04=회원분류\nCHKM02=N\nFLDM02=추천인\n"
             "CHKS23=Y\nCHKM01=y\nFLDM01=회원\n");
  const GuestSettings::WindowValues v = GuestSettings::ReadWindowValues();
  EXPECT_TRUE(v.memoAtTop);
  EXPECT_FALSE(v.showPictureWindow);
  EXPECT_EQ(v.captions.value("M04"), "회원분류");
  EXPECT_EQ(v.captions.value("M02"), "소 개 처");    // not ticked
  EXPECT_EQ(v.captions.value("S23"), "담당안경사");  // ticked without a caption: the standard one
  EXPECT_EQ(v.captions.value("M01"), "고객성명");    // only "Y" ticks
}

TEST(GuestSettings, DialogRoundTripKeepsEachCodeApart) {
  TempProgramFolder home;
  GuestSettings::DialogValues v = GuestSettings::ReadDialogValues();
  EXPECT_EQ(v.text.value("M07"), "가입일자");
  EXPECT_EQ(v.text.value("S23"), "담당청각사");
  v.text["M07"] = "입회일";
  v.text["M02"] = "추천인";
  v.ticked["M02"] = true;
  v.addPic = true;
  ASSERT_TRUE(GuestSettings::WriteDialogValues(v));
  const GuestSettings::DialogValues again = GuestSettings::ReadDialogValues();
  EXPECT_EQ(again.text.value("M07"), "입회일");
  EXPECT_EQ(again.text.value("M02"), "추천인");
  EXPECT_EQ(again.text.value("M01"), "회원성명");
  EXPECT_TRUE(again.ticked.value("M02"));
  EXPECT_FALSE(again.ticked.value("M01"));
  EXPECT_TRUE(again.addPic);
  EXPECT_EQ(GuestSettings::ReadWindowValues().captions.value("M02"), "추천인");
}

TEST(GuestSettings, CaptionTheFileCannotHoldWritesNothing) {
  TempProgramFolder home;
  GuestSettings::DialogValues v = GuestSettings::ReadDialogValues();
  v.goMemo = true;
  v.text["CBA"] = QString::fromUtf8("\xF0\x9F\x98\x80");
  QString error;
  EXPECT_FALSE(GuestSettings::WriteDialogValues(v, &error));
  EXPECT_TRUE(error.contains("22.BASE")) << error.toStdString();
  EXPECT_FALSE(home.exists("LOG/ANTYPE.INI"));
}

}  // namespace
