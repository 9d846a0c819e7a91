// Shared by the report tests: a program folder holding the template
// fixtures, hooks that catch what a run would show (preview, messages,
// opened files), a small in-memory customer table, and two reports built
// the way the reports of the system use the engine: a list report over
// TxDBReport and a form report over TxDBReport2.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include "report/QtPrint.h"

#include "library/files/OutsidePrograms.h"
#include "library/report/PageFile.h"
#include "library/report/PrintTemplate.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportCursor.h"
#include "library/report/ReportEnv.h"
#include "library/report/ReportRun.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/text/TextConvert.h"
#include "library/text/TextMask.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"
#include "support/PdfWords.h"
#include "support/TempProgramFolder.h"

inline QString U8(const char* utf8) { return QString::fromUtf8(utf8); }

// A program folder (also the data folder) with the report fixtures in "sys",
// the clock fixed at 2024-03-05, the PDF writer as the only printer, and
// every window or outside program a run would open caught.
class ReportHome {
 public:
  struct Preview {
    QString file;
    int pageCount = 0;
    QList<QStringList> pages;  // read while the run was showing it
  };

  ReportHome() {
    const QString fixtures = QStringLiteral(ORVANE_SOURCE_DIR "/tests/library/data/report/sys");
    QDir().mkpath(home.file("sys"));
    QDirIterator it(fixtures, QDir::Files);
    while (it.hasNext()) {
      const QString from = it.next();
      QFile::copy(from, home.file("sys/" + it.fileName()));
    }
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    PrinterCatalog::SetCurrentForTesting(&pdf);
    ReportViewers::SetPreview([this](const QString& file, int pageCount) {
      previews.append({file, pageCount, ReadPreviewPages(file)});
    });
    ReportViewers::SetSpreadsheetExport([this](const QString& name, const QString& rowFile) {
      exports.append({name, ReadRowFile(rowFile)});
    });
    TFormPrtPageSetUp::ClearAnswersForTesting();
  }

