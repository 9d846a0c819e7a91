// A document of the paper tax module printed on one of its forms: two
// buyers, the lines of document "A001" of the first, the supplier's
// settings, the PDF writer as the only printer, the preview's pages kept
// and every placed text recorded.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <vector>

#include "../../library/support/TempDataFolder.h"
#include "companies/paper/PaperDocs.h"
#include "companies/paper/PaperPrinter.h"
#include "library/data/Openers.h"
#include "library/report/PageFile.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportEnv.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/ui/Message.h"

inline QString U8(const char* s) { return QString::fromUtf8(s); }

struct PaperItem {
  const char* item;
  const char* standard;
  qint64 price, quantity, supply, vat;
  const char* included;
  const char* month = "03";
  const char* day = "05";
};

class PaperFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrinterCatalog::SetCurrentForTesting(&pdf_);
    ReportViewers::SetPreview([this](const QString& file, int pageCount) {
      pages_ += pageCount;
      preview_ = ReadPreviewPages(file);
    });
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ASSERT_TRUE(OpenASDOCTable(data_.data(), buyers_, false, false).ok);
    ASSERT_TRUE(OpenASDOCLSTTable(data_.data(), lines_, false, false).ok);
    for (const char* no : {"         1", "         2"}) {
      ASSERT_TRUE(buyers_.appendBlank().ok);
      buyers_.setText("ASDOC01", U8(no));
      buyers_.setText("ASDOC03", no[9] == '1' ? U8("밝은상사") : U8("푸른유통"));
      buyers_.setText("ASDOC04", U8("김사장"));
      buyers_.setText("ASDOC05", U8("서울 중구 을지로 1"));
      buyers_.setText("ASDOC07", U8("도소매"));
      buyers_.setText("ASDOC09", U8("안경"));
      buyers_.setText("ASDOC12", U8("123-45-67890"));
      ASSERT_TRUE(buyers_.unlockRecord().ok && buyers_.commit().ok);
    }
    buyers_.first();
    set_.frNo = U8("222-33-44444");
    set_.frComp = U8("밝은안경원");
    set_.frName = U8("이원장");
    set_.frAddr1 = U8("서울 종로구");
    set_.frAddr2 = U8("2층");
    set_.zeroHide = "N";
    set_.zeroBuga = "N";
    set_.danOk = "N";
    set_.seqOk = "N";
    set_.sLineOk = "N";
    set_.gDate = "N";
    set_.gLineOk = "N";
  }
  void TearDown() override {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetPreview({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
  }
  void AddItems(const std::vector<PaperItem>& items) {
    for (const PaperItem& i : items) {
      ASSERT_TRUE(lines_.appendBlank().ok);
      lines_.setText("LST01", QStringLiteral("         1"));
      lines_.setText("LST02", QStringLiteral("A001"));
      lines_.setText("LST10", QStringLiteral("2024"));
      lines_.setText("LST11", U8(i.month));
      lines_.setText("LST12", U8(i.day));
      lines_.setText("LST13", U8(i.item));
      lines_.setText("LST14", U8(i.standard));
      lines_.setInteger("LST15", i.price);
      lines_.setInteger("LST16", i.quantity);
      lines_.setInteger("LST17", i.supply);
      lines_.setInteger("LST18", 10);
      lines_.setInteger("LST19", i.vat);
      lines_.setText("LST20", U8(i.included));
      ASSERT_TRUE(lines_.unlockRecord().ok && lines_.commit().ok);
    }
    ASSERT_TRUE(lines_.setQuery(PaperDocs::DocumentQuery("         1", "A001")).ok);
    lines_.first();
  }
  // Removes every line of the table.
  void ClearItems() {
    lines_.clearQuery();
    for (lines_.first(); !lines_.eof(); lines_.first()) ASSERT_TRUE(lines_.deleteRecord().ok);
  }
  void Print(const char* object, const char* button = "ButtonPreview") {
    TFormPrtPageSetUp::QueueAnswerForTesting({QString::fromLatin1(button), QString(), {}});
    PaperPrints::DocumentJob job;
    job.object = QString::fromLatin1(object);
    job.title = U8("세금계산서 인쇄");
    job.docNo = docNo_;
    job.receiptKind = U8("영수");
    job.date = "2024.03.05";
    job.settings = set_;
    job.buyers = &buyers_;
    job.lines = &lines_;
    PaperPrinter().PrintDocument(job);
  }
  // The placed texts at a grid position of a page (fine offsets aside).
  QStringList At(int row, int column, int page = -1) const {
    QStringList found;
    for (const auto& t : rec_.texts())
      if (t.row == row && t.column == column && !t.text.isEmpty() && (page < 0 || t.page == page)) found << t.text;
    return found;
  }
  // The PDF files the printer target wrote.
  static QStringList PdfFiles() {
    QStringList files;
    const QDir doc(ReportEnv::DocFolder());
    for (const QString& name : doc.entryList({"*.PDF"}, QDir::Files, QDir::Name)) files << doc.filePath(name);
    return files;
  }

  TempDataFolder data_;
  PdfPrinterCatalog pdf_;
  MessageCapture messages_;
  PrintRecording rec_;
  Dataset buyers_, lines_;
  TSGSet set_;
  QString docNo_ = QStringLiteral("A001");
  int pages_ = 0;
  QList<QStringList> preview_;
};
