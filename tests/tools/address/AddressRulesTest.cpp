/*
 * Checks the rules that derive an area code and a search text from the parts of an address. There
 * are two of each, one for parcel addresses and one for road names, and the area code rules take
 * different forms of the province name: 서울 for the first, 서울특별시 for the second. They also need the
 * city, which xAreaCity cuts out of the district, so the table of provinces passes each district
 * through it first.
 */
#include "tools/address/AddressRules.h"

#include <gtest/gtest.h>
#include "../../support/Utf8.h"

namespace {


// The city decides in some provinces: 경북 is 053 for 경산시 but 054 for 포항시, and 경기 is 02, 032 or 031.
// Blanks around the province name are ignored, 02 is filled up to three characters, and a name in
// neither form, such as 서울시, gives 000.
TEST(AreaCode, EveryProvinceInBothForms) {
  struct Case {
    const char* lot;
    const char* road;
    const char* gugun;
    const char* code;
  } cases[] = {
      {"서울", "서울특별시", "강남구", "02 "},       {"인천", "인천광역시", "남동구", "032"},
      {"강원", "강원도", "춘천시", "033"},           {"충남", "충청남도", "천안시", "041"},
      {"대전", "대전광역시", "서구", "042"},         {"충북", "충청북도", "청주시", "043"},
      {"부산", "부산광역시", "해운대구", "051"},     {"울산", "울산광역시", "남구", "052"},
      {"대구", "대구광역시", "수성구", "053"},       {"경남", "경상남도", "창원시", "055"},
      {"전남", "전라남도", "목포시", "061"},         {"광주", "광주광역시", "북구", "062"},
      {"전북", "전라북도", "전주시완산구", "063"},   {"제주", "제주특별자치도", "제주시", "064"},
      {"경북", "경상북도", "경산시", "053"},         {"경북", "경상북도", "포항시북구", "054"},
      {"경기", "경기도", "광명시", "02 "},           {"경기", "경기도", "과천시", "02 "},
      {"경기", "경기도", "부천시원미구", "032"},     {"경기", "경기도", "수원시", "031"},
      {"경기", "경기도", "성남시분당구", "031"},     {" 서울 ", " 서울특별시 ", "종로구", "02 "},
      {"서울시", "서울시", "종로구", "000"},         {"", "", "", "000"},
  };
  for (const Case& c : cases) {
    const QString city = xAreaCity(u(c.gugun));
    EXPECT_EQ(AreaCodeFor(u(c.lot), city), QString::fromLatin1(c.code)) << c.lot << " " << c.gugun;
    EXPECT_EQ(RoadAreaCodeFor(u(c.road), city), QString::fromLatin1(c.code)) << c.road << " " << c.gugun;
  }
}

TEST(AreaCode, SejongHasACodeOnlyInTheParcelTable) {
  EXPECT_EQ(AreaCodeFor(u("세종"), u("")), QStringLiteral("044"));
  EXPECT_EQ(RoadAreaCodeFor(u("세종특별자치시"), u("")), QStringLiteral("000"));
  // The road-name rule knows only full names, the parcel rule short ones.
  EXPECT_EQ(RoadAreaCodeFor(u("서울"), u("강남구")), QStringLiteral("000"));
  EXPECT_EQ(AreaCodeFor(u("서울특별시"), u("강남구")), QStringLiteral("000"));
}

TEST(AreaCode, TheCityIsTheFirstThreeSyllables) {
  EXPECT_EQ(xAreaCity(u("부천시원미구")), u("부천시"));
  EXPECT_EQ(xAreaCity(u("중구")), u("중구"));
  EXPECT_EQ(xAreaCity(u("광명시")), u("광명시"));
}

// Empty parts leave no double blank behind, and 세종 is rewritten to 세종시 while 서울 and 경기 stay short.
TEST(SearchText, ParcelTable) {
  struct Case {
    const char* sido;
    const char* gugun;
    const char* dong;
    const char* bunji;
    const char* etc;
  } cases[] = {
      {"서울", "강남구", "역삼동", "123-4", "서울 강남구 역삼동 123-4"},
      {"세종", "", "조치원읍", "", "세종시 조치원읍"},
      {" 경기 ", " 수원시 ", "", "55", "경기 수원시 55"},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xLotEtc(u(c.sido), u(c.gugun), u(c.dong), u(c.bunji)), u(c.etc)) << c.etc;
}

// The bracket appears only if there is something to put in it, and the comma only between two
// parts: 역삼동 and 한빛빌딩 give (역삼동,한빛빌딩).
TEST(SearchText, RoadTable) {
  struct Case {
    const char* gugun;
    const char* dong;
    const char* dname;
    const char* bname;
    const char* dr;
    const char* etc;
  } cases[] = {
      {"강남구", "", "테헤란로", "", "", "강남구 테헤란로"},
      {"가평군", "청평면", "북한강로", "", "", "가평군 청평면 북한강로"},
      {"강남구", "", "테헤란로", "역삼동", "", "강남구 테헤란로 (역삼동)"},
      {"강남구", "", "테헤란로", "", "한빛빌딩", "강남구 테헤란로 (한빛빌딩)"},
      {"강남구", "", "테헤란로", "역삼동", "한빛빌딩", "강남구 테헤란로 (역삼동,한빛빌딩)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xRoadEtc(u(c.gugun), u(c.dong), u(c.dname), u(c.bname), u(c.dr)), u(c.etc)) << c.etc;
}

}  // namespace
