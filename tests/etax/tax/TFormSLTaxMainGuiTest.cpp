// The tax document list driven by keys: browse and the status text, marks
// with Space, the tax-invoice and statement prints of three marked
// documents (F7, F8), F12, the range (F11), the
// quick search (F5), sort (F6) remembered over a close, delete with Ctrl+D,
// link cancel with a fake service, rights, and the per-company history and
// its spreadsheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "../../library/support/RightClick.h"
#include "../../library/support/TestLogin.h"
#include "../../library/support/MakeActive.h"
#include "../../library/support/OnModal.h"
#include "../../library/support/PdfWords.h"
#include "../../library/support/TempDataFolder.h"
#include "TaxRecords.h"
#include "etax/tax/TFormSLTaxMain.h"
#include "etax/tax/TFormSLTaxPri.h"
#include "etax/tax/TFormSLTaxSeek.h"
#include "etax/tax/logic/TaxDocument.h"
#include "library/data/Openers.h"
#include "library/data/SupplierSamples.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/ui/ListGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/text/TextFill.h"

namespace {

struct Doc {
  const char* number;
  const char* date;
  const char* buyer;
  const char* biz;
  const char* name;
  const char* kind;
  const char* state;
};

const Doc kDocs[] = {
    {"1000-00001", "2009.03.01", "57", "211-83-12345", "한빛상사", "청구", "연동완료"},
    {"1000-00002", "2009.03.15", "58", "105-81-00001", "가람", "제외", "연동예정"},
    {"1000-00003", "2009.03.31", "59", "211-83-12345", "한빛상사", "영수", "발행완료"},
    {"1000-00004", "2009.04.01", "60", "300-11-22222", "다솜", "청구", "연동예정"},
    {"1000-00005", "2009.04.02", "61", "211-83-12345", "한빛상사", "청구", "연동예정"},
};

class TaxMainGui : public ::testing::Test {
 protected:
  void SetUp() override {
    Dataset tax, lines;
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines, false, false).ok);
    for (const Doc& d : kDocs) {
      ASSERT_TRUE(tax.appendBlank().ok);
      const std::pair<const char*, QString> texts[] = {
          {"SLTAX01", TaxDocs::NumberKey(d.number)}, {"SLTAX02", d.date},
          {"SLTAX03", xPadLeft(d.buyer, 10)},        {"SLTAX04", d.biz},
          {"SLTAX05", QString::fromUtf8(d.name)},    {"SLTAX21", QString::fromUtf8(d.kind)},
          {"SLTAX29", QString::fromUtf8(d.state)},   {"SLTAX28", QStringLiteral("KEY%1").arg(d.number)},
          {"SLTAX65", QString(QString(d.number) + "," + d.biz + "," + QString::fromUtf8(d.name)).remove('-')}};
      for (const auto& [f, v] : texts) ASSERT_TRUE(tax.setText(f, v).ok);
      ASSERT_TRUE(tax.unlockRecord().ok && tax.commit().ok);
      for (int n = 1; n <= 2; ++n) {
        ASSERT_TRUE(lines.appendBlank().ok);
        ASSERT_TRUE(lines.setText("SLTAXB01", TaxDocs::NumberKey(d.number)).ok);
        ASSERT_TRUE(lines.setText("SLTAXB02", QString(TaxDocs::TaxLineChar(n))).ok);
        ASSERT_TRUE(lines.unlockRecord().ok && lines.commit().ok);
      }
    }
  }

  void Show() {
    w_.show();
    ASSERT_TRUE(MakeActive(&w_));
    w_.Grid()->setFocus();
  }
  // A key on the grid; the window is made active again first (a closed
  // modal dialog leaves no active window offscreen).
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(&w_);
    w_.Grid()->setFocus();
    QTest::keyClick(w_.Grid(), Qt::Key(key), mods);
  }
  // F11: the range of a month, all documents.
  void RangeOfMonth(const QString& month) {
    OnModal("FormSLScope45", [month](QWidget* d) {
      // A click by its signal: a mouse click can land before a busy machine
      // has laid the dialog out, and the dialog then never closes.
      d->findChild<QRadioButton*>("RadioButtonMonth")->click();
      d->findChild<TxEdit*>("xEditMonth")->setText(month);
      d->findChild<QRadioButton*>("RadioButtonSend1")->setChecked(true);
      QTest::keyClick(d, Qt::Key_F12);
    });
    Key(Qt::Key_F11);
  }
  int Rows() const { return w_.Model()->rowCount(); }
  QString Current(const char* field) { return w_.TaxTable().text(field).trimmed(); }

  TempDataFolder folder_;
  TFormSLTaxMain w_;
};

