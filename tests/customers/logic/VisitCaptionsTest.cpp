// The user's captions of the visit fields: built-in texts, ticked
// replacements, eye letters, and the entry's own labels.
#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "customers/logic/VisitCaptions.h"

namespace {

TEST(VisitCaptions, WithoutSettingsTheBuiltInCaptions) {
  TempProgramFolder program;
  const THeader2ANS h = VisitCaptions::ReadVisitCaptions();
  ASSERT_EQ(h.count(), 25);
  EXPECT_EQ(h.pairs[0], qMakePair(QStringLiteral("SEQ"), QStringLiteral("순번")));
  EXPECT_EQ(h.captionOf("ANS04"), "찾은날자");
  EXPECT_EQ(h.captionOf("ANS_A_CY_L"), "CYL\"L");
  EXPECT_EQ(h.captionOf("ANS_C_CY_R"), "CCYL\"R");
  EXPECT_EQ(h.captionOf("ANS_C_AX_L"), "CAXIS\"L");
  EXPECT_EQ(h.captionOf("ANS99", "keep"), "keep");
  const auto entry = VisitCaptions::EntryCaptions();
  EXPECT_EQ(entry["S23"], "담당안경사");
  EXPECT_EQ(entry["APR"], "PRISM");
  EXPECT_EQ(entry["CSP"], "C/L SPH");
}

TEST(VisitCaptions, TickedKeysReplaceTheCaptions) {
  TempProgramFolder program;
  program.write("LOG/ANTYPE.INI",
                "[DISP]\nCHKASP=Y\nFLDASP=S\nCHKS23=Y\nCHKS04=y\nFLDS04=받은날\nCHKCBA=N\nFLDCBA=BC\n");
  const THeader2ANS h = VisitCaptions::ReadVisitCaptions();
  EXPECT_EQ(h.captionOf("ANS_A_SP_R"), "S\"R");
  EXPECT_EQ(h.captionOf("ANS_A_SP_L"), "S\"L");
  EXPECT_EQ(h.captionOf("ANS23"), "담당안경사");  // ticked without a caption: the grid default
  EXPECT_EQ(h.captionOf("ANS04"), "찾은날자");     // only "Y" ticks
  EXPECT_EQ(h.captionOf("ANS_C_BA_L"), "CBASE\"L");
  const auto entry = VisitCaptions::EntryCaptions();
  EXPECT_EQ(entry["S23"], "담당청각사");  // the entry's default
  EXPECT_EQ(entry["ASP"], "S");
  EXPECT_EQ(entry["S04"], "찾은날짜");
}

}  // namespace
