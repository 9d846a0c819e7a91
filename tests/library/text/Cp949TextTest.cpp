/*
 * Checks a text addressed by CP949 byte offsets, where 가 fills two bytes and a cut between them
 * must not yield half a character.
 */
#include "library/text/Cp949Text.h"

#include <gtest/gtest.h>
#include "../../support/Utf8.h"

TEST(Cp949Text, BytesBoundariesAndCuts) {
  const Cp949Text t(u("a가b"));
  ASSERT_EQ(t.size(), 4);
  EXPECT_EQ(t.byte(1), 0xB0);
  EXPECT_TRUE(t.isBoundary(1));
  EXPECT_FALSE(t.isBoundary(2));
  EXPECT_EQ(t.boundaryAtOrBefore(2), 1);
  EXPECT_EQ(t.mid(0, 2), u("a "));   // half a syllable becomes a blank
  EXPECT_EQ(t.mid(2), u(" b"));
  EXPECT_EQ(t.whole(0, 2), u("a"));
  // Both bytes of 가, B0 and A1, lie above z; a and b do not.
  EXPECT_EQ(t.countAbove(0, -1, 'z'), 2);
}

TEST(Cp949Text, CharactersOutsideTheCodePageSurviveUnchanged) {
  const QString text = u("x\xF0\x9F\x98\x80y");  // an emoji: two units, no CP949 form
  const Cp949Text t(text);
  EXPECT_EQ(t.size(), 4);
  EXPECT_EQ(t.mid(0), text);
  EXPECT_EQ(t.mid(1, 2), u("\xF0\x9F\x98\x80"));
}
