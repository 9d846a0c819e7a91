#include "library/address/AddressText.h"

#include <gtest/gtest.h>

TEST(SplitAddress, SuffixPatternsDecideTheCuts) {
  struct Case {
    const char* address;
    const char* district;
    const char* rest;
  } cases[] = {
      {"서울시 강남구 역삼동 123-4", "서울시 강남구 역삼동", "123-4"},
      // Pattern 12 is the first whose entries all occur.
      {"경기도 가평군 청평면 대성리 55", "경기도 가평군 청평면 대성리", "55"},
      {"부산 해운대구 우동 1408 센텀아파트", "부산 해운대구 우동", "1408 센텀아파트"},
      {"수원시 팔달구 인계동 1000-1 101호", "수원시 팔달구 인계동", "1000-1 101호"},
      {"서울시 중구 을지로2가 12 빌딩", "서울시 중구 을지로2가", "12 빌딩"},
      // Two-entry pattern: the third cut takes the blank after the second suffix.
      {"강서구 화곡동 1055", "강서구 화곡동", "1055"},
      // An entry found only before the last cut: one character is cut instead.
      {"동해시 망상동 구 1", "동해시 망상동 구", "1"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const QString address = QString::fromUtf8(c.address);
    const AddressLines lines = xSplitAddressLines(address);
    EXPECT_EQ(lines.district, QString::fromUtf8(c.district)) << c.address;
    EXPECT_EQ(lines.rest, QString::fromUtf8(c.rest)) << c.address;
    EXPECT_EQ(xSplitAddress(address, 1), lines.district);
    EXPECT_EQ(xSplitAddress(address, 2), lines.rest);
    EXPECT_EQ(xSplitAddress(address, 0), lines.rest);
  }
}

TEST(SplitAddress, WithoutSuffixesTheFirstFortyBytes) {
  const QString address = QString::fromUtf8("가나다라마바사아자차카타파하가나다라마바사아자차");  // 50 bytes
  const AddressLines lines = xSplitAddressLines(address);
  EXPECT_EQ(lines.district, address.left(20));
  EXPECT_EQ(lines.rest, address.mid(20));
  const AddressLines odd = xSplitAddressLines("a" + address);  // the cut never splits a syllable
  EXPECT_EQ(odd.district, "a" + address.left(19));
  EXPECT_EQ(odd.rest, address.mid(19));
  // The two pieces are not trimmed: a blank at the cut stays where it is.
  const AddressLines blanks = xSplitAddressLines(QString(39, 'a') + "  bcd ");
  EXPECT_EQ(blanks.district, QString(39, 'a') + " ");
  EXPECT_EQ(blanks.rest, " bcd ");
}
