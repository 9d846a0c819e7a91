// The label window over the company table: the three prints with the
// printer dialog answered, what they place where (recorded, and in the PDF
// within a millimetre), the caller's query and record after a selection
// print, the settings written at closing, and the two small dialogs.
#include "messaging/TFormSLDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "../library/support/PdfWords.h"
#include "../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "messaging/labels/LabelLayout.h"
#include "messaging/labels/LabelSettings.h"

namespace {

QString U8(const char* text) { return QString::fromUtf8(text); }

const QString kMark = QStringLiteral("0042");
const QString kEmptySelection = U8(
    "인쇄로 선택된 자료가 하나도 없으므로\r라벨을 인쇄할 수 없습니다.\r\r확인후 다시 작업하십시요.!");

struct Company {
  QString number, name, flag, mark, zip1, zip2;
};

class LabelWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    PrinterCatalog::SetCurrentForTesting(&pdf_);
    ASSERT_TRUE(OpenSLCTable(data_.data(), slc_, false, false).ok);
  }
  void TearDown() override {
    slc_.close();
    PrinterCatalog::SetCurrentForTesting(nullptr);
  }

  void Add(const Company& c) {
    ASSERT_TRUE(slc_.appendBlank().ok);
    const QList<std::pair<const char*, QString>> values = {
        {"SLM05", c.number.rightJustified(10)},
        {"SLM01", c.name},
        {"SLM39", c.flag},
        {"SLM99", c.mark},
        {"SLM21", c.zip1},
        {"SLM22", U8("사업장 ") + c.name},
        {"SLM23", U8("공장동")},
        {"SLM31", c.zip2},
        {"SLM32", U8("본사 ") + c.name},
        {"SLM33", U8("본관")},
        {"SLC08", U8("대표") + c.number},
        {"SLC18", U8("담당") + c.number},
        {"SLC19", U8("과장")}};
    for (const auto& [field, value] : values) ASSERT_TRUE(slc_.setText(field, value).ok) << field;
    ASSERT_TRUE(slc_.commit().ok);
    ASSERT_TRUE(slc_.unlockRecord().ok);
  }

  // The window as the company register fills it.
  std::unique_ptr<TFormSLDM> Window(const QString& printButton = QStringLiteral("ButtonPrint")) {
    auto w = std::make_unique<TFormSLDM>();
    w->Table = &slc_;
    w->SelectFilter = QStringLiteral("SLM99 = \"%1\"").arg(kMark);
    w->FlagField = "SLM39";
    w->ZipField1 = "SLM21";
    w->Address1Field1 = "SLM22";
    w->Address2Field1 = "SLM23";
    w->ZipField2 = "SLM31";
    w->Address1Field2 = "SLM32";
    w->Address2Field2 = "SLM33";
    w->CompanyField = "SLM01";
    w->PositionField = "SLC19";
    w->NumberField = "SLM05";
    w->RepresentativeField = "SLC08";
    w->ContactField = "SLC18";
    w->RunDialog = [this, printButton](QDialog& d) {
      dialogs_ << d.windowTitle();
      d.show();
      if (auto* b = d.findChild<QPushButton*>(printButton)) b->click();
      d.hide();
      return d.result();
    };
    return w;
  }

  QStringList Texts(const PrintRecording& r) const {
    QStringList out;
    for (const auto& t : r.texts()) out << t.text;
    return out;
  }

  TempDataFolder data_;
  PdfPrinterCatalog pdf_;
  Dataset slc_;
  MessageCapture messages_;
  LauncherCapture launcher_;
  QStringList dialogs_;
};

