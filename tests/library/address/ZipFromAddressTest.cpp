/*
 * Checks how a Korean address becomes a road-name address with its postal code. The tests take up
 * the parts of a lookup in turn: the address's first word picks a province table, the following
 * words become a parcel key plus leftover detail, and a matching row supplies the road, building
 * and code. The plain TESTs try the first two parts without files; the ZipLookup fixture runs
 * whole lookups against tables built afresh in a temporary program folder for each test. Its rows
 * have near-equal parcel numbers, so a wrong match shows up as a different road or code.
 */
#include "library/address/ZipFromAddress.h"

#include <QDir>

#include <gtest/gtest.h>

#include "../support/TempProgramFolder.h"
#include "library/data/DataKit.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"
#include "../../support/Utf8.h"

namespace {


// One table record as text. The search key in etc holds the town words, then the main and sub
// parcel numbers, separated by blanks; "0" stands for no sub-number. kbon and kbu are the two
// parts of the building number: 200 and 12 come out as "200-12". zip has six digits without the
// hyphen that the result shows.
struct Row {
  const char* etc;
  const char* sido;
  const char* gugun;
  const char* dname;
  const char* kbon;
  const char* kbu;
  const char* dong;
  const char* kname;
  const char* zip;
};

// SetUp makes ZIPSW.DBF and ZIPGG.DBF and no other province table; the missing-table test depends
// on that.
class ZipLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept out of key order on purpose: the tag orders them.
    makeTable("ZIPSW.DBF", {
                               {"강남구 역삼동 123 4", "서울특별시", "강남구", "테헤란로", "100", "0", "역삼동", "한빛빌딩", "135080"},
                               {"강남구 역삼동 120 0", "서울특별시", "강남구", "언주로", "200", "12", "역삼동", "파랑아파트", "135082"},
                               {"강남구 역삼동 123 0", "서울특별시", "강남구", "논현로", "508", "0", "역삼동", "", "135081"},
                               {"강남구 역삼동 1234 0", "서울특별시", "강남구", "역삼로", "7", "0", "역삼동", "", "135083"},
                               {"강남구 역삼동 77 0", "서울특별시", "강남구", "봉은사로", "9", "", "역삼동", "", "135084"},
                           });
    makeTable("ZIPGG.DBF", {{"가평군 청평면 대성리 55 0", "경기도", "가평군", "북한강로", "1530", "3", "청평면", "", "477813"}});
  }

  // Creates the file from its registered layout, then fills it through the province opener. The
  // opener takes the table's name from the dataset, so setTableName comes first. A failed ASSERT
  // returns from this helper alone, and SetUp goes on to its next call.
  void makeTable(const char* name, std::initializer_list<Row> rows) {
    const QString zip = home.file("ZIPCODE");
    QDir().mkpath(zip);
    const TableLayout* layout = FindTableLayout(QString::fromLatin1(name));
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(xCreateTable(zip + "/" + name, *layout).ok);
    Dataset table;
    table.setTableName(QString::fromLatin1(name));
    const DbResult opened = OpenZipProvinceTable(home.path(), table, false, false);
    ASSERT_TRUE(opened.ok) << opened.message.toStdString();
    for (const Row& r : rows) {
      ASSERT_TRUE(table.appendBlank().ok);
      const std::pair<const char*, const char*> values[] = {
          {"ETC", r.etc},   {"SIDO", r.sido}, {"GUGUN", r.gugun}, {"DNAME", r.dname},  {"KBON", r.kbon},
          {"KBU", r.kbu},   {"DONG", r.dong}, {"KNAME", r.kname}, {"ZIPCODE", r.zip}};
      for (const auto& [field, value] : values) ASSERT_TRUE(table.setText(field, u(value)).ok) << field;
      ASSERT_TRUE(table.unlockRecord().ok);
      ASSERT_TRUE(table.commit().ok);
    }
  }

  TempProgramFolder home;
};

