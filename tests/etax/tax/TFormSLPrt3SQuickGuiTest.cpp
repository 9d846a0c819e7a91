// The official tax-invoice form: the values of every box (rows, marker,
// digit cells, zero rules, hidden quantities), the pages of a run (marked
// documents or the current one), and the PDF: each text inside its box on
// both copies.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QPrinterInfo>
#include <QPrinter>
#include <QDir>
#include <QTemporaryDir>

#include "../../library/support/PdfWords.h"
#include "../../library/support/TempDataFolder.h"
#include "TaxRecords.h"
#include "etax/tax/TFormSLPrt3SQuick.h"
#include "library/report/ReportEnv.h"
#include "etax/tax/logic/TaxDocument.h"
#include "etax/tax/logic/TaxSettings.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "tests/support/FullDisk.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

// Each test stores documents with AddDocument(), which leaves the table standing on the one just
// added, then reads the box values through Pages() or runs the whole print path through Preview().
// Both helpers hand set_ to a fresh form on each call, so an option changed in set_ counts from
// the next call on.
class OfficialForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines_, false, false).ok);
    ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
    // The options these tests depend on are set one by one after Defaults(), so a changed default
    // for one of them does not shift the expected boxes.
    set_ = TaxSettings::Defaults();
    set_.frNo = "222-33-44444";
    set_.frComp = U8("밝은안경원");
    set_.frUp = U8("소매및도매서비스업종류");  // 22 bytes
    set_.detOk = "Y";
    set_.sSpcOk = "Y";
    set_.seqOk = "N";
    set_.bugaOk = "Y";
    set_.noDans = "N";
    set_.zeroHide = "N";
    set_.zeroBuga = "N";
    set_.danOk = "N";
  }
  // The runner is static and outlives the test. A lambda left in it would keep references to
  // locals of a finished test and be called by the next Preview().
  void TearDown() override { TFormSLPrt3SQuick::SetPreviewRunnerForTesting({}); }

  // Document `number` with n lines (line k: supply `supply` × k, VAT
  // `vat` × k, quantity k) and the stored totals of all of them.
  void AddDocument(const QString& number, int n, qint64 supply, qint64 vat) {
    taxtest::PutHeader(tax_, number, U8("청구"), [&](Dataset& t) {
      t.setInteger("SLTAX13", supply * n * (n + 1) / 2);
      t.setInteger("SLTAX14", vat * n * (n + 1) / 2);
    });
    // The day is "2" followed by k, which is a real date only for k from 1 to 9 (21 to 29
    // November).
    for (int k = 1; k <= n; ++k)
      taxtest::PutLine(lines_, number,
                       {TaxDocs::TaxLineChar(k), "2026.11.2" + QString::number(k), U8("품목") + QString::number(k), "S",
                        supply, k, supply * k, vat * k});
    // Pages() without walkMarked prints the record the table stands on, so the new header is
    // sought before returning. A failed ASSERT here leaves only this helper; the calling test runs
    // on with the failure recorded.
    bool found = false;
    ASSERT_TRUE(tax_.seekExact(number, &found).ok && found);
  }
  QList<OfficialFormValues> Pages(bool walkMarked = false, int count = 1) {
    TFormSLPrt3SQuick form;
    form.Table = &tax_;
    form.LineTable = &lines_;
    form.WalkMarked = walkMarked;
    form.RecordCount = count;
    form.SGSet = set_;
    return form.Pages();
  }
  // The official form's preview of the document the table stands on.
  bool Preview() {
    // The marked walk and the record count stay at the form's own defaults. What becomes of the
    // print is up to the preview runner, which a test has to set before calling this.
    TFormSLPrt3SQuick form;
    form.Table = &tax_;
    form.LineTable = &lines_;
    form.SGSet = set_;
    return form.Preview();
  }
  // Joins the digit cells from..to into one string, with "_" for a cell that is empty or absent,
  // so one comparison checks both the digits and their alignment: 1200000 in ten cells reads
  // "___1200000".
  static QString Cells(const OfficialFormValues& v, const QString& prefix, int from, int to) {
    QString out;
    for (int i = from; i <= to; ++i) {
      const QString c = v.value(QStringLiteral("QRLabel%1%2").arg(prefix).arg(i, 2, 10, QChar('0')));
      out += c.isEmpty() ? QStringLiteral("_") : c;
    }
    return out;
  }

  // Declared before the tables, so the folder is there before them and goes only after they are
  // destroyed.
  TempDataFolder data_;
  Dataset tax_, lines_;
  TSGSet set_;
};

