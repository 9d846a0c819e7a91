// The paper tax documents: line amounts and their limits, the typed VAT,
// the 32-bit refusal, parties with shared numbers (delete, renumber,
// import), the find, the tidying of document numbers and the document
// selection that never mixes buyers or numbers.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "companies/paper/PaperDocs.h"
#include "library/data/Openers.h"

namespace {

using namespace PaperDocs;

// ---- Line computation ----------------------------------------------------------------------

struct VatCase {
  const char* supply;
  bool included;
  const char* rate;
  const char* vat;
};

TEST(PaperLine, VatOfTheSupplyAmount) {
  const VatCase cases[] = {
      {"1,005", false, "10", "100"},  {"1,015", false, "10", "102"},  {"1,025", false, "10", "102"},
      {"-1,005", false, "10", "-100"}, {"11,000", true, "10", "1000"}, {"10,999", true, "10", "999"},
      {"11,000", true, "0", "1000"},   {"10,999", true, "25", "999"},  {"2,140,000,000", false, "10", "214000000"},
  };
  for (const VatCase& c : cases) {
    LineFigures f;
    f.price = "0";
    f.quantity = "0";
    f.supply = c.supply;
    f.rate = c.rate;
    f.included = c.included;
    EXPECT_TRUE(ComputeLine(f).isEmpty());
    EXPECT_EQ(f.supply, c.supply) << "no product: the typed supply amount stays";
    EXPECT_EQ(f.vat, c.vat) << c.supply << (c.included ? " incl." : "") << " at " << c.rate;
  }
}

struct LimitCase {
  const char* price;
  const char* quantity;
  const char* supplyBefore;
  QStringList messages;
  const char* price2;
  const char* quantity2;
  const char* supply;
  const char* vat;
};

TEST(PaperLine, TheThreeLimits) {
  const LimitCase cases[] = {
      {"100,000", "30,000", "5", {"공급가액의 최대범위(21억)를 넘어섰습니다."}, "1", "1", "1", "0"},
      {"2,140,000,001", "3", "5,000", {"단가의 최대범위(21억)를 넘어섰습니다."}, "0", "3", "5,000", "500"},
      {"700", "10,000,000", "70", {"수량의 최대범위(9,999,999)를 넘어섰습니다."}, "700", "0", "70", "7"},
      {"99999999999999999999999", "2", "0",
       {"단가의 최대범위(21억)를 넘어섰습니다."}, "0", "2", "0", "0"},
      {"-3,000", "9,999,999", "0", {}, "-3,000", "9,999,999", "-29999997000", "-2999999700"},
      {"2,140,000,000", "1", "0", {}, "2,140,000,000", "1", "2140000000", "214000000"},
  };
  for (const LimitCase& c : cases) {
    LineFigures f;
    f.price = c.price;
    f.quantity = c.quantity;
    f.supply = c.supplyBefore;
    EXPECT_EQ(ComputeLine(f), c.messages) << c.price << " x " << c.quantity;
    EXPECT_EQ(f.price, c.price2);
    EXPECT_EQ(f.quantity, c.quantity2);
    EXPECT_EQ(f.supply, c.supply);
    EXPECT_EQ(f.vat, c.vat);
  }
}

class PaperTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenASDOCTable(folder.data(), buyers, true, false));
    ASSERT_TRUE(OpenASDOCLSTTable(folder.data(), lines, true, false));
  }

  void AddParty(const QString& no, const QString& name, const QString& kind = QString()) {
    ASSERT_TRUE(buyers.appendBlank());
    ASSERT_TRUE(buyers.setText("ASDOC01", PartyNo(no)));
    ASSERT_TRUE(buyers.setText("ASDOC03", name));
    ASSERT_TRUE(buyers.setText("ASDOC35", kind));
    ASSERT_TRUE(buyers.unlockRecord());
    ASSERT_TRUE(buyers.commit());
  }
  void AddLine(const QString& no, const QString& docNo, const QString& supply = "1000", const QString& month = "05",
               const QString& year = "2024") {
    Line l;
    l.docNo = docNo;
    l.year = year;
    l.month = month;
    l.day = "07";
    l.item = "품목";
    l.figures.supply = supply;
    l.figures.vat = "100";
    ASSERT_TRUE(SaveLine(lines, true, PartyNo(no), l));
  }
  // "<LST01 trimmed>/<LST02>" of every live line in record order.
  QStringList Lines() {
    QStringList out;
    lines.clearQuery();
    lines.setOrder(0);
    for (lines.first(); !lines.eof(); lines.next())
      out << lines.text("LST01").trimmed() + "/" + lines.text("LST02");
    return out;
  }
  bool GoParty(const QString& no, const QString& kind = QString()) {
    buyers.setOrder("ASDOC01");
    bool found = false;
    buyers.seekExact(PartyNo(no) + (kind.isEmpty() ? " " : kind), &found);
    return found;
  }

  TempDataFolder folder;
  Dataset buyers, lines;
};

