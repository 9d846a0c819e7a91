#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "library/settings/IniFile.h"
#include "library/ui/TxEdit.h"
#include "report/ReportFixture.h"
#include "../support/MakeActive.h"

namespace {

PrintPresets ListPresets(const QString& name) {
  PrintPresets p;
  p.reportName = name;
  p.excelEnabled = true;
  return p;
}

template <typename T>
T* Child(QWidget& dialog, const char* name) {
  T* child = dialog.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

QString Stored(const ReportHome& home, const QString& section, const QString& key) {
  return IniFile(home.home.file("LOG/SLPRINT.INI")).readString(section, key, "<none>");
}

// A printer whose setup dialog the user cancels.
class CancelledSetup : public PdfPrinterCatalog {
 public:
  QStringList names() const override { return {"A", "B"}; }
  int defaultIndex() const override { return 0; }
  bool setup(QWidget*, int*, bool*) override {
    ++calls;
    return false;
  }
  int calls = 0;
};

// Shows the dialog as the active window, so that typing and Enter reach its fields.
void ShowActive(QWidget& dialog) {
  dialog.show();
  ASSERT_TRUE(MakeActive(&dialog));
}

// Replaces the text of a field the way a user does: select it all and type.
void TypeOver(TxEdit* field, const char* typed) {
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
  QTest::keyClicks(field, typed);
}

const char* const kCountFields[] = {"EditCopies",    "EditLeftMargin", "EditLeftOffset",
                                    "EditTopMargin", "EditTopOffset",  "EditBottomMargin"};

}  // namespace

TEST(PrtPageSetUp, ShowsStoredSettingsUnderTheReportCaption) {
  ReportHome home;
  home.settings("TESTLIST", U8("LPI=6\nCPI=15\nDUPEPAGE=2\nTOPMARGIN=4\nFONTNAME=굴림체\nLOOPMENU=Y\nTARGETMODE=현재이하\n"));
  TFormPrtPageSetUp dialog(ListPresets("testlist"));
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), U8(" 인쇄작업 TESTLIST"));
  EXPECT_EQ(dialog.objectName(), "FormPrtPageSetUp");
  EXPECT_EQ(dialog.font().family(), "NanumGothicCoding");
  EXPECT_EQ(Child<QComboBox>(dialog, "ComboBoxLPI")->currentText(), "6");
  EXPECT_EQ(Child<QComboBox>(dialog, "ComboBoxCPI")->currentText(), "15");
  EXPECT_EQ(Child<TxEdit>(dialog, "EditCopies")->text(), "2");
  EXPECT_EQ(Child<TxEdit>(dialog, "EditTopMargin")->text(), "4");
  EXPECT_EQ(Child<TxEdit>(dialog, "EditLeftMargin")->text(), "2");
  EXPECT_EQ(Child<QComboBox>(dialog, "ComboBoxFontName")->currentText(), U8("굴림체"));
  EXPECT_TRUE(Child<QCheckBox>(dialog, "CheckBoxRepeat")->isChecked());
  EXPECT_EQ(Child<QComboBox>(dialog, "ComboBoxRange")->currentText(), U8("현재이하"));
  EXPECT_TRUE(Child<QComboBox>(dialog, "ComboBoxRange")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(dialog, "ButtonEditForm")->isEnabled());  // the template exists
  EXPECT_TRUE(Child<QPushButton>(dialog, "ButtonExcel")->isEnabled());
  EXPECT_EQ(Child<QPushButton>(dialog, "ButtonPrint")->text(), U8("인쇄시작[F5]"));
  EXPECT_EQ(Child<QLabel>(dialog, "LabelPrinterName")->text(), PdfPrinterCatalog::WriterName());
  EXPECT_FALSE(Child<QLabel>(dialog, "LabelWarning")->isVisible());
}

