#include "library/text/TextWrap.h"

#include <gtest/gtest.h>

#include "library/text/Cp949.h"
#include "../../support/Utf8.h"

TEST(SplitAtWidth, HeadAndRest) {
  struct Case { const char* text; int start; int width; const char* head; const char* rest; };
  const Case cases[] = {
      {"abcdef", 1, 3, "abc", "def"},
      {"abcdef", 3, 2, "cd", "ef"},
      {"abcdef", 1, 0, "abcdef", ""},
      {"ab{cd", 1, 3, "ab", "{cd"},          // a byte above "z" counts as half a character
      {"ab|}cd", 1, 4, "ab|}", "cd"},
      {"가나다", 1, 3, "가", "나다"},           // never half a syllable
      {"가나다", 1, 4, "가나", "다"},
      {"ab\r\ncdef", 1, 4, "ab\r\ncd", "ef"},  // line ends do not count
      {"abc\rdef", 1, 3, "abc", "def"},      // one leading line end dropped from the rest
      {"abc\r\ndef", 1, 3, "abc", "\ndef"},
      {"a가나", 2, 2, "가", "나"},
      {"똠가", 1, 3, "똠", "가"},            // 똠 is 8C 63: its second byte is a letter, the parity is even
  };
  for (const Case& c : cases) {
    const SplitText s = xSplitAtWidth(u(c.text), c.start, c.width);
    EXPECT_EQ(s.head, u(c.head)) << c.text << " " << c.start << " " << c.width;
    EXPECT_EQ(s.rest, u(c.rest)) << c.text << " " << c.start << " " << c.width;
  }
}

TEST(WrapPlain, LinesOfWidthBytes) {
  struct Case { const char* text; int width; const char* expected; };
  const Case cases[] = {
      {"abcdefgh", 3, "abc\r\ndef\r\ngh"},
      {"abcdef", 3, "abc\r\ndef\r\n"},         // exact last line ends with a break
      {"abc   ", 3, "abc\r\n"},                // a blank remainder is dropped
      {"a가나다", 4, "a가\r\n나다\r\n"},          // odd high bytes: last byte carried over
      {"가나다라", 3, "가\r\n나\r\n다\r\n라"},
      {"가", 1, "가\r\n"},                       // wider than the line: still progresses
      {"", 16, ""},
      {"abc", 0, ""},
      {"{|}~a", 2, "{|\r\n}~\r\na"},           // the threshold is 126 here
      {"똠가나", 3, "똠\r\n가\r\n나"},            // a second byte below 127 still belongs to its syllable
  };
  for (const Case& c : cases) EXPECT_EQ(xWrapPlain(u(c.text), c.width), u(c.expected)) << c.text << " " << c.width;
}

TEST(WrapPlain, NeverSplitsASyllableOnLongKoreanText) {
  const QString text = u("안녕하세요 고객님. 주문하신 안경이 도착하였습니다. 방문해 주십시오.");
  for (int width = 2; width <= 20; ++width) {
    const QString wrapped = xWrapPlain(text, width);
    EXPECT_FALSE(wrapped.contains(QChar(0xFFFD))) << width;
    QString joined = wrapped;
    joined.remove("\r\n");
    EXPECT_EQ(joined, text.left(joined.size())) << width;
    for (const QString& line : wrapped.split("\r\n")) EXPECT_LE(Cp949::ByteLength(line), width) << width;
  }
}

TEST(WrapText, ChoosesBrOnlyForLowerOrUpperMarkers) {
  struct Case { const char* text; int width; const char* expected; };
  const Case cases[] = {
      {"ab<br>cd<BR>ef", 16, "ab\r\ncd\r\nef"},
      {"abcdefgh<br>ij", 4, "abcd\r\nij"},            // a long segment keeps its head only
      {"가나다<BR>", 5, "가나\r\n"},
      {"<br>x", 16, "\r\nx"},
      {"ab<Br>cdefgh", 4, "ab<B\r\nr>cd\r\nefgh\r\n"}, // mixed case: plain wrapping, markers stay text
      {"ab<br>cd<Br>ef", 16, "ab\r\ncd\r\nef"},       // once chosen, every case of marker counts
  };
  for (const Case& c : cases) EXPECT_EQ(xWrapText(u(c.text), c.width), u(c.expected)) << c.text;
}

TEST(ReflowMemo, TrimmedLinesJoinedThenWrapped) {
  EXPECT_EQ(xReflowMemo({"  안녕하세요 ", " 고객님 "}, 8), u("안녕하세\r\n요고객님\r\n"));
  EXPECT_EQ(xReflowMemo({"a<br>", "b"}, 16), u("a\r\nb"));
}

TEST(MemoToText, PaddedLinesOrCommaList) {
  EXPECT_EQ(xMemoToText({"ab", "", "abcde", "가"}, 4), u("ab  \nabcde   \n가"));
  EXPECT_EQ(xMemoToText({" 서울 ", "", "  ", "부산"}, 0), u("서울,부산"));
  EXPECT_EQ(xMemoToText({}, 4), "");
}

TEST(SmsText, TrailingBlanksAndLeadingBlank) {
  EXPECT_EQ(xSmsText(u(" 안녕  \r\n")), u(".안녕"));
  EXPECT_EQ(xSmsText("abc"), "abc");
  EXPECT_EQ(xSmsText("   "), "");
  EXPECT_EQ(xByteCount(u("안녕 a")), 6);
}
