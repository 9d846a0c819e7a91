/*
 * Fills the two logs of received calls, an archive and a recent one, and checks what the call list
 * of one owner makes of them. The form takes its owner from OwnerKind and OwnerNo, which are set
 * before show(), and reads the calls of both logs into one grid in date order. ReceivedCalls::Read
 * is also called directly, to try caps smaller than the form's. The export is intercepted through
 * RunExport, so the tests see what would be saved without the export window.
 */
#include "tools/calls/TFormSLTel.h"

#include <QBrush>
#include <QDate>
#include <QDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "../../library/support/TestLogin.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "tools/calls/ReceivedCalls.h"

namespace {

// One log record in readable form. kind is P for a customer or C for a company, and a non-empty
// buff makes the form mark the call in yellow.
struct Call {
  const char* date;
  const char* time;
  const char* tele;
  const char* owner;  // right-aligned in 10
  const char* kind;
  const char* buff = "";
};

// The opener is a parameter so that one helper can fill either log. A failed ASSERT leaves only
// this function; the calling test is marked as failed but runs on.
void Append(TableOpener open, const QString& folder, std::initializer_list<Call> calls) {
  Dataset log;
  ASSERT_TRUE(open(folder, log, true, false).ok);
  for (const Call& c : calls) {
    ASSERT_TRUE(log.appendBlank().ok);
    // The owner number is padded on the left to ten characters, so 7 becomes nine blanks and a 7.
    // The tests have to give OwnerNo in the same shape to match.
    const std::pair<const char*, QString> fields[] = {
        {"CIDDATE", QString::fromUtf8(c.date)},
        {"CIDTIME", QString::fromUtf8(c.time)},
        {"CIDTELE", QString::fromUtf8(c.tele)},
        {"CIDSERI", QString::fromUtf8(c.owner).rightJustified(10, QLatin1Char(' '))},
        {"CIDMODE", QString::fromUtf8(c.kind)},
        {"CIDBUFF", QString::fromUtf8(c.buff)},
        {"CIDNAME", QStringLiteral("홍길동")}};
    for (const auto& f : fields) ASSERT_TRUE(log.setText(QLatin1String(f.first), f.second).ok);
    // The record is released and committed before the next one is added, so nothing is pending
    // when a form opens the log.
    log.unlockRecord();
    ASSERT_TRUE(log.commit().ok);
  }
}

QStringList Column(const QTableWidget* grid, int col) {
  QStringList out;
  for (int i = 0; i < grid->rowCount(); ++i) out.append(grid->item(i, col)->text().trimmed());
  return out;
}

class ReceivedCallsTest : public ::testing::Test {
 protected:
  QString folder() { return data.data(); }
  TempDataFolder data;
};

// Customer 7 and company 7 share a number, so the kind has to be compared as well. Customer 17 is
// there to catch a match on the last digit alone.
TEST_F(ReceivedCallsTest, CustomerAndCompanyOfOneNumberEachSeeTheirOwnCalls) {
  Append(OpenSLCIDTable, folder(), {{"2026.01.05", "09:00", "02-111-1111", "7", "P"},
                                    {"2026.01.06", "10:00", "02-222-2222", "7", "C"}});
  Append(OpenSLCIDTTable, folder(), {{"2026.03.01", "11:00", "02-111-1111", "7", "P", "B"},
                                     {"2026.03.02", "12:00", "02-333-3333", "17", "P"}});
  TFormSLTel customer;
  customer.OwnerKind = QStringLiteral("P");
  customer.OwnerNo = QStringLiteral("         7");
  customer.show();
  QTableWidget* grid = customer.grid();
  // One call from each log; the company's call and that of customer 17 are left out.
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("   1"));
  EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("   2"));
  EXPECT_EQ(Column(grid, 1), (QStringList{QStringLiteral("2026.01.05 09:00"), QStringLiteral("2026.03.01 11:00")}));
  EXPECT_NE(grid->item(0, 2)->background().color(), QColor(Qt::yellow));
  EXPECT_EQ(grid->item(1, 2)->background().color(), QColor(Qt::yellow));  // buffered
  // The list ends with the newest call, so the current row is the last one.
  EXPECT_EQ(grid->currentRow(), 1);                                        // the latest call

  TFormSLTel company;
  company.OwnerKind = QStringLiteral("C");
  company.OwnerNo = QStringLiteral("         7");
  company.show();
  EXPECT_EQ(Column(company.grid(), 2), QStringList{QStringLiteral("02-222-2222")});
}