TEST(PrtPageSetUp, PresetPinsTheControlAndIsStored) {
  ReportHome home;
  home.settings("R", "LPI=9\nTOPMARGIN=7\n");
  PrintPresets p = ListPresets("R");
  p.lpi = 6;
  p.topMargin = 3;
  p.landscape = true;
  p.range = kRangeFromFirst;
  p.fontSize = 10;
  TFormPrtPageSetUp dialog(p);
  dialog.show();
  QComboBox* lpi = Child<QComboBox>(dialog, "ComboBoxLPI");
  EXPECT_EQ(lpi->currentText(), "6");
  EXPECT_FALSE(lpi->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "CheckBoxLandscape")->isEnabled());
  EXPECT_TRUE(Child<QCheckBox>(dialog, "CheckBoxLandscape")->isChecked());
  EXPECT_FALSE(Child<QComboBox>(dialog, "ComboBoxRange")->isEnabled());
  TxEdit* size = Child<TxEdit>(dialog, "EditFontSize");
  EXPECT_TRUE(size->isReadOnly());
  EXPECT_TRUE(size->isEnabled());
  EXPECT_EQ(size->text(), "10");
  QTest::keyClicks(size, "8");
  EXPECT_EQ(size->text(), "10");
  TxEdit* top = Child<TxEdit>(dialog, "EditTopMargin");
  EXPECT_EQ(top->text(), "3");
  EXPECT_FALSE(top->isEnabled());
  EXPECT_EQ(top->color(), top->palette().color(QPalette::Button));
  EXPECT_EQ(size->color(), size->palette().color(QPalette::Button));
  EXPECT_EQ(Child<TxEdit>(dialog, "EditLeftMargin")->color(), TxEdit::DefaultColor());
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.Target, "EXIT");
  EXPECT_EQ(Stored(home, "R", "LPI"), "6");
  EXPECT_EQ(Stored(home, "R", "ORIENTATIONS"), "0");
  EXPECT_EQ(Stored(home, "R", "FONTSIZE"), "10");
  EXPECT_EQ(Stored(home, "R", "TOPMARGIN"), "3");
}

TEST(PrtPageSetUp, RangePinsOfListAndFormReports) {
  ReportHome home;
  struct Case {
    QString kind;
    QString shown;
  };
  for (const Case& c : {Case{"ALL", kRangeFromFirst}, Case{"ONE", kRangeCurrent}}) {
    TxPrtOn prt;
    prt.RangeKind = c.kind;
    TFormPrtPageSetUp dialog(prt.Presets("R"));
    dialog.show();
    QComboBox* range = Child<QComboBox>(dialog, "ComboBoxRange");
    EXPECT_EQ(range->currentText(), c.shown) << c.kind.toStdString();
    EXPECT_FALSE(range->isEnabled()) << c.kind.toStdString();
  }
}

TEST(PrtPageSetUp, EscCancelsAndStillSavesTheSettings) {
  ReportHome home;
  TFormPrtPageSetUp dialog(ListPresets("R"));
  dialog.show();
  Child<TxEdit>(dialog, "EditCopies")->setText("3");
  Child<QCheckBox>(dialog, "CheckBoxBold")->setChecked(true);
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Target, "EXIT");
  EXPECT_EQ(Stored(home, "R", "DUPEPAGE"), "3");
  EXPECT_EQ(Stored(home, "R", "FONTBOLD"), "Y");
  EXPECT_EQ(IniFile(home.home.file("LOG/SLPRINT.INI")).keys("R").size(), 15);
}

TEST(PrtPageSetUp, FunctionKeysPressEnabledButtonsOnly) {
  ReportHome home;
  {
    TFormPrtPageSetUp dialog(ListPresets("R"));
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F6);
    EXPECT_EQ(dialog.Target, "SCR");
    EXPECT_FALSE(dialog.isVisible());
  }
  {
    PrintPresets p = ListPresets("R");
    p.excelEnabled = false;
    p.previewEnabled = false;
    TFormPrtPageSetUp dialog(p);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_F9);
    QTest::keyClick(&dialog, Qt::Key_F6);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Target.isEmpty());
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_EQ(dialog.Target, "PRT");
  }
}

TEST(PrtPageSetUp, TheTextFileDialogOpensInTheDocFolderAndMakesNoOtherFolder) {
  ReportHome home;
  TFormPrtPageSetUp dialog(ListPresets("TESTLIST"));
  dialog.show();
  QString shownFolder, shownFile;
  // Looks for the file dialog while it runs and cancels it.
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!files) return;
    poll.stop();
    shownFolder = files->directory().absolutePath();
    shownFile = files->selectedFiles().value(0);
    files->reject();
  });
  poll.start();
  QTest::keyClick(&dialog, Qt::Key_F7);
  EXPECT_EQ(dialog.Target, "LOOP") << "a cancelled file choice returns to the dialog";
  EXPECT_EQ(QDir(shownFolder).canonicalPath(), QDir(home.home.file("DOC")).canonicalPath()) << shownFolder.toStdString();
  EXPECT_TRUE(shownFile.endsWith("VORNIK.TXT")) << shownFile.toStdString();
  for (const char* stray : {"C", "C:", "C:\\"}) EXPECT_FALSE(QFileInfo::exists(home.home.file(stray))) << stray;
}

