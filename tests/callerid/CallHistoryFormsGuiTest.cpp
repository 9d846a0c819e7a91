#include "callerid/CallHistoryForms.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "../support/HeldRecordLock.h"
#include "callerid/logic/CallRangeDelete.h"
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
    log.setText(QStringLiteral("CIDDATE"), c.left(10));
    log.setText(QStringLiteral("CIDTIME"), c.mid(11, 5));
    log.setText(QStringLiteral("CIDTELE"), QStringLiteral("02-123-4567"));
    log.unlockRecord();
    ASSERT_TRUE(log.commit().ok);
  }
}

QStringList Left(const QString& folder, bool recent) {
  Dataset log;
  EXPECT_TRUE((recent ? OpenSLCIDTTable : OpenSLCIDTable)(folder, log, false, false).ok);
  log.setOrder(QStringLiteral("CIDDATE"));
  QStringList out;
  for (log.first(); !log.eof(); log.next())
    out.append(log.text(QStringLiteral("CIDDATE")) + QLatin1Char(' ') + log.text(QStringLiteral("CIDTIME")));
  return out;
}

const QStringList kCalls{"2026.03.01 09:00", "2026.03.03 10:00", "2026.03.03 11:00",
                         "2026.03.04 08:00", "2026.03.06 12:00"};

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
    int deleted = -1;
    const DbResult r = CallRangeDelete::Run(data.data(), QStringLiteral("A"), QString::fromUtf8(c.start),
                                            QString::fromUtf8(c.end), &deleted);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(deleted, c.deleted) << c.start;
    EXPECT_EQ(Left(data.data(), false), c.left) << c.start;
  }
}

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
  comp.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&comp));
  comp.startEdit()->setFocus();
  comp.startEdit()->setText(QStringLiteral("2026.03.04"));
  comp.endEdit()->setFocus();  // leaving the start date copies it into the empty end date
  EXPECT_EQ(comp.endEdit()->text(), QStringLiteral("2026.03.04"));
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
  comp.OkClick();
  EXPECT_EQ(capture.count(), 1);
  EXPECT_FALSE(comp.isHidden());
  EXPECT_EQ(Left(data.data(), false), kCalls);
}

}  // namespace
