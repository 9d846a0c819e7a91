// The company card and the company directory in their preview pages and
// spreadsheet rows, the directory form choice, and the card print of the
// browse-all list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>

#include "../../customers/reports/ReportShop.h"
#include "support/CompanyFixture.h"
#include "companies/data/CompanyTables.h"
#include "companies/register/TFormCorpAll.h"
#include "companies/register/TFormCorpRepForm.h"
#include "companies/register/logic/CompanyPrints.h"
#include "library/files/TextFiles.h"
#include "library/settings/IniFile.h"

namespace {

using CompanyFixture::Number;

// Each test prints through the real print calls and reads what ReportShop captured, as preview
// pages or as export rows. SetUp opens the SLC table in the shop's own data folder, so cards,
// memos and templates that a test writes there reach the print without further wiring. The usual
// order is data first, then the template or the stored form, then ReportShop::answer for the
// button, then the print call, because the captured result is read as soon as that call returns.
class CompanyPrintsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenSLCTable(shop_.data.data(), slc_, false, false).ok); }

  // Adds company n and then fills the four contact fields that CardTemplate refers to. The fields
  // are set between lockRecord and unlockRecord, and the commit ends the change before a print
  // reads the table.
  void AddCard(int n) {
    CompanyCard card = CompanyFixture::Card(QStringLiteral("밝은상사"), QStringLiteral("02-555-1234"));
    CompanyFixture::AddCompany(slc_, n, card);
    ASSERT_TRUE(slc_.lockRecord().ok);
    for (const auto& [f, v] : {std::pair{"SLC16", "도소매"}, {"SLC17", "안경"}, {"SLC18", "이담당"}, {"SLC19", "과장"}})
      ASSERT_TRUE(slc_.setText(QLatin1String(f), QString::fromUtf8(v)).ok);
    ASSERT_TRUE(slc_.unlockRecord().ok && slc_.commit().ok);
  }
  // A card template: line 5 holds the number, lines 6-7 the contact, line
  // 34 is never printed, 35/36 the memo block, 37/38 the closing lines.
  void CardTemplate() {
    QStringList lines;
    for (int i = 1; i <= 38; ++i) lines << QStringLiteral("L%1").arg(i);
    lines[4] = QStringLiteral("번호:.SLM05     끝");
    lines[5] = QStringLiteral("업태:.SLC16 종목:.SLC17");
    lines[6] = QStringLiteral("담당:.SLC18 직책:.SLC19");
    lines[34] = QStringLiteral("[메모]");
    lines[35] = QStringLiteral("  .MEMO");
    shop_.writeTemplate("SLPRT#21.txt", lines.join("\n") + "\n");
  }

  // Declared before slc_ so that it is destroyed after it: the table goes before the shop whose
  // data folder it is open in.
  ReportShop shop_;
  Dataset slc_;
};

TEST_F(CompanyPrintsTest, ACardPrintsTheTrimmedNumberTheContactAndTheMemoBlock) {
  AddCard(7);
  CardTemplate();
  // With the two blanks before .MEMO the line would need 82 columns, which makes it the one memo
  // line that has to be cut.
  const QString longLine = QString(40, QChar(0xAC00));  // 80 bytes
  QString error;
  // The memo is tied to the card only by the path made from the company number, so it must be
  // stored under the same 7 that AddCard used.
  ASSERT_TRUE(xSaveLines({"첫 줄", longLine, "셋째"}, Companies::MemoPath(shop_.data.data(), Number(7)), &error));
  ReportShop::answer("ButtonPreview");
  PrintCompanyCards(slc_, false, false);
  ASSERT_EQ(shop_.previews.size(), 1);
  const QStringList page = shop_.previews[0].pages.value(0);
  // 33 head lines, the memo heading, three memo lines and the two closing lines: 39 in all.
  ASSERT_EQ(page.size(), 33 + 1 + 3 + 2);
  // The mark and its five blanks take 11 characters, and so do "7" and ten blanks. The number
  // loses its leading blanks, yet the text behind it keeps its column.
  EXPECT_EQ(page[4], "번호:7          끝");
  // Three syllables are 6 columns, and 25 blanks bring the next label to 31 columns after the
  // value's start: 30 for the value and one for the blank in the template. A value wider than its
  // mark pushes the rest of the line right.
  EXPECT_EQ(page[5], "업태:도소매" + QString(25, ' ') + "종목:안경");
  EXPECT_TRUE(page[6].startsWith("담당:이담당")) << page[6].toStdString();
  EXPECT_TRUE(page[6].contains("직책:과장"));
  EXPECT_FALSE(page.contains("L34"));
  EXPECT_EQ(page.mid(33), QStringList({"[메모]", "  첫 줄", "  " + longLine.left(38), "  셋째", "L37", "L38"}));
}

