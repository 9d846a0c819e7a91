// The related persons of a customer: the customer window's button opens
// them for the shown customer, and a customer renumbered keeps them (a
// company's persons under the old number followed by "C" stay where they
// were).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../../library/support/MakeActive.h"
#include "../support/CustomerFixture.h"
#include "customers/logic/CustomerRenumber.h"
#include "customers/windows/TFormANGuest.h"
#include "platform/Clock.h"
#include "library/data/Openers.h"
#include "library/renumber/TLibProcChange.h"
#include "library/ui/Message.h"
#include "tools/related/TFormSLRelMain.h"

namespace {

using CustomerFixture::Number;

// Stores one related person under `key` exactly as given, so a number and the same number followed
// by "C" are two separate owners. The ASSERT macros need a void function, and a failed one leaves
// only this helper, not the test that called it.
void AddRelated(const QString& folder, const QString& key, const QString& name) {
  Dataset t;
  ASSERT_TRUE(OpenSLRELTable(folder, t, true, false).ok);
  ASSERT_TRUE(t.appendBlank().ok);
  ASSERT_TRUE(t.setText("SLREL01", key).ok);
  ASSERT_TRUE(t.setText("SLREL03", name).ok);
  ASSERT_TRUE(t.unlockRecord().ok);
  ASSERT_TRUE(t.commit().ok);
}

// The names the window lists for `owner`.
QStringList Listed(const QString& owner) {
  TFormSLRelMain w;
  w.OwnerKey = owner;
  QStringList names;
  // Queued before exec() because exec() blocks: the timer fires inside the window's own event
  // loop, reads the rows there, and done() then lets exec() return.
  QTimer::singleShot(0, [&] {
    for (int r = 0; r < w.RowCount(); ++r) {
      // Table() is read at the selected row, so each row is selected before its name is taken.
      w.SelectRow(r);
      names << w.Table().text("SLREL03");
    }
    w.done(ModalResult::Cancel);
  });
  w.exec();
  return names;
}

TEST(RelatedRenumber, ARenumberedCustomerKeepsItsRelatedPersons) {
  TempDataFolder folder(200);
  MessageCapture messages;
  {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(folder.data(), anm, true, false).ok);
    CustomerFixture::Person p;
    p.number = 7;
    p.name = QStringLiteral("고객7");
    CustomerFixture::AddCustomer(anm, p);
  }
  AddRelated(folder.data(), Number(7), QStringLiteral("배우자"));
  AddRelated(folder.data(), Number(7) + QLatin1Char('C'), QStringLiteral("거래처담당"));
  // Checked before the renumbering too: the "C" person is already absent from customer 7's list,
  // so the later checks compare against a known start.
  ASSERT_EQ(Listed(Number(7)), QStringList({"배우자"}));
  {
    Dataset anm, events;
    CustomerNumberFollowers followers(folder.data());
    TLibProcChange change;
    ASSERT_TRUE(OpenCustomerTable(folder.data(), anm, true, false).ok);
    ASSERT_TRUE(OpenSLEVENTTable(folder.data(), events, true, false).ok);
    ASSERT_TRUE(followers.Open().ok);
    SetUpCustomerRenumber(change, followers, anm, events, folder.data());
    bool found = false;
    // Places the table on customer 7, the record to be renumbered. A seek can succeed without a
    // match, hence the separate test of `found`.
    ASSERT_TRUE(anm.seekExact(Number(7), &found).ok && found);
    // Answers the question for the new number without a window: 7 becomes 70, and true accepts it.
    change.AskOne = [](NumberChangeAnswer* a) {
      a->newNumber = Number(70);
      return true;
    };
    change.ChangeOne();
  }
  EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
  EXPECT_EQ(Listed(Number(70)), QStringList({"배우자"}));
  // An empty list under 7 shows that the person was moved to 70, not copied.
  EXPECT_TRUE(Listed(Number(7)).isEmpty());
  EXPECT_EQ(Listed(Number(7) + QLatin1Char('C')), QStringList({"거래처담당"}));
}

TEST(RelatedButton, TheCustomerWindowOpensThePersonsOfTheShownCustomer) {
  TempDataFolder folder(200);
  MessageCapture messages;
  Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 1);
  CustomerFixture::Generate(folder.data(), 12);
  AddRelated(folder.data(), Number(12), QStringLiteral("자녀"));
  AddRelated(folder.data(), Number(12) + QLatin1Char('C'), QStringLiteral("회사사람"));
  {
    TFormANGuest w;
    w.show();
    ASSERT_TRUE(MakeActive(&w));
    QString owner;
    QStringList names;
    // click() does not return while the modal window is open, so the reading and closing are
    // queued first. Owner and names are copied out for the checks after the click.
    QTimer::singleShot(0, [&] {
      auto* related = qobject_cast<TFormSLRelMain*>(QApplication::activeModalWidget());
      ASSERT_NE(related, nullptr);
      owner = related->OwnerKey;
      for (int r = 0; r < related->RowCount(); ++r) {
        related->SelectRow(r);
        names << related->Table().text("SLREL03");
      }
      related->done(ModalResult::Cancel);
    });
    w.findChild<QPushButton*>("SpeedButtonRel")->click();
    // No customer was picked in the window: with customers generated up to 12, it is expected to
    // open on number 12.
    EXPECT_EQ(owner, Number(12));
    EXPECT_EQ(names, QStringList({"자녀"}));
  }
  // Clears the fixed 2026 time so that it does not carry over into later tests.
  Clock::SetFixedForTesting(QDateTime());
  EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
}

}  // namespace
