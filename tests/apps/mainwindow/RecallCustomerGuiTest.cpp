// The main window's undelete, handed through the system check to the
// event-log viewer: a logged customer deletion comes back with its own
// visits; a company's entry is refused.
#include <QDialog>

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "apps/orvane/mainwindow/FormMainAN.h"
#include "apps/orvane/mainwindow/MainMenu.h"
#include "apps/orvane/mainwindow/WorkWindows.h"
#include "customers/logic/CustomerDeletion.h"
#include "customers/logic/CustomerRecall.h"
#include "library/data/EventLog.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"
#include "shell/admin/TFormSLSystem.h"
#include "shell/events/EventLogView.h"

namespace {

// Blank-padded on the left to ten characters; the customer, the visits and the final seek all use
// this same string.
const QString kNumber = QStringLiteral("         7");

// Keeps the recall callback that the main window hands to the system check, so the test can pass
// it to the event log code itself, without a dialog waiting for input.
class RecallCustomer : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 18), QTime(9, 0)));
    CreateWorkWindows();
    window = new TFormMainAN;
    window->ApplySettings();
    TFormMainAN::SetModalRunner([this](QDialog& dialog) {
      if (auto* check = qobject_cast<TFormSLSystem*>(&dialog)) recall = check->OnRecallCustomer;
      return 2;
    });
  }
  // The runner holds a pointer to this fixture, so it is taken out before the fixture goes. The
  // main window is deleted before the work windows.
  void TearDown() override {
    TFormMainAN::SetModalRunner({});
    delete window;
    DestroyWorkWindows();
    Clock::SetFixedForTesting(QDateTime());
  }
  // A cancelled visit is written in full and then deleted while it is still the current record.
  void addVisit(Dataset& ans, const char* receipt, bool cancelled) {
    ASSERT_TRUE(ans.appendBlank().ok);
    ASSERT_TRUE(ans.setText("ANS01", kNumber).ok && ans.setText("ANS60", receipt).ok);
    ASSERT_TRUE(ans.setInteger("ANS12", 10000).ok && ans.setText("ANS17", "완납").ok);
    ASSERT_TRUE(ans.unlockRecord().ok && ans.commit().ok);
    if (cancelled) ASSERT_TRUE(ans.deleteRecord().ok);
  }
  // Counts through a Dataset of its own, so the result comes from the table and does not move the
  // test's record positions.
  int liveVisits() {
    Dataset ans;
    EXPECT_TRUE(OpenVisitTable(data.data(), ans, false, false).ok);
    int n = 0;
    for (DbResult r = ans.first(); r && !ans.eof(); r = ans.next()) ++n;
    return n;
  }

  TempDataFolder data;
  TFormMainAN* window = nullptr;
  TFormSLSystem::RecallCallback recall;
};

TEST_F(RecallCustomer, TheViewersRecallBringsBackTheLoggedDeletion) {
  Dataset anm, ans, events;
  ASSERT_TRUE(OpenCustomerTable(data.data(), anm, true, false).ok);
  ASSERT_TRUE(OpenVisitTable(data.data(), ans, true, false).ok);
  ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, true, false).ok);
  ASSERT_TRUE(anm.appendBlank().ok);
  ASSERT_TRUE(anm.setText("SLM05", kNumber).ok && anm.setText("SLM01", "홍길동").ok);
  ASSERT_TRUE(anm.unlockRecord().ok && anm.commit().ok);
  addVisit(ans, "R1", false);
  addVisit(ans, "R0", true);  // cancelled before the deletion
  addVisit(ans, "R2", false);
  ASSERT_TRUE(CustomerDeletion::Delete(anm, events, data.data(), 2024).ok);
  // Read before the company entry is logged, because that call moves the events table to its own
  // new record.
  const quint32 entry = events.recNo();
  ASSERT_EQ(liveVisits(), 0);
  // A company's deletion entry of the same number.
  ASSERT_TRUE(xEventLog(EventLog::kCompany, "삭제", kNumber, events).ok);
  const quint32 companyEntry = events.recNo();

  FindMenuAction(window, "MenuSysTem")->trigger();
  // The menu action must have run the dialog by the time trigger() returns; an empty callback
  // would make the calls below meaningless.
  ASSERT_TRUE(recall);

  MessageCapture messages;
  EXPECT_FALSE(recall(kNumber, EventLog::kCompany));
  EXPECT_EQ(messages.texts(), QStringList{CustomerRecall::NotCustomerText(EventLog::kCompany)});
  QString message;
  EXPECT_EQ(xRecallEvent(events, companyEntry, recall, &message), EventRecall::kRefused);
  EXPECT_EQ(liveVisits(), 0);

  message.clear();
  EXPECT_EQ(xRecallEvent(events, entry, recall, &message), EventRecall::kRecalled);
  EXPECT_TRUE(message.isEmpty()) << message.toStdString();
  // Of the three visits R1 and R2 return; R0 was already deleted before the customer was, so it
  // stays deleted.
  EXPECT_EQ(liveVisits(), 2);
  ASSERT_TRUE(events.go(entry).ok);
  EXPECT_EQ(events.text("SLEVENT06"), EventLog::kRecallSucceeded);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(kNumber, &found).ok);
  EXPECT_TRUE(found);
  ASSERT_TRUE(anm.refresh().ok);
  EXPECT_EQ(anm.integer("ANM05"), 2);
  // Two restored visits of 10000 each give 20000; counting R0 as well would give 30000.
  EXPECT_EQ(anm.integer("ANM06"), 20000);
}

}  // namespace