// A province counts in its short or full form and after leading blanks, but not as a later word:
// "강남구 서울" gives no table.
TEST(ZipProvince, TheAddressMustOpenWithAProvinceWord) {
  struct Case {
    const char* address;
    const char* table;
  } cases[] = {
      {"충청북도 청주시 상당구", "ZIPCB.DBF"}, {"  충북 청주시", "ZIPCB.DBF"}, {"충남 천안시", "ZIPCN.DBF"},
      {"서울특별시 강남구", "ZIPSW.DBF"},      {"전라남도 목포시", "ZIPJN.DBF"}, {"제주 제주시", "ZIPJJ.DBF"},
      {"경기도 수원시", "ZIPGG.DBF"},          {"Seoul 강남구", ""},             {"강남구 서울", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(xZipProvinceTable(u(c.address)), QString::fromLatin1(c.table)) << c.address;
}

// The province word is dropped, a digit inside the town name goes (역삼1동 becomes 역삼동) and the
// hyphen turns into a blank. A missing sub-number becomes "0" when a detail follows; at the end of
// the address the key stops after the main number, so "123" stays open to the parcel's
// sub-numbers.
TEST(ZipParcelKey, WordsOfTheParcelAddress) {
  struct Case {
    const char* address;
    const char* key;
    const char* detail;
  } cases[] = {
      {"서울 강남구 역삼1동 123-4 한빛빌딩", "강남구 역삼동 123 4", "한빛빌딩"},
      {"서울 강남구 역삼동 123", "강남구 역삼동 123", ""},
      {"서울 강남구 역삼동 123 한빛빌딩", "강남구 역삼동 123 0", "한빛빌딩"},
      {"서울 강남구 역삼동 123번지 한빛빌딩 5층", "강남구 역삼동 123 0", "한빛빌딩 5층"},
      {"서울 강남구 역삼동 123-4", "강남구 역삼동 123 4", ""},
      {"경기도 가평군 청평면 대성리 55", "가평군 청평면 대성리 55", ""},
      {"서울  강남구   역삼동 123-4  2층", "강남구 역삼동 123 4", "2층"},
      // The eighth word keeps the rest: nothing of the detail is dropped.
      {"서울 강남구 역삼동 1-2 가 나 다 라 마", "강남구 역삼동 1 2", "가 나 다 라 마"},
  };
  for (const Case& c : cases) {
    const ParcelKey key = xParcelKey(u(c.address));
    EXPECT_EQ(key.key, u(c.key)) << c.address;
    EXPECT_EQ(key.detail, u(c.detail)) << c.address;
  }
}

// The first line is built from the row, not from the input: "서울" comes back as "서울특별시". The second
// is the detail, a blank, then the town and, if the row has one, the building name in brackets.
// For parcel 123 the key order puts "123 0" before "123 4", although its row was appended later.
TEST_F(ZipLookup, FindsTheRoadAddressOfAParcel) {
  struct Case {
    const char* address;
    const char* road1;
    const char* road2;
    const char* zip;
  } cases[] = {
      {"서울 강남구 역삼1동 123-4 한빛빌딩", "서울특별시 강남구 테헤란로 100", "한빛빌딩 (역삼동,한빛빌딩)", "135-080"},
      // Without a detail the second line starts with the blank before "(".
      {"서울특별시 강남구 역삼동 123-4", "서울특별시 강남구 테헤란로 100", " (역삼동,한빛빌딩)", "135-080"},
      // A main number ending the address: the first row of the parcel.
      {"서울 강남구 역삼동 123", "서울특별시 강남구 논현로 508", " (역삼동)", "135-081"},
      {"서울 강남구 역삼동 123번지 2층", "서울특별시 강남구 논현로 508", "2층 (역삼동)", "135-081"},
      // The building-name attempt (each detail word with a blank in front),
      // with a building sub-number.
      {"서울 강남구 역삼동 파랑아파트 101동 1203호", "서울특별시 강남구 언주로 200-12",
       " 101동 1203호 (역삼동,파랑아파트)", "135-082"},
      {"서울 강남구 역삼동 한빛빌딩", "서울특별시 강남구 테헤란로 100", " (역삼동,한빛빌딩)", "135-080"},
      {"경기도 가평군 청평면 대성리 55", "경기도 가평군 북한강로 1530-3", " (청평면)", "477-813"},
      // Only "0" means no sub-number: an empty one still gives the "-".
      {"서울 강남구 역삼동 77", "서울특별시 강남구 봉은사로 9-", " (역삼동)", "135-084"},
  };
  for (const Case& c : cases) {
    // A new result for each case, so no field can pass on a value left by the case before.
    ZipAddress r;
    ASSERT_TRUE(xZipFromAddress(home.path(), u(c.address), &r)) << c.address;
    EXPECT_EQ(r.roadAddress1, u(c.road1)) << c.address;
    EXPECT_EQ(r.roadAddress2, u(c.road2)) << c.address;
    EXPECT_EQ(r.zipCode, QString::fromLatin1(c.zip)) << c.address;
  }
}

// The key "강남구 역삼동 12" is a plain prefix of "강남구 역삼동 120 0", so a prefix search alone would return
// the wrong building. What follows the key in the row must be a blank or the end.
TEST_F(ZipLookup, AKeyMatchesOnlyWholeWords) {
  // Parcel 12 is not in the table: the rows of parcels 120, 123 and 1234
  // begin with its key but belong to other buildings.
  ZipAddress r;
  EXPECT_FALSE(xZipFromAddress(home.path(), u("서울 강남구 역삼동 12"), &r));
  EXPECT_FALSE(xZipFromAddress(home.path(), u("서울 강남구 역삼동 12-0"), &r));
  EXPECT_TRUE(r.roadAddress1.isEmpty());
}

// Uses the overload with three separate strings. They are shared by the whole loop, so a single
// stray write would spoil "abc" from then on; the last call shows that a match does fill them.
TEST_F(ZipLookup, NoMatchLeavesTheCallersFieldsAlone) {
  QString road1 = "a", road2 = "b", zip = "c";
  // Without a parcel number no row of the town is taken.
  for (const char* address : {"서울 강남구 역삼동 ", "서울 강남구 역삼동", "서울 강남구 삼성동 5-1",
                              "Seoul 강남구 역삼동 123-4", "서울 강남구 역삼동 없는빌딩"}) {
    EXPECT_FALSE(xZipFromAddress(home.path(), u(address), road1, road2, zip)) << address;
    EXPECT_EQ(road1 + road2 + zip, "abc") << address;
  }
  EXPECT_TRUE(xZipFromAddress(home.path(), u("서울 강남구 역삼동 123-4"), road1, road2, zip));
  EXPECT_EQ(zip, "135-080");
}

// Both a missing table and an unmatched address return false; the error text is what tells the
// caller that the table could not be opened.
TEST_F(ZipLookup, AMissingProvinceTableGivesFalseWithTheOpenersSentence) {
  ZipAddress r;
  QString error;
  EXPECT_FALSE(xZipFromAddress(home.path(), u("충북 청주시 상당구 북문로1가 1-1"), &r, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
