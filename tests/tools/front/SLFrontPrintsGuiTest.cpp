// The consultation register on the preview and the receipt-printer ticket
// on a file standing in for the printer port.
#include "tools/front/SLFrontPrints.h"

#include <QFile>

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/report/PageFile.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

// Runs the register print up to the preview and collects its pages as text. The clock, the printer
// catalog and the preview viewer are replaced for the whole process, so SetUp and TearDown must
// stay in step.
class FrontPrints : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 7), QTime(10, 30)));
    PrinterCatalog::SetCurrentForTesting(&pdf);
    // The pages are read while the viewer is being called and kept in previews, one list of lines
    // per page. Trailing blanks are cut so that endsWith can test the last printed text of a line.
    ReportViewers::SetPreview([this](const QString& file, int pageCount) {
      const QList<QStringList> pages = ReadPreviewPages(file);
      for (int i = 0; i < pageCount && i < pages.size(); ++i) {
        QStringList lines;
        for (QString line : pages[i]) {
          while (line.endsWith(QLatin1Char(' '))) line.chop(1);
          lines << line;
        }
        previews << lines;
      }
    });
    ASSERT_TRUE(OpenSLFRONTTable(folder.data(), table, true, false));
  }
  // These settings outlive the fixture. The catalog points at the member pdf and the viewer
  // captures this, so both must be cleared before the object goes.
  void TearDown() override {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetPreview({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
    Clock::SetFixedForTesting(QDateTime());
  }
  void Add(const QString& customer, const QString& memo) {
    ASSERT_TRUE(table.appendBlank());
    table.setText("SLFRONT01", "2026.03.07");
    table.setText("SLFRONT02", "09:30");
    table.setText("SLFRONT03", U("김상담"));
    table.setText("SLFRONT04", customer);
    table.setText("SLFRONT05", "02  -555-1234");
    table.setText("SLFRONT12", "010-1234-5678");
    table.setText("SLFRONT06", U("건전지 교체"));
    table.setMemo("SLFRONT88", memo);
    table.unlockRecord();
    ASSERT_TRUE(table.commit());
  }
  void Register(const QString& form) {
    // The answer has to be queued before Execute, which then takes the page setup as closed with
    // the preview button.
    TFormPrtPageSetUp::QueueAnswerForTesting({QStringLiteral("ButtonPreview"), QString(), {}});
    // Add leaves the table on the record it appended last, so it is moved back to the first.
    table.first();
    TSLPrt3F print;
    print.Table = &table;
    print.ReportForm = form;
    print.Execute(U("상담관리대장"));
  }

  TempDataFolder folder;
  PdfPrinterCatalog pdf;
  MessageCapture messages;
  Dataset table;
  QList<QStringList> previews;
};

TEST_F(FrontPrints, LayoutOnePrintsEveryMemoLineFromTheSixthOn) {
  // Eighty characters are more than the 67 the memo column holds. The line is cut and not wrapped:
  // the sixth memo line still falls five lines below the first, on page[15].
  const QString longLine(80, QLatin1Char('x'));
  Add(U("홍길동"), longLine + U("\r\n둘\r\n셋\r\n넷\r\n다섯\r\n여섯\r\n일곱\r\n여덟"));
  Add(U("이몽룡"), U("한 줄"));
  Register("1");
  ASSERT_EQ(previews.size(), 1) << messages.texts().join("|").toStdString();
  const QStringList& page = previews[0];
  ASSERT_GE(page.size(), 24);
  EXPECT_TRUE(page[0].contains(U("상담관리대장")));
  EXPECT_TRUE(page[2].contains(U("2026.03.07")));
  EXPECT_TRUE(page[10].startsWith(U("   1 2026.03.07 09:30 김상담"))) << page[10].toStdString();
  EXPECT_TRUE(page[10].endsWith(QStringLiteral("| ") + QString(67, QLatin1Char('x')))) << page[10].toStdString();
  EXPECT_TRUE(page[11].startsWith(U("     홍길동")));
  EXPECT_TRUE(page[15].endsWith(U("| 여섯")));
  // The lines after the fixed six of an entry start again with the sixth memo line, so it is
  // expected on both page[15] and page[16]. The seventh and eighth follow, and the separator comes
  // on page[19].
  EXPECT_TRUE(page[16].endsWith(U("| 여섯")));
  EXPECT_TRUE(page[17].endsWith(U("| 일곱")));
  EXPECT_TRUE(page[18].endsWith(U("| 여덟")));
  EXPECT_TRUE(page[19].startsWith(QStringLiteral("-----")));  // the separator before the next entry
  EXPECT_TRUE(page[20].startsWith(U("   2 2026.03.07")));
  // The second entry has a one-line memo and fills just its six lines, 20 to 25, so the footer
  // comes right after it.
  EXPECT_TRUE(page[26].startsWith(QStringLiteral("=====")));  // footer line 18 of the template
}

TEST_F(FrontPrints, AnyOtherFormPrintsLayoutTwo) {
  Add(U("홍길동"), U("메모"));
  Register("3");
  ASSERT_EQ(previews.size(), 1);
  const QStringList& page = previews[0];
  // Here an entry takes two lines, 6 and 7, with the footer directly below.
  ASSERT_GE(page.size(), 10);
  EXPECT_TRUE(page[6].startsWith(U("   1 홍길동"))) << page[6].toStdString();
  EXPECT_TRUE(page[6].contains(U("건전지 교체")));
  EXPECT_TRUE(page[7].contains(U("010-1234-5678")));
  EXPECT_TRUE(page[8].startsWith(QStringLiteral("=====")));
}

// Prepares one consultation with a two-line memo and an empty file that plays the printer. Port
// must be called before printing, because it stores which path LPT1 stands for.
class FrontTicket : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenSLFRONTTable(folder.data(), table, true, false));
    ASSERT_TRUE(table.appendBlank());
    table.setText("SLFRONT04", U("홍길동"));
    table.setMemo("SLFRONT88", U("첫째\r\n둘째"));
    table.unlockRecord();
    ASSERT_TRUE(table.commit());
    device = folder.program().file("lp0");
    QFile f(device);
    // Opening for writing creates the file. The test of a missing printer relies on the opposite,
    // a path where no file was made.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void Port(const QString& path) {
    // The LOG folder is made first, so that the settings file has a place to go.
    QDir().mkpath(folder.program().file("LOG"));
    IniFile(folder.program().file("LOG/SLPORT.INI")).writeString("PORTS", "LPT1", path);
  }
  TempDataFolder folder;
  MessageCapture messages;
  Dataset table;
  QString device;
  // Line 0 names the form and is never printed; lines 1 to 13 are the ticket.
  const QStringList form{"SLPRT#L1 .F04 TITLE", ".R2C2.F04.R1C1", ".r2c2x.R2C2", ".MEMO1", ".MEMO2", ".MEMO3", "L6", "L7",
                         "L8",             "L9",          "L10",    "L11",    "L12",    "L13", "NEVER"};
};

