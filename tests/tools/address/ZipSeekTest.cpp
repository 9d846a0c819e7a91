/*
 * Runs the address search below the dialog against small tables written to a temporary program
 * folder. A search fills a list of rows whose cells are still padded as stored, and a pick
 * function turns one row into a ZipChoice with its code, two address lines and dialling code. A
 * whole code can skip the list and go straight to a choice. The road flag selects the table, and
 * the same flag has to be given again when a field is read from a row.
 */
#include "tools/address/ZipSeek.h"

#include <gtest/gtest.h>

#include "../support/AddressTables.h"
#include "library/text/Cp949.h"
#include "../../support/Utf8.h"

namespace {


// The road table has two records under 135-080 and a last code, 477-813, far from the others. That
// makes duplicates and the open end of a code search visible in the results.
class ZipSeekTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // Out of key order on purpose: the tags order them.
    MakeAddressTable(home, "ZIPCODE.DBF",
                     {RoadRow("135-800", "서울특별시", "강남구", "", "테헤란로", "역삼동", "한빛빌딩", "02", "강남구 테헤란로 (역삼동,한빛빌딩)"),
                      RoadRow("135-080", "서울특별시", "강남구", "", "논현로", "", "", "02", "강남구 논현로"),
                      RoadRow("135-080", "서울특별시", "강남구", "", "언주로", "역삼동", "", "02", "강남구 언주로 (역삼동)"),
                      RoadRow("477-813", "경기도", "가평군", "청평면", "북한강로", "", "", "031", "가평군 청평면 북한강로"),
                      RoadRow("135-790", "서울특별시", "강남구", "", "봉은사로", "", "", "02", "강남구 봉은사로")});
    MakeAddressTable(home, "POSTCODE.DBF",
                     {LotRow("135-080", "서울", "강남구", "역삼동", "", "02", "서울 강남구 역삼동"),
                      LotRow("463-010", "경기", "성남시 분당구", "정자동한솔마을주공아파트1", "", "031",
                             "경기 성남시 분당구 정자동한솔마을주공아파트1"),
                      LotRow("339-700", "세종", "", "조치원읍", "", "044", "세종시 조치원읍")});
  }

  // Uses EXPECT because ASSERT needs a function returning void. After a failed search the caller
  // still gets the rows, so tests check the size before they index.
  std::vector<ZipSeekRow> search(bool road, const char* text) {
    std::vector<ZipSeekRow> rows;
    const DbResult r = xZipSearch(road, u(text), &rows);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return rows;
  }

  static QStringList zips(bool road, const std::vector<ZipSeekRow>& rows) {
    QStringList out;
    for (const ZipSeekRow& r : rows) out << r.value(road, QStringLiteral("ZIPCODE"));
    return out;
  }

  TempProgramFolder home;
};

// The digits only fix the starting point; the list then runs on to the end of the order. 135-7
// starts at 135-790 and so also lists 135-800 and 477-813. If no code begins with the text, the
// list stays empty.
TEST_F(ZipSeekTables, PostCodeSearchStartsAtTheFirstCodeBeginningWithTheDigits) {
  struct Case {
    const char* text;
    QStringList zips;
  } cases[] = {
      {"135", {"135-080", "135-080", "135-790", "135-800", "477-813"}},
      {"135-7", {"135-790", "135-800", "477-813"}},
      {"1358", {}},                     // no code begins with it: nothing, not the next code
      {"136", {}},
      {"", {"135-080", "135-080", "135-790", "135-800", "477-813"}},  // empty: every code in order
      {"  ", {"135-080", "135-080", "135-790", "135-800", "477-813"}},
  };
  for (const Case& c : cases) EXPECT_EQ(zips(true, search(true, c.text)), c.zips) << c.text;
}

