// The customer window on a data folder of a few thousand generated
// customers: showing, moving, finding, sorting, the input states, save and
// delete with everything that follows them, and refused input.
#include <gtest/gtest.h>

#include "tools/documents/TFormSLDoc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../../library/support/ForeignTag.h"
#include "../../library/support/MakeActive.h"
#include "../support/CustomerFixture.h"
#include "../../library/support/TestLogin.h"
#include "customers/logic/CustomerLookup.h"
#include "customers/logic/CustomerSave.h"
#include "customers/logic/OwnBirthday.h"
#include "customers/windows/TFormANGuest.h"
#include "library/text/Cp949.h"
#include "tests/support/FullDisk.h"
#include "customers/windows/TFormANGuestDupe.h"
#include "customers/windows/TFormANGuestSeek.h"
#include "customers/windows/TFormANGuestSort.h"
#include "customers/windows/TFormANSalesGet.h"
#include "tools/calls/TFormSLTel.h"
#include "customers/windows/TFormSLDays.h"
#include "customers/windows/TFormSLFam.h"
#include "library/data/Openers.h"
#include "library/renumber/RenumberJournal.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/ScreenFit.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "messaging/TFormSLMailSend.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/sms/SmsProvider.h"
#include "platform/Clock.h"

namespace {

using CustomerFixture::Number;
// The number of customers and also the number of the last one, so a new customer gets kCustomers +
// 1. Some tests spell out values that depend on it, such as "MEMO/ANM-3001.TXT" and the search for
// "/2999"; change those along with it.
constexpr int kCustomers = 3000;

// Runs the customer window on generated customers at a fixed time. SetUp leaves the window closed,
// so a test can first prepare the folder, the settings or the login and then call Open. Tests act
// through keys and buttons, read the state with Word and the fields with Shown, and find messages
// and questions in messages_. What the file holds is checked through a second Dataset or through
// the window's own tables.
class GuestWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {}
  void SetUp() override {
    // Tests expect this day as "2026.03.05", both as the order date of an empty visit and as the
    // date a new customer gets in SLM07.
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 3, 5), QTime(10, 0)), 1);
    CustomerFixture::Generate(folder_.data(), customers_);
  }
  void TearDown() override {
    // The window is destroyed before the clock is released and while the data folder still exists.
    window_.reset();
    Clock::SetFixedForTesting(QDateTime());
  }
  // Shows a new window and makes it active, so that keys and focus work. On a second call the new
  // window is built before the old one is destroyed, and references from the first call are dead
  // afterwards; use window_ or the new reference then.
  TFormANGuest& Open() {
    window_ = std::make_unique<TFormANGuest>();
    window_->show();
    EXPECT_TRUE(MakeActive(window_.get()));
    return *window_;
  }
  // Adds "xEdit" to the field, so "SLM05" finds xEditSLM05. A field the window lacks gives null,
  // which Shown would dereference, so the name must exist.
  TxEdit* Edit(const char* field) { return window_->findChild<TxEdit*>(QStringLiteral("xEdit") + QLatin1String(field)); }
  QPushButton* Button(const char* name) { return window_->findChild<QPushButton*>(QLatin1String(name)); }
  // The title of the base group tells the window's state: "조회" for browsing, "입력" for a new
  // customer, "수정" for a change. Tests check it after a key to learn whether the key was accepted.
  QString Word() { return window_->findChild<QGroupBox*>("GroupBoxBase")->title(); }
  QString Shown(const char* field) { return Edit(field)->text(); }

  // Read by SetUp, so a derived fixture has to change it in its constructor.
  int customers_ = kCustomers;
  // Declared before window_, so the folder is destroyed after it even without TearDown.
  TempDataFolder folder_{300};
  MessageCapture messages_;
  std::unique_ptr<TFormANGuest> window_;
};

class EmptyGuestWindowTest : public GuestWindowTest {
 protected:
  // The constructor runs before SetUp, so Generate is already called with 0.
  EmptyGuestWindowTest() { customers_ = 0; }
};

// On the screens shops use (1280 x 1024 and 1366 x 768, less a panel of 30
// and a window manager's frame) the whole window shows: no scroll bars
// over its bottom buttons, and the form does not move when it is typed in.
TEST_F(EmptyGuestWindowTest, OnTheShopsScreensTheWindowShowsWholeAndTheFormStaysPut) {
  TFormANGuest& w = Open();
  // The areas left for the window are 1272 x 962 and 1358 x 706: the first is the narrower, the
  // second the lower, so width and height are each tested at their tightest.
  const QRect areas[] = {QRect(0, 0, 1280 - 8, 1024 - 30 - 32), QRect(0, 0, 1366 - 8, 768 - 30 - 32)};
  for (const QRect& area : areas) {
    SCOPED_TRACE(std::to_string(area.width()) + "x" + std::to_string(area.height()));
    xFitWindowIntoArea(&w, area);
    // The layout settles in the event loop; sizes and places read before that could be the old
    // ones.
    QApplication::processEvents();
    // Collects the smallest size of each part, so that a failure shows which part has grown too
    // large.
    std::string parts;
    for (const char* name : {"GroupBoxBase", "GroupBoxPont", "PageControl1", "PanelSide", "PanelStatus", "PanelButtons"})
      if (auto* part = w.findChild<QWidget*>(QLatin1String(name)))
        parts += std::string(" ") + name + " " + std::to_string(part->minimumSizeHint().width()) + "x" +
                 std::to_string(part->minimumSizeHint().height());
    // Null means the window needed no scroll area to fit.
    EXPECT_EQ(xScreenFitScroll(&w), nullptr) << parts;
    EXPECT_TRUE(area.contains(w.geometry()));
    for (const char* name : {"BitBtnNew", "BitBtnSaveOk", "BitBtnClose", "SpeedButtonPrint"}) {
      QPushButton* b = Button(name);
      // Takes the button's corner into window coordinates and keeps its size, so a button cut off
      // at an edge fails as well as one wholly outside.
      const QRect at(b->mapTo(&w, QPoint(0, 0)), b->size());
      EXPECT_TRUE(w.rect().contains(at)) << name << " at " << at.x() << "," << at.y();
    }
  }
  auto* group = w.findChild<QGroupBox*>("GroupBoxBase");
  // Measured in browse state at the last area tested. Entering a new customer and cancelling it
  // must both leave the group at this point.
  const QPoint browse = group->mapTo(&w, QPoint(0, 0));
  QTest::keyClick(&w, Qt::Key_F2);
  ASSERT_EQ(Word(), CustomerSave::kNewWord);
  EXPECT_EQ(group->mapTo(&w, QPoint(0, 0)), browse) << "entering a new customer";
  // The answer is queued before the key, because Escape asks its question while the key is being
  // handled.
  messages_.answerNext(true);
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_EQ(group->mapTo(&w, QPoint(0, 0)), browse) << "back to browsing";
}

