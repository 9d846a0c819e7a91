// The two cash-receipt lists printed to the text file over the shipped
// templates on a fixed data folder (receipts of identity numbers A, A, B),
// a second copy restarting numbers and totals, and the spreadsheet row
// file's header.
#include <gtest/gtest.h>

#include <QFile>

#include "../../library/support/TempDataFolder.h"
#include "etax/cash/CashReceiptLists.h"
#include "library/data/Openers.h"
#include "library/report/PageFile.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

// Expected report lines, one per line of the text (the leading line break
// of the literal is not part of it).
QStringList Lines(const char* text) { return QString::fromUtf8(text).mid(1).split(QLatin1Char('\n')); }

// number, date and identity are plain ASCII and convert to QString implicitly; name and state go
// through U8 in SetUp. The total is not held here: SetUp stores supply + vat, so 200000 and 20000
// give 220000 in SLEC09.
struct Receipt {
  const char* number;
  const char* date;
  const char* identity;
  const char* name;
  qint64 supply, vat;
  const char* state;
};

// SetUp hands process-wide hooks a pointer to pdf_ and a lambda that captures this. TearDown takes
// both back while the members still exist, because GoogleTest destroys the fixture after TearDown.
class CashLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // The period list test expects this day in its date line, as 2024.03.05.
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    PrinterCatalog::SetCurrentForTesting(&pdf_);
    // Takes the place of the spreadsheet export: the row file is read at once into rows_, where
    // the test can look at it after Execute returns.
    ReportViewers::SetSpreadsheetExport([this](const QString&, const QString& rowFile) { rows_ = ReadRowFile(rowFile); });
    TFormPrtPageSetUp::ClearAnswersForTesting();
    Dataset cash;
    ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash, false, false).ok);
    // Appended out of number order, so the lists have to sort: 1000-00003 goes in first but prints
    // third. The fourth receipt is dated in March and belongs to another customer. It drops out of
    // the February lists, whose supply total is 10,000 + 5,000 + 200,000 = 215,000, but counts in
    // the row files, which set no condition.
    const Receipt receipts[] = {
        {"1000-00003", "2024.02.10", "B-222", "나상사", 200000, 20000, "승인완료"},
        {"1000-00001", "2024.02.01", "A-111", "가나다", 10000, 1000, "승인완료"},
        {"1000-00002", "2024.02.05", "A-111", "가나다", 5000, 500, ""},
        {"1000-00004", "2024.03.01", "C-333", "다음달", 1, 0, ""},
    };
    for (const Receipt& r : receipts) {
      ASSERT_TRUE(cash.appendBlank().ok);
      // SLEC02 is the year and month cut from the date: the first seven characters of 2024.02.10
      // are 2024.02.
      const std::pair<const char*, QString> texts[] = {
          {"SLEC18", r.number}, {"SLEC01", r.date},      {"SLEC02", QString(r.date).left(7)},
          {"SLEC04", r.identity}, {"SLEC15", U8(r.name)}, {"SLEC03", U8("개인")},
          {"SLEC10", U8(r.state)}, {"SLEC17", U8("안경")}};
      for (const auto& [f, v] : texts) ASSERT_TRUE(cash.setText(QLatin1String(f), v).ok);
      cash.setInteger("SLEC06", r.supply);
      cash.setInteger("SLEC07", r.vat);
      cash.setInteger("SLEC09", r.supply + r.vat);
      ASSERT_TRUE(cash.unlockRecord().ok && cash.commit().ok);
    }
  }
  // Clears what outlives the fixture, including a page set-up answer that a failed test left in
  // the queue.
  void TearDown() override {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetSpreadsheetExport({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
    Clock::SetFixedForTesting(QDateTime());
  }

  // Runs `list` over February into the text file with `copies`; the file's
  // lines, right-trimmed.
  QStringList ToText(TSLCashList& list, int copies = 1) {
    const QString file = folder_.program().file("out.txt");
    // A test may call ToText twice. Without the removal, a second run that wrote nothing would be
    // judged by the first run's file.
    QFile::remove(file);
    // Stands in for the user at the page set-up: the button pressed, the file named, and a
    // callback that fills in the copies. It has to be queued before Execute, which runs without
    // anybody at the dialog.
    TFormPrtPageSetUp::QueueAnswerForTesting({QStringLiteral("ButtonTextFile"), file, [copies](TFormPrtPageSetUp& d) {
                                                d.findChild<TxEdit*>(QStringLiteral("EditCopies"))
                                                    ->setText(QString::number(copies));
                                              }});
    // The dates compare as text. Days 00 and 32 lie just outside any month, so the strict
    // comparisons take in the whole of February: 2024.02.01 is above the lower bound and
    // 2024.03.01 is above the upper one.
    list.Condition = QStringLiteral("(SLEC01 > \"2024.02.00\") .and. (SLEC01 < \"2024.02.32\")");
    EXPECT_TRUE(list.Execute(U8("기간별 발행내역서 ( 월별: 2024.02 )")));
    QFile f(file);
    // The marker line makes a missing file show up by name in the failed comparison.
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<no file>")};
    QStringList lines = Cp949::Decode(f.readAll()).split(QStringLiteral("\r\n"));
    // The file's last line break yields one empty piece after the split. One piece is dropped and
    // no more, so a blank line printed at the end stays; the expected lists end in "" for it.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    // Leading blanks are kept, because the tests check columns by how a line starts.
    for (QString& l : lines)
      while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    return lines;
  }

  TempDataFolder folder_;
  PdfPrinterCatalog pdf_;
  MessageCapture messages_;
  QList<QStringList> rows_;
};

// The kind of each printed line, by what it shows.
QStringList Sections(const QStringList& lines) {
  QStringList kinds;
  for (const QString& l : lines) {
    // The order of the tests matters. A rule starting at the left edge is "-", and only after that
    // check does the trimmed text make an indented one "amounts-". A line of no known kind is kept
    // as its own text, so a blank line becomes "" and an unexpected one can be read in the failure
    // message.
    if (l.contains(U8("발행내역서")))
      kinds << "title";
    else if (l.contains(U8("출력일자")))
      kinds << "date";
    else if (l.contains(U8("순번")))
      kinds << "head";
    else if (l.contains(U8("총  계")))
      kinds << "total";
    else if (l.contains(U8("소  계")))
      kinds << "sub";
    else if (l.startsWith(QLatin1String("===")))
      kinds << "=";
    else if (l.startsWith(QLatin1String("---")))
      kinds << "-";
    else if (l.trimmed().startsWith(QLatin1String("- -")))
      kinds << "- -";
    else if (l.trimmed().startsWith(QLatin1String("---")))
      kinds << "amounts-";
    else if (l.contains(QLatin1String("1000-")))
      kinds << "receipt";
    else
      kinds << l;
  }
  return kinds;
}

// Six lines, which is why the first receipt of a copy stands at index 6 in the tests.
const QStringList kHeader = {"title", "", "date", "=", "head", "-"};

TEST_F(CashLists, PeriodListPrintsOneLinePerReceiptInTheGivenOrderAndTheTotals) {
  TSLPrt54 list;
  list.IndexOrder = 1;
  const QStringList text = ToText(list);
  const QStringList expected =
      kHeader + QStringList{"receipt", "- -", "receipt", "- -", "receipt", "amounts-", "total", "=", ""};
  EXPECT_EQ(Sections(text), expected);
  EXPECT_TRUE(text[0].trimmed() == U8("기간별 발행내역서 ( 월별: 2024.02 )"));
  EXPECT_TRUE(text[2].startsWith(U8(" 출력일자 : 2024.03.05")) && text[2].endsWith(U8("페이지 :   1")));
  // None of the printed values contains a blank, so splitting at blanks gives one piece per column
  // whatever the column widths are.
  const QStringList first = text[6].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  EXPECT_EQ(first, (QStringList{"1", "1000-00001", "2024.02.01", "2024.02", U8("개인"), "A-111", U8("가나다"),
                                U8("안경"), "10,000", "1,000", "11,000", U8("승인완료")}));
  // A dotted rule stands between receipts, so they are at 6, 8 and 10; the amounts rule is at 11
  // and the total at 12.
  EXPECT_TRUE(text[8].startsWith(QLatin1String("  2  1000-00002")));
  EXPECT_TRUE(text[10].startsWith(QLatin1String("  3  1000-00003")));
  EXPECT_EQ(text[12].split(QLatin1Char(' '), Qt::SkipEmptyParts),
            (QStringList{"*", U8("총"), U8("계"), "215,000", "21,500", "236,500"}));
  // Issue-date order with the numbers following the order.
  list.IndexOrder = 3;
  // The same list object runs a second time, so this also shows the running number starting again
  // at 1.
  EXPECT_TRUE(ToText(list)[6].startsWith(QLatin1String("  1  1000-00001")));
}

TEST_F(CashLists, PerCustomerListGroupsByIdentityWithSubtotalsAndEveryCopyStartsAgain) {
  TSLPrt55 list;
  const QStringList text = ToText(list, 2);
  const QStringList copy = kHeader + QStringList{"receipt", "- -", "receipt", "amounts-", "sub", "-", "receipt",
                                                 "amounts-", "sub", "-", "total", "=", ""};
  EXPECT_EQ(Sections(text), copy + copy);
  // One copy has 6 + 13 = 19 lines, so the second starts at index 19. Equal numbers and totals at
  // both offsets prove that nothing is carried over from the first copy. The cast gives both
  // elements of the braces the same type.
  for (int at : {0, int(copy.size())}) {
    EXPECT_TRUE(text[at + 6].startsWith(QLatin1String("   1 A-111"))) << text[at + 6].toStdString();
    // The second receipt of A: its number in the group, no identity number.
    EXPECT_TRUE(text[at + 8].startsWith(QLatin1String("   2                      ") + U8("가나다")));
    // Customer A's two receipts: 10,000 + 5,000 = 15,000 supply and 1,000 + 500 = 1,500 tax,
    // together 16,500.
    EXPECT_EQ(text[at + 10].split(QLatin1Char(' '), Qt::SkipEmptyParts),
              (QStringList{"*", U8("소"), U8("계"), U8("건수"), ":", "2", "15,000", "1,500", "16,500"}));
    // The number in the group starts again at 1 with the next identity.
    EXPECT_TRUE(text[at + 12].startsWith(QLatin1String("   1 B-222")));
    EXPECT_EQ(text[at + 14].split(QLatin1Char(' '), Qt::SkipEmptyParts),
              (QStringList{"*", U8("소"), U8("계"), U8("건수"), ":", "1", "200,000", "20,000", "220,000"}));
    EXPECT_EQ(text[at + 16].split(QLatin1Char(' '), Qt::SkipEmptyParts),
              (QStringList{"*", U8("총"), U8("계"), U8("건수"), ":", "3", "215,000", "21,500", "236,500"}));
  }
}

TEST_F(CashLists, RowFilesCarryTheColumnCaptionsWithoutTheRunningNumber) {
  const QStringList captions = {U8("발행일자"), U8("년월"),     U8("구분"),     U8("신분확인"),
                                U8("승인번호"), U8("공급가액"), U8("부가가치세"), U8("봉사료"),  U8("합계금액"),
                                U8("승인상태"), U8("원거래"),   U8("원거래일"), U8("처리결과"), U8("고객번호"),
                                U8("고객명"),   U8("구분"),     U8("품목"),     U8("영수증번호")};
  TSLPrt54 period;
  TSLPrt55 perCustomer;
  // The casts give the braced list one element type; pointers to two different classes would not
  // deduce.
  for (TSLCashList* list : {static_cast<TSLCashList*>(&period), static_cast<TSLCashList*>(&perCustomer)}) {
    // Emptied so that the rows of the first list cannot pass for those of the second.
    rows_.clear();
    TFormPrtPageSetUp::QueueAnswerForTesting({QStringLiteral("ButtonExcel"), QString(), {}});
    ASSERT_TRUE(list->Execute(U8("목록")));
    // An assertion that ends the test here, since the lines after it index into rows_.
    ASSERT_EQ(rows_.size(), 5);  // the header and the four receipts
    EXPECT_EQ(rows_[0], captions);
  }
  // The running number stays out of the rows. A first, without its
  // repeated identity number after.
  EXPECT_EQ(rows_[1].value(0), "2024.02.01");
  // rows_ still holds the output of the last list in the loop, the one per customer. Rows 1 and 2
  // are therefore the two receipts of A.
  EXPECT_EQ(rows_[1].value(3), "A-111");
  EXPECT_EQ(rows_[2].value(3).trimmed(), "");
}

TEST_F(CashLists, AMissingTemplateSaysSoAndPrintsNothing) {
  // Has to succeed, or the run below would have its template and prove nothing about a missing
  // one.
  ASSERT_TRUE(QFile::remove(xPrintFormPath(QStringLiteral("SLPRT#54"))));
  TSLPrt54 list;
  // No page set-up answer is queued: the run is expected to end with one message and a false
  // result.
  EXPECT_FALSE(list.Execute(U8("목록")));
  EXPECT_EQ(messages_.texts().size(), 1);
}

}  // namespace
