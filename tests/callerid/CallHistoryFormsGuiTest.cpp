/*
 * Tests the caller history on real tables in a temporary folder: deleting a range of dates, the
 * list of both logs, the yearly count and its printout. Calls are kept in two logs, the recent one
 * (SLCIDT, target "T") and the archive (SLCID, target "A"), and the helpers' "recent" flag picks
 * between them. A test seeds the logs first, then drives the logic or a window by key, and finally
 * reads the tables again. Dialogs, file choosers and printing are answered through callbacks or
 * prepared answers, which must be in place before the key is sent.
 */
#include "callerid/CallHistoryForms.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "../library/support/MakeActive.h"
#include "../library/support/TempDataFolder.h"
#include "../support/HeldRecordLock.h"
#include "../customers/reports/ReportShop.h"
#include "../library/support/TestLogin.h"
#include "callerid/logic/CallHistory.h"
#include "callerid/logic/CallRangeDelete.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"

namespace {

// Calls of one log as "date time" pairs, one record each, in record order.
void AddCalls(const QString& folder, bool recent, const QStringList& calls) {
  Dataset log;
  ASSERT_TRUE((recent ? OpenSLCIDTTable : OpenSLCIDTable)(folder, log, false, false).ok);
  for (const QString& c : calls) {
    ASSERT_TRUE(log.appendBlank().ok);
    // "2026.03.01 09:00" splits into ten characters of date and, after the blank at position 10,
    // five of time.
    log.setText(QStringLiteral("CIDDATE"), c.left(10));
    log.setText(QStringLiteral("CIDTIME"), c.mid(11, 5));
    log.setText(QStringLiteral("CIDTELE"), QStringLiteral("02-123-4567"));
    // Unlocked and committed before the next append, so no record lock of this helper is left to
    // stop a later delete.
    log.unlockRecord();
    ASSERT_TRUE(log.commit().ok);
  }
}

// Returns the calls that are still there as "date time", by date. It opens the table anew, so it
// sees what was written and not what a window holds in memory.
QStringList Left(const QString& folder, bool recent) {
  Dataset log;
  EXPECT_TRUE((recent ? OpenSLCIDTTable : OpenSLCIDTable)(folder, log, false, false).ok);
  log.setOrder(QStringLiteral("CIDDATE"));
  QStringList out;
  for (log.first(); !log.eof(); log.next())
    out.append(log.text(QStringLiteral("CIDDATE")) + QLatin1Char(' ') + log.text(QStringLiteral("CIDTIME")));
  return out;
}

// Record numbers follow this order, 1 to 5. 2 March has no call and 3 March has two, which the
// range cases depend on.
const QStringList kCalls{"2026.03.01 09:00", "2026.03.03 10:00", "2026.03.03 11:00",
                         "2026.03.04 08:00", "2026.03.06 12:00"};

// Both ends of the range count. From 2 to 4 March the run begins at record 2, the first call after
// the start, and takes records 2, 3 and 4, which leaves 1 March and 6 March.
TEST(CallRangeDelete, DeletesFromTheFirstCallOnOrAfterTheStartThroughTheEnd) {
  struct Case {
    const char* start;
    const char* end;
    int deleted;
    QStringList left;
  };
  const Case cases[] = {
      // a start day without calls starts at the next day that has some
      {"2026.03.02", "2026.03.04", 3, {"2026.03.01 09:00", "2026.03.06 12:00"}},
      // an empty end date: the start date alone
      {"2026.03.03", "", 2, {"2026.03.01 09:00", "2026.03.04 08:00", "2026.03.06 12:00"}},
      {"2026.03.07", "2026.03.31", 0, kCalls},
      {"2026.01.01", "2026.12.31", 5, {}},
  };
  for (const Case& c : cases) {
    TempDataFolder data;
    AddCalls(data.data(), false, kCalls);
    // Starts at -1, so a run that never sets the count fails even where 0 is expected.
    int deleted = -1;
    const DbResult r = CallRangeDelete::Run(data.data(), QStringLiteral("A"), QString::fromUtf8(c.start),
                                            QString::fromUtf8(c.end), &deleted);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(deleted, c.deleted) << c.start;
    EXPECT_EQ(Left(data.data(), false), c.left) << c.start;
  }
}

// Records 1 and 2 go, then the lock on record 3 ends the run. Records 4 and 5 are in the range and
// not locked, yet they stay, because the run stops and does not skip. What was deleted before the
// stop is not brought back, so the message has to give the count.
TEST(CallRangeDelete, ACallLockedElsewhereEndsTheRunAndSaysHowManyWereDeleted) {
  TempDataFolder data;
  AddCalls(data.data(), true, kCalls);
  HeldRecordLock held(data.dataFile(QStringLiteral("SLCIDT.DBF")), 3);  // 2026.03.03 11:00
  ASSERT_TRUE(held.held());
  int deleted = -1;
  const DbResult r =
      CallRangeDelete::Run(data.data(), QStringLiteral("T"), QStringLiteral("2026.03.01"), QStringLiteral("2026.03.31"), &deleted);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(deleted, 2);
  EXPECT_TRUE(r.message.contains(QStringLiteral("2건 삭제됨"))) << r.message.toStdString();
  EXPECT_EQ(Left(data.data(), true), (QStringList{"2026.03.03 11:00", "2026.03.04 08:00", "2026.03.06 12:00"}));
  EXPECT_EQ(Left(data.data(), false), QStringList{});  // the archive is untouched
}

TEST(TFormSLCallerComp, F12DeletesTheTypedRangeOfItsTargetLog) {
  TempDataFolder data;
  AddCalls(data.data(), true, kCalls);
  AddCalls(data.data(), false, kCalls);
  TFormSLCallerComp comp;
  comp.Target = QStringLiteral("T");
  comp.show();
  // Focus changes reach the fields when the window is active, and the copy of the start date below
  // hangs on one.
  ASSERT_TRUE(MakeActive(&comp));
  // The start date must hold the focus first, or moving to the end date would not count as leaving
  // it.
  comp.startEdit()->setFocus();
  comp.startEdit()->setText(QStringLiteral("2026.03.04"));
  comp.endEdit()->setFocus();  // leaving the start date copies it into the empty end date
  EXPECT_EQ(comp.endEdit()->text(), QStringLiteral("2026.03.04"));
  // Both dates are now 4 March, so one call goes, and from the recent log alone; the archive has
  // the same calls and keeps all five.
  QTest::keyClick(&comp, Qt::Key_F12);
  EXPECT_EQ(comp.result(), QDialog::Accepted);
  EXPECT_EQ(Left(data.data(), true), (QStringList{"2026.03.01 09:00", "2026.03.03 10:00", "2026.03.03 11:00",
                                                  "2026.03.06 12:00"}));
  EXPECT_EQ(Left(data.data(), false), kCalls);
}

TEST(TFormSLCallerComp, AnEmptyStartDateIsRefusedWithAMessage) {
  TempDataFolder data;
  AddCalls(data.data(), false, kCalls);
  TFormSLCallerComp comp;
  comp.Target = QStringLiteral("A");
  comp.show();
  MessageCapture capture;
  // The refusal must leave the dialog open for another try, with the table unchanged.
  comp.OkClick();
  EXPECT_EQ(capture.count(), 1);
  EXPECT_FALSE(comp.isHidden());
  EXPECT_EQ(Left(data.data(), false), kCalls);
}

// ---- The whole history -------------------------------------------------------------------

// Calls with telephone and owner ("" none), as "date time|phone|owner".
void AddOwnedCalls(const QString& folder, bool recent, const QStringList& calls) {
  Dataset log;
  ASSERT_TRUE((recent ? OpenSLCIDTTable : OpenSLCIDTable)(folder, log, false, false).ok);
  for (const QString& c : calls) {
    // A text ending in "|" still gives three parts, the last one empty, so parts[2] exists for a
    // call without an owner.
    const QStringList parts = c.split(QLatin1Char('|'));
    ASSERT_TRUE(log.appendBlank().ok);
    log.setText(QStringLiteral("CIDDATE"), parts[0].left(10));
    log.setText(QStringLiteral("CIDTIME"), parts[0].mid(11, 5));
    log.setText(QStringLiteral("CIDTELE"), parts[1]);
    // CIDDATA takes the number without its dashes: "02-111-1111" becomes "021111111".
    log.setText(QStringLiteral("CIDDATA"), QString(parts[1]).remove(QLatin1Char('-')));
    log.setText(QStringLiteral("CIDSERI"), parts[2]);
    log.setText(QStringLiteral("CIDMODE"), QStringLiteral("C"));
    log.setText(QStringLiteral("CIDLINE"), QStringLiteral("회선1"));
    log.setText(QStringLiteral("CIDSNUM"), QStringLiteral("c260301-0900"));
    log.unlockRecord();
    ASSERT_TRUE(log.commit().ok);
  }
}

// The fields stand in the order of OnShowRecord's arguments, because the callback fills them by
// position.
struct ShownRecord {
  QString sender, phone, recordNo, kind, text, serial;
};

// Seeds four calls, two in each log, the archive's being the older. In the list, rows 0 and 2 have
// an owner and rows 1 and 3 have none. Each test calls Show() itself, so that it can set the
// clock, the rights or the callbacks beforehand.
class CallerAllGui : public ::testing::Test {
 protected:
  void SetUp() override {
    AddOwnedCalls(data_.data(), false, {"2026.03.01 09:00|02-111-1111|7", "2026.03.02 09:00|02-222-2222|"});
    AddOwnedCalls(data_.data(), true, {"2026.03.03 09:00|02-333-3333|12", "2026.03.04 09:00|02-444-4444|"});
  }
  void Show() {
    w_.OnShowRecord = [this](const QString& sender, const QString& phone, const QString& recordNo,
                             const QString& kind, const QString& text, const QString& serial) {
      shown_.push_back({sender, phone, recordNo, kind, text, serial});
      return true;
    };
    w_.show();
    ASSERT_TRUE(MakeActive(&w_));
  }
  void Key(int key) { QTest::keyClick(w_.grid(), Qt::Key(key)); }