TEST_F(GuestWindowTest, ShowsTheLastCustomerInBrowseState) {
  TFormANGuest& w = Open();
  EXPECT_EQ(w.windowTitle(), " 고객자료처리");
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM05"), Number(kCustomers));
  EXPECT_EQ(Shown("SLM01"), CustomerFixture::GeneratedName(kCustomers));
  // One arg() call fills both places marked %1, which gives "3000 / 3000".
  EXPECT_EQ(w.PositionText(), QStringLiteral("%1 / %1").arg(kCustomers));
  EXPECT_EQ(w.findChild<QLabel*>("LabelOrder")->text(), "고객번호순");
  EXPECT_TRUE(Edit("SLM01")->isReadOnly());
  EXPECT_TRUE(Edit("ANS11")->isReadOnly());
  EXPECT_FALSE(Button("BitBtnSaveOk")->isEnabled());
  EXPECT_TRUE(Button("BitBtnNew")->isEnabled());
  // No visits: an empty visit part with today's order date.
  EXPECT_EQ(w.VisitRecNo, 0u);
  EXPECT_EQ(Shown("ANS02"), "2026.03.05");
  EXPECT_EQ(w.findChild<QComboBox*>("ComboBoxANS16")->currentText(), "현금");
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

TEST_F(EmptyGuestWindowTest, EmptyTableShowsNothingAndPositionZero) {
  TFormANGuest& w = Open();
  EXPECT_EQ(w.PositionText(), "0 / 0");
  EXPECT_EQ(Shown("SLM01"), "");
  EXPECT_EQ(Shown("ANS02"), "2026.03.05");
  EXPECT_EQ(w.VisitRecNo, 0u);
}

// A renumbering that a crashed run left half-done is completed before the
// window shows any customer: the customer and its visits stand under the
// new number only.
TEST_F(GuestWindowTest, AnUnfinishedRenumberingIsCompletedBeforeTheCustomerIsShown) {
  // The generated numbers end at 3000, so 3010 is free and the move meets no other customer.
  const QString oldNumber = Number(kCustomers), newNumber = Number(kCustomers + 10);
  {
    Dataset ans;
    ASSERT_TRUE(OpenVisitTable(folder_.data(), ans, true, false).ok);
    // The visit stands under the old number, so the completed renumbering has to move a record of
    // a second table as well.
    CustomerFixture::AddVisit(ans, oldNumber, "2026.03.01", 50000, true, "26030110000001");
  }
  RenumberJournal crashed(folder_.data());
  // Just the journal entry is written here and neither table is changed, so all the work of the
  // move is left to the opening of the window.
  RenumberMove move;
  move.table = "ANM.DBF";
  move.keyField = "SLM05";
  move.oldNumber = oldNumber;
  move.newNumber = newNumber;
  move.recNo = kCustomers;
  ASSERT_TRUE(crashed.Begin(move).ok);
  crashed.Release();  // the process died here

  Open();
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
  EXPECT_EQ(Shown("SLM05"), newNumber);
  EXPECT_EQ(Shown("SLM01"), CustomerFixture::GeneratedName(kCustomers));
  Dataset ans;
  ASSERT_TRUE(OpenVisitTable(folder_.data(), ans, false, false).ok);
  ASSERT_TRUE(ans.setOrder("ANS01").ok);
  // Starts as true, so the check below fails if the seek leaves the flag untouched.
  bool found = true;
  ASSERT_TRUE(ans.seek(oldNumber, &found).ok);
  EXPECT_FALSE(found);
  ASSERT_TRUE(ans.seek(newNumber, &found).ok);
  EXPECT_TRUE(found);
  // The finished move has left the journal, so the next start does not repeat it.
  EXPECT_TRUE(RenumberJournal(folder_.data()).Pending("ANM.DBF").isEmpty());
}

// childAt gives the topmost visible widget at a point. If a label or a panel lies over the middle
// of an edit, that widget comes back and the edit is named in the failure. Edits that are hidden
// in this state are skipped, since childAt cannot return them.
TEST_F(GuestWindowTest, EveryEditIsReachableByTheMouse) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  for (TxEdit* e : w.findChildren<TxEdit*>()) {
    if (!e->isVisible()) continue;
    const QPoint centre = e->mapTo(&w, e->rect().center());
    EXPECT_EQ(w.childAt(centre), e) << e->objectName().toStdString();
  }
  messages_.answerNext(true);
  QTest::keyClick(&w, Qt::Key_Escape);
}

TEST_F(GuestWindowTest, PageKeysAndNavigatorMoveAndStopAtTheEnds) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_PageDown);
  EXPECT_EQ(Shown("SLM05"), Number(kCustomers));  // already the last
  QTest::keyClick(&w, Qt::Key_PageUp);
  EXPECT_EQ(Shown("SLM05"), Number(kCustomers - 1));
  EXPECT_EQ(w.PositionText(), QStringLiteral("%1 / %2").arg(kCustomers - 1).arg(kCustomers));
  w.findChild<QToolButton*>("DBNavigator1First")->click();
  EXPECT_EQ(Shown("SLM05"), Number(1));
  // At the first customer Page Up stays there and does not go round to the last.
  QTest::keyClick(&w, Qt::Key_PageUp);
  EXPECT_EQ(Shown("SLM05"), Number(1));
}

// Customers deleted (elsewhere before the window opened, and here) are not
// counted and push no one's place, in every order.
TEST_F(GuestWindowTest, ThePositionCountsOnlyTheCustomersTheWindowShows) {
  {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, false, false).ok);
    // Generated customers lie in the order of their numbers, so record 1 holds customer 1.
    // Deleting 1, 2 and 3000 moves both ends: the window must start at 2999 and the first customer
    // is 3, with 2997 left to count.
    for (quint32 recno : {1u, 2u, quint32(kCustomers)})
      ASSERT_TRUE(anm.go(recno).ok && anm.deleteRecord().ok && anm.commit().ok);
  }
  TFormANGuest& w = Open();
  const int live = kCustomers - 3;
  EXPECT_EQ(Shown("SLM05"), Number(kCustomers - 1));
  EXPECT_EQ(w.PositionText(), QStringLiteral("%1 / %1").arg(live));
  w.findChild<QToolButton*>("DBNavigator1First")->click();
  EXPECT_EQ(Shown("SLM05"), Number(3));
  EXPECT_EQ(w.PositionText(), QStringLiteral("1 / %1").arg(live));
  QTest::keyClick(&w, Qt::Key_PageDown);
  EXPECT_EQ(w.PositionText(), QStringLiteral("2 / %1").arg(live));
  // Every order: the last customer stands at the count.
  Dataset& anm = w.Tables().customers;
  for (int order = 1; order <= 6; ++order) {
    // The sort window is not shown; Choose alone changes the order of the table it is given. That
    // is the window's own table, so the navigator then moves in the new order.
    TFormANGuestSort sort(&w);
    sort.Table = &anm;
    sort.Choose(order);
    w.findChild<QToolButton*>("DBNavigator1Last")->click();
    EXPECT_EQ(w.PositionText(), QStringLiteral("%1 / %1").arg(live)) << order;
  }
  // Deleted here.
  messages_.answerNext(true);
  // The table still stands in order 6 here, at its last customer. Which customer the window shows
  // after the deletion is left open, so just the count after the slash is checked: 2996.
  QTest::keyClick(&w, Qt::Key_F4);
  EXPECT_TRUE(w.PositionText().endsWith(QStringLiteral(" / %1").arg(live - 1))) << w.PositionText().toStdString();
}

