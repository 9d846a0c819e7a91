/*
 * Checks how an address is cut into district and rest, after a place-name ending such as 동 or 리,
 * or else by length.
 */
#include "customers/import/CustomerAddressSplit.h"

#include <gtest/gtest.h>

TEST(CustomerAddressSplit, SuffixPatternsDecideTheCut) {
  // The blank at the cut belongs to neither part, and an empty address gives two empty parts.
  struct Case {
    QString address, district, rest;
  } cases[] = {
      {"서울시 강남구 역삼동 123-4", "서울시 강남구 역삼동", "123-4"},
      {"경기도 가평군 청평면 대성리 55", "경기도 가평군 청평면 대성리", "55"},
      {"부산 해운대구 우동 1408 센텀아파트", "부산 해운대구 우동", "1408 센텀아파트"},
      {"수원시 팔달구 인계동 1000-1 101호", "수원시 팔달구 인계동", "1000-1 101호"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const AddressLines lines = SplitAddressLines(c.address);
    EXPECT_EQ(lines.district, c.district) << c.address.toStdString();
    EXPECT_EQ(lines.rest, c.rest) << c.address.toStdString();
  }
}

TEST(CustomerAddressSplit, WithoutSuffixesTheFirstFortyBytes) {
  const QString address = QStringLiteral("가나다라마바사아자차카타파하가나다라마바사아자차");  // 50 bytes
  const AddressLines lines = SplitAddressLines(address);
  // Twenty syllables at two bytes each fill the 40 exactly.
  EXPECT_EQ(lines.district, address.left(20));
  EXPECT_EQ(lines.rest, address.mid(20));
  const AddressLines odd = SplitAddressLines("a" + address);  // the cut may not split a syllable
  // One byte plus 19 syllables makes 39; a twentieth would end at 41.
  EXPECT_EQ(odd.district, "a" + address.left(19));
}
