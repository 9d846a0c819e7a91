// Form bodies of the outside services: CP949 bytes, some fields encoded.
#include "library/net/FormBody.h"

#include <gtest/gtest.h>

#include "library/text/Cp949.h"

using namespace net;

// Checks the bytes a form is sent as. PercentEncode works on the CP949 bytes of the text, turns a
// blank into a plus and writes hex in lower case; FormBody joins plain and encoded fields in the
// order they were added.
TEST(PercentEncode, KeepsTheMarksTheServicesExpect) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"A-z_0.9!$'()*@", "A-z_0.9!$'()*@"},
      {"my pc", "my+pc"},
      {"/:&=+%~", "%2f%3a%26%3d%2b%25%7e"},
      {"웹", "%c0%a5"},
      {"2026-12-24 18:00", "2026-12-24+18%3a00"},
      {"줄\r\n끝", "%c1%d9%0d%0a%b3%a1"},
      {"똠방각하", "%8cc%b9%e6%b0%a2%c7%cf"},  // UHC: a trail byte that is a letter stays
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(QString::fromUtf8(c.text)), QByteArray(c.encoded)) << c.text;
}

TEST(FormBody, KeepsOrderLeavesOutEmptyFieldsWhenAskedAndFindsUnmappableText) {
  FormBody form;
  form.plain(QStringLiteral("sid"), QStringLiteral("id"))
      .plain(QStringLiteral("dSendDate"), QString())
      .encoded(QStringLiteral("sContent"), QStringLiteral("가 나"));
  EXPECT_EQ(form.bytes(), "sid=id&dSendDate=&sContent=%b0%a1+%b3%aa");
  // This also drops an empty field added earlier, because bytes() is built from the fields when
  // asked.
  form.skipEmpty();
  EXPECT_EQ(form.bytes(), "sid=id&sContent=%b0%a1+%b3%aa");
  EXPECT_TRUE(form.unmappable().isEmpty());
  form.plain(QStringLiteral("sName"), QStringLiteral("김철수 😀"));
  // Just the character without a CP949 form is reported, not the whole field.
  EXPECT_EQ(form.unmappable(), QStringLiteral("😀"));
}