TEST_F(GuestWindowTest, EverySortOrderWalksInItsKeyOrder) {
  TFormANGuest& w = Open();
  Dataset& anm = w.Tables().customers;
  // The key field of order n stands at keys[n - 1]. The first four orders rise and are compared as
  // raw stored text; the last two, ANM15 and ANM14, fall and are compared as numbers.
  const char* const keys[] = {"SLM05", "SLM07", "SLM04", "SLM01", "ANM15", "ANM14"};
  for (int order = 1; order <= 6; ++order) {
    TFormANGuestSort sort(&w);
    sort.Table = &anm;
    sort.Choose(order);
    w.ShowCustomer();
    // Orders 5 and 6 have no name in the status line, so an empty text is expected for them.
    EXPECT_EQ(w.OrderText(), order <= 4 ? CustomerOrders::StatusName(order) : QString()) << order;
    w.findChild<QToolButton*>("DBNavigator1First")->click();
    QString previous = anm.raw(keys[order - 1]);
    qint64 previousNumber = anm.integer(keys[order - 1]);
    // Counts the place the window should show. It starts at 1 on the first customer and is 201
    // after 200 steps, while customers with equal keys pass the comparisons below in either
    // succession.
    int walked = 1;
    for (int i = 0; i < 200; ++i) {
      QTest::keyClick(&w, Qt::Key_PageDown);
      ++walked;
      if (order <= 4) {
        EXPECT_LE(previous, anm.raw(keys[order - 1])) << order;
        previous = anm.raw(keys[order - 1]);
      } else {
        EXPECT_GE(previousNumber, anm.integer(keys[order - 1])) << order;  // highest first
        previousNumber = anm.integer(keys[order - 1]);
      }
    }
    EXPECT_EQ(w.PositionText().section(' ', 0, 0).toInt(), walked) << order;
  }
  // The order chosen is kept for the next showing.
  w.close();
  Open();
  // The loop ended with order 6, so that is the one kept. This goes through window_, since w
  // belongs to the window that Open has just replaced.
  EXPECT_EQ(window_->Tables().customers.order(), 6);
}

TEST_F(GuestWindowTest, QuickSearchFindsByNameTelephoneDigitsAndAddress) {
  Open();
  // "고객검색[F5]" shows the quick search; type and search inside it.
  auto search = [&](const QString& typed, bool addressMode) {
    // The click at the end of this function does not return until the search window closes. The
    // timer is therefore set first and fires in the event loop of the search window, where it can
    // type and choose.
    QTimer::singleShot(0, [&, typed, addressMode] {
      auto* seek = qobject_cast<TFormANGuestSeek*>(QApplication::activeModalWidget());
      // In a lambda ASSERT leaves the lambda alone; the test itself goes on after the click.
      ASSERT_NE(seek, nullptr);
      seek->findChild<QRadioButton*>(addressMode ? "RadioButton2" : "RadioButton1")->click();
      seek->findChild<TxEdit*>("xEditFind")->setText(typed);
      // A search may already close the window with its one hit. If it is still open, Choose takes
      // the first of several hits; if it is open even after that, there was no hit, and it must be
      // rejected or the click would never return.
      seek->RunSearch();
      if (seek->isVisible()) seek->Choose();  // several hits: the first
      if (seek->isVisible()) {
        ADD_FAILURE() << "not found: " << typed.toStdString();
        seek->reject();
      }
    });
    Button("BitBtnSeek")->click();
  };
  search("고객1234", false);
  EXPECT_EQ(Shown("SLM05"), Number(1234));
  search("0000777", false);  // the stored telephone is "02  -0000777"
  EXPECT_EQ(Shown("SLM05"), Number(777));
  search("/2999", false);
  EXPECT_EQ(Shown("SLM05"), Number(2999));
  search("역삼동 100-9", true);  // customer 100: "서울 강남구 역삼동", "100-9"
  EXPECT_EQ(Shown("SLM05"), Number(100));
}

TEST_F(GuestWindowTest, GoToCustomerPositionsAndMarksTheCallersTelephone) {
  TFormANGuest& w = Open();
  QWidget caller;
  // The calling telephone is the mobile number of customer 42, so the mark goes on SLM12 and not
  // on SLM27.
  w.GoToCustomer(&caller, "010-1234-0042", "42", "CALL-7");
  EXPECT_TRUE(w.OpenedByGoTo);
  EXPECT_EQ(w.CallerForm, &caller);
  EXPECT_EQ(w.CallSerial, "CALL-7");
  EXPECT_EQ(Shown("SLM05"), Number(42));
  EXPECT_EQ(Edit("SLM12")->color(), QColor(0xD8, 0xE4, 0xF8));
  EXPECT_NE(Edit("SLM27")->color(), QColor(0xD8, 0xE4, 0xF8));
  // An unknown number stays on the customer shown.
  w.GoToCustomer(&caller, QString(), "99999", QString());
  EXPECT_EQ(Shown("SLM05"), Number(42));
  // The mark and the serial belong to the latest call. This one brought neither a telephone nor a
  // serial, so both are gone although the customer shown is the same.
  EXPECT_NE(Edit("SLM12")->color(), QColor(0xD8, 0xE4, 0xF8));
  EXPECT_TRUE(w.CallSerial.isEmpty());
}

// Without the province tables of the address data the road-name box tells
// why, in the sentence of the table's opener, and changes nothing.
TEST_F(GuestWindowTest, RoadNameWithoutTheProvinceTableShowsTheOpenersSentence) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  ASSERT_EQ(Word(), "입력");
  Edit("SLM32")->setText("충북 청주시 상당구");
  Edit("SLM33")->setText("북문로1가 1-1");
  // Cleared so that the one message counted below is surely from the click.
  messages_.clear();
  w.findChild<QCheckBox*>("CheckBoxSLM80")->click();
  ASSERT_EQ(messages_.count(), 1);
  // The address lies in 충북, and ZIPCB.DBF is the table missed for it.
  EXPECT_TRUE(messages_.texts().first().contains("ZIPCB.DBF")) << messages_.texts().first().toStdString();
  EXPECT_EQ(Shown("SLM32"), "충북 청주시 상당구");
  EXPECT_EQ(Shown("SLM33"), "북문로1가 1-1");
}

