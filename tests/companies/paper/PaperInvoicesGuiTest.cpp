// The tax invoice on the A4 form: where each value lands (grid row, column
// and fine offset, as the print recording keeps it), both copies of a
// sheet, the zero rules, VAT-included lines, and the refusal of documents
// the form cannot hold.
#include "PaperFormFixture.h"

namespace {

using PaperInvoice = PaperFormTest;
using Item = PaperItem;

TEST_F(PaperInvoice, BothCopiesPlaceTheDocumentInTheBoxesOfTheForm) {
  AddItems({{"안경테", "TR90", 11000, 2, 22000, 2000, "Y"}, {"렌즈", "1.60", 5000, 3, 15000, 1500, "N"}});
  Print("TSLPrt45");
  EXPECT_EQ(pages_, 1);
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
  // Copy 1 starts at row 1, copy 2 at row 34.
  for (int s : {1, 34}) {
    SCOPED_TRACE(s);
    struct Case {
      int row, column;
      QString text;
    } cases[] = {
        {s + 1, 68, "A001"},
        {s + 3, 18, "2 2 2 - 3 3 - 4 4 4 4 4 "},
        {s + 3, 54, "1 2 3 - 4 5 - 6 7 8 9 0 "},
        {s + 5, 15, U8("밝은안경원")},
        {s + 5, 51, U8("밝은상사")},
        {s + 5, 74, U8("김사장")},
        {s + 13, 8, "2024"},
        {s + 13, 13, "03"},
        {s + 13, 17, "05"},
        {s + 13, 22, "5"},  // 35000 in ten boxes: five blanks
        {s + 13, 35, "3"},
        {s + 13, 43, "0"},
        {s + 13, 55, "3"},  // 3500 in nine boxes
        {s + 16, 14, U8("안경테/TR90")},
        {s + 16, 47, "     10,000"},
        {s + 16, 56, "       20,000"},
        {s + 16, 68, "        2,000"},
        {s + 18, 14, U8("렌즈")},
        {s + 18, 35, "1.60"},
        {s + 18, 40, "      3"},
        {s + 25, 9, "        38,500"},
        {s + 25, 77, U8("영수")},
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.row, c.column), QStringList{c.text}) << c.row << "," << c.column;
  }
  // The supplier's two address lines share one row, apart by their offsets.
  QList<int> downs;
  for (const auto& t : rec_.texts())
    if (t.row == 8 && t.column == 15) downs << t.down;
  ASSERT_EQ(downs.size(), 2);
  EXPECT_LT(downs[0], downs[1]);
  EXPECT_EQ(At(20, 14), QStringList{});  // empty third slot
}

TEST_F(PaperInvoice, ZeroRulesHideWhatTheSettingsAsk) {
  AddItems({{"점검", "", 0, 5, 0, 0, "N"}, {"점검", "", 0, 5, 0, 0, "N"}});
  set_.zeroHide = "Y";
  set_.zeroBuga = "Y";
  set_.seqOk = "Y";
  Print("TSLPrt45");
  EXPECT_EQ(At(2, 68), QStringList{});               // no document number
  EXPECT_EQ(At(17, 40), QStringList{"      5"});      // line 1: quantity alone
  EXPECT_EQ(At(17, 47), QStringList{});
  EXPECT_EQ(At(19, 40), QStringList{});              // line 2: neither
  EXPECT_EQ(At(17, 56), QStringList{});              // zero amounts
  EXPECT_EQ(At(14, 22), QStringList{});              // no digit boxes
  EXPECT_EQ(At(26, 9), QStringList{});               // no grand total
  EXPECT_EQ(At(26, 77), QStringList{U8("영수")});    // the mark stays
}

TEST_F(PaperInvoice, DocumentsTheFormCannotHoldAreRefusedWithoutOutput) {
  struct Case {
    std::vector<Item> items;
    const char* words;
  } cases[] = {
      {{{"a", "", 1, 1, 1, 0, "N"}, {"b", "", 1, 1, 1, 0, "N"}, {"c", "", 1, 1, 1, 0, "N"},
        {"d", "", 1, 1, 1, 0, "N"}, {"e", "", 1, 1, 1, 0, "N"}},
       "5줄"},
      {{{"a", "", 1000, 1, 2000000000, 300000000, "N"}, {"b", "", 1000, 1, 2000000000, 300000000, "N"},
        {"c", "", 1000, 1, 2000000000, 300000000, "N"}, {"d", "", 1000, 1, 2000000000, 300000000, "N"}},
       "합계금액"},
      {{{"a", "", 10, 1000000, 10000000, 1000000, "N"}}, "수량"},
  };
  for (const Case& c : cases) {
    lines_.clearQuery();
    for (lines_.first(); !lines_.eof(); lines_.first()) ASSERT_TRUE(lines_.deleteRecord().ok);
    for (const Item& i : c.items) AddItems({i});
    messages_.clear();
    pages_ = 0;
    const int placed = rec_.texts().size();
    Print("TSLPrt45");
    EXPECT_EQ(pages_, 0);
    EXPECT_EQ(rec_.texts().size(), placed);
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_TRUE(messages_.texts()[0].contains("A001") && messages_.texts()[0].contains(U8(c.words)))
        << messages_.texts()[0].toStdString();
  }
  TFormPrtPageSetUp::ClearAnswersForTesting();
}

}  // namespace