  // Declared before the window, so the folder is there when the window is built and is removed
  // after the window is gone.
  TempDataFolder data_;
  TFormSLCallerAll w_;
  std::vector<ShownRecord> shown_;
};

// Row 2 is the first call of the recent log, hence record number 1: numbers are counted per log,
// so a row needs its source as well to name a record. The list marks archive rows "D", while the
// range delete calls that log "A".
TEST_F(CallerAllGui, ListsBothLogsInDateOrderWithTheLastCallSelected) {
  Show();
  ASSERT_EQ(w_.model()->count(), 4);
  EXPECT_EQ(w_.selectedRow(), 3);
  EXPECT_EQ(w_.model()->cell(0, HistoryColumn::kSource), QStringLiteral("D"));
  EXPECT_EQ(w_.model()->cell(2, HistoryColumn::kSource), QStringLiteral("T"));
  EXPECT_EQ(w_.model()->cell(2, HistoryColumn::kRecNo), QStringLiteral("1"));
  EXPECT_EQ(w_.windowTitle(), QStringLiteral(" CID 수신내역"));
  EXPECT_TRUE(w_.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(CallerAllGui, F3OpensTheOwnerAndDoesNothingForACallWithoutOne) {
  Show();
  Key(Qt::Key_F3);  // the last call has no owner
  EXPECT_TRUE(shown_.empty());
  // Row 2 belongs to owner 12, whose number is handed on padded to ten characters.
  w_.selectRow(2);
  Key(Qt::Key_F3);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].sender, QStringLiteral("2026.03.03"));
  EXPECT_EQ(shown_[0].phone.trimmed(), QStringLiteral("02-333-3333"));
  EXPECT_EQ(shown_[0].recordNo, QStringLiteral("        12"));
  EXPECT_EQ(shown_[0].kind, QStringLiteral("C"));
  EXPECT_EQ(shown_[0].text.trimmed(), QStringLiteral("회선1"));
  EXPECT_EQ(shown_[0].serial.trimmed(), QStringLiteral("c260301-0900"));
  // A double click acts alike, only on a call with an owner.
  const QRect cell = w_.grid()->visualRect(w_.model()->index(1, 2));
  QTest::mouseDClick(w_.grid()->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(shown_.size(), 1u);
}

// The first F4 is answered with no and must change nothing; the second is answered with yes. The
// list is not read again afterwards: the count stays 4 and the selection stays put, so the deleted
// row can still be seen.
TEST_F(CallerAllGui, F4DeletesTheCallAndItsRowStaysInRed) {
  Show();
  w_.selectRow(1);
  MessageCapture messages;
  // Set before the key, because the question is asked while the key is being handled.
  messages.answerNext(false);
  Key(Qt::Key_F4);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts()[0].contains(QStringLiteral("전화번호: 02-222-2222")));
  EXPECT_EQ(Left(data_.data(), false).size(), 2);
  messages.answerNext(true);
  Key(Qt::Key_F4);
  EXPECT_EQ(Left(data_.data(), false), QStringList{"2026.03.01 09:00"});
  EXPECT_EQ(w_.model()->count(), 4);
  const QModelIndex phone = w_.model()->index(1, HistoryColumn::kPhone);
  EXPECT_EQ(w_.model()->data(phone, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_EQ(w_.selectedRow(), 1);
}

TEST_F(CallerAllGui, F5DeletesARangeOfTheArchiveAndReadsTheListAgain) {
  Show();
  QString target;
  // Stands in for running the dialog: it fills in the dates and confirms as a user would, and
  // notes which log the window chose.
  w_.runRangeDelete = [&target](TFormSLCallerComp& comp) {
    target = comp.Target;
    comp.startEdit()->setText(QStringLiteral("2026.03.01"));
    comp.endEdit()->setText(QStringLiteral("2026.03.31"));
    comp.OkClick();
  };
  Key(Qt::Key_F5);
  EXPECT_EQ(target, QStringLiteral("A"));
  EXPECT_EQ(Left(data_.data(), false), QStringList{});
  EXPECT_EQ(Left(data_.data(), true).size(), 2);
  // Both archive calls are gone, so the two of the recent log remain. Unlike after F4, deleted
  // rows do not stay in the list.
  EXPECT_EQ(w_.model()->count(), 2);
}

// Disabling the buttons is not enough, since F4, F5 and F7 could still reach the actions. The test
// therefore checks the keys too: no question, no range dialog and no deleted call.
TEST_F(CallerAllGui, WithoutRightsDeleteAndExportAreDisabledAndTheirKeysDoNothing) {
  LoginKeys keys = AdminKeys();
  keys.del = keys.print = false;
  TestLogin login(keys);
  data_.program().write("DATA/LOG/SLUSER.INI", "[PASS]\nPassNoUse=N\n");
  // The window was built together with the fixture, before the rights were set, so it has to take
  // them up by the time it is shown.
  Show();
  for (const char* name : {"BtnDelete", "BtnRange", "BtnExcel"})
    EXPECT_FALSE(w_.button(QLatin1String(name))->isEnabled()) << name;
  EXPECT_TRUE(w_.button(QStringLiteral("BtnRematch"))->isEnabled());
  MessageCapture messages;
  bool ranged = false;
  w_.runRangeDelete = [&ranged](TFormSLCallerComp&) { ranged = true; };
  for (int key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F7}) Key(key);
  EXPECT_EQ(messages.count(), 0);
  EXPECT_FALSE(ranged);
  EXPECT_EQ(Left(data_.data(), true).size(), 2);
}

TEST_F(CallerAllGui, F7SavesTheWholeListUnderTheProposedName) {
  // The proposed name contains the date, so the clock is fixed: 31 May 2024 gives "24-05-31".
  Clock::SetFixedForTesting(QDateTime(QDate(2024, 5, 31), QTime(10, 0)));
  Show();
  QString proposed;
  const QString file = data_.program().file("out.xlsx");
  // Returns a path other than the proposed one, so the checks below show that the chosen file is
  // the one written and opened.
  w_.chooseSaveFile = [&proposed, &file](const QString& name) {
    proposed = name;
    return file;
  };
  QStringList opened;
  w_.openFile = [&opened](const QString& f) { opened << f; };
  MessageCapture messages;
  messages.answerNext(true);
  Key(Qt::Key_F7);
  Clock::SetFixedForTesting(QDateTime());
  EXPECT_TRUE(proposed.endsWith(QStringLiteral("DOC/CID--24-05-31.xlsx"))) << proposed.toStdString();
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts()[0].startsWith(QStringLiteral("작업을 정상적으로 완료하였습니다.")));
  EXPECT_EQ(opened, QStringList{file});
  // The sheet holds the title row and the four calls, number column included.
  QProcess unzip;
  // An xlsx file is a zip archive, so a short Python script reads the sheet's XML and counts its
  // rows: one title row and four calls make 5. The test needs python3 on the machine.
  unzip.start(QStringLiteral("python3"),
              {QStringLiteral("-c"),
               QStringLiteral("import zipfile,sys;s=zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml')"
                              ".decode();print(s.count('<row '));print('02-444-4444' in s, '자료위치' in s)"),
               file});
  ASSERT_TRUE(unzip.waitForFinished(20000));
  EXPECT_EQ(QString::fromUtf8(unzip.readAllStandardOutput()).trimmed(), QStringLiteral("5\nTrue True"));
}

// ---- The yearly volume --------------------------------------------------------------------

QString GridText(QTableWidget* grid, int row, int column) { return grid->item(row, column)->text(); }
QColor GridColor(QTableWidget* grid, int row, int column) {
  return grid->item(row, column)->foreground().color();
}

// The grid is addressed by day and month: row 10, column 2 is 10 February. Row 0 and column 0 hold
// the headings, row 32 the month totals, and its first cell the year's total. A day counts
// different numbers, not calls: 5 March has three calls from two numbers and shows 2. The year is
// 3 + 2 + 1 = 6, and the call of 2025 is left out.
TEST(TFormSLCallerSum, ShowsTheYearWithTheLargestDayRedAndTodayBlue) {
  Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
  TempDataFolder data;
  AddOwnedCalls(data.data(), true,
                {"2026.02.10 09:00|02-1|", "2026.02.10 09:05|02-2|", "2026.03.05 09:00|02-1|",
                 "2026.03.05 09:05|02-2|", "2026.03.05 09:10|02-2|", "2026.04.01 09:00|02-3|"});
  AddOwnedCalls(data.data(), false, {"2026.02.10 09:03|02-3|", "2025.12.31 09:00|02-1|"});
  TFormSLCallerSum w;
  w.show();
  // Lets the event loop run for a moment after show(), so that events still waiting are handled
  // before the grid is read.
  QTest::qWait(20);
  QTableWidget* g = w.grid();
  EXPECT_EQ(w.Year, 2026);
  EXPECT_EQ(GridText(g, 0, 0), QStringLiteral("  2026年"));
  EXPECT_EQ(GridText(g, 0, 12), QStringLiteral("   12月"));
  EXPECT_EQ(GridText(g, 31, 0), QStringLiteral("    31"));
  EXPECT_EQ(GridText(g, 10, 2), QStringLiteral("      3"));  // 10 February: both logs
  EXPECT_EQ(GridColor(g, 10, 2), QColor(Qt::red));           // the first of the two largest days
  EXPECT_EQ(GridText(g, 5, 3), QStringLiteral("      2"));   // today: a repeated number counts once
  EXPECT_EQ(GridColor(g, 5, 3), QColor(Qt::blue));
  EXPECT_EQ(GridColor(g, 1, 4), QColor(Qt::black));
  EXPECT_EQ(GridText(g, 32, 2), QStringLiteral("      3"));
  EXPECT_EQ(GridText(g, 32, 0), QStringLiteral("       6"));

  QTest::mouseClick(w.button(QStringLiteral("BtnPrevYear")), Qt::LeftButton);
  EXPECT_EQ(w.Year, 2025);
  // The archive's call of 31 December 2025 now counts; it was left out of 2026.
  EXPECT_EQ(GridText(g, 31, 12), QStringLiteral("      1"));
  QTest::mouseClick(w.button(QStringLiteral("BtnPrevYear")), Qt::LeftButton);
  // A year without calls: zeros, no red day, the total " " + the formatted 0.
  EXPECT_EQ(GridText(g, 31, 12), QStringLiteral("      0"));
  EXPECT_EQ(GridColor(g, 10, 2), QColor(Qt::black));
  EXPECT_EQ(GridText(g, 32, 0), QStringLiteral("       0"));
  EXPECT_EQ(GridText(g, 0, 0), QStringLiteral("  2024年"));
  QTest::mouseClick(w.button(QStringLiteral("BtnThisYear")), Qt::LeftButton);
  // Two steps back led to 2024; this button returns to the clock's year at once, not by a single
  // step.
  EXPECT_EQ(w.Year, 2026);
  Clock::SetFixedForTesting(QDateTime());
}

TEST(TSLPrt32, PrintsTheYearOnTheShippedTemplate) {
  ReportShop shop;
  AddOwnedCalls(shop.data.data(), true,
                {"2024.01.01 09:00|02-1|", "2024.01.01 09:05|02-2|", "2024.12.31 09:00|02-1|"});
  TFormSLCallerSum w;
  w.show();
  QTest::qWait(20);
  // The seeded calls are of 2024, so a window opened on another year would print zeros; the test
  // stops here instead of comparing them.
  ASSERT_EQ(w.Year, 2024);
  const QString file = shop.data.program().file("volume.txt");
  // Prepared before F9, because the page set-up asks during the key's handling; the answer sends
  // the print to a text file.
  ReportShop::answer("ButtonTextFile", file);
  QTest::keyClick(&w, Qt::Key_F9);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The text file is in code page 949 with CR LF line ends. Blanks at the end of lines are cut, so
  // the expected lines need no padding.
  QStringList lines = Cp949::Decode(f.readAll()).split("\r\n");
  for (QString& l : lines) l = ReportShop::RightTrimmed(l);
  while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // One page: the template's lines, then the page's end.
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  ASSERT_EQ(lines.size(), 42) << lines.join("\n").toStdString();
  EXPECT_EQ(lines[1], QStringLiteral("                              2024년도 통화량 집계"));
  EXPECT_EQ(lines[4], QStringLiteral(" 일     1月    2月    3月    4月    5月    6月    7月    8月    9月   10月   11月   12月"));
  EXPECT_EQ(lines[6], QStringLiteral("  1       2      0      0      0      0      0      0      0      0      0      0      0"));
  EXPECT_EQ(lines[36], QStringLiteral(" 31       0      0      0      0      0      0      0      0      0      0      0      1"));
  // The totals add up each month's column: 2 for January and 1 for December, which makes the 3 of
  // the yearly line.
  EXPECT_EQ(lines[38], QStringLiteral(" 계       2      0      0      0      0      0      0      0      0      0      0      1"));
  EXPECT_EQ(lines[41], QStringLiteral(" 년간 합계 : 3"));
}

TEST(TSLPrt32, AMissingTemplateIsReportedAndNothingPrints) {
  ReportShop shop;
  QFile::remove(shop.data.data() + QStringLiteral("/sys/SLPRT#32.txt"));
  TFormSLCallerSum w;
  w.show();
  QTest::qWait(20);
  // Drops whatever was reported while the window opened, so the count below belongs to the
  // printing alone.
  shop.messages.clear();
  const QString file = shop.data.program().file("volume.txt");
  // An answer is ready even though nothing should print: if the print went ahead, the file would
  // appear and the last check would fail.
  ReportShop::answer("ButtonTextFile", file);
  w.PrintClick();
  EXPECT_EQ(shop.messages.count(), 1);
  EXPECT_FALSE(QFile::exists(file));
  // Removes the answer that was not used, so it cannot be taken by a print in a later test.
  TFormPrtPageSetUp::ClearAnswersForTesting();
}

}  // namespace