TEST(PrtPageSetUp, F8OpensTheTemplateAndEndsTheRun) {
  ReportHome home;
  TFormPrtPageSetUp dialog(ListPresets("TESTLIST"));
  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_F8);
  EXPECT_EQ(dialog.Target, "EXIT");
  ASSERT_EQ(home.opened().size(), 1);
  EXPECT_TRUE(home.opened()[0].endsWith("sys/TESTLIST.TXT"));

  TFormPrtPageSetUp missing(ListPresets("NOFORM"));
  EXPECT_FALSE(Child<QPushButton>(missing, "ButtonEditForm")->isEnabled());
}

TEST(PrtPageSetUp, WithoutPrinterPrintingIsRefusedAndTheDefaultPageIsUsed) {
  ReportHome home;
  EmptyPrinterCatalog none;
  PrinterCatalog::SetCurrentForTesting(&none);
  TFormPrtPageSetUp dialog(ListPresets("R"));
  dialog.show();
  EXPECT_EQ(Child<QLabel>(dialog, "LabelMaxLine")->text(), "  90 Line");
  EXPECT_EQ(Child<QLabel>(dialog, "LabelMaxChar")->text(), "  93 Char");
  Child<QPushButton>(dialog, "ButtonPrinterSetup")->click();
  ASSERT_EQ(home.messages.count(), 1);
  EXPECT_TRUE(home.messages.texts()[0].endsWith(U8("미리보기를 하세요")));
  EXPECT_TRUE(dialog.isVisible());
  QTest::keyClick(&dialog, Qt::Key_F5);
  EXPECT_EQ(dialog.Target, "EXIT");
  ASSERT_EQ(home.messages.count(), 2);
  EXPECT_EQ(home.messages.texts()[1], U8("현재 설치되어있는 프린터가 없으므로 프린터로의 인쇄는 불가능합니다"));
  EXPECT_EQ(dialog.Choice().pageHeight, 6744);
}

