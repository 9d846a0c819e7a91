// The serial-number register of one company: entry, the dealer moved
// through a fake company search, Esc during input, captions from the
// settings, the search from one company and from all, and the month report
// written to a text file.
#include <gtest/gtest.h>

#include <QFile>
#include <QRadioButton>
#include <QTableView>

#include "../../customers/reports/ReportShop.h"
#include "library/data/Dataset.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/TxEdit.h"
#include "tools/serials/SerialRegister.h"
#include "tools/serials/TFormSLModelMain.h"
#include "tools/serials/TFormSLModelSeek.h"
#include "tools/serials/TFormSLScope44.h"

namespace {

// Dealer codes are right-aligned in ten characters. The window must be given this padded form,
// since it is the form stored with the shipments.
const QString kDealer = "        12";
const QString kOther = "         7";

// SetUp stores three shipments of one dealer and one of another before any window is shown. Each
// test then sets the company, shows the register and works through its methods, with RunDialog and
// OnSeekCompany standing in for the user's part in the dialogs.
class SerialWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Dataset t;
    ASSERT_TRUE(SerialRegister::Open(shop_.data.data(), t, 1).ok);
    Add(t, "A-001", "2012.01.05", kDealer);
    Add(t, "A-100", "2012.02.01", kDealer);
    Add(t, "B-001", "2012.01.20", kOther);
    Add(t, "A-050", "2012.01.31", kDealer);
  }
  // Returns void because ASSERT macros can only be used in such functions. The model name ends in
  // the first letter of the serial, which lets a search tell the dealers apart.
  static void Add(Dataset& t, const QString& first, const QString& date, const QString& dealer) {
    ASSERT_TRUE(SerialRegister::Save(t, true,
                                     {{"SLMODEL01", first},
                                      {"SLMODEL02", first + "9"},
                                      {"SLMODEL03", date},
                                      {"SLMODEL04", U8("보청기 ") + first.left(1)},
                                      {"SLMODEL07", dealer},
                                      {"SLMODEL08", dealer == kDealer ? U8("가나상사") : U8("다라")}})
                    .ok);
  }
  void Open() {
    // The company is set before the window is shown. The blanks behind the name must not reach the
    // title.
    w_.CompanyNo = kDealer;
    w_.CompanyName = U8("가나상사  ");
    w_.show();
  }
  // Selects each row and reads the entry field, not the grid, so it also checks that the fields
  // follow the selection. The last row stays selected.
  QStringList Serials() {
    QStringList out;
    for (int r = 0; r < w_.RowCount(); ++r) {
      w_.SelectRow(r);
      out << w_.Edit("SLMODEL01")->text().trimmed();
    }
    return out;
  }

  ReportShop shop_;
  TFormSLModelMain w_;
};

TEST_F(SerialWindow, EntryDealerMoveAndCancel) {
  Open();
  EXPECT_EQ(w_.windowTitle(), U8(" 일련번호 출고현황 - 가나상사"));
  // A-050 was stored last but stands between the others, and B-001 of the other dealer is missing.
  EXPECT_EQ(Serials(), (QStringList{"A-001", "A-050", "A-100"}));
  EXPECT_EQ(w_.CountText(), "3");

  w_.NewRecord();
  EXPECT_EQ(w_.StateWord(), U8("신규입력"));
  // A new record starts with the current date and the window's own dealer already filled in.
  EXPECT_EQ(w_.Edit("SLMODEL03")->text(), "2024.03.05");
  EXPECT_EQ(w_.Edit("SLMODEL07")->text(), kDealer);
  w_.Edit("SLMODEL01")->setText("C-7");
  w_.Edit("SLMODEL04")->setText(U8("귀걸이 형"));
  ASSERT_TRUE(w_.SaveRecord());
  EXPECT_EQ(w_.StateWord(), U8("자료조회"));
  EXPECT_EQ(w_.RowCount(), 4);
  // The search text is built on saving: "귀걸이 형" loses its blank, and the empty fields add nothing
  // between the values.
  EXPECT_TRUE(w_.Table().text("SLMODEL66").startsWith(U8("C-7귀걸이형가나상사")));

  // Esc during input keeps the window and drops what was typed.
  w_.ChangeRecord();
  w_.Edit("SLMODEL04")->setText(U8("바뀐값"));
  w_.CancelOrClose();
  EXPECT_TRUE(w_.isVisible());
  EXPECT_EQ(w_.StateWord(), U8("자료조회"));
  // The old value comes back, so the typed text was neither saved nor left in the field.
  EXPECT_EQ(w_.Edit("SLMODEL04")->text(), U8("귀걸이 형"));

  // The dealer moved through the company search: the shipment leaves the list.
  int asked = 0;
  // Takes the place of the company search. The count of 0 and the empty filter mean that the
  // dealer is picked from all companies, and the counter shows whether the search was opened at
  // all.
  w_.OnSeekCompany = [&](int count, const QString& filter, CompanyPick& pick) {
    ++asked;
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(filter.isEmpty());
    pick.companyNo = kOther;
    pick.companyName = U8("다라");
    return true;
  };
  w_.PickDealer();  // browse state: nothing
  EXPECT_EQ(asked, 0);
  w_.ChangeRecord();
  w_.PickDealer();
  EXPECT_EQ(w_.Edit("SLMODEL07")->text(), kOther);
  EXPECT_EQ(w_.Edit("SLMODEL08")->text(), U8("다라"));
  ASSERT_TRUE(w_.SaveRecord());
  // The saved shipment now belongs to the other dealer, so the window's company filter drops it
  // and four rows become three.
  EXPECT_EQ(w_.RowCount(), 3);
  EXPECT_FALSE(Serials().contains("C-7"));
}