TEST_F(PaperTables, ATypedVatIsStoredAsTypedAndAnAmountPast32BitsIsRefused) {
  Line l;
  l.docNo = "a-1";
  l.year = "2024";
  l.month = "05";
  l.day = "07";
  l.figures.supply = "1,005";
  l.figures.vat = "99";  // typed over the computed 100
  ASSERT_TRUE(SaveLine(lines, true, PartyNo("7"), l));
  lines.first();
  EXPECT_EQ(lines.integer("LST19"), 99);
  EXPECT_EQ(lines.text("LST02"), "A-1");
  EXPECT_EQ(lines.raw("LST01"), "         7");

  for (const char* field : {"supply", "vat"}) {
    Line big = l;
    (QString(field) == "supply" ? big.figures.supply : big.figures.vat) = "2,147,483,648";
    const DbResult r = SaveLine(lines, true, PartyNo("7"), big);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.message.contains("2,147,483,648")) << r.message.toStdString();
  }
  l.figures.supply = "-2,147,483,648";
  EXPECT_TRUE(SaveLine(lines, true, PartyNo("7"), l));
  EXPECT_EQ(Lines().size(), 2) << "nothing of the refused lines was written";
}

TEST_F(PaperTables, ADocumentIsOneBuyerAndOneExactNumber) {
  AddLine("1", "1");
  AddLine("1", "10");
  AddLine("1", "19");
  AddLine("2", "1");
  AddLine("12", "1");
  ASSERT_TRUE(lines.setQuery(DocumentQuery(PartyNo("1"), "1")));
  EXPECT_EQ(lines.queryCount(), 1);
  EXPECT_EQ(lines.text("LST02"), "1");
  EXPECT_EQ(lines.raw("LST01"), PartyNo("1"));
  ASSERT_TRUE(lines.setQuery(BuyerLinesQuery(PartyNo("1"))));
  EXPECT_EQ(lines.queryCount(), 3);
  bool exists = false;
  ASSERT_TRUE(DocumentExists(lines, PartyNo("2"), "1", &exists));
  EXPECT_TRUE(exists);
  ASSERT_TRUE(DocumentExists(lines, PartyNo("2"), "10", &exists));
  EXPECT_FALSE(exists);
  QString last;
  ASSERT_TRUE(LastDocumentNo(lines, &last));
  EXPECT_EQ(last, "19");
}

TEST_F(PaperTables, SavingANewPartyRefusesANumberHeldByABuyerOrARegistrationRecord) {
  AddParty("7", "구매처");
  AddParty("8", "등록업체", "C");
  for (const char* no : {"7", " 8 ", ""}) {
    Buyer b;
    b.no = no;
    b.name = "새 업체";
    const DbResult r = SaveBuyer(buyers, true, b, folder.data());
    ASSERT_FALSE(r) << no;
    EXPECT_TRUE(r.message.startsWith(QString(no).isEmpty() ? "관리번호를 공백으로" : "이미 존재하는 관리번호"));
  }
  Buyer b;
  b.no = "9";
  b.name = "새 업체";
  b.memo = "메모";
  ASSERT_TRUE(SaveBuyer(buyers, true, b, folder.data()));
  EXPECT_EQ(buyers.raw("ASDOC01"), PartyNo("9"));
  EXPECT_EQ(buyers.memo("ASDOC88"), "메모");
  EXPECT_EQ(buyers.text("ASDOC35"), "");
}