// One customer goes through the whole sequence, because each part needs the record the part before
// has saved: new, then changed, then deleted.
TEST_F(GuestWindowTest, NewChangeAndDeleteOfACustomerWithItsFirstVisit) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  ASSERT_EQ(Word(), "입력");
  EXPECT_EQ(Shown("SLM05"), Number(kCustomers + 1));
  EXPECT_EQ(Shown("SLM07"), "2026.03.05");
  EXPECT_EQ(Shown("SLM12").trimmed(), "01 -");
  EXPECT_FALSE(Edit("SLM05")->isReadOnly());
  EXPECT_FALSE(Button("BitBtnNew")->isEnabled());
  Edit("SLM01")->setText("Park 지민");
  Edit("SLM27")->setText("031 -777-8888");
  Edit("SLM12")->setText("010-5555-6666");
  Edit("ANM01")->setText("1990.07.01");
  Edit("SLM32")->setText("경기 성남시 분당구");
  Edit("SLM33")->setText("정자동 1-2");
  Edit("ANS11")->setText("안경테");
  // Of 150,000 only 100,000 is paid, so ANS15 gets the balance of 50,000. It is the customer's
  // first visit, so the totals on the card, ANM06 and ANM07, must show the same sums, and the
  // 1,500 typed in ANS21 comes out in ANM03.
  Edit("ANS12")->setText("150000");
  Edit("ANS14")->setText("100000");
  Edit("ANS21")->setText("1500");
  w.findChild<QPlainTextEdit*>("MemoANM")->setPlainText("첫 방문");
  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
  const QString number = Number(kCustomers + 1);
  EXPECT_EQ(Shown("SLM05"), number);
  EXPECT_EQ(Shown("ANM05").trimmed(), "1");
  EXPECT_EQ(Shown("ANM06").trimmed(), "150,000");
  EXPECT_EQ(Shown("ANM07").trimmed(), "50,000");  // 완납 not ticked: the balance is unpaid
  EXPECT_EQ(Shown("ANM03").trimmed(), "1,500");
  EXPECT_EQ(Shown("ANS15").trimmed(), "50,000");
  EXPECT_NE(w.VisitRecNo, 0u);
  EXPECT_EQ(w.findChild<QTableView*>("DBGridANS")->model()->rowCount(), 1);
  Dataset& anm = w.Tables().customers;
  // SLM65 joins the name and the telephones without blanks and dashes and puts a comma after each.
  // The empty telephone keeps its comma, hence the two in a row before the mobile number. SLM66
  // joins both address lines in the same way, without blanks.
  EXPECT_EQ(anm.text("SLM65"), "Park지민,0317778888,,01055556666,");
  EXPECT_EQ(anm.text("SLM66"), "경기성남시분당구정자동1-2");
  // The file name carries the customer number without its leading blanks, here kCustomers + 1.
  EXPECT_TRUE(folder_.dataExists("MEMO/ANM-3001.TXT"));

  // The anniversary row and the event log.
  Dataset& slms = w.Tables().anniversaries;
  bool found = false;
  ASSERT_TRUE(slms.seekExact(OwnBirthday::Key(number), &found).ok);
  EXPECT_TRUE(found);
  Dataset& events = w.Tables().events;
  // A save or a deletion adds its event at the end of the table, so the last record tells what was
  // just done.
  ASSERT_TRUE(events.last().ok);
  EXPECT_EQ(events.text("SLEVENT04"), "입력");

  // Change: the total and the payment.
  QTest::keyClick(&w, Qt::Key_F3);
  ASSERT_EQ(Word(), "수정");
  EXPECT_TRUE(Edit("SLM05")->isReadOnly());
  Edit("SLM01")->setText("Park 지민2");
  // The new total goes in before the click, because marking the visit as fully paid locks ANS12.
  Edit("ANS12")->setText("170000");
  w.findChild<QCheckBox*>("CheckBoxANS17")->click();  // 완납
  EXPECT_TRUE(Edit("ANS12")->isReadOnly());
  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
  EXPECT_EQ(Shown("SLM01"), "Park 지민2");
  // The change rewrites the visit and adds none: the count stays 1, and the total is 170,000 and
  // not 320,000.
  EXPECT_EQ(Shown("ANM05").trimmed(), "1");
  EXPECT_EQ(Shown("ANM06").trimmed(), "170,000");
  // The visit is now marked fully paid, so nothing stays unpaid although the payment typed earlier
  // was 100,000.
  EXPECT_EQ(Shown("ANM07").trimmed(), "0");
  ASSERT_TRUE(events.last().ok);
  EXPECT_EQ(events.text("SLEVENT04"), "수정");

  // Delete: asked first; the customer, its visit and birthday go.
  messages_.answerNext(true);
  // F4 asks inside the key press, so the answer had to be queued before it.
  QTest::keyClick(&w, Qt::Key_F4);
  ASSERT_EQ(messages_.count() > 0, true);
  EXPECT_TRUE(messages_.shown().last().question);
  ASSERT_TRUE(events.last().ok);
  EXPECT_EQ(events.text("SLEVENT04"), "삭제");
  EXPECT_EQ(events.raw("SLEVENT05"), number);
  bool stillThere = true;
  // The flag starts as true, so a lookup that failed to set it would be noticed.
  ASSERT_TRUE(CustomerLookup::GoToNumber(anm, number, &stillThere).ok);
  EXPECT_FALSE(stillThere);
  ASSERT_TRUE(slms.seekExact(OwnBirthday::Key(number), &found).ok);
  EXPECT_FALSE(found);
  EXPECT_TRUE(folder_.dataExists("MEMO/ANM-3001.TXT"));  // the memo pad stays
  emit w.customersChanged();
}

// A memo the disk has no room for: the customer is saved, the window says
// the disk is full, keeps the memo pad as it was and stays in change with
// the typed memo, which the next F12 saves once there is room.
TEST_F(GuestWindowTest, AMemoTheDiskHasNoRoomForStaysInTheBoxForTheNextF12) {
  const QString pad = folder_.dataFile(QStringLiteral("MEMO/ANM-%1.TXT").arg(kCustomers));
  // The folder for memo pads may not exist yet, and opening a file for writing does not create it.
  QDir().mkpath(QFileInfo(pad).absolutePath());
  QFile old(pad);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // Memo pads are stored in code page 949 with CR LF line ends, so the text is written that way
  // and not as the box holds it.
  old.write(Cp949::Encode(QStringLiteral("지난 처방 R -1.25\r\n")));
  old.close();
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F3);
  ASSERT_EQ(Word(), "수정");
  auto* memo = w.findChild<QPlainTextEdit*>("MemoANM");
  const QString typed = QStringLiteral("지난 처방 R -1.25\n새 처방 L -1.50 누진");
  memo->setPlainText(typed);
  {
    // The disk is full just inside these braces. The second F12 runs after them, with room again.
    const FullDisk full(QFileInfo(pad).absolutePath(), 0);
    QTest::keyClick(&w, Qt::Key_F12);
  }
  ASSERT_FALSE(messages_.texts().isEmpty());
  EXPECT_TRUE(messages_.texts().join("|").contains("디스크 공간이 부족합니다")) << messages_.texts().join("|").toStdString();
  EXPECT_EQ(Word(), "수정");
  // Both copies must survive the failed write: the typed memo in the box, and below, the old text
  // in the file, neither cut short nor emptied.
  EXPECT_EQ(memo->toPlainText(), typed);
  QFile kept(pad);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(Cp949::Decode(kept.readAll()), QStringLiteral("지난 처방 R -1.25\r\n"));
  kept.close();

  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  // The box gives lines divided by a single line feed and none after the last. On disk each line
  // ends in CR LF, the last one included.
  EXPECT_EQ(Cp949::Decode(kept.readAll()), QStringLiteral("지난 처방 R -1.25\r\n새 처방 L -1.50 누진\r\n"));
}