TEST_F(SerialWindow, CaptionsFollowTheSettings) {
  IniFile ini(SerialRegister::SettingsFile());
  // Written before the window is shown, because the captions are taken from the settings at that
  // point.
  ASSERT_TRUE(ini.writeString("FORM", "CHK05", "Y"));
  ASSERT_TRUE(ini.writeString("FORM", "FLD05", U8("제조사")));
  Open();
  EXPECT_EQ(w_.LabelText("SLMODEL05"), U8("*제조사"));
  // Columns count from 0, so column 4 is SLMODEL05. The grid heading lacks the asterisk that the
  // label carries.
  EXPECT_EQ(w_.Model()->headerData(4, Qt::Horizontal).toString(), U8("제조사"));
  EXPECT_EQ(w_.LabelText("SLMODEL04"), U8("*모 델 명"));
}

TEST_F(SerialWindow, SearchFromOneCompanyAndFromAll) {
  Open();
  // From the register: the company's shipments only; typed blanks ignored.
  TFormSLModelSeek one;
  // Count and filter together hand the register's company over to the search; a search opened
  // without them covers all companies.
  one.FilterCount = w_.RowCount();
  one.Filter = w_.Filter();
  one.show();
  one.SearchEdit()->setText(" A - 0 ");
  one.Search();
  // The typed text shrinks to "A-0", which fits A-001 and A-050 but not A-100.
  EXPECT_EQ(one.RowCount(), 2);
  EXPECT_EQ(one.Message(), U8("해당자료가 2개 존재합니다."));
  // "보청기 B" exists only at the other dealer, so it must not be found from this register.
  one.SearchEdit()->setText(U8("보청기B"));
  one.Search();
  EXPECT_EQ(one.Message(), U8("해당자료가 없습니다. 찾을 자료를 다시 입력하세요"));
  one.done(ModalResult::Cancel);

  // From all companies: B-001 too, and a single hit is chosen at once.
  TFormSLModelSeek all;
  all.show();
  all.SearchEdit()->setText("B-0");
  all.Search();
  EXPECT_FALSE(all.isVisible());
  EXPECT_EQ(all.result(), ModalResult::Ok);
  // Record numbers start at 1; 0 means that nothing was chosen.
  EXPECT_GT(all.ChosenRecNo, 0u);

  // The register goes to the record its search chose.
  w_.RunDialog = [](QDialog& d) {
    auto& seek = static_cast<TFormSLModelSeek&>(d);
    seek.show();
    seek.SearchEdit()->setText("A-050");
    seek.Search();
    return seek.result();
  };
  // Starting on A-001 makes the move to A-050 visible.
  w_.SelectRow(0);
  w_.SearchRecord();
  EXPECT_EQ(w_.Edit("SLMODEL01")->text().trimmed(), "A-050");
}