TEST_F(OfficialForm, ThreeLinesWithTheMarkerAndSevenDigitSupplyInTheCells) {
  AddDocument("1000-00001", 3, 200000, 20000);  // supply 1,200,000, tax 120,000
  const QList<OfficialFormValues> pages = Pages();
  ASSERT_EQ(pages.size(), 1);
  const OfficialFormValues& v = pages[0];
  EXPECT_EQ(v["QRLabelPum01"], U8("품목1"));
  EXPECT_EQ(v["QRLabelPum03"], U8("품목3"));
  // The marker takes the first row after the last line, and that row's date and quantity stay
  // empty.
  EXPECT_EQ(v["QRLabelPum04"], U8("       --- 이하여백 ---"));
  EXPECT_EQ(v["QRLabelMon04"], "");
  EXPECT_EQ(v["QRLabelEas04"], "");
  EXPECT_EQ(v["QRLabelEas02"].trimmed(), "2");
  EXPECT_EQ(v["QRLabelGon03"].trimmed(), "600,000");
  // The count of empty supply cells: ten cells less the seven digits of 1200000.
  EXPECT_EQ(v["QRLabelCntGong"], "3");
  EXPECT_EQ(Cells(v, "Gong", 1, 10), "___1200000");
  // The VAT has one cell fewer than the supply, and its numbering starts at 02, so both sums end
  // in cell 10.
  EXPECT_EQ(Cells(v, "Saes", 2, 10), "___120000");  // six digits in the last six of nine
  EXPECT_EQ(v["QRLabelSumTotal"].trimmed(), "1,320,000");
  EXPECT_EQ(v["QRLabelDoc01"], "1000-00001");
  EXPECT_EQ(v["QRLabelTax21"], U8("청구"));
  EXPECT_EQ(v["QRLabelTax02Y"] + v["QRLabelTax02M"] + v["QRLabelTax02D"], "20261201");
  // A 22-byte business type over its two lines at 20 bytes.
  EXPECT_EQ(v["QRLabelFrUp1"], U8("소매및도매서비스업종"));
  EXPECT_EQ(v["QRLabelFrUp2"], U8("류"));
  // A blank follows every character, the last one included, hence the blank at the end.
  EXPECT_EQ(v["QRLabelFrNo"], "2 2 2 - 3 3 - 4 4 4 4 4 ");
}

TEST_F(OfficialForm, OptionsHideNumbersCellsAndTheDocumentNumber) {
  struct Case {
    const char* what;
    int lines;
    const char* detOk;
    const char* zeroBuga;
    const char* seqOk;
    qint64 supply, vat;
    // What should be filled: quantity covers the quantity and unit price, cells the empty-cell
    // count and the grand total, rowAmounts the first row's supply, number the document number.
    bool quantity, cells, rowAmounts, number;
  } cases[] = {
      {"plain", 1, "Y", "N", "N", 1000, 100, true, true, true, true},
      {"summary of three lines", 3, "N", "N", "N", 1000, 100, false, true, true, true},
      {"zero total hidden", 1, "Y", "Y", "N", 0, 0, true, false, false, true},
      {"zero tax hides the row's amounts", 1, "Y", "Y", "N", 1000, 0, true, true, false, true},
      {"no document number", 1, "Y", "N", "Y", 1000, 100, true, true, true, false},
  };
  // Gives each case a document number of its own, so the lines of one case never count towards
  // another.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All three options are set in every case, so nothing carries over from the case before.
    set_.detOk = c.detOk;
    set_.zeroBuga = c.zeroBuga;
    set_.seqOk = c.seqOk;
    AddDocument(QStringLiteral("2000-%1").arg(++n, 5, 10, QChar('0')), c.lines, c.supply, c.vat);
    const OfficialFormValues v = Pages().value(0);
    EXPECT_EQ(!v["QRLabelEas01"].isEmpty(), c.quantity);
    EXPECT_EQ(!v["QRLabelDan01"].isEmpty(), c.quantity);
    EXPECT_EQ(!v["QRLabelCntGong"].isEmpty(), c.cells);
    EXPECT_EQ(!v["QRLabelSumTotal"].isEmpty(), c.cells);
    EXPECT_EQ(!v["QRLabelGon01"].isEmpty(), c.rowAmounts);
    EXPECT_EQ(!v["QRLabelDoc01"].isEmpty(), c.number);
    // With detOk "N" the three lines shrink to one row: the first item's name and the number of
    // others, 3 - 1 = 2.
    if (c.lines == 3 && QString(c.detOk) == "N") EXPECT_EQ(v["QRLabelPum01"], U8("품목1 외2건"));
  }
}