// F3 on a customer another PC has deleted since it was shown: the window
// says so, stays in browse state and shows the customer the table lands on
// (the next one, or the last one at the end), which F3 then changes.
TEST_F(GuestWindowTest, ChangeOfACustomerDeletedElsewhereSaysSoAndStaysInBrowse) {
  // 42 has a customer after it, so the table moves forward to 43. The last customer has none, so
  // the table falls back to 2999.
  const struct {
    int shown, landsOn;
  } cases[] = {{42, 43}, {kCustomers, kCustomers - 1}};
  TFormANGuest& w = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    QWidget caller;
    w.GoToCustomer(&caller, QString(), QString::number(c.shown), QString());
    ASSERT_EQ(Shown("SLM05"), Number(c.shown));
    {
      // Datasets of their own on the same files act as the other PC. They are closed at the end of
      // the block, before the window gets its key.
      Dataset anm, events;  // another PC
      ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, true, false).ok);
      ASSERT_TRUE(OpenSLEVENTTable(folder_.data(), events, true, false).ok);
      bool found = false;
      ASSERT_TRUE(anm.seekExact(Number(c.shown), &found).ok && found);
      ASSERT_TRUE(CustomerSave::Delete(anm, events, folder_.data()).ok);
    }
    messages_.clear();
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(Word(), "조회");
    EXPECT_EQ(messages_.texts(), QStringList{"이 고객은 다른 곳에서 삭제되었습니다."});
    EXPECT_EQ(Shown("SLM05"), Number(c.landsOn));
    EXPECT_EQ(Shown("SLM01"), CustomerFixture::GeneratedName(c.landsOn));
    EXPECT_TRUE(Button("BitBtnEdit")->isEnabled());
    // Save stays disabled, so the failed F3 has not left the window half in the change state.
    EXPECT_FALSE(Button("BitBtnSaveOk")->isEnabled());

    messages_.clear();
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_EQ(Word(), "수정");
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
    // Saving without an edit brings the window back to browse state, where the next case has to
    // begin.
    QTest::keyClick(&w, Qt::Key_F12);
    ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
    EXPECT_EQ(Shown("SLM05"), Number(c.landsOn));
  }
}

// Another dBASE program's tag over the name, which this program does not
// compute as that program does: the window opens on the table, a save
// that would move the tag's key is refused with the sentence the user
// reads, naming the tag, and writes nothing; a save that leaves the name
// alone goes through.
TEST_F(GuestWindowTest, ASaveAnotherProgramsTagRefusesShowsWhyInKorean) {
  {
    // The block ends before the foreign tag is added, so no Dataset has the files open while
    // AddPaddedTag changes the index.
    Dataset opened;  // the index file with the program's tags
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), opened, false, false).ok);
  }
  const std::string anm = QFile::encodeName(folder_.dataFile("ANM.DBF")).toStdString();
  ASSERT_TRUE(AddPaddedTag(anm, "PADDED", "SLM01", 30).ok());
  TFormANGuest& w = Open();
  QWidget caller;
  w.GoToCustomer(&caller, QString(), QString::number(42), QString());
  ASSERT_EQ(Shown("SLM05"), Number(42)) << messages_.texts().join("|").toStdString();
  messages_.clear();
  QTest::keyClick(&w, Qt::Key_F3);
  ASSERT_EQ(Word(), "수정");
  // PADDED is built over SLM01, so a new name would move its key, and this is the save that has to
  // be refused.
  Edit("SLM01")->setText(QStringLiteral("새이름"));
  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_EQ(messages_.count(), 1) << messages_.texts().join("|").toStdString();
  EXPECT_EQ(messages_.texts().first(),
            QStringLiteral("ANM.DBF 파일의 색인 태그 PADDED은(는) 그 태그를 만든 프로그램이 이 프로그램과 다르게 "
                           "계산하는 색인이어서 이 변경을 저장하지 않았습니다.\rPADDED 태그를 만든 프로그램에서 "
                           "색인을 다시 만든 뒤 저장하십시오."));
  {
    Dataset other;  // what the file holds
    // A second Dataset reads the stored record; the window's edits still show the refused name.
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), other, false, false).ok);
    bool found = false;
    ASSERT_TRUE(other.seekExact(Number(42), &found).ok && found);
    EXPECT_EQ(other.text("SLM01"), CustomerFixture::GeneratedName(42));
  }
  // Given up: the window shows the customer as the file holds it.
  messages_.answerNext(true);
  QTest::keyClick(&w, Qt::Key_Escape);
  ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
  EXPECT_EQ(Shown("SLM01"), CustomerFixture::GeneratedName(42));
  messages_.clear();
  QTest::keyClick(&w, Qt::Key_F3);
  ASSERT_EQ(Word(), "수정") << messages_.texts().join("|").toStdString();
  // The mobile number is no part of the PADDED tag, so its key stays where it is and the save is
  // allowed.
  Edit("SLM12")->setText("010-4444-3333");
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

// The window shows customer 42 from before the other PC's save. F3 must read the record again, or
// F12 would write the old name back over "김다른" even though nobody typed anything here.
TEST_F(GuestWindowTest, ChangeStartsFromWhatAnotherPcSavedMeanwhile) {
  TFormANGuest& w = Open();
  QWidget caller;
  w.GoToCustomer(&caller, QString(), QString::number(42), QString());
  ASSERT_EQ(Shown("SLM01"), CustomerFixture::GeneratedName(42));
  {
    Dataset anm;  // another PC
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, true, false).ok);
    bool found = false;
    ASSERT_TRUE(anm.seekExact(Number(42), &found).ok && found);
    // The record is locked for the write and released before the commit. If it stayed locked, the
    // window could meet the lock when it begins its change.
    ASSERT_TRUE(anm.lockRecord().ok);
    ASSERT_TRUE(anm.setText(QStringLiteral("SLM01"), QStringLiteral("김다른")).ok);
    ASSERT_TRUE(anm.unlockRecord().ok);
    ASSERT_TRUE(anm.commit().ok);
  }
  QTest::keyClick(&w, Qt::Key_F3);
  ASSERT_EQ(Word(), "수정");
  EXPECT_EQ(Shown("SLM01"), "김다른");
  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, true, false).ok);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(Number(42), &found).ok && found);
  EXPECT_EQ(anm.text(QStringLiteral("SLM01")).trimmed(), QStringLiteral("김다른"));
}