TEST_F(CompanyPrintsTest, ACardWithoutMemoClosesRightAfterItsHead) {
  AddCard(8);
  CardTemplate();
  ReportShop::answer("ButtonPreview");
  PrintCompanyCards(slc_, false, false);
  ASSERT_EQ(shop_.previews.size(), 1);
  // An absent memo drops the heading as well as the .MEMO line, so no empty block is left behind.
  EXPECT_EQ(shop_.previews[0].pages.value(0).mid(33), QStringList({"L37", "L38"}));
}

TEST_F(CompanyPrintsTest, TheDirectoryNumbersEveryCompanyAndSeparatesThemWithinAPage) {
  // SetUp already opened the table in this folder, so it is closed while Generate writes the
  // companies and opened again to read them.
  slc_.close();
  CompanyFixture::Generate(shop_.data.data(), 100);
  ASSERT_TRUE(OpenSLCTable(shop_.data.data(), slc_, false, false).ok);
  ASSERT_TRUE(slc_.first().ok);
  // Nothing is stored yet, so this is the default form. The line positions and columns checked
  // below belong to its layout.
  ASSERT_EQ(CompanyPrints::ReadCorpRepForm(), "0");
  ReportShop::answer("ButtonPreview");
  EXPECT_TRUE(PrintCompanyRoster(true, true, slc_));
  ASSERT_EQ(shop_.previews.size(), 1);
  const ReportShop::Preview& p = shop_.previews[0];
  // A single page could not show that the separator is left out at a page break.
  ASSERT_GE(p.pageCount, 2);
  const QString separator = "     " + QString(79, '-');
  QList<int> sequence;
  int separators = 0;
  for (const QStringList& page : p.pages) {
    EXPECT_TRUE(page.value(2).contains("출력일자 : 2024.03.05")) << page.value(2).toStdString();
    EXPECT_NE(page.value(6), separator) << "no separator above the first company of a page";
    for (const QString& line : page) {
      if (line == separator) ++separators;
      bool ok = false;
      const int seq = line.left(4).trimmed().toInt(&ok);
      // A company line has its sequence in columns 0 to 3, a blank in column 4 and a positive
      // company number in the next ten. Asking for all three keeps headings and dates out of the
      // sequence. The size is tested before line[4] is read.
      if (ok && line.size() > 5 && line[4] == ' ' && line.mid(5, 10).trimmed().toInt() > 0) sequence << seq;
    }
  }
  QList<int> expected;
  for (int i = 1; i <= 100; ++i) expected << i;
  EXPECT_EQ(sequence, expected);
  // A page with k companies has k - 1 separators, so over all pages one is missing per page: 100
  // companies on 3 pages would give 97.
  EXPECT_EQ(separators, 100 - p.pageCount);
}

TEST_F(CompanyPrintsTest, TheTitleIsCentredInTheFirstLineLessFour) {
  AddCard(1);
  QStringList lines(12);
  lines[0] = ".TITLE" + QString(78, ' ');  // 84 characters
  shop_.writeTemplate("SLprt#C0.txt", lines.join("\n") + "\n");
  ReportShop::answer("ButtonPreview");
  PrintCompanyRoster(true, false, slc_);
  ASSERT_EQ(shop_.previews.size(), 1);
  // 84 - 4 leaves 80 columns, the four syllables take 8, and half of the remaining 72 is 36.
  EXPECT_EQ(shop_.previews[0].pages.value(0).value(0), QString(36, ' ') + "업체명부");
}