TEST_F(PaperTables, ARenumberedPartyTakesItsLinesAndIsTestedLikeANewOne) {
  AddParty("7", "갑");
  AddParty("8", "을");
  AddLine("7", "1");
  AddLine("7", "2");
  AddLine("8", "1");
  ASSERT_TRUE(GoParty("7"));
  Buyer b = ReadBuyer(buyers);
  b.no = "8";
  const DbResult taken = SaveBuyer(buyers, false, b, folder.data());
  ASSERT_FALSE(taken);
  EXPECT_TRUE(taken.message.startsWith("이미 존재하는 관리번호"));

  ASSERT_TRUE(GoParty("7"));
  b.no = "17";
  ASSERT_TRUE(SaveBuyer(buyers, false, b, folder.data()));
  EXPECT_EQ(Lines(), QStringList({"17/1", "17/2", "8/1"}));
  // Edited under its own number: no refusal, lines stay.
  ASSERT_TRUE(GoParty("17"));
  b = ReadBuyer(buyers);
  b.name = "갑 상사";
  ASSERT_TRUE(SaveBuyer(buyers, false, b, folder.data()));
  EXPECT_EQ(Lines(), QStringList({"17/1", "17/2", "8/1"}));
}

TEST_F(PaperTables, ASharedNumberKeepsItsLinesWhenOneOfItsPartiesGoes) {
  AddParty("7", "구매처");
  AddParty("7", "등록업체", "C");
  AddParty("70", "다른업체");
  AddLine("7", "1");
  AddLine("70", "1");
  // Renumbering the buyer leaves the lines to the registration record.
  ASSERT_TRUE(GoParty("7"));
  Buyer b = ReadBuyer(buyers);
  b.no = "77";
  ASSERT_TRUE(SaveBuyer(buyers, false, b, folder.data()));
  EXPECT_EQ(Lines(), QStringList({"7/1", "70/1"}));

  // Deleting the registration record: now nobody else holds 7.
  ASSERT_TRUE(GoParty("7", "C"));
  int deleted = -1;
  ASSERT_TRUE(DeleteBuyer(buyers, folder.data(), &deleted));
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(Lines(), QStringList({"70/1"}));
  EXPECT_FALSE(buyers.eof());
}

TEST_F(PaperTables, DeletingAPartyWithASharedNumberKeepsTheLines) {
  AddParty("7", "구매처");
  AddParty("7", "등록업체", "C");
  AddLine("7", "1");
  ASSERT_TRUE(GoParty("7"));
  int deleted = -1;
  ASSERT_TRUE(DeleteBuyer(buyers, folder.data(), &deleted));
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(Lines(), QStringList({"7/1"}));
}

TEST_F(PaperTables, DeletingFromAnEmptyTableSaysSo) {
  buyers.first();
  const DbResult r = DeleteBuyer(buyers, folder.data());
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.message.startsWith("삭제할 자료가 없습니다."));
}

TEST_F(PaperTables, FindWithAndWithoutMiddleText) {
  AddParty("7", "대한 상사");
  AddParty("8", "Daehan");
  AddParty("9", "민국상사");
  buyers.setOrder("ASDOC01");
  struct Case {
    const char* text;
    bool caseSensitive, middle;
    const char* result;  // "" = not found
  } cases[] = {
      {"상사", false, true, "7, , 대한 상사"},  {"daehan", false, true, "8, , Daehan"},
      {"daehan", true, true, ""},               {"상사", false, false, ""},
      {"9          민국상사", false, false, "9, , 민국상사"},
  };
  for (const Case& c : cases) {
    bool found = false;
    QString line;
    ASSERT_TRUE(FindBuyer(buyers, {c.text, c.caseSensitive, c.middle, true}, &found, &line));
    EXPECT_EQ(found, QString(c.result).size() > 0) << c.text;
    if (found) EXPECT_EQ(line, c.result);
  }
  // From the current record on: the next match.
  bool found = false;
  QString line;
  FindBuyer(buyers, {"상사", false, true, true}, &found, &line);
  FindBuyer(buyers, {"상사", false, true, false}, &found, &line);
  EXPECT_EQ(line, "9, , 민국상사");
  const quint32 at = buyers.recNo();
  FindBuyer(buyers, {"상사", false, true, false}, &found, &line);
  EXPECT_FALSE(found);
  EXPECT_EQ(buyers.recNo(), at) << "a search that finds nothing leaves the record";
}

