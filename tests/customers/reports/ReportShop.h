// A small shop for the report tests: a fresh data folder from the kit (with
// the shipped templates), three customers and four visits, the clock fixed
// on Tuesday 2024-03-05, the shop name and the logged-in user set, the PDF
// writer as the only printer, and every window or program a report run
// would open caught (preview pages, spreadsheet rows, messages, opened
// files).
#pragma once

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "../../library/report/QtPrint.h"
#include "../../library/support/PdfWords.h"
#include "../../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PageFile.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/settings/Folders.h"
#include "library/settings/ShopName.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

// Inline, because several test sources include this header and would otherwise each define the
// function.
inline QString U8(const char* utf8) { return QString::fromUtf8(utf8); }

// Construct one at the start of a test and keep only one alive at a time: the constructor installs
// process-wide hooks that point into this object, and the destructor takes them out again. The
// tables are on disk once the constructor returns, so a test only opens them, queues its dialog
// answer and starts the run.
class ReportShop {
 public:
  struct Preview {
    int pageCount = 0;
    QList<QStringList> pages;  // right-trimmed lines of pages 1..pageCount
  };

  // The members are declared further down but are already built when this body runs, so the hooks
  // may refer to them.
  ReportShop() {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    PrinterCatalog::SetCurrentForTesting(&pdf);
    // The preview file is read during the call and its lines are copied, so tests can look at the
    // pages after the run without needing the file.
    ReportViewers::SetPreview([this](const QString& file, int pageCount) {
      Preview p;
      p.pageCount = pageCount;
      const QList<QStringList> pages = ReadPreviewPages(file);
      // Stops at the smaller of the announced count and the pages really read. `pages` can
      // therefore be shorter than `pageCount`, which is why tests often fetch a page with
      // value(0).
      for (int i = 0; i < pageCount && i < pages.size(); ++i) {
        QStringList lines;
        for (const QString& line : pages[i]) lines << RightTrimmed(line);
        p.pages << lines;
      }
      previews << p;
    });
    ReportViewers::SetSpreadsheetExport([this](const QString& name, const QString& rowFile) {
      exports.append({name, ReadRowFile(rowFile)});
    });
    // The answer queue is static and outlives a test. One left over from an earlier test, such as
    // one whose dialog did not open, would answer the first dialog of this one.
    TFormPrtPageSetUp::ClearAnswersForTesting();
    // EXPECT and not ASSERT, since the fatal form returns from the function and does not compile
    // in a constructor.
    EXPECT_TRUE(xWriteShopName(U8("밝은안경원")));
    EXPECT_TRUE(xWriteString("PASS", "NAME", U8("김점장")));
    Fill();
  }

