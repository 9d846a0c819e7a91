/*
 * Pins Korean business text rules by tables of inputs and results: numbers spelled in Hangul,
 * phone layouts, the registration check digit, VAT and phone lookup. The tests share no state, so
 * a row can be added on its own. The table loops print the row's input on failure, since one loop
 * covers many cases.
 */
#include "library/text/KoreanText.h"

#include <gtest/gtest.h>
#include "../../support/Utf8.h"

// Below 억 a leading one is silent before 십, 백 and 천 but spoken before 만, so 11000 is 일만천; from 억
// up it is spoken too, so 1000000000 is 일십억. The smallest qint64 has no positive counterpart, so
// it cannot simply be negated.
TEST(NumberToHangul, Examples) {
  struct Case { qint64 number; const char* expected; };
  const Case cases[] = {
      {0, "영"}, {1, "일"}, {10, "십"}, {15, "십오"}, {110, "백십"}, {1001, "천일"}, {10000, "일만"},
      {11000, "일만천"}, {100000, "십만"}, {110000, "십일만"}, {10000000, "천만"},
      {10002345, "천만이천삼백사십오"}, {12000000, "천이백만"}, {100000000, "일억"}, {100010000, "일억일만"},
      {987654321, "구억팔천칠백육십오만사천삼백이십일"}, {1000000000, "일십억"},
      {2147483647, "이십일억사천칠백사십팔만삼천육백사십칠"}, {30500, "삼만오백"}, {-5000, "-오천"},
      // beyond 32 bits: the same rules continue through 억, 조 and 경
      {10000000000LL, "일백억"}, {1000000000000LL, "일조"}, {1000100000000LL, "일조일억"},
      {12000000000000LL, "일십이조"}, {std::numeric_limits<qint64>::min(), "-구백이십이경삼천삼백칠십이조삼백육십팔억오천사백칠십칠만오천팔백팔"},
  };
  for (const Case& c : cases) EXPECT_EQ(xNumberToHangul(c.number), u(c.expected)) << c.number;
}

// Shorter area codes are padded to four characters, so 02 gains two blanks. Surplus digits are cut
// after eleven, unless dropping a preset 01 leaves a mobile number: 0101098765432 becomes
// 01098765432, then 010-9876-5432.
TEST(PhoneFormat, Layouts) {
  struct Case { const char* text; const char* expected; };
  const Case cases[] = {
      {"1588-3000", "1588-3000"},
      {"010-2345-6789", "010-2345-6789"},
      {"011-234-5678", "011-234-5678"},
      {"02-123-4567", "02  -123-4567"},
      {"(02)3456-7890", "02  -3456-7890"},
      {"031-123-4567", "031 -123-4567"},
      {"0505-2345-6789", "0505 -2345-6789"},
      {"01012345678999", "010-1234-5678"},
      {"0212345678999", "02  -1234-5678"},
      {"03112345678", "031 -1234-5678"},
      {"12345678", "12345678"},
      {"전화 010 2345 6789", "010-2345-6789"},
      // A whole mobile number typed after a mobile edit's preset "01".
      {"010-1098765432", "010-9876-5432"},
      {"010-1012345678", "010-1234-5678"},
      {"01 -01012345678", "010-1234-5678"},
      {"010-111234567", "011-123-4567"},
      // Eleven digits are a number, whatever follows its "01".
      {"010-10123456", "010-1012-3456"},
      {"01 -012345678", "010-1234-5678"},
  };
  for (const Case& c : cases) EXPECT_EQ(xPhoneFormat(u(c.text)), u(c.expected)) << c.text;
}

// A mask holding nothing, or just the preset 01, counts as empty, but a typed 010 is kept.
// Overlong mobile input is laid out again before it is stored.
TEST(PhoneStored, WhatIsLeftOfAnEmptyMaskIsStoredBlank) {
  const struct {
    const char* shown;
    const char* stored;
  } cases[] = {{"   -", ""},           {"01 -", ""},          {"    -         ", ""},
               {"01 -    -    ", ""},  {"", ""},              {"010-1234-5678", "010-1234-5678"},
               {"02  -555-1234", "02  -555-1234"},          {"010 -", "010 -"},
               {"010-1098765432", "010-9876-5432"},         {"010-1098-7654", "010-1098-7654"}};
  for (const auto& c : cases) EXPECT_EQ(xPhoneStored(QLatin1String(c.shown)), QLatin1String(c.stored)) << c.shown;
}

