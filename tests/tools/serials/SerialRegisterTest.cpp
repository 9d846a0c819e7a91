// The serial-number register's table rules: the search text, dealer codes,
// captions, the import's identity per mode and the report's range filter.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/settings/IniFile.h"
#include "tools/serials/SerialRegister.h"

namespace {

using namespace SerialRegister;

// Builds a full set of values with blanks inside several of them, so that a test can see them
// removed from the search text. The second serial is the first with a 9 appended, and the dealer
// code is padded before it is stored.
QMap<QString, QString> Shipment(const QString& first, const QString& dealer, const QString& date = "2012.01.15") {
  return {{"SLMODEL01", first},      {"SLMODEL02", first + "9"},  {"SLMODEL03", date},
          {"SLMODEL04", "X 1"},      {"SLMODEL05", "사양 A"},     {"SLMODEL06", "수입 상사"},
          {"SLMODEL07", DealerCode(dealer)}, {"SLMODEL08", "가 나"}, {"SLMODEL09", "M 7"}};
}

TEST(SerialRegisterTable, SearchTextHoldsTheFieldsWithoutBlanks) {
  TempDataFolder data;
  Dataset t;
  ASSERT_TRUE(Open(data.data(), t, 1).ok);
  ASSERT_TRUE(Save(t, true, Shipment("A-001", "12")).ok);
  const QString text = t.text("SLMODEL66");
  EXPECT_TRUE(text.startsWith("A-001X1")) << text.toStdString();
  EXPECT_TRUE(text.contains("가나"));
  // Fields 01, 04, 05, 06, 08 and 09 are joined in that order. The second serial, the date and the
  // dealer code are left out.
  EXPECT_EQ(text, "A-001X1사양A수입상사가나M7");
  EXPECT_EQ(t.text("SLMODEL07"), "        12");
  // The typed text loses its inner blanks too, otherwise it could not match the stored search
  // text.
  EXPECT_EQ(SearchKey(" A- 001 "), "A-001");

  // A search text longer than its field is cut on a character boundary.
  QMap<QString, QString> wide = Shipment("B-1", "3");
  // With Hangul at two bytes a syllable, the six joined values come to 22 + 44 + 22 + 22 + 40 + 22
  // = 172 bytes.
  wide["SLMODEL04"] = QString(44 / 2, QChar(0xAC00));
  wide["SLMODEL08"] = QString(40 / 2, QChar(0xAC01));
  wide["SLMODEL05"] = QString(22 / 2, QChar(0xAC02));
  wide["SLMODEL06"] = QString(22 / 2, QChar(0xAC03));
  wide["SLMODEL09"] = QString(22, 'Z');
  wide["SLMODEL01"] = "X" + QString(21, 'Y');
  ASSERT_TRUE(Save(t, true, wide).ok);
  EXPECT_LE(t.raw("SLMODEL66").toUtf8().size(), 170 * 3);
  // U+FFFD is what decoding puts in place of half a character.
  EXPECT_FALSE(t.text("SLMODEL66").contains(QChar(0xFFFD)));
}

TEST(SerialRegisterTable, OrdersCaptionsAndRanges) {
  EXPECT_EQ(OrderTag(1), "SLMODEL01");
  EXPECT_EQ(OrderTag(7), "SLMODEL07");
  // An order number of 0 falls back to the first serial.
  EXPECT_EQ(OrderTag(0), "SLMODEL01");
  // The tag may be in lower case. Its order number is 6, not 9, so the number cannot be read off
  // the tag's digits.
  EXPECT_EQ(OrderNo("slmodel09"), 6);
  EXPECT_EQ(CompanyFilter("        12"), "SLMODEL07 = \"        12\"");
  // Mode 1 compares a whole day, mode 2 the first seven characters, which are year and month, and
  // mode 3 takes both end days in. Comparing as text works because the dates are written year
  // first with fixed widths.
  EXPECT_EQ(RangeFilter(1, "2012.01.15", ""), "( SLMODEL03 = \"2012.01.15\" )");
  EXPECT_EQ(RangeFilter(2, "2012.01", ""), "( substr(SLMODEL03,1,7) = \"2012.01\" )");
  EXPECT_EQ(RangeFilter(3, "2012.01.01", "2012.01.31"),
            "( SLMODEL03 >= \"2012.01.01\" .and. SLMODEL03 <= \"2012.01.31\" )");
  EXPECT_EQ(RangeTitle(2, "2012.01", ""), ", 월별:2012.01 )");
  EXPECT_EQ(RangeTitle(3, "a", "b"), ", 기간별:a ~ b )");

  TempDataFolder data;
  Captions c = ReadCaptions();
  // Without settings the built-in caption is used. Index 1 belongs to the keys ending in 05, index
  // 0 to 04 and index 2 to 06.
  EXPECT_EQ(c.Label(1), "*제품사양");
  EXPECT_EQ(c.Title(1), "제품사양");
  IniFile ini(SettingsFile());
  ASSERT_TRUE(ini.writeString("FORM", "CHK05", "Y"));
  ASSERT_TRUE(ini.writeString("FORM", "FLD05", "제조사"));
  c = ReadCaptions();
  EXPECT_EQ(c.Label(1), "*제조사");
  EXPECT_EQ(c.Title(1), "제조사");
  EXPECT_EQ(c.Label(0), "*모 델 명");
  c.english[2] = true;
  QString error;
  ASSERT_TRUE(WriteCaptions(c, &error)) << error.toStdString();
  EXPECT_EQ(ini.readString("FORM", "ENG06"), "Y");
  // Writing stores a switched-off caption as "N" instead of leaving its key out.
  EXPECT_EQ(ini.readString("FORM", "CHK04"), "N");
}

TEST(SerialRegisterTable, ImportIdentityPerMode) {
  TempDataFolder data;
  Dataset t;
  ASSERT_TRUE(Open(data.data(), t, 1).ok);
  auto import = [&t](const QString& mode, const QStringList& cells) {
    QString code, reason;
    ImportRow(t, mode, cells, &code, &reason);
    return code;
  };
  // The cells do not follow the field numbers: the eighth one, "12", ends up in SLMODEL07.
  const QStringList a1 = {"A-1", "A-9", "2012-1-5", "모델", "사양", "수입원", "맵", "12", "(주)가나"};
  const QStringList a10 = {"A-10", "A-19", "2012.02.01", "모델2", "", "", "", "7", "다라"};
  EXPECT_EQ(import("skip", a10), "N");
  // "A-1" only begins "A-10": a shipment of its own, not a duplicate.
  EXPECT_EQ(import("skip", a1), "N");
  EXPECT_EQ(import("skip", a1), "D");
  EXPECT_EQ(import("init", a1), "D");
  EXPECT_EQ(import("skip", {"  ", "x"}), "E");
  EXPECT_EQ(import("skip", {}), "E");
  QStringList changed = a1;
  changed[3] = "새모델";
  // The overwritten row also returns "N". The record count of 2 shows that it replaced A-1 and was
  // not appended.
  EXPECT_EQ(import("over", changed), "N");
  EXPECT_EQ(t.recordCount(), 2u);

  bool found = false;
  ASSERT_TRUE(t.seekExact("A-1", &found).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(t.text("SLMODEL04"), "새모델");
  EXPECT_EQ(t.raw("SLMODEL07"), "        12");  // dealer codes padded to 10
  // The imported date "2012-1-5" is stored with dots and two-digit parts.
  EXPECT_EQ(t.text("SLMODEL03"), "2012.01.05");
  EXPECT_TRUE(t.text("SLMODEL66").startsWith("A-1새모델"));
  ASSERT_TRUE(t.seekExact("A-10", &found).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(t.text("SLMODEL04"), "모델2");  // "over" of A-1 left A-10 alone
  EXPECT_EQ(t.raw("SLMODEL07"), "         7");
}

}  // namespace