TEST(PrtPageSetUp, BrokenSpacingIsCorrectedAndSaid) {
  ReportHome home;
  home.settings("R", "LPI=0\nCPI=abc\n");
  TFormPrtPageSetUp dialog(ListPresets("R"));
  dialog.show();
  EXPECT_EQ(Child<QComboBox>(dialog, "ComboBoxLPI")->currentText(), "8");
  EXPECT_EQ(Child<QComboBox>(dialog, "ComboBoxCPI")->currentText(), "12");
  QLabel* warning = Child<QLabel>(dialog, "LabelWarning");
  EXPECT_TRUE(warning->isVisible());
  EXPECT_TRUE(warning->text().contains("LPI"));
  EXPECT_TRUE(warning->text().contains("CPI"));
  EXPECT_EQ(dialog.Choice().cellsPerLine > 0, true);

  // A value typed later is corrected when it is entered.
  QComboBox* cpi = Child<QComboBox>(dialog, "ComboBoxCPI");
  cpi->setFocus();
  cpi->lineEdit()->selectAll();
  QTest::keyClicks(cpi->lineEdit(), "0");
  QTest::keyClick(cpi->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(cpi->currentText(), "12");
  EXPECT_TRUE(warning->text().contains("CPI"));

  QTest::keyClick(&dialog, Qt::Key_F6);
  EXPECT_EQ(Stored(home, "R", "LPI"), "8");
  EXPECT_EQ(Stored(home, "R", "CPI"), "12");
  EXPECT_GT(dialog.Choice().linesPerPage, 0);
}

TEST(PrtPageSetUp, CancelledPrinterSetupLeavesTheDefaultPrinter) {
  ReportHome home;
  home.settings("R", "PRINTERINDEX=1\n");
  CancelledSetup printers;
  PrinterCatalog::SetCurrentForTesting(&printers);
  TFormPrtPageSetUp dialog(ListPresets("R"));
  dialog.show();
  EXPECT_EQ(Child<QLabel>(dialog, "LabelPrinterName")->text(), "B");
  Child<QPushButton>(dialog, "ButtonPrinterSetup")->click();
  EXPECT_EQ(printers.calls, 1);
  EXPECT_EQ(Child<QLabel>(dialog, "LabelPrinterName")->text(), "A");
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(Stored(home, "R", "PRINTERINDEX"), "-1");
}

TEST(PrtPageSetUp, StoredPrinterPastTheListFallsBackToTheDefault) {
  ReportHome home;
  home.settings("R", "PRINTERINDEX=9\n");
  TFormPrtPageSetUp dialog(ListPresets("R"));
  dialog.show();
  EXPECT_EQ(Child<QLabel>(dialog, "LabelPrinterName")->text(), PdfPrinterCatalog::WriterName());
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(Stored(home, "R", "PRINTERINDEX"), "-1");
}

TEST(PrtPageSetUp, EmptyReportNameIsVornik) {
  ReportHome home;
  TFormPrtPageSetUp dialog(ListPresets(""));
  EXPECT_EQ(dialog.ReportName, "vornik");
  EXPECT_EQ(dialog.windowTitle(), U8(" 인쇄작업 VORNIK"));
  dialog.show();
  dialog.close();  // the close box: no target
  EXPECT_TRUE(dialog.Target.isEmpty());
  EXPECT_EQ(Stored(home, "vornik", "LPI"), "8");
}

TEST(PrtPageSetUp, FontSizeTakesTwoDigitsAndRefusesLetters) {
  ReportHome home;
  home.settings("R", "FONTSIZE=7\n");
  TFormPrtPageSetUp dialog(ListPresets("R"));
  ShowActive(dialog);
  TxEdit* size = Child<TxEdit>(dialog, "EditFontSize");
  EXPECT_EQ(size->textFormat(), "99");
  EXPECT_EQ(size->text(), "7 ");
  QTest::mouseClick(size, Qt::LeftButton, {}, QPoint(3, size->height() / 2));
  ASSERT_TRUE(size->hasFocus());
  QTest::keyClicks(size, "x1a2");
  EXPECT_EQ(size->text(), "12");
  QTest::keyClicks(size, "3");  // no third position
  EXPECT_EQ(size->text(), "12");
  QTest::keyClick(&dialog, Qt::Key_F6);
  EXPECT_EQ(dialog.Target, "SCR");
  EXPECT_EQ(Stored(home, "R", "FONTSIZE"), "12");
}

TEST(PrtPageSetUp, CopiesMarginsAndOffsetsTakeThreeCharacters) {
  ReportHome home;
  TFormPrtPageSetUp dialog(ListPresets("R"));
  ShowActive(dialog);
  for (const char* name : kCountFields) {
    TxEdit* field = Child<TxEdit>(dialog, name);
    EXPECT_EQ(field->mode(), EditFormat::Mode::Plain) << name;
    EXPECT_EQ(field->maxLength(), 3) << name;
    TypeOver(field, "1234");
    EXPECT_EQ(field->text(), "123") << name;
  }
}

TEST(PrtPageSetUp, TypedNumbersSurviveSavingAndReopening) {
  ReportHome home;
  struct Case {
    const char* field;
    const char* key;
    const char* typed;
    const char* shown;  // after reopening
  };
  const Case cases[] = {
      {"EditCopies", "DUPEPAGE", "3", "3"},          {"EditLeftMargin", "LEFTMARGIN", "5", "5"},
      {"EditLeftOffset", "LEFTMISE", "-12", "-12"},  {"EditTopMargin", "TOPMARGIN", "0", "0"},
      {"EditTopOffset", "TOPMISE", "15", "15"},      {"EditBottomMargin", "BOTTOMMARGIN", "4", "4"},
      {"EditFontSize", "FONTSIZE", "9", "9 "},
  };
  {
    TFormPrtPageSetUp dialog(ListPresets("R"));
    ShowActive(dialog);
    for (const Case& c : cases) {
      TxEdit* field = Child<TxEdit>(dialog, c.field);
      if (field->mode() == EditFormat::Mode::Mask) {
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(3, field->height() / 2));
        QTest::keyClicks(field, c.typed);
      } else {
        TypeOver(field, c.typed);
      }
    }
    QTest::keyClick(&dialog, Qt::Key_F6);
    ASSERT_EQ(dialog.Target, "SCR");
  }
  for (const Case& c : cases) EXPECT_EQ(Stored(home, "R", c.key), c.typed) << c.key;

  // Shown again as typed; closing unchanged stores the same values.
  TFormPrtPageSetUp again(ListPresets("R"));
  again.show();
  for (const Case& c : cases) EXPECT_EQ(Child<TxEdit>(again, c.field)->text(), c.shown) << c.field;
  again.close();
  for (const Case& c : cases) EXPECT_EQ(Stored(home, "R", c.key), c.typed) << c.key;
}

TEST(PrtPageSetUp, EnterInAFieldMovesOnWithoutClosing) {
  ReportHome home;
  TFormPrtPageSetUp dialog(ListPresets("R"));
  ShowActive(dialog);
  TxEdit* copies = Child<TxEdit>(dialog, "EditCopies");
  TypeOver(copies, "2");
  QTest::keyClick(copies, Qt::Key_Return);
  EXPECT_TRUE(Child<TxEdit>(dialog, "EditLeftMargin")->hasFocus());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(dialog.Target.isEmpty());
  EXPECT_EQ(copies->text(), "2");
}