TEST_F(ZipSeekTables, OtherTextIsFoundInsideTheSearchTextInItsOrder) {
  const std::vector<ZipSeekRow> rows = search(true, "역삼동");
  // The 테헤란로 record is stored before the 언주로 one, so getting them the other way round shows that
  // the tag and not the record number sets the order.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].value(true, "ETC").trimmed(), u("강남구 언주로 (역삼동)"));
  EXPECT_EQ(rows[1].value(true, "ETC").trimmed(), u("강남구 테헤란로 (역삼동,한빛빌딩)"));
  // Cells hold the fields as stored, padded to their widths.
  EXPECT_EQ(rows[0].value(true, "DDD"), QStringLiteral("02 "));
  // The width is counted in Cp949, where a Korean syllable takes two bytes; the QString itself is
  // shorter than 70 characters.
  EXPECT_EQ(Cp949::Encode(rows[0].value(true, "ETC")).size(), 70);
  EXPECT_GT(rows[0].recNo, 0u);
  EXPECT_TRUE(search(true, "없는주소").empty());
  EXPECT_EQ(search(false, "조치원").size(), 1u);
}

// No record contains a quote, so each search has to come back empty and still succeed. 논현로 without
// the quote does find a row.
TEST_F(ZipSeekTables, QuotesInTheSearchTextAreMatchedLiterally) {
  EXPECT_TRUE(search(true, "논현\"로").empty());
  EXPECT_TRUE(search(true, "'\" + ETC + \"").empty());
  EXPECT_TRUE(search(true, "논현로'").empty());
}