TEST_F(OfficialForm, ASumWiderThanItsDigitCellsIsRefusedNamingItAndNothingPrints) {
  MessageCapture messages;
  // One line each: supply and VAT as given. The supply has ten cells, the
  // VAT nine.
  const struct {
    const char* number;
    qint64 supply, vat;
    // The message gives the box's name and the plain number, without thousands separators. A minus
    // sign takes a cell too: -999999999 just fills the ten supply cells, while -1000000000 needs
    // eleven.
    const char* named;  // empty: prints
  } cases[] = {{"3000-00001", 9999999999LL, 999999999LL, ""},
               {"3000-00002", 10000000000LL, 100, "공급가액(10000000000)"},
               {"3000-00003", 1000, 1000000000LL, "세액(1000000000)"},
               {"3000-00004", -999999999LL, -99999999LL, ""},
               {"3000-00005", -1000000000LL, 0, "공급가액(-1000000000)"}};
  for (const auto& c : cases) {
    AddDocument(QLatin1String(c.number), 1, c.supply, c.vat);
    // One capture serves all cases, so it is emptied before each to keep the count of one message
    // meaningful.
    messages.clear();
    const QList<OfficialFormValues> pages = Pages();
    if (*c.named == 0) {
      EXPECT_EQ(pages.size(), 1) << c.number;
      EXPECT_TRUE(messages.texts().isEmpty()) << c.number;
      continue;
    }
    EXPECT_TRUE(pages.isEmpty()) << c.number;
    ASSERT_EQ(messages.texts().size(), 1) << c.number;
    EXPECT_TRUE(messages.texts()[0].contains(QLatin1String(c.number))) << messages.texts()[0].toStdString();
    EXPECT_TRUE(messages.texts()[0].contains(QString::fromUtf8(c.named))) << messages.texts()[0].toStdString();
  }
}

TEST_F(OfficialForm, MarkedDocumentsGiveAPageEachFromTheFirstElseTheCurrentOne) {
  AddDocument("3000-00001", 1, 1000, 100);
  AddDocument("3000-00002", 1, 2000, 200);
  AddDocument("3000-00003", 1, 3000, 300);
  // Standing on the second document.
  bool found = false;
  ASSERT_TRUE(tax_.seekExact("3000-00002", &found).ok && found);
  QList<OfficialFormValues> pages = Pages(false, 1);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0]["QRLabelDoc01"], "3000-00002");
  // The seek above put the table on the second document; a first page showing 3000-00001 proves
  // that the walk does not start from the current record.
  pages = Pages(true, 3);
  ASSERT_EQ(pages.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[i]["QRLabelDoc01"], QStringLiteral("3000-0000%1").arg(i + 1));
}

// The print dialog proposes the document's name for a PDF: no blank in
// front, and in the DOC folder like every other print where a file is the
// only way out.
TEST_F(OfficialForm, TheProposedFileIsInTheDocFolderWithoutALeadingBlank) {
  AddDocument("4000-00002", 1, 1000, 100);
  QString docName, outputFile;
  // The runner stands in for the preview and ignores the paint function, so only the printer's
  // setup is looked at.
  TFormSLPrt3SQuick::SetPreviewRunnerForTesting([&](QPrinter& printer, const std::function<void(QPrinter*)>&) {
    docName = printer.docName();
    outputFile = printer.outputFileName();
  });
  ASSERT_TRUE(Preview());
  EXPECT_EQ(docName, U8("세금계산서"));
  const QString proposed = TFormSLPrt3SQuick::ProposedPdfFile();
  EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith(U8("세금계산서-"))) << proposed.toStdString();
  EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(ReportEnv::DocFolder()).absoluteFilePath());
  // The output file is set up front only where no printer is installed, so this check depends on
  // the machine running the test.
  if (QPrinterInfo::availablePrinterNames().isEmpty()) EXPECT_EQ(outputFile, proposed);
}

// A filled supplier never prints the settings' sample 종사업장 number.
TEST_F(OfficialForm, TheSubBusinessPlaceSampleIsNeverPrinted) {
  AddDocument("4000-00003", 1, 1000, 100);
  for (const auto& [stored, printed] : {std::pair{"000-00-00000", ""}, std::pair{"0001", "0001"}}) {
    set_.frNoJong = QString::fromLatin1(stored);
    const QList<OfficialFormValues> pages = Pages();
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages[0].value("QRLabelFrNoJong"), QString::fromLatin1(printed));
    // The company name must still print, which shows that the blank number is not just an empty
    // supplier block.
    EXPECT_EQ(pages[0].value("QRLabelFrComp"), U8("밝은안경원"));
  }
}