// Another PC saves the customer while this window has it open for a change:
// the save keeps what the other PC changed, and for a field both changed
// the window asks, naming the field.
TEST_F(GuestWindowTest, SaveKeepsTheOtherPcsChangesAndAsksAboutTheSameField) {
  TFormANGuest& w = Open();
  QWidget caller;
  w.GoToCustomer(&caller, QString(), QString::number(42), QString());
  QTest::keyClick(&w, Qt::Key_F3);
  ASSERT_EQ(Word(), "수정");
  {
    // The other PC saves after F3, so the window's edits come from the older record. SLM18 is
    // changed there alone, SLM01 here alone and SLM12 on both sides, which leaves just one field
    // to ask about.
    Dataset anm;  // another PC
    ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, true, false).ok);
    bool found = false;
    ASSERT_TRUE(anm.seekExact(Number(42), &found).ok && found);
    ASSERT_TRUE(anm.lockRecord().ok);
    ASSERT_TRUE(anm.setText(QStringLiteral("SLM18"), QStringLiteral("other@pc.kr")).ok);
    ASSERT_TRUE(anm.setText(QStringLiteral("SLM12"), QStringLiteral("010-2222-3333")).ok);
    ASSERT_TRUE(anm.unlockRecord().ok);
    ASSERT_TRUE(anm.commit().ok);
  }
  Edit("SLM01")->setText(QStringLiteral("김새이름"));
  Edit("SLM12")->setText(QStringLiteral("010-4444-5555"));
  messages_.answerNext(false);  // keep the other PC's mobile
  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
  // One question and no other message: the fields changed on one side are merged without asking.
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.shown()[0].question);
  EXPECT_TRUE(messages_.texts()[0].contains("양쪽에서 모두 고친 항목: 휴대폰1")) << messages_.texts()[0].toStdString();
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, true, false).ok);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(Number(42), &found).ok && found);
  // The three results of the merge: the name typed here, the mail address from the other PC, and
  // for the field both changed, the other PC's number, because the question was answered no.
  EXPECT_EQ(anm.text(QStringLiteral("SLM01")), QStringLiteral("김새이름"));
  EXPECT_EQ(anm.text(QStringLiteral("SLM18")), QStringLiteral("other@pc.kr"));
  EXPECT_EQ(anm.text(QStringLiteral("SLM12")), QStringLiteral("010-2222-3333"));
  EXPECT_EQ(Shown("SLM18"), "other@pc.kr");  // the window shows the saved record
}

TEST_F(GuestWindowTest, InputThatCannotBeStoredIsRefusedAtTheField) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  Edit("SLM01")->setText("홍길동");
  // The text has the form of a date, but February has no 31st day, so the check has to look at the
  // calendar and not just at the layout.
  Edit("ANM01")->setText("1990.02.31");
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(Word(), "입력");
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts().first().contains("생년월일")) << messages_.texts().first().toStdString();
  EXPECT_TRUE(Edit("ANM01")->hasFocus());
  Dataset& anm = w.Tables().customers;
  // The check comes before the record is added, so a refused save leaves no empty customer behind.
  EXPECT_EQ(anm.recordCount(), static_cast<quint32>(kCustomers));
  // Cancel asks; yes returns to browse with nothing written.
  messages_.answerNext(true);
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(anm.recordCount(), static_cast<quint32>(kCustomers));
}

// Enter in an empty list field opens its pick list; chosen from or not, the
// focus then goes on, so a user typing through the card never gets stuck.
TEST_F(GuestWindowTest, EnterInAnEmptyListFieldPicksAndMovesOn) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  // Takes the place of the pick lists while it lives, so it has to exist before Enter opens one.
  PickListCapture picks;
  picks.answerNext(false);
  Edit("SLM04")->setFocus();
  QTest::keyClick(Edit("SLM04"), Qt::Key_Return);
  EXPECT_EQ(picks.codes(), QStringList{"SLM04"});
  // The list was closed without a choice. If the focus stayed here, the next Enter would open the
  // same list again.
  EXPECT_FALSE(Edit("SLM04")->hasFocus());
  EXPECT_EQ(Edit("SLM04")->text(), "");

  picks.answerNext(true, QStringLiteral("김안경"));
  Edit("ANS23")->setFocus();
  QTest::keyClick(Edit("ANS23"), Qt::Key_Return);
  // The codes add up over both picks. ANS23 takes its values from the list ASM19, so the code
  // asked for is not the name of the field.
  EXPECT_EQ(picks.codes(), QStringList({"SLM04", "ASM19"}));
  EXPECT_EQ(Edit("ANS23")->text(), QStringLiteral("김안경"));
  EXPECT_FALSE(Edit("ANS23")->hasFocus());
  messages_.answerNext(true);
  QTest::keyClick(&w, Qt::Key_Escape);
}

TEST_F(GuestWindowTest, TelephoneOfAnotherCustomerWarnsButTheSaveGoesOn) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  Edit("SLM01")->setText("새손님");
  Edit("SLM27")->setFocus();
  // The generated telephones are 02 and the customer number filled up to seven digits, so this one
  // belongs to customer 42, whom the message must name.
  Edit("SLM27")->setText("02  -0000042");
  QTest::keyClick(Edit("SLM27"), Qt::Key_Return);
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts().first().startsWith("이미 존재하는 전화번호/휴대폰번호입니다.")) ;
  EXPECT_TRUE(messages_.texts().first().contains("고객성명: 고객42"));
  // The telephone is left as it is: two customers may share one, and no answer is queued because
  // the save must not depend on one.
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM01"), "새손님");
}

// F12 pressed while the caret is still in a telephone edit saves the
// number laid out as leaving the edit would have laid it out.
TEST_F(GuestWindowTest, TelephoneStillBeingTypedIsSavedLaidOut) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  Edit("SLM01")->setText("바로저장");
  Edit("SLM12")->setFocus();
  ASSERT_TRUE(Edit("SLM12")->hasFocus());
  // setText changes the text without taking the focus away, so nothing has laid the number out
  // yet. F12 itself must bring "010-22223333" into the form "010-2222-3333" before the record is
  // written.
  Edit("SLM12")->setText("010-22223333");
  QTest::keyClick(&w, Qt::Key_F12);
  ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
  EXPECT_EQ(Shown("SLM12").trimmed(), "010-2222-3333");
  EXPECT_EQ(w.Tables().customers.text("SLM12"), "010-2222-3333");
}

// A new customer's mobile box holds the preset "01" with the caret after
// it: a number typed in full there is shown and stored as typed, as is one
// typed after the preset, whether the box is left or F12 pressed in it.
TEST_F(GuestWindowTest, AMobileNumberTypedInFullIsStoredAsTyped) {
  // A typed number that starts with 01 replaces the preset, and one without it goes on from there:
  // "01" and "098765432" make 01098765432. Ten digits get a middle part of three, as in
  // 016-123-4567. With leave set the focus moves on before the save; without it F12 comes while
  // the caret is still in the box.
  struct Case {
    const char* typed;
    bool leave;
    const char* stored;
  } cases[] = {
      {"01098765432", true, "010-9876-5432"},
      {"01098765432", false, "010-9876-5432"},
      {"01012345678", true, "010-1234-5678"},
      {"098765432", true, "010-9876-5432"},
      {"0161234567", false, "016-123-4567"},
  };
  TFormANGuest& w = Open();
  // Each case saves a customer of its own, with the typed digits in the name. Several cases store
  // the same mobile number, which does not prevent a save.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.leave ? " left" : " F12 in the box"));
    QTest::keyClick(&w, Qt::Key_F2);
    ASSERT_EQ(Word(), "입력");
    Edit("SLM01")->setText(QStringLiteral("휴대폰 %1").arg(QLatin1String(c.typed)));
    Edit("SLM12")->setFocus();
    QApplication::processEvents();  // the caret goes after the preset
    // The digits are sent as single keys, because the caret after the preset matters here; setText
    // would replace the preset at once.
    QTest::keyClicks(Edit("SLM12"), QLatin1String(c.typed));
    if (c.leave) {
      Edit("SLM13")->setFocus();
      QApplication::processEvents();
      EXPECT_EQ(Shown("SLM12").trimmed(), QLatin1String(c.stored));
    }
    QTest::keyClick(&w, Qt::Key_F12);
    ASSERT_EQ(Word(), "조회") << messages_.texts().join("|").toStdString();
    EXPECT_EQ(Shown("SLM12").trimmed(), QLatin1String(c.stored));
    EXPECT_EQ(w.Tables().customers.text("SLM12"), QLatin1String(c.stored));
  }
}