// With the usual weights 1 3 7 1 3 7 1 3 5, 123456789 sums to 165; the tens of 9 × 5 add 4, and
// 169 needs a 1 to reach 170. Text without any digits passes, so a field left blank is accepted.
TEST(BizNoCheck, WeightedCheckDigit) {
  struct Case { const char* number; bool valid; };
  const Case cases[] = {
      {"123-45-67891", true}, {"1234567891", true}, {"123-45-67890", false}, {"123-45-67892", false},
      {"123-45-6789", false}, {"000-00-00000", true}, {"---", true}, {"", true}, {"  -  -  ", true},
      {"123-45-6789A", false}, {"12345678901", false},
  };
  for (const Case& c : cases) EXPECT_EQ(xBizNoCheck(u(c.number)), c.valid) << c.number;
  // Every other last digit fails.
  int valid = 0;
  for (int last = 0; last <= 9; ++last) valid += xBizNoCheck(QString("123456789%1").arg(last)) ? 1 : 0;
  EXPECT_EQ(valid, 1);
}

// VAT is an eleventh of the gross, rounded down, not towards zero: -100 / 11 is -9.09 and gives
// -10.
TEST(VatOf, IncludedVat) {
  struct Case { qint64 gross; qint64 vat; };
  const Case cases[] = {{100, 9}, {110, 10}, {1000, 90}, {11000, 1000}, {23456, 2132}, {-100, -10},
                        {0, 0}, {-11, -1}, {10, 0}, {-1, -1}, {99999999999LL, 9090909090LL}};
  for (const Case& c : cases) EXPECT_EQ(xVatOf(c.gross), c.vat) << c.gross;
}

// VAT on top rounds halves to even: 100.5 gives 100 and 101.5 gives 102. Included VAT ignores the
// rate, so 3000 gives 272 at 5 as at 10. An unused VAT gives 0.
TEST(LineVat, OffIncludedOrAtTheRateHalvesToEven) {
  struct Case { qint64 amount; bool included; bool used; int rate; qint64 vat; };
  const Case cases[] = {
      {1005, false, true, 10, 100},  {1015, false, true, 10, 102},  {1025, false, true, 10, 102},
      {1006, false, true, 10, 101},  {-1005, false, true, 10, -100}, {-1015, false, true, 10, -102},
      {-1006, false, true, 10, -101}, {10000, false, true, 5, 500},  {12345, false, true, 0, 0},
      {3000, true, true, 10, 272},   {11000, true, true, 10, 1000},  {3000, true, true, 5, 272},
      {-3000, true, true, 10, -273}, {3000, true, false, 10, 0},     {1005, false, false, 10, 0},
      {2140000000, false, true, 10, 214000000}, {2140000000LL * 20, false, true, 99, 42372000000LL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xLineVat(c.amount, c.included, c.used, c.rate), c.vat)
        << c.amount << (c.included ? " incl " : " ") << c.used << " " << c.rate;
}

// Last means last in the list of prefixes, not in the text: 016 wins over 010 whether it stands
// before or after it. Without a mobile number the whole text stays as the rest.
TEST(ExtractMobileNumber, TakesTheLastListedPrefix) {
  struct Case { const char* text; const char* rest; const char* number; };
  const Case cases[] = {
      {"홍길동 010-1234-5678", "", "010-1234-5678"},
      {"010-1111-2222 김 016-333-4444", "010-1111-2222 김", "016-333-4444"},
      {"016-333-4444 / 010-1111-2222", "010-1111-2222", "016-333-4444 "},  // the rest starts at a digit
      {"02-123-4567 사무실", "02-123-4567 사무실", ""},
      {"사무실 02-123-4567 011-222-3333", "02-123-4567", "011-222-3333"},
      {"010-1234-5678-9999-0000", "999-0000", "010-1234-5678-9"}  // at most 15 bytes,
  };
  for (const Case& c : cases) {
    const MobileInText found = xExtractMobileNumber(u(c.text));
    EXPECT_EQ(found.number, u(c.number)) << c.text;
    EXPECT_EQ(found.rest, u(c.rest)) << c.text;
  }
}

// Digits alone are compared, so blanks and dashes do not matter. Edits 2 and 3 hold the same
// number, and the lower index wins.
TEST(PhoneIndex, TheFirstEditWithTheCallersDigits) {
  const QStringList shown = {"010-1234-5678", "   -          ", "02  -123-4567", "02  -123-4567"};
  EXPECT_EQ(xPhoneIndex("021234567", shown), 2);
  EXPECT_EQ(xPhoneIndex("010 1234 5678", shown), 0);
  EXPECT_EQ(xPhoneIndex("0311112222", shown), -1);
  EXPECT_EQ(xPhoneIndex("", shown), -1);
  EXPECT_EQ(xPhoneIndex("--", shown), -1);  // no digits: no empty edit matches
}