  ~ReportHome() {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetPreview({});
    ReportViewers::SetSpreadsheetExport({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
    Clock::SetFixedForTesting(QDateTime());
  }

  // Stores print settings of a report as the dialog would have left them.
  void settings(const QString& report, const QString& lines) const {
    home.write("LOG/SLPRINT.INI", "[" + report + "]\n" + lines);
  }

  // The next dialog is answered by pressing `button`.
  static void answer(const QString& button, const QString& textFile = QString()) {
    TFormPrtPageSetUp::QueueAnswerForTesting({button, textFile, {}});
  }

  QString work() const { return home.file("DOC/VORNIK.TXT"); }

  TempProgramFolder home;
  PdfPrinterCatalog pdf;
  MessageCapture messages;
  QList<Preview> previews;
  QList<std::pair<QString, QList<QStringList>>> exports;
  LauncherCapture launcher;

  // The files a run opened with the desktop's opener or text editor.
  QStringList opened() const {
    QStringList files;
    for (const LauncherCapture::Request& r : launcher.requests())
      files << (r.url.isLocalFile() ? r.url.toLocalFile() : r.args.value(r.args.size() - 1));
    return files;
  }
};

// Five customers with Korean names, classes and amounts (ANM06 = sales).
inline MemoryReportCursor SampleCustomers() {
  return MemoryReportCursor({"SLM01", "SLM04", "ANM06"}, {
                                                             {U8("홍길동"), U8("일반고객"), "1250000"},
                                                             {U8("김철수"), "VIP", "98000"},
                                                             {U8("이영희"), U8("우수"), "0"},
                                                             {U8("박민수"), U8("일반고객"), "15300"},
                                                             {"Smith", U8("외국인"), "7000"},
                                                         });
}

// The customer list: header lines 1-5, detail line 6, page footer line 7,
// final footer lines 7-8 with the total.
class TestListReport {
 public:
  explicit TestListReport(ReportCursor& table) : table_(table) {}

  int footerLines = 2;
  QString title = U8("고객 구매 현황");
  int pages = 0;  // the report's own page counter

  bool Execute() {
    if (!xLoadPrintForm(xPrintFormPath("TESTLIST"), form_, 14)) return false;
    TxDBReport report;
    report_ = &report;
    report.Title = title;
    report.ReportName = "TESTLIST";
    report.FooterLines = footerLines;
    report.Table = &table_;
    report.RangeOption = true;
    report.OnReportStart = [this] {
      seq_ = 0;
      sum_ = 0;
      pages = 0;
    };
    report.OnPageHeader = [this] { Header(); };
    report.OnDetail = [this] { Detail(); };
    report.OnPageFooter = [this] { Footer(); };
    report.Execute();
    report_ = nullptr;
    return true;
  }

 private:
  TxPrtOn& prt() { return *report_->PrtOn; }

  void Header() {
    ++pages;
    const PrintTriples head{{".TITLE", title, ""},
                            {".DATE", Clock::Today().toString("yyyy.MM.dd"), ""},
                            {".PG", QString::asprintf("%3d", pages), ""}};
    for (int line = 1; line <= 5; ++line) prt().PrintAt(line, 1, xFillForm(form_[line - 1], head));
  }

  void Detail() {
    ++seq_;
    const qint64 amount = xToInt64(table_.FieldText("ANM06"));
    sum_ += amount;
    const PrintTriples row{{".SEQ", QString::asprintf("%3d", seq_), U8("순번")},
                           {".SLM01", table_.FieldText("SLM01"), U8("고객성명")},
                           {".SLM04", table_.FieldText("SLM04"), U8("고객분류")},
                           {".ANM06", xFormatMask(QString::number(amount), "999,999,999"), U8("구매금액")}};
    prt().PrintAt(prt().CurrentRow() + 1, 1, xFillForm(form_[5], row));
    prt().ExcelRow(row);
  }

  void Footer() {
    prt().PrintAt(prt().CurrentRow() + 1, 1, form_[6]);
    if (table_.Eof()) {
      const PrintTriples total{{".SUM06", xFormatMask(QString::number(sum_), "999,999,999"), ""}};
      prt().PrintAt(prt().CurrentRow() + 1, 1, xFillForm(form_[7], total));
    }
  }

  ReportCursor& table_;
  TxDBReport* report_ = nullptr;
  QStringList form_;
  int seq_ = 0;
  qint64 sum_ = 0;
};

// A receipt per customer: every template line up to ".EOF", "//" lines
// skipped, printed on the row after the current one.
class TestFormReport {
 public:
  explicit TestFormReport(ReportCursor& table) : table_(table) {}

  bool rangeOption = true;
  bool fromStartOnly = false;
  int formsPrinted = 0;

  bool Execute() {
    if (!xLoadPrintForm(xPrintFormPath("TESTFORM"), form_, 98)) return false;
    TxDBReport2 report;
    report_ = &report;
    report.Title = U8("접수증");
    report.ReportName = "TESTFORM";
    report.DataSet = &table_;
    report.RangeOption = rangeOption;
    report.FromStartOnly = fromStartOnly;
    report.OnPrintRecord = [this] { Print(); };
    report.Execute();
    report_ = nullptr;
    return true;
  }

 private:
  void Print() {
    ++formsPrinted;
    TxPrtOn& prt = *report_->PrtOn;
    const PrintTriples values{
        {".TITLE", U8("접수증"), ""},
        {".SLM01", table_.FieldText("SLM01"), ""},
        {".SLM04", table_.FieldText("SLM04"), ""},
        {".ANM06", xFormatMask(table_.FieldText("ANM06"), "9,999,999"), ""},
        {".DATE", Clock::Today().toString("yyyy.MM.dd"), ""},
    };
    for (const QString& line : form_) {
      if (line.contains(".EOF")) break;
      if (line.startsWith("//")) continue;
      prt.PrintAt(prt.CurrentRow() + 1, 1, xFillForm(line, values));
    }
  }

  ReportCursor& table_;
  TxDBReport2* report_ = nullptr;
  QStringList form_;
};