TEST_F(OfficialForm, ThePdfHoldsEveryTextInItsBoxOnBothCopies) {
  AddDocument("4000-00001", 2, 600000, 60000);  // supply 1,800,000
  QTemporaryDir dir;
  const QString pdf = dir.filePath("form.pdf");
  // Must come before Preview(), which then writes the PDF to this path.
  taxtest::PreviewOfficialFormToPdf(pdf);
  ASSERT_TRUE(Preview());
  const QStringList layout = PdfLayoutText(pdf);
  if (layout.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString text = layout.join('\n');
  EXPECT_EQ(text.count(U8("세금계산서")), 2);
  EXPECT_TRUE(text.contains(U8("( 청색 )")));
  EXPECT_TRUE(text.contains(U8("( 적색 )")));
  // pdftotext ends each page with a form feed, so one of them means both copies share a page.
  EXPECT_EQ(text.count('\f'), 1) << "one page";

  const QList<PdfWord> words = PdfWords(pdf);
  const double ptPerMm = 72.0 / 25.4;
  // Box positions are in millimetres and PDF words in points (72 to the inch), so the box is
  // converted first: 10 mm is about 28.3 pt. The word must match whole and lie inside the box,
  // with 1 pt of slack on each side.
  const auto inBox = [&](const QString& label, const QString& word) {
    const QRectF mm = OfficialFormBox(label);
    const QRectF box(mm.left() * ptPerMm, mm.top() * ptPerMm, mm.width() * ptPerMm, mm.height() * ptPerMm);
    for (const PdfWord& w : words)
      if (w.text == word && box.adjusted(-1, -1, 1, 1).contains(QRectF(w.xMin, w.yMin, w.xMax - w.xMin, w.yMax - w.yMin)))
        return true;
    return false;
  };
  // The buyer's copy uses the plain prefix, the supplier's the one with the underscore.
  for (const QString& copy : {QStringLiteral("QRLabel"), QStringLiteral("QRLabel_")}) {
    SCOPED_TRACE(copy.toStdString());
    EXPECT_TRUE(inBox(copy + "Doc03", U8("한빛상사")));
    EXPECT_TRUE(inBox(copy + "Doc04", U8("김대표")));
    EXPECT_TRUE(inBox(copy + "FrComp", U8("밝은안경원")));
    EXPECT_TRUE(inBox(copy + "Doc01", "4000-00001"));
    EXPECT_TRUE(inBox(copy + "Pum01", U8("품목1")));
    EXPECT_TRUE(inBox(copy + "Gon02", "1,200,000"));
    EXPECT_TRUE(inBox(copy + "SumTotal", "1,980,000"));
    EXPECT_TRUE(inBox(copy + "Tax21", U8("청구")));
    EXPECT_TRUE(inBox(copy + "CntGong", "3"));
    // 1800000 in the ten supply cells: three empty, then one digit a cell.
    const QString digits = "1800000";
    // Digit i belongs in cell i + 4: the leading 1 in Gong04, the last 0 in Gong10.
    for (int i = 0; i < 7; ++i)
      EXPECT_TRUE(inBox(copy + QStringLiteral("Gong%1").arg(i + 4, 2, 10, QChar('0')), digits.mid(i, 1))) << i;
  }
  // The buyer's copy above the supplier's.
  EXPECT_LT(OfficialFormBox("QRLabelDoc03").bottom(), OfficialFormBox("QRLabel_Doc03").top());
}

// The day's file printed again on a disk with no room, or room for a part:
// the print says the disk is full and the earlier file of the day stays as
// it was, with nothing left beside it.
TEST_F(OfficialForm, APdfTheDiskCannotHoldIsToldAndTheDaysEarlierFileStays) {
  AddDocument("4000-00004", 1, 1000, 100);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(U8("세금계산서-26-11-20.pdf"));
  taxtest::PreviewOfficialFormToPdf(pdf);
  ASSERT_TRUE(Preview());
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray earlier = f.readAll();
  f.close();
  // Makes sure there is a real file to protect, and that half its size is room for a part but not
  // for the whole.
  ASSERT_GT(earlier.size(), 1000);
  for (const qint64 room : {qint64(0), qint64(earlier.size() / 2)}) {
    SCOPED_TRACE(room);
    MessageCapture messages;
    {
      // The disk is full only within this block; the file and the folder are examined after it has
      // ended.
      const FullDisk full(dir.path(), room);
      // Preview() returns true even though the file could not be written; the failure shows only
      // in the message.
      ASSERT_TRUE(Preview());
    }
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(U8("디스크 공간이 부족합니다"))) << messages.texts()[0].toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch does not dump two whole PDFs into the test
    // log.
    EXPECT_TRUE(f.readAll() == earlier);
    f.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(" | ").toStdString(), QFileInfo(pdf).fileName().toStdString());
  }
}

}  // namespace