TEST_F(TaxMainGui, ShowsEveryDocumentOnTheLastAndCountsThePosition) {
  Show();
  EXPECT_EQ(Rows(), 5);
  EXPECT_EQ(Current("SLTAX01"), "1000-00005");
  EXPECT_EQ(w_.StatusText(), "5 / 5");
  Key(Qt::Key_Up);
  EXPECT_EQ(Current("SLTAX01"), "1000-00004");
  EXPECT_EQ(w_.StatusText(), "4 / 5");
  // Blue documents, the issued one in the grid's colours.
  const int state = w_.Model()->ColumnOf("SLTAX01");
  EXPECT_EQ(w_.Model()->data(w_.Model()->index(0, state), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_EQ(w_.Model()->CellText(2, "SLTAX29").trimmed(), "발행완료");
  EXPECT_FALSE(w_.Model()->data(w_.Model()->index(2, state), Qt::ForegroundRole).isValid());
}

// A document another PC deleted stays in the table until it is packed, but
// the list never shows it, and the status counts what the list shows.
TEST_F(TaxMainGui, TheStatusCountsOnlyTheDocumentsListed) {
  {
    Dataset other;
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), other, false, false).ok);
    ASSERT_TRUE(other.go(3).ok && other.deleteRecord().ok && other.commit().ok);  // 1000-00003, March
  }
  Show();
  EXPECT_EQ(Rows(), 4);
  EXPECT_EQ(w_.StatusText(), "4 / 4");
  Key(Qt::Key_Up);
  EXPECT_EQ(Current("SLTAX01"), "1000-00004");
  EXPECT_EQ(w_.StatusText(), "3 / 4");
  Key(Qt::Key_Up);
  EXPECT_EQ(Current("SLTAX01"), "1000-00002");
  EXPECT_EQ(w_.StatusText(), "2 / 4");
  MessageCapture messages;
  messages.answerNext(true);
  QTest::keyClick(&w_, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Rows(), 3);
  EXPECT_TRUE(w_.StatusText().endsWith(" / 3")) << w_.StatusText().toStdString();
  // A range: the documents in it that are listed (1000-00001 only).
  RangeOfMonth("2009.03");
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(w_.StatusText(), "1");
}

TEST_F(TaxMainGui, ThreeMarkedDocumentsAreTheOnlyOnesF7OffersAndTheListComesBack) {
  // The shop's own name and number are set (the samples would be asked about).
  folder_.program().write("LOG/SLTYPE.INI", "[SGS]\nSGS_FRNO=211-83-12345\nSGS_FRCOMP=SHOP\n");
  Show();
  Key(Qt::Key_Home);
  w_.GoToRecord(1);
  Key(Qt::Key_Space);
  Key(Qt::Key_Space);
  Key(Qt::Key_Down);
  Key(Qt::Key_Space);
  EXPECT_EQ(w_.MarkedCount, 3);
  EXPECT_EQ(w_.Model()->CellText(0, "SLTAX99_N"), "선택");
  EXPECT_EQ(w_.Model()->CellText(2, "SLTAX99_N"), "");
  QStringList offered;
  w_.WithMarked([&] {
    for (int r = 0; r < Rows(); ++r) offered << w_.Model()->CellText(r, "SLTAX01").trimmed();
  });
  EXPECT_EQ(offered, QStringList({"1000-00001", "1000-00002", "1000-00004"}));
  EXPECT_EQ(Rows(), 5);
  // F7 and F8 print the marked documents from the first (the range is
  // pinned for the tax invoice), one after the other; the list stays whole.
  {
    MessageCapture messages;
    PdfPrinterCatalog pdf;
    PrinterCatalog::SetCurrentForTesting(&pdf);
    ReportViewers::SetPreview([](const QString&, int) {});
    for (int key : {Qt::Key_F7, Qt::Key_F8}) {
      SCOPED_TRACE(key);
      PrintRecording rec;
      taxtest::AnswerPrintDialog("ButtonPreview", "처음부터");
      Key(key);
      QStringList printed;
      QSet<int> pages;
      for (const auto& t : rec.texts()) {
        pages.insert(t.page);
        if (t.text.startsWith("1000-")) printed << t.text.trimmed();
      }
      printed.removeDuplicates();
      EXPECT_EQ(pages.size(), 3);  // a page each
      if (key == Qt::Key_F7) EXPECT_EQ(printed, QStringList({"1000-00001", "1000-00002", "1000-00004"}));
      EXPECT_EQ(Rows(), 5);
    }
    ReportViewers::SetPreview({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
  }
  Key(Qt::Key_F12);
  EXPECT_EQ(w_.MarkedCount, 0);
  EXPECT_EQ(w_.Model()->CellText(0, "SLTAX99_N"), "");
}

// With the settings' samples as the shop's name and number, F7 and F8 ask
// first and offer the settings window instead of printing "업체명".
TEST_F(TaxMainGui, PrintsWithTheSuppliersSamplesAskAndOfferTheSettings) {
  Show();
  for (int key : {Qt::Key_F7, Qt::Key_F8}) {
    SCOPED_TRACE(key);
    MessageCapture messages;
    messages.answerNext(true);
    bool offered = false;
    QString page;
    OnModal("FormSLTaxSet", [&](QWidget* d) {
      offered = true;
      page = d->findChild<QTabWidget*>("PageControl1")->currentWidget()->objectName();
      qobject_cast<QDialog*>(d)->reject();
    });
    PrintRecording rec;
    Key(key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return offered; }, 3000));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.shown()[0].question);
    EXPECT_EQ(messages.texts()[0], xSupplierSampleQuestion());
    EXPECT_EQ(page, "TabSheetSupplier") << "the settings open where the supplier is entered";
    EXPECT_TRUE(rec.texts().isEmpty()) << "cancelled settings print nothing";
  }
}