TEST_F(ReceivedCallsTest, AnOwnerWithoutCallsGetsAnEmptyListAndNoSelection) {
  TFormSLTel view;
  view.OwnerKind = QStringLiteral("P");
  view.OwnerNo = QStringLiteral("        99");
  view.show();
  EXPECT_EQ(view.grid()->rowCount(), 0);
  // Qt reports -1 when a table has no current row.
  EXPECT_EQ(view.grid()->currentRow(), -1);
}

// The cap keeps the latest calls of both logs, listed in date order.
TEST_F(ReceivedCallsTest, TheCapKeepsTheLatestCallsOfBothLogsInDateOrder) {
  // The dates alternate between the two logs, so showing one log after the other would give the
  // wrong order. A cap of 3 has to leave t5, a6 and t7, which come from both.
  Append(OpenSLCIDTable, folder(), {{"2026.01.01", "09:00", "a1", "5", "P"},
                                    {"2026.01.02", "09:00", "a2", "5", "P"},
                                    {"2026.01.04", "09:00", "a4", "5", "P"},
                                    {"2026.01.06", "09:00", "a6", "5", "P"}});
  Append(OpenSLCIDTTable, folder(), {{"2026.01.03", "09:00", "t3", "5", "P"},
                                     {"2026.01.05", "09:00", "t5", "5", "P"},
                                     {"2026.01.07", "09:00", "t7", "5", "P"}});
  const QStringList all{"a1", "a2", "t3", "a4", "t5", "a6", "t7"};
  for (int cap : {3, 5, 7, 100}) {
    std::vector<ReceivedCall> calls;
    ASSERT_TRUE(ReceivedCalls::Read(folder(), QStringLiteral("P"), QStringLiteral("         5"), cap, &calls).ok);
    QStringList phones;
    for (const ReceivedCall& call : calls) phones.append(call.phone.trimmed());
    // With a cap of 100 the difference is -93, and max turns it into 0 so that the whole list is
    // expected.
    EXPECT_EQ(phones, all.mid(std::max<qsizetype>(0, all.size() - cap))) << cap;
  }
}

