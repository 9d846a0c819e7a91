// The user is told when an open sets aside a journal entry beside a table
// that does not belong to it: in one notice, once the open is over; one
// found by an open that is not a dataset's, from the event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

#include "../support/ForeignJournal.h"
#include "../support/TempDataFolder.h"
#include "dbf/Table.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "library/ui/MessageLayout.h"

namespace {

using journal_test::LeaveAnotherTablesJournalBesideTheCustomers;
using journal_test::ReadFile;

TEST(JournalNotice, AnOpenThatSetsAnotherTablesJournalAsideTellsTheUserBeforeItReturns) {
  TempDataFolder folder;
  const QString data = xDataPath();
  const QDir dir(data);
  QByteArray journal;
  LeaveAnotherTablesJournalBesideTheCustomers(data, &journal);
  if (HasFatalFailure()) return;
  const QByteArray table = ReadFile(dir.filePath(QStringLiteral("ANM.DBF")));

  MessageCapture capture;
  Dataset customers;
  ASSERT_TRUE(OpenCustomerTable(data, customers, false, false).ok);
  // Told before the open returns (a window opening its tables shows it
  // before it comes up, never under it), and once only.
  ASSERT_EQ(capture.count(), 1) << capture.texts().join(QStringLiteral("\n")).toStdString();
  QCoreApplication::processEvents();
  EXPECT_EQ(capture.count(), 1);
  const QString text = capture.texts().first();
  EXPECT_TRUE(text.startsWith(QStringLiteral("ANM.DBF 파일 옆에 지금의 ANM.DBF 파일과 맞지 않는 작업 기록(ANM.NSJ)이 있었습니다.")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("적용하지 않고 ANM.NSJ.aside-"))) << text.toStdString();
  EXPECT_LE(xMessageLayout(text, MessageKind::Notice).width, 1280) << text.toStdString();
  // Nothing of it went into the table; the index is settled and the entry
  // kept whole beside it.
  EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("ANM.DBF"))), table);
  EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("ANM.NSX"))).at(1), '\0');
  const QStringList aside = dir.entryList({QStringLiteral("ANM.NSJ.aside-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  EXPECT_EQ(ReadFile(dir.filePath(aside.first())), journal);
  EXPECT_TRUE(text.contains(aside.first())) << text.toStdString();
  // The next open finds nothing to tell.
  customers.close();
  ASSERT_TRUE(OpenCustomerTable(data, customers, false, false).ok);
  QCoreApplication::processEvents();
  EXPECT_EQ(capture.count(), 1);
}

// An open of the engine's own (the system check's probe, say) is told from
// the event loop, once the work that found it is over.
TEST(JournalNotice, AnOpenNotThroughADatasetIsToldFromTheEventLoop) {
  TempDataFolder folder;
  const QString data = xDataPath();
  QByteArray journal;
  LeaveAnotherTablesJournalBesideTheCustomers(data, &journal);
  if (HasFatalFailure()) return;

  MessageCapture capture;
  dbf::OpenOptions o;
  o.engine = Dataset::Environment();
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::Open(QDir(data).filePath(QStringLiteral("ANM.DBF")).toStdString(), o, &t).ok());
  ASSERT_EQ(t->JournalNotices().size(), 1u);
  t.reset();
  EXPECT_EQ(capture.count(), 0);
  QCoreApplication::processEvents();
  ASSERT_EQ(capture.count(), 1);
  EXPECT_TRUE(capture.texts().first().contains(QStringLiteral("ANM.NSJ.aside-"))) << capture.texts().first().toStdString();
}

// A copy that could not be made leaves the entry where it is, unapplied:
// the notice says what to look at.
TEST(JournalNotice, TheTextSaysWhereTheEntryIsOrThatItCouldNotBeMoved) {
  const QString moved = xJournalNoticeText(
      "SLC.DBJ: an entry that does not belong to the table as it stands (another table's) was set aside as "
      "SLC.DBJ.aside-20261215-101500; nothing of it was applied");
  EXPECT_EQ(moved, QStringLiteral("SLC.DBF 파일 옆에 지금의 SLC.DBF 파일과 맞지 않는 작업 기록(SLC.DBJ)이 있었습니다.\r"
                                  "그 기록은 적용하지 않고 SLC.DBJ.aside-20261215-101500 파일로 옮겨 두었으며, "
                                  "자료는 그대로 열었습니다."));
  const QString stuck = xJournalNoticeText(
      "SLC.DBJ: an entry that does not belong to the table as it stands (another table's) cannot be set aside: "
      "IO error: no space left on device; nothing of it was applied");
  EXPECT_TRUE(stuck.contains(QStringLiteral("옮겨 두지 못했습니다"))) << stuck.toStdString();
  EXPECT_FALSE(stuck.contains(QStringLiteral("aside"))) << stuck.toStdString();
  for (const QString& text : {moved, stuck}) EXPECT_LE(xMessageLayout(text, MessageKind::Notice).width, 1280);
}

}  // namespace
