/*
 * Tests the conversion between Unicode text and CP949 bytes, where ASCII takes one byte and a
 * Korean syllable two. The tests share no state and compare with fixed bytes or texts. They cover
 * the round trip, characters the code page lacks, damaged input, cuts at a byte limit and the
 * narrower EUC-KR set.
 */
#include "library/text/Cp949.h"

#include <gtest/gtest.h>

TEST(Cp949, RoundTripsKoreanAndAscii) {
  const QString text = QStringLiteral("최영아 Kim 010-1234 똠햏");
  bool ok = false;
  const QByteArray bytes = Cp949::Encode(text, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(bytes.left(2), QByteArray("\xC3\xD6"));  // 최
  EXPECT_EQ(Cp949::Decode(bytes), text);
  EXPECT_EQ(Cp949::ByteLength(text), bytes.size());
}

TEST(Cp949, ExtensionSyllablesUseTheirOwnBytes) {
  EXPECT_EQ(Cp949::Encode(QStringLiteral("똠")), QByteArray("\x8C\x63"));
  EXPECT_EQ(Cp949::Encode(QStringLiteral("햏")), QByteArray("\xC1\x64"));
}

TEST(Cp949, ReportsCharactersItCannotHold) {
  bool ok = true;
  const QString text = QStringLiteral("가😀나");
  const QByteArray bytes = Cp949::Encode(text, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(bytes, QByteArray("\xB0\xA1?\xB3\xAA"));
  // A position in the text, not in the bytes: the emoji is at index 1, while its question mark is
  // at byte 2.
  EXPECT_EQ(Cp949::Unmappable(text), 1);
  EXPECT_EQ(Cp949::Unmappable(QStringLiteral("가나")), -1);
}

TEST(Cp949, DecodesDamagedBytesWithoutLosingTheRest) {
  // A lone lead byte at the end and an invalid pair in the middle.
  const QString s = Cp949::Decode(QByteArray("A\x81\x20" "B\xB0", 5));
  // The pair 81 20 costs only its lead byte: that becomes U+FFFD and the blank after it is kept.
  EXPECT_EQ(s, QString::fromUtf16(u"A\uFFFD B\uFFFD"));
}

TEST(Cp949, CutsNeverSplitATwoByteCharacter) {
  struct Case { const char* text; int max; const char* expected; };
  const Case cases[] = {
      {"가나다", 3, "가"}, {"가나다", 4, "가나"}, {"a가b", 2, "a"},
      {"a가b", 3, "a가"}, {"abc", 10, "abc"}, {"가", 1, ""},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(Cp949::LeftBytes(text, c.max), QString::fromUtf8(c.expected)) << c.text << " " << c.max;
    const QByteArray bytes = Cp949::Encode(text);
    EXPECT_EQ(Cp949::Decode(bytes.left(Cp949::SafeCut(bytes, c.max))), QString::fromUtf8(c.expected));
  }
}

TEST(Cp949, EucKrIsTheNarrowerKsX1001Part) {
  struct Case {
    const char* text;
    qsizetype at;
  } cases[] = {{"안녕하세요 abc ①", -1}, {"", -1}, {"가똠나", 1}, {"abc햏", 3}, {"日本語", -1}, {"x🎉", 1}};
  for (const Case& c : cases) EXPECT_EQ(Cp949::NotEucKr(QString::fromUtf8(c.text)), c.at) << c.text;
}
