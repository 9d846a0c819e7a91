/*
 * Checks the box geometry and the label text that xMessageLayout works out from a message and its
 * kind. It calls the function directly, so no window is opened.
 */
#include "library/ui/MessageLayout.h"

#include <gtest/gtest.h>
#include "../../support/Utf8.h"

TEST(MessageLayout, SizesFromLinesAndBytes) {
  struct Case {
    const char* text;
    MessageKind kind;
    int lines, longest, height, width, okLeft, yesLeft, noLeft;
  };
  // The rows follow width 290 (340 for a question) + 5 per byte of the longest line, height 132 +
  // 12 per line after the first, and okLeft 90 + 2.5 per byte, halves going to the even number.
  // yesLeft is okLeft - 58, noLeft okLeft + 70.
  const Case cases[] = {
      {"", MessageKind::Notice, 1, 0, 132, 290, 90, 32, 160},
      {"12345678901234567890", MessageKind::Notice, 1, 20, 132, 390, 140, 82, 210},
      {"abc\r12345678901\rxy", MessageKind::Notice, 3, 11, 156, 345, 118, 60, 188},   // 27.5 -> 28
      {"123456789", MessageKind::Notice, 1, 9, 132, 335, 112, 54, 182},              // 22.5 -> 22
      {"a\r\rb", MessageKind::Question, 3, 1, 156, 345, 92, 34, 162},                 // 2.5 -> 2
      {"관리자 권한\rab", MessageKind::Question, 2, 11, 144, 395, 118, 60, 188},      // Korean counts 2
      {"one\r\ntwo\nthree", MessageKind::Notice, 3, 5, 156, 315, 102, 44, 172},
  };
  for (const Case& c : cases) {
    const MessageLayout l = xMessageLayout(u(c.text), c.kind);
    EXPECT_EQ(l.lines.size(), c.lines) << c.text;
    EXPECT_EQ(l.longestBytes, c.longest) << c.text;
    EXPECT_EQ(l.height, c.height) << c.text;
    EXPECT_EQ(l.width, c.width) << c.text;
    EXPECT_EQ(l.okLeft, c.okLeft) << c.text;
    EXPECT_EQ(l.yesLeft, c.yesLeft) << c.text;
    EXPECT_EQ(l.noLeft, c.noLeft) << c.text;
  }
}

TEST(MessageLayout, LabelStartsTwoLinesDown) {
  EXPECT_EQ(xMessageLayout("a\rb", MessageKind::Notice).labelText, "\n\na\nb");
  EXPECT_EQ(xMessageLayout("", MessageKind::Notice).labelText, "\n\n");
}