// 2990 archived and 20 recent calls make 3010, ten more than the 3000 rows the form shows.
TEST_F(ReceivedCallsTest, ArchiveFullOfCallsStillShowsTheRecentOnesAtTheEnd) {
  {
    // The inner block closes the log before the recent calls are added and the form reads it.
    Dataset log;
    ASSERT_TRUE(OpenSLCIDTable(folder(), log, false, false).ok);
    for (int i = 0; i < 2990; ++i) {
      ASSERT_TRUE(log.appendBlank().ok);
      // Ten calls a day, one minute apart, so date and time rise with i. The last day is
      // 2025.10.26, well before the recent calls of 2026.06.01.
      log.setText(QStringLiteral("CIDDATE"), QDate(2025, 1, 1).addDays(i / 10).toString(QStringLiteral("yyyy.MM.dd")));
      log.setText(QStringLiteral("CIDTIME"), QStringLiteral("10:%1").arg(i % 10, 2, 10, QLatin1Char('0')));
      log.setText(QStringLiteral("CIDTELE"), QStringLiteral("old%1").arg(i));
      log.setText(QStringLiteral("CIDSERI"), QStringLiteral("         1"));
      log.setText(QStringLiteral("CIDMODE"), QStringLiteral("P"));
      log.unlockRecord();
    }
    ASSERT_TRUE(log.commit().ok);
  }
  for (int i = 0; i < 20; ++i) {
    // Named byte arrays keep the characters alive while Append reads them through the pointers in
    // Call.
    const QByteArray tele = QStringLiteral("new%1").arg(i).toUtf8();
    const QByteArray time = QStringLiteral("08:%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
    Append(OpenSLCIDTTable, folder(), {{"2026.06.01", time.constData(), tele.constData(), "1", "P"}});
  }
  TFormSLTel view;
  view.OwnerKind = QStringLiteral("P");
  view.OwnerNo = QStringLiteral("         1");
  view.show();
  QTableWidget* grid = view.grid();
  ASSERT_EQ(grid->rowCount(), 3000);
  EXPECT_EQ(grid->item(0, 2)->text().trimmed(), QStringLiteral("old10"));  // the ten oldest archived calls make room
  EXPECT_EQ(grid->item(2999, 0)->text(), QStringLiteral("3000"));
  EXPECT_EQ(grid->item(2999, 2)->text().trimmed(), QStringLiteral("new19"));
  // The twenty recent calls fill rows 2980 to 2999, directly after the last archived one.
  EXPECT_EQ(grid->item(2980, 2)->text().trimmed(), QStringLiteral("new0"));
}

TEST_F(ReceivedCallsTest, F5SavesTheListUnderTheTrimmedOwnerNumber) {
  Append(OpenSLCIDTTable, folder(), {{"2026.03.01", "11:00", "02-111-1111", "123", "P"}});
  TFormSLTel view;
  view.OwnerKind = QStringLiteral("P");
  view.OwnerNo = QStringLiteral("       123");
  QString file, mode, saveName;
  SheetRows rows;
  // Takes the place of the export window. The values are copied out because the form is only a
  // reference handed to the callback, and the checks come after it has returned.
  view.RunExport = [&](TFormDBF2Excel& form) {
    file = form.OutputFile;
    mode = form.Mode;
    saveName = form.SaveName;
    rows = form.Grid;
  };
  view.show();
  QTest::keyClick(&view, Qt::Key_F5);
  // OwnerNo carries seven leading blanks; the file name must hold 123 without them.
  EXPECT_EQ(file, Paths::Join(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC")),
                              QStringLiteral("VORNIK-수신내역-123.xlsx")));
  EXPECT_TRUE(QDir(Paths::Join(Paths::ProgramFolder(), QStringLiteral("DOC"))).exists());
  EXPECT_EQ(mode, QStringLiteral("ADV"));
  EXPECT_EQ(saveName, QStringLiteral("SLTEL"));
  // The heading row and the one call. Column 0 is the running number, so the date is column 1 and
  // the phone number column 2.
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value(1), QStringLiteral("수신일시"));
  EXPECT_EQ(rows[1].value(2).trimmed(), QStringLiteral("02-111-1111"));
}

// The customer's and the company's received calls leave the program only
// with the right to print, by the button, its key or any other way.
TEST_F(ReceivedCallsTest, TheExportNeedsThePrintRight) {
  Append(OpenSLCIDTTable, folder(), {{"2026.03.01", "11:00", "02-111-1111", "123", "P"}});
  RightsInUse();
  for (const bool print : {false, true}) {
    SCOPED_TRACE(print ? "may print" : "may not print");
    // All keys but print stay those of the administrator, so a difference between the two passes
    // can come only from the print right.
    LoginKeys keys = AdminKeys();
    keys.print = print;
    TestLogin login(keys);
    MessageCapture messages;
    TFormSLTel view;
    view.OwnerKind = QStringLiteral("P");
    view.OwnerNo = QStringLiteral("       123");
    int exports = 0;
    view.RunExport = [&exports](TFormDBF2Excel&) { ++exports; };
    view.show();
    EXPECT_EQ(view.findChild<QPushButton*>("BtnExcel")->isEnabled(), print);
    QTest::keyClick(&view, Qt::Key_F5);
    // Called directly, past the button and its key, to show that the handler checks the right
    // itself.
    view.ExportClick();
    // Two attempts give two exports with the right. Without it there is no export, and the two
    // attempts together leave a single message.
    EXPECT_EQ(exports, print ? 2 : 0);
    EXPECT_EQ(messages.texts(), print ? QStringList{} : QStringList{xNoRightText(Right::Print)});
  }
}

}  // namespace
