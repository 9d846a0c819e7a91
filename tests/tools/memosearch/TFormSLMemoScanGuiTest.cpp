// The memo search window over the company memo pads: row heights by line
// count, the owner shown as a company, "닫기" stopping a search before it
// closes, and the spreadsheet rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QTableView>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"
#include "tools/memosearch/TFormSLMemoScan.h"

namespace {

// Sets up two companies with a memo each and a window pointed at the company table. The window
// calls back through OnShowRecord, and the fixture records each call for the tests to compare.
class MemoScanWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Dataset t;
    ASSERT_TRUE(OpenSLCTable(data_.data(), t, true, false).ok);
    // Owner numbers are right-aligned in ten characters, so file SLC-5.TXT belongs to the key of
    // nine blanks and a 5.
    for (const char* no : {"         5", "        12"}) {
      ASSERT_TRUE(t.appendBlank().ok);
      ASSERT_TRUE(t.setText("SLM05", no).ok);
      ASSERT_TRUE(t.setText("SLM01", QString::fromUtf8("(주)업체") + QString(no).trimmed()).ok);
      ASSERT_TRUE(t.unlockRecord().ok);
      ASSERT_TRUE(t.commit().ok);
    }
    // Six lines, one of them blank, so the list shows five.
    Memo("SLC-5.TXT", "납품 일정\r\n\r\n견적 요청\r\n계산서 발행\r\n납품 완료\r\n메모 끝\r\n");
    Memo("SLC-12.TXT", "납품\r\n");
    w_.OpenTable = &OpenSLCTable;
    w_.TablePrefix = "SLC";
    w_.KeyFields = {"SLM05", "SLM01", "SLC08", "SLM27", "SLM13", "SLM22", "SLM23"};
    w_.OnShowRecord = [this](QObject* sender, const QString& phone, const QString& no, const QString& kind,
                             const QString& text, const QString& serial) {
      // Notes whether the window passed itself as sender, then the five texts in the order they
      // came.
      shown_ << QStringList{sender == &w_ ? "self" : "other", phone, no, kind, text, serial};
      return true;
    };
    w_.show();
    ASSERT_TRUE(MakeActive(&w_));
  }
  void Memo(const QString& name, const char* text) {
    QDir().mkpath(data_.dataFile("MEMO"));
    QFile f(data_.dataFile("MEMO/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Cp949::Encode(QString::fromUtf8(text)));
  }

  // Declared before the window, so the folder is made first and removed only after the window is
  // gone.
  TempDataFolder data_;
  TFormSLMemoScan w_;
  QList<QStringList> shown_;
};

TEST_F(MemoScanWindow, ListsShowsTheCompanyAndSizesRows) {
  w_.SearchEdit()->setText("납품");
  QTest::keyClick(w_.SearchEdit(), Qt::Key_Return);
  ASSERT_EQ(w_.RowCount(), 2);
  EXPECT_EQ(w_.Cell(0, 0), "     1");
  EXPECT_EQ(w_.Cell(0, 2), "12");  // name order: SLC-12 before SLC-5
  EXPECT_EQ(w_.Cell(1, 1), "납품 일정\n견적 요청\n계산서 발행\n납품 완료\n메모 끝");
  EXPECT_EQ(w_.Grid()->rowHeight(0), 40);
  EXPECT_EQ(w_.Grid()->rowHeight(1), 94);  // five non-blank lines
  EXPECT_FALSE(w_.Progress()->isVisible());
  // The last row is selected; F3 shows its company.
  QTest::keyClick(&w_, Qt::Key_F3);
  ASSERT_EQ(shown_.size(), 1);
  EXPECT_EQ(shown_[0], (QStringList{"self", "", "         5", "C", "", ""}));
  // Counted from 1: the record shown was in grid row 1, so LastRow is 2.
  EXPECT_EQ(w_.LastRow, 2);

  // A new search comes back to the row last shown.
  w_.Grid()->setCurrentIndex(w_.Grid()->model()->index(0, 1));
  QTest::keyClick(&w_, Qt::Key_F5);
  EXPECT_EQ(w_.Grid()->currentIndex().row(), 1);

  // Nothing typed: nothing happens.
  w_.SearchEdit()->setText("   ");
  QTest::keyClick(&w_, Qt::Key_F5);
  // A search text of blanks leaves the earlier list in place.
  EXPECT_EQ(w_.RowCount(), 2);
}

TEST_F(MemoScanWindow, CloseStopsARunningSearchFirst) {
  // Busy is set by hand to stand for a running search. The first Escape then only asks for the
  // stop; the window closes on the next one, once Busy is off.
  w_.Busy = true;
  QTest::keyClick(&w_, Qt::Key_Escape);
  EXPECT_TRUE(w_.CancelRequested);
  EXPECT_TRUE(w_.isVisible());
  w_.Busy = false;
  QTest::keyClick(&w_, Qt::Key_Escape);
  EXPECT_FALSE(w_.isVisible());
}

TEST_F(MemoScanWindow, SpreadsheetHoldsTheListedRows) {
  // The file name carries the date, so the clock is fixed to make it 26-03-05.
  Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
  w_.SearchEdit()->setText("견적");
  QTest::keyClick(&w_, Qt::Key_F5);
  ASSERT_EQ(w_.RowCount(), 1);
  SheetRows rows;
  QString file;
  // Takes the place of the real export and copies the form's rows and file name, so they can be
  // checked after the key press.
  w_.RunExport = [&](TFormDBF2Excel& form) {
    rows = form.Grid;
    file = form.OutputFile;
    EXPECT_EQ(form.Mode, "ADV");
  };
  QTest::keyClick(&w_, Qt::Key_F7);
  // Ends the fixed time before the checks, so a failed one cannot leave it set for later tests.
  Clock::SetFixedForTesting(QDateTime());
  EXPECT_TRUE(file.endsWith("/DOC/VORNIK-메모장-26-03-05.xlsx")) << file.toStdString();
  // One heading row and one memo: only SLC-5.TXT holds the word searched for.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value(1), "메모장");
  EXPECT_EQ(rows[1].value(2), "5");
}

}  // namespace