// F9: the selected companies from the first one down, flag "3" giving the
// business site and then the head office; the PDF holds them where the
// layout put them; the caller's query and record are back afterwards.
TEST_F(LabelWindow, SelectionPrintsTheMarkedRecordsAndGivesTheCallerItsQueryBack) {
  Add({"1", U8("가나상사"), "3", kMark, "06236", "123-456"});
  Add({"2", U8("다라상사"), "1", "0001", "11111", "22222"});  // not selected
  Add({"3", U8("마바상사"), "2", kMark, "33333", "44444"});
  Add({"4", U8("사아상사"), "0", kMark, "55555", "66666"});   // no mail
  const QString callerQuery = QStringLiteral("SLM01 <> \"x\"");
  ASSERT_TRUE(slc_.setQuery(callerQuery).ok);
  ASSERT_TRUE(slc_.go(2).ok);

  PrintRecording recording;
  auto w = Window();
  w->show();
  w->SelectPaper(1);  // 2 x 5 labels
  messages_.answerNext(true);  // open the PDF
  w->PrintSelection();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(dialogs_, QStringList{U8(" 인쇄작업 ( L25 )")});
  ASSERT_EQ(messages_.count(), 1) << messages_.texts().join("|").toStdString();
  EXPECT_TRUE(messages_.shown()[0].question);  // where the PDF went

  // Three labels: [1][1] site of 1, [1][2] head office of 1, [2][1] head office of 3.
  const QStringList texts = Texts(recording);
  EXPECT_EQ(texts.filter(U8("사업장 ")), QStringList{U8("사업장 가나상사")});
  EXPECT_EQ(texts.filter(U8("본사 ")), (QStringList{U8("본사 가나상사"), U8("본사 마바상사")}));
  EXPECT_TRUE(texts.filter(U8("다라상사")).isEmpty());
  EXPECT_TRUE(texts.filter(U8("사아상사")).isEmpty());
  EXPECT_TRUE(texts.contains(U8("대표1  귀하")));

  const labels::LabelPage page = labels::LabelPage::Of(pdf_.page(0, false));
  const labels::PaperData paper = labels::DefaultPapers()[0];
  const labels::SheetGrid grid = labels::SheetGrid::Of(paper, page);
  const PrintRecording::PlacedText* site = recording.find(U8("사업장 가나상사"));
  const PrintRecording::PlacedText* head = recording.find(U8("본사 마바상사"));
  ASSERT_TRUE(site && head);
  EXPECT_EQ(site->y, grid.rowStarts[0]);
  EXPECT_EQ(site->x, grid.columnStarts[0]);
  EXPECT_EQ(head->y, grid.rowStarts[1]);
  EXPECT_EQ(head->x, grid.columnStarts[0]);
  EXPECT_EQ(recording.find(U8("본사 가나상사"))->x, grid.columnStarts[1]);
  EXPECT_EQ(site->fontSize, 10);
  EXPECT_EQ(recording.find("0 6 2 3 6")->fontSize, 12);

  // The caller's own query and record.
  EXPECT_EQ(slc_.queryExpression(), callerQuery);
  EXPECT_EQ(slc_.queryCount(), 4);
  EXPECT_EQ(slc_.recNo(), 2u);

  // The PDF went to the desktop's opener and holds the texts at their
  // places (1 mm is 2.83 points).
  ASSERT_EQ(launcher_.requests().size(), 1);
  const QString pdf = launcher_.requests()[0].url.toLocalFile();
  const QList<PdfWord> words = PdfWords(pdf);
  if (words.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const double mm = 72.0 / 25.4;
  for (const PrintRecording::PlacedText& t : recording.texts()) {
    const QString first = t.text.trimmed().section(u' ', 0, 0);
    bool there = false;
    for (const PdfWord& word : words)
      there = there || (word.text == first && std::abs(word.xMin - DotsToPagePoints(t.x)) <= mm &&
                        std::abs(word.yMin - DotsToPagePoints(t.y)) <= mm);
    EXPECT_TRUE(there) << t.text.toStdString() << " at " << t.y << "," << t.x;
  }
}

TEST_F(LabelWindow, EmptySelectionSaysSoAndPrintsNothing) {
  Add({"1", U8("가나상사"), "3", "0001", "06236", "123-456"});
  PrintRecording recording;
  auto w = Window();
  w->show();
  w->PrintSelection();
  EXPECT_EQ(messages_.texts(), QStringList{kEmptySelection});
  EXPECT_TRUE(recording.texts().isEmpty());
  EXPECT_TRUE(launcher_.requests().isEmpty());
  EXPECT_FALSE(slc_.hasQuery());
  EXPECT_EQ(slc_.recNo(), 1u);
  EXPECT_FALSE(w->isVisible());
}

// F7: a whole sheet of the current record's label; flag "3" alternates the
// two addresses; flag "0" prints nothing and sends nothing to the printer.
TEST_F(LabelWindow, CurrentRecordFillsOneSheetOrNothing) {
  Add({"1", U8("가나상사"), "3", kMark, "06236", "123-456"});
  Add({"2", U8("다라상사"), "0", kMark, "11111", "22222"});
  {
    ASSERT_TRUE(slc_.go(1).ok);
    PrintRecording recording;
    auto w = Window();
    w->show();
    w->SelectPaper(1);
    messages_.answerNext(true);  // open the PDF
    w->PrintCurrent();
    QStringList firstLines;
    for (const auto& t : recording.texts())
      if (t.text.startsWith(U8("사업장")) || t.text.startsWith(U8("본사"))) firstLines << t.text;
    QStringList expected;
    for (int i = 0; i < 5; ++i) expected << U8("사업장 가나상사") << U8("본사 가나상사");
    EXPECT_EQ(firstLines, expected);
    for (const auto& t : recording.texts()) EXPECT_EQ(t.page, 1);
    EXPECT_EQ(launcher_.requests().size(), 1);
  }
  {
    ASSERT_TRUE(slc_.go(2).ok);
    PrintRecording recording;
    auto w = Window();
    w->show();
    w->PrintCurrent();
    EXPECT_TRUE(recording.texts().isEmpty());
    EXPECT_EQ(launcher_.requests().size(), 1);  // no second, empty PDF
    EXPECT_EQ(messages_.count(), 1);
    EXPECT_FALSE(w->isVisible());
  }
}

// F8: from the current record down, new sheets as they fill; records whose
// flag asks for no mail (or is empty) are passed over; a flag the windows
// never store prints the first address and the run goes on.
TEST_F(LabelWindow, FromCurrentDownFillsSheetsInTurn) {
  Add({"1", U8("처음상사"), "1", "", "10000", "20000"});  // before the current record
  for (int i = 2; i <= 12; ++i)
    Add({QString::number(i), U8("상사%1").arg(i), i == 5 ? "0" : (i == 6 ? "" : (i == 7 ? "9" : "1")), "", "10000", "20000"});
  ASSERT_TRUE(slc_.go(2).ok);
  PrintRecording recording;
  auto w = Window();
  w->show();
  w->SelectPaper(6);  // 3 x 5
  w->PrintFromCurrent();
  QStringList names;
  QList<int> pages;
  for (const auto& t : recording.texts())
    if (t.text.startsWith(U8("사업장 "))) {
      names << t.text.mid(4);
      pages << t.page;
    }
  EXPECT_EQ(names, (QStringList{U8("상사2"), U8("상사3"), U8("상사4"), U8("상사7"), U8("상사8"), U8("상사9"),
                                U8("상사10"), U8("상사11"), U8("상사12")}));
  EXPECT_TRUE(slc_.eof());

  // 2 x 5 holds ten: the eleventh label starts page 2.
  for (int i = 13; i <= 14; ++i) Add({QString::number(i), U8("상사%1").arg(i), "1", "", "10000", "20000"});
  ASSERT_TRUE(slc_.go(2).ok);
  PrintRecording second;
  auto w2 = Window();
  w2->show();
  w2->SelectPaper(1);
  w2->PrintFromCurrent();
  QList<int> sheetOf;
  for (const auto& t : second.texts())
    if (t.text.startsWith(U8("사업장 "))) sheetOf << t.page;
  EXPECT_EQ(sheetOf, (QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
}

TEST_F(LabelWindow, CancelledPrinterDialogOrNoPrinterPrintsNothing) {
  Add({"1", U8("가나상사"), "1", kMark, "06236", "123-456"});
  {
    PrintRecording recording;
    auto w = Window(QStringLiteral("ButtonCancel"));
    w->show();
    w->PrintCurrent();
    EXPECT_TRUE(recording.texts().isEmpty());
    EXPECT_FALSE(w->isVisible());
  }
  {
    EmptyPrinterCatalog none;
    PrinterCatalog::SetCurrentForTesting(&none);
    auto w = Window();
    w->show();
    w->PrintFromCurrent();
    PrinterCatalog::SetCurrentForTesting(&pdf_);
    EXPECT_EQ(messages_.texts(), QStringList{U8("프린터를 사용할 수 없습니다")});
    EXPECT_TRUE(launcher_.requests().isEmpty());
    EXPECT_FALSE(w->isVisible());
  }
}

// Closing writes the paper choice and all 22 papers with what the screen
// holds; the next opening shows them again.
TEST_F(LabelWindow, ClosingWritesEveryPaperAndTheChoice) {
  {
    auto w = Window();
    w->show();
    EXPECT_EQ(w->PaperNumber(), 1);
    w->SelectPaper(14);
    w->findChild<TxEdit*>("EditTopMargin")->setText("7");
    w->findChild<QCheckBox*>("CheckBox2")->setChecked(true);
    EXPECT_TRUE(w->findChild<QCheckBox*>("CheckBox2")->isEnabled());   // envelope: sender area
    EXPECT_FALSE(w->findChild<TxEdit*>("EditPColMargin")->isEnabled()); // not side by side
    EXPECT_FALSE(w->findChild<QCheckBox*>("CheckBox3")->isEnabled());
    EXPECT_FALSE(w->findChild<QCheckBox*>("CheckBox6")->isEnabled());  // no information field
    w->SelectPaper(13);
    EXPECT_TRUE(w->findChild<TxEdit*>("EditPColMargin")->isEnabled());
    w->close();
  }
  const IniFile ini(labels::SettingsFile());
  int sections = 0;
  for (const labels::PaperData& p : labels::DefaultPapers()) {
    sections += ini.keys(p.code).size() == labels::kKeyCount ? 1 : 0;
  }
  EXPECT_EQ(sections, 22);
  EXPECT_EQ(ini.readString("SET", "PAPERNO"), "13");
  EXPECT_EQ(ini.readString("FRE", "TOPMARGIN"), "7");
  EXPECT_EQ(ini.readString("FRE", "SENDOK"), "Y");
  EXPECT_EQ(ini.readString("FRE", "TOIS"), U8(" 귀하"));  // the leading blank survives
  auto again = Window();
  again->show();
  EXPECT_EQ(again->findChild<QComboBox*>("ComboBoxSelPaper")->currentIndex(), 12);
  again->SelectPaper(14);
  EXPECT_EQ(again->findChild<TxEdit*>("EditTopMargin")->text(), "7");
}

TEST_F(LabelWindow, SenderAndPrinterDialogsKeepTheirSettings) {
  TFormSLDMSet sender;
  sender.show();
  EXPECT_EQ(sender.findChild<TxEdit*>("EditTele")->text(), "02-xxx-xxxx");
  sender.findChild<TxEdit*>("EditAddr1")->setText(U8("서울 중구 명동"));
  sender.findChild<TxEdit*>("EditCall")->setText("100-011");
  ASSERT_TRUE(sender.Save());
  EXPECT_EQ(sender.result(), ModalResult::Ok);
  EXPECT_EQ(labels::ReadSender().addr1, U8("서울 중구 명동"));
  EXPECT_EQ(labels::ReadSender().call, "100-011");

  // A stored printer past the list is the default printer; the dialog
  // writes orientation and index when it closes.
  data_.program().write("LOG/SLDM.INI", "[DMPRINT]\nORIENTATIONS=2\nPRINTERINDEX=5\n");
  TFormSLDMPageSetUp setup;
  setup.show();
  EXPECT_EQ(setup.PrinterIndex(), 0);
  EXPECT_TRUE(setup.Landscape());
  EXPECT_EQ(setup.Page().width, pdf_.page(0, true).width);
  setup.findChild<QCheckBox*>("CheckBoxLandscape")->click();
  EXPECT_FALSE(setup.Landscape());
  setup.findChild<QPushButton*>("ButtonPrint")->click();
  EXPECT_EQ(setup.result(), ModalResult::Ok);
  const IniFile ini(labels::SettingsFile());
  EXPECT_EQ(ini.readString("DMPRINT", "ORIENTATIONS"), "1");
  EXPECT_EQ(ini.readString("DMPRINT", "PRINTERINDEX"), "-1");
}

// Right-clicking a sample line offers its font; the choice is kept for that
// line of the current paper and printed with it.
TEST_F(LabelWindow, FontOfASampleLineIsPickedAndUsed) {
  Add({"1", U8("가나상사"), "1", kMark, "06236", "123-456"});
  auto w = Window();
  w->show();
  w->SelectPaper(22);
  w->RunDialog = [](QDialog& d) {
    d.show();
    d.findChild<QSpinBox*>("SpinEditFSize")->setValue(16);
    d.hide();
    return int(ModalResult::Ok);
  };
  w->ChangeLineFont(labels::Line::T4);
  EXPECT_EQ(w->Papers()[21].value(labels::Key::FontSizeT4), "16");
  EXPECT_EQ(w->Papers()[0].value(labels::Key::FontSizeT4), "12");
  w->RunDialog = [](QDialog& d) {
    d.show();
    if (auto* b = d.findChild<QPushButton*>("ButtonPrint")) b->click();
    d.hide();
    return d.result();
  };
  PrintRecording recording;
  w->PrintCurrent();
  ASSERT_NE(recording.find("0 6 2 3 6"), nullptr);
  EXPECT_EQ(recording.find("0 6 2 3 6")->fontSize, 16);
  EXPECT_EQ(IniFile(labels::SettingsFile()).readString("TIN", "FONTSIZET4"), "16");
}

}  // namespace