TEST_F(TaxMainGui, WithoutThePrintRightF7ToF10AreDisabledAndDoNothing) {
  LoginKeys keys = AdminKeys();
  keys.print = false;
  TestLogin login(keys);
  folder_.program().write("DATA/LOG/SLUSER.INI", "[PASS]\nPassNoUse=N\n");
  Show();
  MessageCapture messages;
  for (const char* name : {"BitBtnPrint", "BitBtnState", "BitBtnPeriod", "BitBtnCorp"})
    EXPECT_FALSE(w_.Button(name)->isEnabled()) << name;
  EXPECT_TRUE(w_.Button("BitBtnNew")->isEnabled());
  for (int key : {Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10}) Key(key);
  QTest::qWait(50);
  EXPECT_EQ(messages.count(), 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Cancelling a link changes the document's state: the two pop-up entries
// ask the right to change, as the renumbering does.
TEST_F(TaxMainGui, CancellingALinkNeedsTheRightToChange) {
  folder_.program().write("DATA/LOG/SLUSER.INI", "[PASS]\nPassNoUse=N\n");
  for (const bool change : {false, true}) {
    SCOPED_TRACE(change ? "may change" : "may not change");
    LoginKeys keys = AdminKeys();
    keys.change = change;
    TestLogin login(keys);
    Show();
    const MenuSeen menu = RightClick(w_.Grid()->viewport());
    for (const char* entry : {"PopUpLinkCancel", "PopUpLinkCancelTyped", "PopUpRenumber"})
      EXPECT_EQ(menu.isEnabled(entry), change) << entry;
    if (!change) {
      MessageCapture messages;
      w_.CancelCurrentLink();
      w_.CancelTypedLink();
      EXPECT_EQ(messages.texts(), QStringList(2, xNoRightText(Right::Change)));
      EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    w_.close();
  }
}

TEST_F(TaxMainGui, RangeByMonthLeavesOutExcludedDocumentsAndF12ShowsAllAgain) {
  Show();
  RangeOfMonth("2009.03");
  EXPECT_EQ(w_.ScopeCount, 2);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(w_.StatusText(), "2");
  EXPECT_TRUE(w_.ScopeFilter.contains("substr(SLTAX02,1,7)"));
  Key(Qt::Key_F12);
  EXPECT_EQ(w_.ScopeCount, 0);
  EXPECT_EQ(Rows(), 5);
}

// The prints work on the range in force: marked documents outside it stay
// out, and with none of the marked ones inside it the range is printed,
// never the whole table. March holds 1000-00001 and 1000-00003 (1000-00002
// is "제외").
TEST_F(TaxMainGui, PrintsKeepToTheRangeInForce) {
  Show();
  const struct Case {
    QList<quint32> marked;  // record numbers marked before the range
    bool unmarkedElsewhere;  // then their marks cleared by another PC
    QStringList offered;
  } cases[] = {
      {{}, false, {"1000-00001", "1000-00003"}},
      {{1, 4}, false, {"1000-00001"}},
      {{4, 5}, false, {"1000-00001", "1000-00003"}},
      {{1, 3}, false, {"1000-00001", "1000-00003"}},
      {{1}, true, {"1000-00001", "1000-00003"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.marked) + (c.unmarkedElsewhere ? " unmarked elsewhere" : ""));
    Key(Qt::Key_F12);
    for (quint32 recno : c.marked) {
      w_.GoToRecord(recno);
      Key(Qt::Key_Space);
    }
    if (c.unmarkedElsewhere) {
      Dataset other;
      ASSERT_TRUE(OpenSLTAXTable(xDataPath(), other, false, false).ok);
      for (quint32 recno : c.marked) {
        ASSERT_TRUE(other.go(recno).ok && other.lockRecord().ok);
        ASSERT_TRUE(other.setText("SLTAX99", "").ok && other.unlockRecord().ok && other.commit().ok);
      }
    }
    RangeOfMonth("2009.03");
    ASSERT_EQ(w_.ScopeCount, 2);
    QStringList offered;
    w_.WithMarked([&] {
      for (int r = 0; r < Rows(); ++r) offered << w_.Model()->CellText(r, "SLTAX01").trimmed();
    });
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(Rows(), 2) << "the range is listed again afterwards";
  }
  // F7 with no marks: "처음부터" prints the range.
  folder_.program().write("LOG/SLTYPE.INI", "[SGS]\nSGS_FRNO=211-83-12345\nSGS_FRCOMP=SHOP\n");
  w_.LoadTaxSettings();
  Key(Qt::Key_F12);
  RangeOfMonth("2009.03");
  MessageCapture messages;
  PdfPrinterCatalog pdf;
  PrinterCatalog::SetCurrentForTesting(&pdf);
  ReportViewers::SetPreview([](const QString&, int) {});
  PrintRecording rec;
  taxtest::AnswerPrintDialog("ButtonPreview", "처음부터");
  Key(Qt::Key_F7);
  QStringList printed;
  for (const auto& t : rec.texts())
    if (t.text.startsWith("1000-")) printed << t.text.trimmed();
  printed.removeDuplicates();
  ReportViewers::SetPreview({});
  PrinterCatalog::SetCurrentForTesting(nullptr);
  EXPECT_EQ(printed, QStringList({"1000-00001", "1000-00003"}));
  EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
}

// A document marked in March with the range set to April: nothing marked
// lies in the range, so F7 prints what the user chose as if nothing were
// marked: the official form the document the list stands on, the paper
// form the range picked in its print dialog; never the range's first
// document in their place.
TEST_F(TaxMainGui, F7WithTheMarkedDocumentOutsideTheRangePrintsWhatTheUserChose) {
  const struct Case {
    const char* form;   // SGS_SFORM
    const char* range;  // the print dialog's range (paper form)
  } cases[] = {{"5", ""}, {"1", "현재위치"}};
  Show();
  w_.GoToRecord(1);
  Key(Qt::Key_Space);
  ASSERT_EQ(w_.MarkedCount, 1);
  RangeOfMonth("2009.04");
  ASSERT_EQ(w_.ScopeCount, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    folder_.program().write("LOG/SLTYPE.INI",
                            QStringLiteral("[SGS]\nSGS_FRNO=211-83-12345\nSGS_FRCOMP=SHOP\nSGS_SFORM=%1\n").arg(c.form));
    w_.LoadTaxSettings();
    w_.GoToRecord(5);
    ASSERT_EQ(Current("SLTAX01"), TaxDocs::NumberKey("1000-00005").trimmed());
    MessageCapture messages;
    QStringList printed;
    if (QByteArray(c.form) == "5") {
      QTemporaryDir dir;
      const QString pdf = dir.filePath("form.pdf");
      taxtest::PreviewOfficialFormToPdf(pdf);
      Key(Qt::Key_F7);
      TFormSLPrt3SQuick::SetPreviewRunnerForTesting({});
      const QStringList text = PdfLayoutText(pdf);
      if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
      for (const QString& line : text)
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
          if (word.startsWith("1000-")) printed << word;
    } else {
      PdfPrinterCatalog pdf;
      PrinterCatalog::SetCurrentForTesting(&pdf);
      ReportViewers::SetPreview([](const QString&, int) {});
      PrintRecording rec;
      taxtest::AnswerPrintDialog("ButtonPreview", QString::fromUtf8(c.range));
      Key(Qt::Key_F7);
      ReportViewers::SetPreview({});
      PrinterCatalog::SetCurrentForTesting(nullptr);
      for (const auto& t : rec.texts())
        if (t.text.startsWith("1000-")) printed << t.text.trimmed();
    }
    printed.removeDuplicates();
    EXPECT_EQ(printed.join(','), "1000-00005");
    EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
    EXPECT_EQ(Rows(), 2) << "the range is listed again afterwards";
  }
}

TEST_F(TaxMainGui, QuickSearchWithOneHitStandsOnIt) {
  Show();
  OnModal("FormSLTaxSeek", [](QWidget* d) {
    auto* edit = d->findChild<TxEdit*>("xEditData");
    edit->setText("/59");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  Key(Qt::Key_F5);
  EXPECT_EQ(Current("SLTAX01"), "1000-00003");
  EXPECT_EQ(Rows(), 5);
}

TEST_F(TaxMainGui, SortByTradeNameIsKeptOverAClose) {
  Show();
  OnModal("FormSLTaxSort", [](QWidget* d) { QTest::keyClicks(d, "5"); });
  Key(Qt::Key_F6);
  EXPECT_EQ(w_.TaxTable().orderName(), "SLTAX05");
  EXPECT_EQ(w_.Model()->CellText(0, "SLTAX05").trimmed(), "가람");
  w_.close();
  Show();
  EXPECT_EQ(w_.TaxTable().orderName(), "SLTAX05");
}

TEST_F(TaxMainGui, CtrlDDeletesTheDocumentWithItsLinesAfterTheQuestion) {
  Show();
  MessageCapture messages;
  messages.answerNext(true);
  QTest::keyClick(&w_, Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.shown()[0].question);
  EXPECT_EQ(Rows(), 4);
  Dataset lines;
  ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines, false, false).ok);
  ASSERT_TRUE(lines.setOrder("SLTAXB01").ok);
  bool found = true;
  ASSERT_TRUE(lines.seek(TaxDocs::NumberKey("1000-00005"), &found).ok);
  EXPECT_FALSE(found);
}

TEST_F(TaxMainGui, LinkCancelAsksTheServiceOnlyForLinkedDocuments) {
  Show();
  int calls = 0;
  w_.DeleteInvoice = [&](const QString&, const QString& key, bool, QString* result) {
    ++calls;
    EXPECT_EQ(key, "KEY1000-00001");
    *result = "2026.12.12";
    return true;
  };
  MessageCapture messages;
  w_.CancelCurrentLink();  // on 1000-00005, "연동예정"
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(messages.texts(), QStringList({"연동완료인 자료에 한해서 승인취소가 가능합니다"}));
  w_.GoToRecord(1);
  w_.CancelCurrentLink();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Current("SLTAX29"), "연동취소");
  EXPECT_EQ(w_.Model()->CellText(0, "SLTAX29").trimmed(), "연동취소");
}

TEST_F(TaxMainGui, HistoryListsOneBuyerAndItsSheetHasTheThirteenCaptions) {
  TFormSLTaxPri history;
  FormSLTaxPri = &history;
  Show();
  w_.OpenHistory();  // 1000-00005: 211-83-12345
  EXPECT_EQ(history.Count(), 3);
  EXPECT_EQ(history.windowTitle(), " 개별발행이력 : 한빛상사");
  const QString file = folder_.program().path() + "history.xlsx";
  {
    MessageCapture messages;
    messages.answerNext(false);
    history.SaveToSheet(file);
  }
  FormSLTaxPri = nullptr;
  ASSERT_TRUE(QFile::exists(file));
  QProcess py;
  py.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", {"-c",
                       "import openpyxl,sys\n"
                       "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                       "for r in ws.iter_rows(values_only=True): print('|'.join('' if v is None else str(v) for v in r))",
                       file});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(out.size(), 4) << QString::fromUtf8(py.readAllStandardError()).toStdString();
  EXPECT_EQ(out[0], "문서번호|발행일자|발행상태|공급가|부가세|합계금액|업체상호|대표자명|주소1|주소2|담당자명|휴대폰|이메일");
  for (int i = 1; i < out.size(); ++i) EXPECT_TRUE(out[i].contains("한빛상사")) << out[i].toStdString();
}

}  // namespace