// Enter in the name of a new customer whose name exists lists the name
// holders; "해당자료로 이동" leaves the entry (after its question) and shows
// the chosen customer.
TEST_F(GuestWindowTest, ExistingNameListsTheHoldersAndMovesToTheChosenOne) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  Edit("SLM01")->setFocus();
  // Typed with a blank, while the stored names have none; the name must be found all the same.
  Edit("SLM01")->setText("고객 42");
  int rows = 0;
  // Set before the key press, because the list of holders runs inside it and the test could not
  // reach it otherwise.
  QTimer::singleShot(0, [&] {
    auto* dupe = qobject_cast<TFormANGuestDupe*>(QApplication::activeModalWidget());
    ASSERT_NE(dupe, nullptr);
    rows = dupe->RowCount();
    dupe->Choose();  // the first holder
  });
  // Queued as well before the key press: choosing a holder leaves the entry, and the question for
  // that comes before keyClick returns.
  messages_.answerNext(true);  // the cancel question
  QTest::keyClick(Edit("SLM01"), Qt::Key_Return);
  // A name such as 고객142 does not count, since the digits must follow the word directly. With 4200
  // customers or more, 고객4200 and its followers would raise the number.
  EXPECT_EQ(rows, 11);  // 고객42 and 고객420 to 고객429: every name holding "고객42"
  EXPECT_TRUE(QTest::qWaitForWindowActive(&w));  // the window has its keys again
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM01"), "고객42");
  // The entry was dropped and not saved, so the table has as many records as before.
  EXPECT_EQ(w.Tables().customers.recordCount(), static_cast<quint32>(kCustomers));

  // A name nobody has goes on without the list.
  QTest::keyClick(&w, Qt::Key_F2);
  Edit("SLM01")->setFocus();
  Edit("SLM01")->setText("처음손님");
  QTest::keyClick(Edit("SLM01"), Qt::Key_Return);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Word(), "입력");
  messages_.answerNext(true);
  QTest::keyClick(&w, Qt::Key_Escape);
}

TEST_F(GuestWindowTest, TakenNumberAnsweredNoKeepsTheEntry) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  // Number 17 belongs to a generated customer, so F12 has to ask before it can save.
  Edit("SLM05")->setText("17");
  Edit("SLM01")->setText("중복번호");
  messages_.answerNext(false);
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(Word(), "입력");
  EXPECT_EQ(Shown("SLM01"), "중복번호");
  messages_.answerNext(true);
  // This time the answer is yes, and the customer is saved under the next free number, 3001, in
  // place of the 17 that was typed.
  QTest::keyClick(&w, Qt::Key_F12);
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM05"), Number(kCustomers + 1));
}

TEST_F(GuestWindowTest, CallsStartNewCustomersWithTheirNumber) {
  TFormANGuest& w = Open();
  // The beginning of the number decides the box: 010 goes to the mobile edit SLM12, and the 02 of
  // the second call goes to the telephone edit SLM27. Both are laid out, "0105551234" as
  // "010-555-1234".
  w.NewCustomerFromCall("0105551234", "S1");
  EXPECT_EQ(Word(), "입력");
  EXPECT_EQ(Shown("SLM12").trimmed(), "010-555-1234");
  EXPECT_EQ(w.CallSerial, "S1");
  // A pending entry is saved before the next call starts a customer.
  Edit("SLM01")->setText("전화손님");
  // The first entry is saved as 3001 without a question, which is why the second caller is offered
  // 3002.
  w.NewCustomerFromCall("0212345678", "S2");
  EXPECT_EQ(Word(), "입력");
  EXPECT_EQ(Shown("SLM27").trimmed(), "02  -1234-5678");
  EXPECT_EQ(Shown("SLM05"), Number(kCustomers + 2));
}

TEST_F(GuestWindowTest, GoToCustomerSavesAPendingEntryFirst) {
  TFormANGuest& w = Open();
  QTest::keyClick(&w, Qt::Key_F2);
  Edit("SLM01")->setText("저장될손님");
  w.GoToCustomer(nullptr, QString(), "5", QString());
  EXPECT_EQ(Word(), "조회");
  EXPECT_EQ(Shown("SLM05"), Number(5));
  bool found = false;
  // This lookup moves the window's own table away from customer 5, so it comes after the checks of
  // what the window shows.
  ASSERT_TRUE(CustomerLookup::GoToNumber(w.Tables().customers, Number(kCustomers + 1), &found).ok);
  EXPECT_TRUE(found);
}

TEST_F(GuestWindowTest, TheTextButtonHandsTheShownCustomerToTheSendWindow) {
  TFormANGuest& w = Open();
  w.GoToCustomer(nullptr, QString(), "7", QString());
  const QString phone = Shown("SLM12");
  IniFile user(xLocalSettingsFile("SLUSER.INI"));
  ASSERT_TRUE(user.writeString("SMS", "User5ID", "shop"));
  ASSERT_TRUE(user.writeString("SMS", "User5Pass", "pw"));
  // The capture is there before the button is pressed, so the login and the balance request end up
  // in it.
  SmsProviderCapture service;
  // The button is not told which send window to use, so one has to exist already. It starts hidden
  // and becomes visible through the click.
  TFormSLSmsMunjane window;
  messages_.clear();
  Button("SpeedButtonSMS")->click();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.findChild<QLineEdit*>("xEditTo")->text(), phone.trimmed());
  ASSERT_EQ(window.ListLines().size(), 1);
  EXPECT_TRUE(window.ListLines()[0].contains(CustomerFixture::GeneratedName(7)));
  EXPECT_EQ(service.whats(), QStringList({"Login", "ReadBalance"}));
  EXPECT_EQ(messages_.count(), 0);
  window.close();
}

TEST_F(GuestWindowTest, TheDocumentsButtonOpensTheDocumentsOfTheShownCustomer) {
  TFormANGuest& w = Open();
  w.GoToCustomer(nullptr, QString(), "7", QString());
  QString key, name;
  // Fires inside the documents window that the click opens, notes its owner and closes it. If some
  // other window is active, key and name stay empty and the checks below fail.
  QTimer::singleShot(0, [&] {
    auto* documents = qobject_cast<TFormSLDoc*>(QApplication::activeModalWidget());
    if (!documents) return;
    key = documents->OwnerKey;
    name = documents->OwnerName;
    documents->done(ModalResult::Cancel);
  });
  messages_.clear();
  Button("SpeedButtonDoc")->click();
  // The key is "M" followed by the number exactly as the edit holds it. The blanks that align the
  // number lie inside the key, so trimmed() does not remove them.
  EXPECT_EQ(key, "M" + Edit("SLM05")->text());
  EXPECT_EQ(key.trimmed(), "M         7");
  EXPECT_EQ(name, Edit("SLM01")->text());
  EXPECT_EQ(messages_.count(), 0) << messages_.texts().join("|").toStdString();
}