TEST_F(PaperTables, TidyingFillsShorterNumbersAndTheirDates) {
  AddLine("1", "10", "1", "5", "");
  AddLine("1", "500");
  AddLine("1", "9");
  AddLine("1", "2000", "1", "5", "");
  AddLine("1", "12345", "1", "5", "");
  struct Case {
    int width;
    QStringList numbers;
  } cases[] = {
      {3, {"010", "500", "009", "2000", "12345"}},
      {4, {"0010", "0500", "0009", "2000", "12345"}},
      {10, {"0000000010", "0000000500", "0000000009", "0000002000", "0000012345"}},
  };
  for (const Case& c : cases) {
    int changed = 0;
    lines.setOrder("LST01");
    ASSERT_TRUE(TidyNumbers(lines, c.width, {}, &changed)) << c.width;
    EXPECT_EQ(lines.orderName(), "LST01");
    QStringList numbers;
    for (const QString& l : Lines()) numbers << l.section('/', 1);
    EXPECT_EQ(numbers, c.numbers) << c.width;
  }
  // Year and month filled only on the lines that were shorter at width 4
  // (the first run), never on "2000" or "12345".
  lines.setOrder(0);
  QStringList dates;
  for (lines.first(); !lines.eof(); lines.next())
    dates << lines.text("LST10") + "." + lines.text("LST11") + "." + lines.text("LST12");
  EXPECT_EQ(dates, QStringList({"2008.05.07", "2024.05.07", "2024.05.07", "2008.05.07", "2008.05.07"}));

  const QStringList before = Lines();
  const DbResult r = TidyNumbers(lines, 11, {}, nullptr);
  ASSERT_FALSE(r);
  EXPECT_TRUE(r.message.startsWith("10자리보다 크게 할 수 없습니다."));
  EXPECT_EQ(Lines(), before);
}

TEST_F(PaperTables, TidyingStopsWhenCancelled) {
  for (const char* n : {"1", "2", "3"}) AddLine("1", n);
  int seen = 0, changed = 0;
  ASSERT_TRUE(TidyNumbers(lines, 3, [&](quint32) { return ++seen < 3; }, &changed));
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(Lines(), QStringList({"1/001", "1/002", "1/3"}));
}

TEST_F(PaperTables, IssueListSelections) {
  AddParty("1", "갑상사");
  AddParty("2", "을상사");
  AddLine("1", "1", "1", "05");
  AddLine("2", "1", "1", "06");
  AddLine("2", "2", "1", "5");  // a one-digit month is not found by month
  struct Case {
    int kind;
    const char* from;
    const char* to;
    const char* buyer;
    int count;
  } cases[] = {{1, "2024.05.07", "", "", 1}, {2, "2024.06", "", "", 1},       {3, "2024.05.01", "2024.06.30", "", 2},
               {3, "2024.05.01", "2024.06.30", "1", 1}, {2, "2024.05", "", "2", 0}};
  for (const Case& c : cases) {
    const QString buyer = QString(c.buyer).isEmpty() ? QString() : PartyNo(c.buyer);
    ASSERT_TRUE(lines.setQuery(IssueSelection(c.kind, c.from, c.to, buyer)));
    EXPECT_EQ(lines.queryCount(), c.count) << c.kind << " " << c.from;
  }
  QString no;
  ASSERT_TRUE(BuyerNoByName(buyers, "을", &no));
  EXPECT_EQ(no, PartyNo("2"));
  ASSERT_TRUE(BuyerNoByName(buyers, "병", &no));
  EXPECT_EQ(no, "");
  EXPECT_EQ(IssueTitle(false, 3, "2024.05.01", "2024.06.30"), "기간별 발행내역 ( 2024.05.01 ~ 2024.06.30 )");
  EXPECT_EQ(IssueTitle(true, 1, "2024.05.07", ""), "업체별 세금계산서 발행내역 ( 일별: 2024.05.07 )");
}

}  // namespace