TEST_F(ZipSeekTables, AWholePostCodeIsLookedUpExactly) {
  bool found = false;
  ZipChoice c;
  ASSERT_TRUE(xLookupZip(true, QStringLiteral("135-080"), &found, &c).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(c.kind, 1);
  EXPECT_EQ(c.zip, QStringLiteral("135-080"));
  EXPECT_EQ(c.line1, u("서울특별시 강남구 논현로 "));  // the first record of the code in tag order
  EXPECT_EQ(c.ddd, QStringLiteral("02 "));
  // Missing dash, blank in the last place, unused code: each lookup succeeds and reports not
  // found. found is still true from the lookup above, so xLookupZip has to reset it itself.
  for (const char* code : {"1350800", "135-08 ", "135-081"}) {
    ASSERT_TRUE(xLookupZip(true, QString::fromLatin1(code), &found, &c).ok);
    EXPECT_FALSE(found) << code;
  }
  // The parcel line of the direct look-up is never cut.
  ASSERT_TRUE(xLookupZip(false, QStringLiteral("463-010"), &found, &c).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(c.kind, 0);
  EXPECT_EQ(c.line1, u("경기 성남시 분당구 정자동한솔마을주공아파트1 "));
}

TEST_F(ZipSeekTables, ALongParcelLineIsCutAt40BytesAndTheRestLeadsTheDetail) {
  const std::vector<ZipSeekRow> rows = search(false, "463-010");
  ASSERT_FALSE(rows.empty());
  QString detail = u("101동 202호");
  const ZipChoice c = xPickLotRow(rows[0], &detail);
  // The parts take 4, 6, 6 and 25 bytes, and the blank after each of them adds 4, which makes 45.
  EXPECT_EQ(Cp949::Encode(u("경기 성남시 분당구 정자동한솔마을주공아파트1 ")).size(), 45);
  // 40 bytes would end inside a syllable: the head keeps 39.
  EXPECT_EQ(c.line1, u("경기 성남시 분당구 정자동한솔마을주공아"));
  EXPECT_EQ(Cp949::Encode(c.line1).size(), 39);
  EXPECT_EQ(c.line2, u("파트1 101동 202호"));
  EXPECT_EQ(c.zip, QStringLiteral("463-010"));
  EXPECT_EQ(c.ddd, QStringLiteral("031"));
  // The same look-up again with that second line does not repeat the rest.
  QString again = c.line2;
  EXPECT_EQ(xPickLotRow(rows[0], &again).line2, u("파트1 101동 202호"));
}

TEST_F(ZipSeekTables, AShortParcelLineKeepsTheDetailAndEndsWithABlank) {
  const std::vector<ZipSeekRow> rows = search(false, "339");
  // The two rows are 339-700 and 463-010; the first is the one picked below.
  ASSERT_EQ(rows.size(), 2u);  // from 339-700 on to the end of the order
  QString detail = u("12번지");
  const ZipChoice c = xPickLotRow(rows[0], &detail);
  // Built from the separate name fields and not from the full text of the record, which is why it
  // reads 세종 and not 세종시.
  EXPECT_EQ(c.line1, u("세종 조치원읍 "));  // an empty GUGUN is left out
  EXPECT_EQ(c.line2, u("12번지"));
  EXPECT_EQ(c.kind, 0);
}

// Neighbourhood and building share one bracket with a comma between them, a neighbourhood alone
// gets the bracket without a comma, and with neither the second line is empty. The bracket starts
// with two blanks.
TEST_F(ZipSeekTables, RoadRowsBracketTheirNeighbourhoodAndDeliveryPlace) {
  struct Case {
    const char* text;
    const char* line1;
    const char* line2;
  } cases[] = {
      {"테헤란로", "서울특별시 강남구 테헤란로 ", "  (역삼동,한빛빌딩)"},
      {"언주로", "서울특별시 강남구 언주로 ", "  (역삼동)"},
      {"논현로", "서울특별시 강남구 논현로 ", ""},
      {"북한강로", "경기도 가평군 청평면 북한강로 ", ""},
  };
  for (const Case& c : cases) {
    const std::vector<ZipSeekRow> rows = search(true, c.text);
    ASSERT_EQ(rows.size(), 1u) << c.text;
    const ZipChoice choice = xPickRoadRow(rows[0]);
    EXPECT_EQ(choice.line1, u(c.line1));
    EXPECT_EQ(choice.line2, u(c.line2));
    EXPECT_EQ(choice.kind, 1);
  }
}

TEST(ZipSeekCap, AtMostAThousandRows) {
  TempProgramFolder home;
  std::vector<AddressRow> rows;
  std::vector<std::string> zips;
  // zips owns the characters that c_str() points to below, so it has to stay filled and unchanged
  // while the rows are built.
  zips.reserve(1200);
  // i = 0 gives 100-000, 999 gives 100-999, 1000 gives 101-000 and 1199 gives 101-199, so the
  // codes are distinct and rise with i.
  for (int i = 0; i < 1200; ++i) zips.push_back(QStringLiteral("%1-%2").arg(100 + i / 1000).arg(i % 1000, 3, 10, QLatin1Char('0')).toStdString());
  for (int i = 0; i < 1200; ++i)
    rows.push_back(RoadRow(zips[i].c_str(), "서울특별시", "종로구", "", "세종대로", "", "", "02", "종로구 세종대로"));
  MakeAddressTable(home, "ZIPCODE.DBF", rows);
  std::vector<ZipSeekRow> found;
  ASSERT_TRUE(xZipSearch(true, QString::fromUtf8("세종대로"), &found).ok);
  EXPECT_EQ(found.size(), 1000u);
  ASSERT_TRUE(xZipSearch(true, QString(), &found).ok);
  ASSERT_EQ(found.size(), 1000u);
  // The thousandth code in order: the cap keeps the start of the list and drops 101-000 onwards.
  EXPECT_EQ(found.back().value(true, "ZIPCODE"), QStringLiteral("100-999"));
}

// Goes through no tables, the parcel table alone, an empty road table and one road record. Just
// the last counts as installed, so the presence of the file is not enough.
TEST(ZipSeekData, RoadDataIsInstalledWhenTheRoadTableHoldsRecords) {
  TempProgramFolder home;
  EXPECT_FALSE(xRoadDataInstalled());
  MakeAddressTable(home, "POSTCODE.DBF", {});
  EXPECT_FALSE(xRoadDataInstalled());
  MakeAddressTable(home, "ZIPCODE.DBF", {});  // as a fresh installation lays it out
  EXPECT_FALSE(xRoadDataInstalled());
  MakeAddressTable(home, "ZIPCODE.DBF", {RoadRow("135-080", "서울특별시", "강남구", "", "논현로", "", "", "02", "강남구 논현로")});
  EXPECT_TRUE(xRoadDataInstalled());
}

}  // namespace