// The shipped directory forms put the title in the middle of their
// 84-column lines, as printed.
TEST_F(CompanyPrintsTest, TheKitsDirectoryFormsCentreTheTitleOverTheLine) {
  AddCard(1);
  for (const char* form : {"0", "1", "2"}) {
    SCOPED_TRACE(form);
    ASSERT_TRUE(CompanyPrints::WriteCorpRepForm(QLatin1String(form)));
    // Captured previews add up over the loop, so the list is emptied for the count of one below to
    // hold for each form.
    shop_.previews.clear();
    ReportShop::answer("ButtonPreview");
    PrintCompanyRoster(true, false, slc_);
    ASSERT_EQ(shop_.previews.size(), 1);
    const QStringList page = shop_.previews[0].pages.value(0);
    const QString title = page.value(0).trimmed();
    EXPECT_EQ(title, "업체명부");
    // Columns counted in the bytes the printer lays out (a syllable takes two).
    const int left = int(page.value(0).indexOf(title));
    // The title counts double because its syllables are two columns wide. With 36 blanks on the
    // left, 84 - (36 + 8) = 40 remain on the right, which is just within the difference of 4
    // allowed below.
    const int right = int(page.value(3).size()) - (left + 2 * int(title.size()));
    EXPECT_EQ(page.value(3), QString(84, '=')) << "the rule the title stands over";
    EXPECT_LE(std::abs(left - right), 4) << "left " << left << ", right " << right;
  }
}

// Forms two and three are stored as "1" and "2", since the stored value counts from zero.
TEST_F(CompanyPrintsTest, TheSpreadsheetRowsOfFormsTwoAndThreeHaveTheirColumns) {
  AddCard(1);
  struct Case {
    QString form;
    int columns;
    QString column22, column23;
  } cases[] = {{"1", 27, "기타(2)", "기타(3)"}, {"2", 29, "기타(2)", "기타(3)"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(CompanyPrints::WriteCorpRepForm(c.form));
    shop_.exports.clear();
    ReportShop::answer("ButtonExcel");
    PrintCompanyRoster(true, false, slc_);
    ASSERT_EQ(shop_.exports.size(), 1) << c.form.toStdString();
    const QList<QStringList>& rows = shop_.exports[0].second;
    // The heading row and the one company added above.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].size(), c.columns);
    EXPECT_FALSE(rows[0].contains("순번"));
    EXPECT_FALSE(rows[0].contains("사업부주소"));
    EXPECT_EQ(rows[0].value(22), c.column22);
    EXPECT_EQ(rows[0].value(23), c.column23);
    EXPECT_EQ(rows[0].value(0), c.form == "1" ? "업체번호" : "관리번호");
    EXPECT_EQ(rows[1].value(0).trimmed(), "1");
    // The wider form appends its two extra columns at the end, at indexes 27 and 28, so the
    // earlier indexes are the same in both forms.
    if (c.columns == 29) EXPECT_EQ(rows[0].mid(27), QStringList({"E-Mail", "HomePage"}));
  }
}

TEST_F(CompanyPrintsTest, AnUnknownFormPrintsNothing) {
  AddCard(1);
  // The store takes a value outside the three forms. The print then reports success but produces
  // neither a preview nor a message.
  ASSERT_TRUE(CompanyPrints::WriteCorpRepForm("5"));
  EXPECT_TRUE(PrintCompanyRoster(true, false, slc_));
  EXPECT_TRUE(shop_.previews.isEmpty());
  EXPECT_EQ(shop_.messages.count(), 0);
}

TEST_F(CompanyPrintsTest, TheFormChoiceIsStoredAlsoWhenTheDialogClosesWithEsc) {
  TFormCorpRepForm form;
  form.show();
  EXPECT_TRUE(form.findChild<QRadioButton*>("RadioButtonC0")->isChecked());
  form.findChild<QRadioButton*>("RadioButtonC2")->click();
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(CompanyPrints::ReadCorpRepForm(), "2");
  // A second dialog shows that the choice comes back from the store and not from the first
  // dialog's state.
  TFormCorpRepForm again;
  again.show();
  EXPECT_TRUE(again.findChild<QRadioButton*>("RadioButtonC2")->isChecked());
  again.close();
}

TEST_F(CompanyPrintsTest, TheBrowseAllListPrintsTheCardWithF9) {
  AddCard(3);
  ASSERT_TRUE(slc_.first().ok);
  TFormCorpAll all;
  // The list works on the caller's table, which must be set before show. PrintCards is left alone
  // here, so F9 takes the list's own way to the card print.
  all.Table = &slc_;
  all.show();
  ReportShop::answer("ButtonPreview");
  QApplication::setActiveWindow(&all);
  QTest::keyClick(&all, Qt::Key_F9);
  ASSERT_EQ(shop_.previews.size(), 1);
  EXPECT_TRUE(shop_.previews[0].pages.value(0).join("\n").contains("밝은상사"));
  all.reject();
}

}  // namespace