TEST_F(FrontTicket, GoesToThePrinterPortByteForByte) {
  Port(device);
  ASSERT_TRUE(TSLPrt3L::PrintReceiptSlip(table, form)) << messages.texts().join("|").toStdString();
  // The length is given wherever a byte string is built from escapes, because a zero byte, as in
  // the sequence for .R1C1, would otherwise end it early.
  QByteArray expected("\x1B\x47\x01\x1B\x4D\x30", 6);
  expected += QByteArray("\x1D\x21\x12", 3) + Cp949::Encode(U("홍길동")) + QByteArray("\x1D\x21\x00", 3) + "\r\n";
  // Marks work in small letters too: .r2c2 gives the same three bytes as .R2C2, and the plain x
  // between the marks is printed as it stands.
  expected += QByteArray("\x1D\x21\x12", 3) + "x" + QByteArray("\x1D\x21\x12", 3) + "\r\n";
  // Each memo line is filled to six bytes, the length of the mark .MEMO1 itself. "첫째" takes four
  // bytes in CP949 and gets two blanks. The memo has no third line, so .MEMO3 becomes six blanks.
  expected += Cp949::Encode(U("첫째")) + "  \r\n" + Cp949::Encode(U("둘째")) + "  \r\n" + "      \r\n";
  for (int i = 6; i <= 13; ++i) expected += "L" + QByteArray::number(i) + "\r\n";
  expected += "\r\n\r\n\r\n\r\n\r\n";
  expected += QByteArray("\x1D\x56\x01", 3);
  QFile f(device);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Comparing as hex makes a difference in control bytes readable in the failure text.
  EXPECT_EQ(f.readAll().toHex(' '), expected.toHex(' '));
  EXPECT_EQ(TSLPrt3L::SlipBytes(table, form), expected);
}

TEST_F(FrontTicket, AMissingPrinterEndsTheTicketWithAMessage) {
  Port(folder.program().file("no-such-lp"));
  EXPECT_FALSE(TSLPrt3L::PrintReceiptSlip(table, form));
  // Exactly one message is expected, and it must name the port.
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("LPT1")));
}

}  // namespace