TEST_F(GuestWindowTest, TheCallsButtonShowsTheReceivedCallsOfTheShownCustomer) {
  TFormANGuest& w = Open();
  w.GoToCustomer(nullptr, QString(), "7", QString());
  QString kind, number;
  QTimer::singleShot(0, [&] {
    auto* calls = qobject_cast<TFormSLTel*>(QApplication::activeModalWidget());
    if (!calls) return;
    kind = calls->OwnerKind;
    number = calls->OwnerNo;
    calls->accept();
  });
  Button("SpeedButtonTel")->click();
  // The calls window gets the kind and the number apart, where the documents window gets them as
  // one key.
  EXPECT_EQ(kind, "P");
  EXPECT_EQ(number.trimmed(), "7");
}

TEST_F(GuestWindowTest, TheMailButtonOpensTheMailWindowForTheShownCustomer) {
  TFormANGuest& w = Open();
  w.GoToCustomer(nullptr, QString(), "7", QString());
  // The address is put into the edit and not saved, so finding it in the mail window shows that
  // the button takes what the card displays and not what the file holds.
  Edit("SLM18")->setText("guest7@mail.test");
  messages_.clear();
  Button("SpeedButtonMail")->click();
  // The mail window does not block the click, so no timer is needed; it is found as a child of the
  // customer window.
  auto* mail = w.findChild<TFormSLMailSend*>();
  ASSERT_NE(mail, nullptr);
  EXPECT_TRUE(mail->isVisible());
  EXPECT_EQ(messages_.count(), 0);
  EXPECT_EQ(mail->Mode, "P");
  const QList<MailRow> rows = mail->Rows();
  // The list has a fixed length of 998 lines. The shown customer fills the first, and the line
  // after it is empty.
  ASSERT_EQ(rows.size(), 998);
  EXPECT_EQ(rows[0].address, "guest7@mail.test");
  EXPECT_EQ(rows[0].name, CustomerFixture::GeneratedName(7));
  EXPECT_EQ(rows[1].address, QString());
  mail->close();
}

TEST_F(GuestWindowTest, FamilyAndAnniversariesOpenForTheShownCustomer) {
  TFormANGuest& w = Open();
  w.GoToCustomer(nullptr, QString(), "7", QString());
  QString familyKey, familyName, daysKey, masterTag;
  bool reader = false;
  // Each dialog gets its own timer just before its own click. Were both set at once, the second
  // would fire while the family window is open and find the wrong type.
  QTimer::singleShot(0, [&] {
    auto* family = qobject_cast<TFormSLFam*>(QApplication::activeModalWidget());
    ASSERT_NE(family, nullptr);
    familyKey = family->OwnerKey;
    familyName = family->OwnerName;
    family->reject();
  });
  Button("SpeedButtonFam")->click();
  QTimer::singleShot(0, [&] {
    auto* days = qobject_cast<TFormSLDays*>(QApplication::activeModalWidget());
    ASSERT_NE(days, nullptr);
    daysKey = days->OwnerKey;
    masterTag = days->MasterTag;
    // Checked while the dialog is open: the customer window must have given it both the function
    // that reads a record and the table to read from.
    reader = static_cast<bool>(days->ReadDMRecord) && days->OpenMaster != nullptr;
    // Called through QDialog, where done is public; the call is virtual and still reaches an
    // override in the derived class.
    static_cast<QDialog*>(days)->done(ModalResult::Cancel);
  });
  Button("SpeedButtonDays")->click();
  EXPECT_EQ(familyKey, "M" + Number(7));
  EXPECT_EQ(familyName, CustomerFixture::GeneratedName(7));
  EXPECT_EQ(daysKey, "M" + Number(7));
  EXPECT_EQ(masterTag, "SLM05");
  EXPECT_TRUE(reader);
}

TEST_F(GuestWindowTest, VisitFromTheHistoryMenuShowsInTheCardWithItsTotals) {
  TFormANGuest& w = Open();
  w.GoToCustomer(nullptr, QString(), "9", QString());
  ASSERT_EQ(w.VisitRecNo, 0u);
  // VisitMenu does not return until the entry window closes, so its fields are filled and saved
  // from this timer.
  QTimer::singleShot(0, [&] {
    auto* entry = qobject_cast<TFormANSalesGet*>(QApplication::activeModalWidget());
    ASSERT_NE(entry, nullptr);
    entry->findChild<TxEdit*>("xEditANS11")->setText("콘택트렌즈");
    entry->findChild<TxEdit*>("xEditANS12")->setText("40000");
    entry->findChild<QPushButton*>("BitBtnSaveOk")->click();
  });
  w.VisitMenu(1);  // "&1. 거래내역 - 신규등록"
  EXPECT_NE(w.VisitRecNo, 0u);
  EXPECT_EQ(Shown("ANS11"), "콘택트렌즈");
  // Customer 9 had no visit, so the total is the price of this one and the count is 1. The card
  // must show both without being opened again.
  EXPECT_EQ(Shown("ANM06").trimmed(), "40,000");
  EXPECT_EQ(Shown("ANM05").trimmed(), "1");
  EXPECT_EQ(w.findChild<QTableView*>("DBGridANS")->model()->rowCount(), 1);
}

TEST_F(GuestWindowTest, RightsDecideTheButtonsOfBrowseState) {
  // The shared settings and the login are prepared before Open, so the window knows the rights
  // when it first sets its buttons.
  QDir().mkpath(folder_.dataFile("LOG"));
  IniFile shared(folder_.dataFile("LOG/SLUSER.INI"));
  ASSERT_TRUE(shared.writeString("PASS", "PassNoUse", "N"));
  LoginKeys keys = AdminKeys();
  // Just these three rights are taken away. The buttons for a change and for the memo depend on
  // others, so they must stay enabled.
  keys.add = keys.del = keys.admin = false;
  TestLogin login(keys);
  TFormANGuest& w = Open();
  EXPECT_FALSE(Button("BitBtnNew")->isEnabled());
  EXPECT_FALSE(Button("BitBtnDelete")->isEnabled());
  EXPECT_FALSE(Button("SpeedButtonSet")->isEnabled());
  EXPECT_TRUE(Button("BitBtnEdit")->isEnabled());
  EXPECT_TRUE(Button("SpeedButtonMemo")->isEnabled());
  // The key must obey the same right as the button: F2 does not start an entry when the new button
  // is disabled.
  QTest::keyClick(&w, Qt::Key_F2);
  EXPECT_EQ(Word(), "조회");
}

TEST_F(GuestWindowTest, SettingsRelabelTheFields) {
  // The pair CHKM04 and FLDM04 renames the label of SLM04, and CHKS23 and FLDS23 that of ANS23.
  // The text is written in code before Open, because the labels are read when the window is built.
  // SLM02 has no lines here and keeps its usual label.
  folder_.program().write("LOG/ANTYPE.INI", "[DISP]\nCHKM04=Y\nFLDM04=회원분류\nCHKS23=Y\nFLDS23=담당청각사\n");
  Open();
  EXPECT_EQ(window_->findChild<QLabel*>("StaticTextSLM04")->text(), "회원분류");
  EXPECT_EQ(window_->findChild<QLabel*>("StaticTextANS23")->text(), "담당청각사");
  EXPECT_EQ(window_->findChild<QLabel*>("StaticTextSLM02")->text(), "소 개 처");
}

}  // namespace