TEST_F(SerialWindow, ACompanyWithoutShipmentsSearchesOnlyItsOwn) {
  w_.CompanyNo = QStringLiteral("        99");
  w_.CompanyName = U8("새업체");
  w_.show();
  ASSERT_EQ(w_.RowCount(), 0);
  int rows = -1;
  QString message;
  // Starts at 1, so the 0 expected below must really come from the dialog. The row count starts at
  // -1 for the same reason.
  quint32 chosen = 1;
  w_.RunDialog = [&](QDialog& d) {
    auto& seek = static_cast<TFormSLModelSeek&>(d);
    seek.show();
    EXPECT_EQ(seek.RowCount(), 0) << "the other companies' shipments are not listed";
    seek.SearchEdit()->setText("B-0");  // another company's single shipment
    seek.Search();
    rows = seek.RowCount();
    message = seek.Message();
    chosen = seek.ChosenRecNo;
    // The search had no hit and left the dialog open, so it is ended here as if cancelled.
    seek.done(ModalResult::Cancel);
    return seek.result();
  };
  w_.SearchRecord();
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(chosen, 0u);
  EXPECT_EQ(message, U8("해당자료가 없습니다. 찾을 자료를 다시 입력하세요"));
  EXPECT_EQ(w_.RowCount(), 0);
}

TEST_F(SerialWindow, MonthReportListsTheDealersShipmentsOfThatMonth) {
  Open();
  w_.RunDialog = [](QDialog& d) {
    auto& scope = static_cast<TFormSLScope44&>(d);
    scope.show();
    scope.findChild<QRadioButton*>("RadioButton2")->click();
    const QList<TxEdit*> edits = scope.findChildren<TxEdit*>();
    // The month goes into the second edit in the order findChildren returns them, so adding or
    // moving an edit in that dialog can break this index.
    edits.at(1)->setText("2012.01");
    scope.confirm();
    return scope.result();
  };
  const QString file = shop_.data.program().file("models.txt");
  // The answer has to be in place before PrintReport asks for the text file.
  ReportShop::answer("ButtonTextFile", file);
  w_.PrintReport();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList lines = Cp949::Decode(f.readAll()).split("\r\n");
  for (QString& l : lines) l = ReportShop::RightTrimmed(l);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // Stops the test here if the report is too short, because lines up to index 9 are read below.
  ASSERT_GE(lines.size(), 10);
  EXPECT_TRUE(lines[1].trimmed() == U8("모델출고현황 ( 가나상사, 월별:2012.01 )")) << lines[1].toStdString();
  EXPECT_TRUE(lines[3].contains("2024.03.05"));
  EXPECT_TRUE(lines[3].endsWith("1"));
  const QString rule(204, '='), dash(204, '-');
  EXPECT_EQ(lines[4], rule);
  // Every value stands under its heading, the 44-character model name
  // included, and no row is wider than the rules.
  const auto column = [](const QString& line, const QString& text) {
    // Positions are counted in CP949 bytes, where a Hangul syllable is two columns wide. "보청기 A"
    // has 5 characters but takes 8 columns, so character positions would not line up.
    const qsizetype at = line.indexOf(text);
    return at < 0 ? -1 : int(Cp949::ByteLength(line.left(at)));
  };
  const std::pair<const char*, const char*> under[] = {
      {"A-001", "일련번호(부터)"}, {"A-0019", "일련번호(까지)"}, {"2012.01.05", "출고일자"},
      {"보청기 A", "모델명"},       {"        12", "판매점코드"},   {"가나상사", "판매점상호"}};
  for (const auto& [value, heading] : under)
    EXPECT_EQ(column(lines[6], U8(value)), column(lines[5], U8(heading))) << heading;
  EXPECT_LE(Cp949::ByteLength(lines[6]), 204);
  // Two shipments of January with a separator between them only, then the footer.
  EXPECT_TRUE(lines[6].startsWith("  1  A-001")) << lines[6].toStdString();
  EXPECT_TRUE(lines[6].contains(U8("보청기 A")));
  EXPECT_TRUE(lines[6].contains(U8("        12 가나상사")));
  EXPECT_EQ(lines[7], dash);
  // A-050 is dated 31 January and still counts. A-100 is from February and B-001 from another
  // dealer, so neither is printed.
  EXPECT_TRUE(lines[8].startsWith("  2  A-050")) << lines[8].toStdString();
  EXPECT_EQ(lines[9], rule);
  EXPECT_EQ(lines.size(), 10);
  // Afterwards the list shows all of the dealer's shipments again.
  EXPECT_EQ(w_.RowCount(), 3);
}

}  // namespace