  // Runs before the members are destroyed. The preview and export hooks capture `this` and the
  // catalog pointer refers to `pdf`, so leaving one installed would let a later run reach into a
  // dead object.
  ~ReportShop() {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetPreview({});
    ReportViewers::SetSpreadsheetExport({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
    Clock::SetFixedForTesting(QDateTime());
  }

  // Takes off plain spaces at the end only; leading spaces stay because the tests compare columns.
  // The empty check comes first, as back() needs at least one character.
  static QString RightTrimmed(QString line) {
    while (!line.isEmpty() && line.back() == QLatin1Char(' ')) line.chop(1);
    return line;
  }

  // The next print dialog is answered by pressing `button` ("ButtonPreview",
  // "ButtonPrint", "ButtonTextFile", "ButtonExcel", "ButtonCancel").
  static void answer(const QString& button, const QString& textFile = QString()) {
    // Call this after the shop is constructed, since the constructor empties the queue, and before
    // the run that shows the dialog.
    TFormPrtPageSetUp::QueueAnswerForTesting({button, textFile, {}});
  }
  // Stores print settings of a report as the dialog would have left them.
  void printSettings(const QString& report, const QString& lines) {
    // `lines` brings its own line ends: report "ANPRT#01" with "TARGETMODE=x\n" is written as
    // "[ANPRT#01]", then "TARGETMODE=x".
    data.program().write("LOG/SLPRINT.INI", "[" + report + "]\n" + lines);
  }

  // Opens a table of the data folder through its opener.
  void open(Dataset& table, TableOpener opener) {
    const DbResult r = opener(data.data(), table, false, false);
    // A failure returns from this helper only; the calling test goes on with a table that is not
    // open.
    ASSERT_TRUE(r.ok) << r.message.toStdString();
  }

  // Replaces the template `name` of the data folder's sys folder.
  void writeTemplate(const QString& name, const QString& text) {
    data.program().write("DATA/sys/" + name, text);
  }

  // The files a run opened with the desktop's opener (the PDF).
  QStringList opened() const {
    // Requests whose address is not a local file are left out, so the size counts opened files and
    // not all requests.
    QStringList files;
    for (const LauncherCapture::Request& r : launcher.requests())
      if (r.url.isLocalFile()) files << r.url.toLocalFile();
    return files;
  }

  // Declared first, so the folder exists before the other members are built and is removed after
  // them.
  TempDataFolder data;
  PdfPrinterCatalog pdf;
  MessageCapture messages;
  LauncherCapture launcher;
  QList<Preview> previews;
  // One entry per export: the report name, then its rows. In the visit period report the first row
  // holds the captions.
  QList<std::pair<QString, QList<QStringList>>> exports;

 private:
  struct Customer {
    const char* number;
    const char* name;
    const char* sex;
    const char* kind;
    const char* regDate;
    const char* mobile;
    const char* phone;
    const char* zip;
    const char* address1;
    const char* address2;
    const char* birth;
    const char* lunar;
    qint64 points, left, count, sales, unpaid;
    const char* last;
    qint64 results, resultSales;
  };

  // Writes the customers first, then the visits. Each row is appended, filled, unlocked and
  // committed before the next one begins. The ASSERTs work here because the method returns void; a
  // failure ends the filling but not the test.
  void Fill() {
    // Numbers are right-aligned to ten characters, and lookups must use the same padding. The
    // totals are typed by hand and have to agree with the visits below: customer 1 has 250,000 +
    // (405,000 - 20,000) = 635,000 in sales and 65,000 unpaid. The third customer has empty texts
    // and zeros to show how blanks print.
    static const Customer customers[] = {
        {"         1", "홍길동", "남", "일반", "2023.01.15", "010-1234-5678", "02-555-1234", "06236",
         "서울 강남구 역삼동", "123-4", "1980.05.01", "양", 15000, 12000, 2, 635000, 65000, "2024.02.20", 2, 635000},
        {"         2", "김영희", "여", "VIP", "2022.07.30", "010-9876-5432", "031-777-8888", "13529",
         "경기 성남시 분당구", "정자동 7", "1975.11.23", "음", 40000, 35000, 1, 1234567, 1234567, "2024.03.01", 1,
         1234567},
        {"        12", "Smith", "남", "외국인", "2024.02.01", "010-5555-0000", "", "", "", "", "", "", 0, 0, 0, 0,
         0, "", 0, 0},
    };
    Dataset anm;
    open(anm, OpenCustomerTable);
    for (const Customer& c : customers) {
      ASSERT_TRUE(anm.appendBlank().ok);
      // An ASSERT in this lambda leaves the lambda alone, so the remaining fields are still tried;
      // the message names the field that failed.
      auto text = [&](const char* field, const char* value) {
        ASSERT_TRUE(anm.setText(QLatin1String(field), U8(value)).ok) << field;
      };
      auto number = [&](const char* field, qint64 value) {
        ASSERT_TRUE(anm.setInteger(QLatin1String(field), value).ok) << field;
      };
      text("SLM05", c.number);
      text("SLM01", c.name);
      text("SLM03", c.sex);
      text("SLM04", c.kind);
      text("SLM07", c.regDate);
      text("SLM12", c.mobile);
      text("SLM27", c.phone);
      text("SLM31", c.zip);
      text("SLM32", c.address1);
      text("SLM33", c.address2);
      text("ANM01", c.birth);
      text("ANM02", c.lunar);
      number("ANM03", c.points);
      number("ANM04", c.left);
      number("ANM05", c.count);
      number("ANM06", c.sales);
      number("ANM07", c.unpaid);
      text("ANM08", c.last);
      number("ANM14", c.results);
      number("ANM15", c.resultSales);
      ASSERT_TRUE(anm.unlockRecord().ok);
      ASSERT_TRUE(anm.commit().ok);
    }

    Dataset ans;
    open(ans, OpenVisitTable);
    struct Visit {
      const char* customer;
      const char* date;
      const char* product;
      qint64 total, discount, advance, balance;
      const char* paid;
      const char* method;
      qint64 earned, used;
      const char* receipt;
    };
    // Customer 99 is missing from the customers above on purpose of the tests that print a visit
    // without its customer. Each receipt text starts with the digits of its date, so ordering by
    // ANS60 gives date order: 2024.02.20 has "20240220143000".
    static const Visit visits[] = {
        {"         1", "2023.11.02", "단초점 렌즈", 250000, 0, 250000, 0, "완납", "현금", 2500, 0, "20231102101500"},
        {"         1", "2024.02.20", "누진다초점 렌즈 + 티타늄테", 405000, 20000, 320000, 65000, "미납", "카드",
         3850, 1000, "20240220143000"},
        {"         2", "2024.03.01", "콘택트렌즈 6개월분", 1234567, 0, 0, 1234567, "미납", "외상", 0, 0,
         "20240301090000"},
        {"        99", "2024.03.04", "안경 수리", 10000, 0, 10000, 0, "완납", "현금", 100, 0, "20240304110000"},
    };
    for (const Visit& v : visits) {
      ASSERT_TRUE(ans.appendBlank().ok);
      auto text = [&](const char* field, const char* value) {
        ASSERT_TRUE(ans.setText(QLatin1String(field), U8(value)).ok) << field;
      };
      auto number = [&](const char* field, qint64 value) {
        ASSERT_TRUE(ans.setInteger(QLatin1String(field), value).ok) << field;
      };
      text("ANS01", v.customer);
      text("ANS02", v.date);
      text("ANS11", v.product);
      number("ANS12", v.total);
      number("ANS13", v.discount);
      number("ANS14", v.advance);
      number("ANS15", v.balance);
      text("ANS17", v.paid);
      text("ANS16", v.method);
      number("ANS21", v.earned);
      number("ANS22", v.used);
      text("ANS60", v.receipt);
      // Only this visit gets a pick-up date, a staff name, a note and lens values, so the reports
      // meet both filled and blank columns. The QLatin1String wrappers compare the text; comparing
      // the bare pointers would not.
      if (QLatin1String(v.date) == QLatin1String("2024.02.20")) {
        text("ANS03", "2024.02.27");
        text("ANS23", "이안경");
        text("ANS24", "코팅 추가");
        // The ANS_A_ values print in the spectacle rows and the ANS_C_ ones in the contact-lens
        // rows. Fields not listed stay blank, which the expected pages rely on, for example the
        // empty contact-lens CYL and AXIS columns.
        const char* const rx[][2] = {{"ANS_A_SP_R", "-2.25"}, {"ANS_A_SP_L", "-2.00"}, {"ANS_A_CY_R", "-0.50"},
                                     {"ANS_A_CY_L", "-0.75"}, {"ANS_A_AX_R", "180"},   {"ANS_A_AX_L", "175"},
                                     {"ANS_A_AD_R", "+1.50"}, {"ANS_A_AD_L", "+1.50"}, {"ANS_A_PD_R", "32.0"},
                                     {"ANS_A_PD_L", "31.5"},  {"ANS_C_SP_R", "-2.50"}, {"ANS_C_SP_L", "-2.25"},
                                     {"ANS_C_BA_R", "8.6"},   {"ANS_C_BA_L", "8.6"}};
        for (const auto& r : rx) text(r[0], r[1]);
      }
      ASSERT_TRUE(ans.unlockRecord().ok);
      ASSERT_TRUE(ans.commit().ok);
    }
  }
};

