// The cash-receipt windows driven by keys: a new receipt through F2 with
// its proposals, use and total, a change of an approved receipt with its
// amounts read-only, marks with Space, the approval cancel refused and
// done with a fake operator (the row turns red) or failing without a
// server, delete with Ctrl+D, sort
// kept over a close, the quick search, the add right and the history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "../../library/support/TestLogin.h"
#include "../../library/support/MakeActive.h"
#include "../../library/support/OnModal.h"
#include "../../library/support/TempDataFolder.h"
#include "etax/cash/CashGrid.h"
#include "etax/cash/TFormSLECash.h"
#include "etax/cash/TFormSLECashCancel.h"
#include "etax/cash/TFormSLECashPri.h"
#include "library/data/Openers.h"
#include "library/text/TextFill.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

// Types into the focused widget of `dialog`, then Tab.
void TypeAndTab(QWidget* dialog, const QString& text) {
  // Works on whatever has the focus, so a row of calls follows the dialog's tab order. A focused
  // widget that is not a TxEdit is left as it is and tabbed past.
  QWidget* focused = dialog->focusWidget();
  if (auto* e = qobject_cast<TxEdit*>(focused)) {
    e->selectAll();
    bool ascii = true;
    // QTest::keyClicks builds key events from Latin characters and cannot type Korean, so such
    // text is set directly. ASCII text goes in as real key strokes and replaces the selected
    // proposal.
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii)
      QTest::keyClicks(e, text);
    else
      e->setText(text);
  }
  // The focus widget is asked for again, in case typing has moved the focus.
  QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
}

struct Row {
  const char* number;
  const char* date;
  const char* name;
  const char* customer;
  const char* state;
};

// One receipt in each of three states: approved, pending (blank) and failed. Customer 57 has two
// of them, which the history test counts; customer 58 has one, which the quick search looks for.
const Row kRows[] = {
    {"1000-00001", "2024.05.01", "가나다", "57", "승인완료"},
    {"1000-00002", "2024.05.02", "라마바", "58", ""},
    {"1000-00003", "2024.05.03", "가나다", "57", "승인실패"},
};

// folder_ is declared before w_, so the data folder exists when the window is constructed and
// outlives it. The window is constructed before SetUp appends the receipts, so tests look at the
// grid after calling Show.
class CashGui : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 6, 10), QTime(9, 0)));
    Dataset cash;
    ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash, false, false).ok);
    for (const Row& r : kRows) {
      ASSERT_TRUE(cash.appendBlank().ok);
      // The customer number is stored right-aligned in ten characters: "57" becomes eight blanks
      // and 57.
      const std::pair<const char*, QString> texts[] = {
          {"SLEC18", r.number}, {"SLEC01", r.date},      {"SLEC02", QString(r.date).left(7)},
          {"SLEC15", U8(r.name)}, {"SLEC14", xPadLeft(r.customer, 10)}, {"SLEC10", U8(r.state)},
          {"SLEC04", "010-1234-5678"}, {"SLEC03", U8("개인")}, {"SLEC16", "P"}, {"SLEC05", "111222333"}};
      for (const auto& [f, v] : texts) ASSERT_TRUE(cash.setText(QLatin1String(f), v).ok);
      cash.setInteger("SLEC06", 10000);
      cash.setInteger("SLEC07", 1000);
      cash.setInteger("SLEC09", 11000);
      ASSERT_TRUE(cash.unlockRecord().ok && cash.commit().ok);
    }
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  void Show() {
    w_.show();
    // A failed assertion in a helper leaves the helper, not the test that called it.
    ASSERT_TRUE(MakeActive(&w_));
    w_.Grid()->setFocus();
  }
  // Sends the key to the grid whatever had the focus before, since a dialog closed earlier may
  // have left another window active. When the key opens a modal dialog this call returns after the
  // dialog closes, so OnModal has to be set up first.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QApplication::setActiveWindow(&w_);
    w_.Grid()->setFocus();
    QTest::keyClick(w_.Grid(), Qt::Key(key), mods);
  }
  // Finds the receipt by its number and moves by record number, so tests do not depend on row
  // positions. An unknown number is reported as a failure, but the test goes on from the record it
  // was on.
  void GoTo(const char* number) {
    for (int row = 0; row < Rows(); ++row)
      if (w_.Model()->CellText(row, "SLEC18").trimmed() == number) {
        w_.GoToRecord(w_.Model()->RecNoAt(row));
        return;
      }
    ADD_FAILURE() << number;
  }
  int Rows() const { return w_.Model()->rowCount(); }
  // Reads the table's current record, not the grid, so it also shows where the last action left
  // the window.
  QString Current(const char* field) { return w_.Table().text(field).trimmed(); }

  TempDataFolder folder_;
  TFormSLECash w_;
};

TEST_F(CashGui, TheCancelReasonDialogIsAsSmallAsItsControls) {
  // Shown twice: the first time with no kept size, then after its size was
  // kept on closing.
  for (int shown = 0; shown < 2; ++shown) {
    TFormSLECashCancel dialog;
    dialog.show();
    QApplication::processEvents();
    // Equal minimum and maximum sizes are what makes a Qt window fixed. The upper bounds below
    // also catch a dialog that is fixed but far larger than its controls need.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the user cannot size it";
    EXPECT_LE(dialog.width(), 2 * dialog.sizeHint().width());
    EXPECT_LT(dialog.height(), 300);
    EXPECT_LT(dialog.width(), 640);
    dialog.done(ModalResult::Cancel);
  }
}

TEST_F(CashGui, ShowsEveryReceiptOnTheLastWithTheStatesColoured) {
  Show();
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(Current("SLEC18"), "1000-00003");
  EXPECT_EQ(w_.StatusText(), "3 / 3");
  const int state = w_.Model()->ColumnOf("SLEC18");
  // Row 2 is the failed receipt, with blue text. Row 0 is approved and gives no colour of its own,
  // so the model returns an invalid value and the view's default applies. The number column is
  // told apart by its yellow background.
  EXPECT_EQ(w_.Model()->data(w_.Model()->index(2, state), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_FALSE(w_.Model()->data(w_.Model()->index(0, state), Qt::ForegroundRole).isValid());
  EXPECT_EQ(w_.Model()->data(w_.Model()->index(0, w_.Model()->ColumnOf("SLEC18")), Qt::BackgroundRole).value<QColor>(),
            QColor(Qt::yellow));
}

TEST_F(CashGui, F2EntersANewReceiptByKeysWithItsProposalsUseAndTotal) {
  Show();
  QStringList seen;
  OnModal("FormSLECashData", [&seen](QWidget* d) {
    auto edit = [d](const char* name) { return d->findChild<TxEdit*>(name); };
    // The proposals before anything is typed: the number after 1000-00003, the month of the fixed
    // clock, the use 사업, a supply amount of 0 and the label 고객번호.
    seen << edit("xEditEC18")->text() << edit("xEditEC02")->text()
         << d->findChild<QComboBox*>("ComboBoxEC03")->currentText() << edit("xEditEC06")->text().trimmed()
         << d->findChild<QLabel*>("StaticTextEC14")->text();
    EXPECT_FALSE(d->findChild<QPushButton*>("BitBtnBusiness")->isEnabled());
    // Typing starts at the name; each Tab then leads to the identity, the supply amount and the
    // tax, in that order.
    edit("xEditEC15")->setFocus();
    TypeAndTab(d, U8("홍 길동"));
    TypeAndTab(d, "010-2222-3333");  // identity: a mobile number
    // Leaving the identity box with a mobile number in it has changed the use from 사업 to 개인.
    seen << d->findChild<QComboBox*>("ComboBoxEC03")->currentText();
    TypeAndTab(d, "10000");
    TypeAndTab(d, "1000");
    // The total follows from the two amounts: 10000 + 1000 is shown as 11,000.
    seen << edit("xEditEC09")->text().trimmed();
    QTest::keyClick(d, Qt::Key_F12);
  });
  Key(Qt::Key_F2);
  // The dialog has closed by the time Key returns, so seen is complete here.
  EXPECT_EQ(seen, (QStringList{"1000-00004", "2024.06", U8("사업"), "0", U8("고객번호"), U8("개인"), "11,000"}));
  EXPECT_EQ(Rows(), 4);
  EXPECT_EQ(Current("SLEC18"), "1000-00004");
  EXPECT_EQ(Current("SLEC15"), U8("홍 길동"));
  EXPECT_EQ(Current("SLEC03"), U8("개인"));
  EXPECT_EQ(w_.Table().integer("SLEC09"), 11000);
  EXPECT_EQ(Current("SLEC16"), "P");
  EXPECT_EQ(Current("SLEC10"), "");
  // Built from the saved values: 1000-00004 and 010-2222-3333 lose their dashes, the third part is
  // empty, and the name loses its blank.
  EXPECT_EQ(Current("SLEC65"), U8("100000004,01022223333,,홍길동"));
}

TEST_F(CashGui, AnApprovedReceiptOpensWithItsAmountsReadOnly) {
  Show();
  GoTo("1000-00001");
  bool readOnly = false, useLocked = false, nameEditable = false;
  // The dialog's widgets exist only while it is open, so their states are copied out here and
  // checked after it has closed.
  OnModal("FormSLECashData", [&](QWidget* d) {
    auto edit = [d](const char* name) { return d->findChild<TxEdit*>(name); };
    readOnly = edit("xEditEC06")->isReadOnly() && edit("xEditEC07")->isReadOnly() && edit("xEditEC09")->isReadOnly() &&
               edit("xEditEC04")->isReadOnly();
    useLocked = !d->findChild<QComboBox*>("ComboBoxEC03")->isEnabled();
    nameEditable = !edit("xEditEC15")->isReadOnly();
    // The name can still be changed in an approved receipt. After the save the new name is stored,
    // while the state and the total of 11000 are as before.
    edit("xEditEC15")->setText(U8("고친이름"));
    QTest::keyClick(d, Qt::Key_F12);
  });
  Key(Qt::Key_F3);
  EXPECT_TRUE(readOnly);
  EXPECT_TRUE(useLocked);
  EXPECT_TRUE(nameEditable);
  EXPECT_EQ(Current("SLEC15"), U8("고친이름"));
  EXPECT_EQ(Current("SLEC10"), U8("승인완료"));
  EXPECT_EQ(w_.Table().integer("SLEC09"), 11000);
}

TEST_F(CashGui, WithoutTheAddRightF2IsInert) {
  LoginKeys keys = AdminKeys();
  keys.add = false;
  // The login stays in force for the rest of the test and is in place before the window is shown,
  // so the buttons are judged by these rights.
  TestLogin login(keys);
  folder_.program().write("DATA/LOG/SLUSER.INI", "[PASS]\nPassNoUse=N\n");
  Show();
  EXPECT_FALSE(w_.Button("BitBtnNew")->isEnabled());
  EXPECT_TRUE(w_.Button("BitBtnEdit")->isEnabled());
  Key(Qt::Key_F2);
  // Gives a dialog opened through a queued event time to appear; an immediate check could miss it.
  QTest::qWait(50);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Rows(), 3);
}

TEST_F(CashGui, SpaceMarksAndUnmarksAndMovesOn) {
  Show();
  Key(Qt::Key_Home);
  GoTo("1000-00001");
  Key(Qt::Key_Space);
  EXPECT_EQ(w_.MarkedCount, 1);
  EXPECT_EQ(w_.Model()->CellText(0, "SLEC99_N"), U8("선택"));
  EXPECT_EQ(Current("SLEC18"), "1000-00002");
  // Space has moved on to the next receipt, so the test goes back before pressing it again to
  // unmark the same one.
  GoTo("1000-00001");
  Key(Qt::Key_Space);
  EXPECT_EQ(w_.MarkedCount, 0);
  EXPECT_EQ(w_.Model()->CellText(0, "SLEC99_N"), "");
}

TEST_F(CashGui, ApprovalCancelIsRefusedUnlessApprovedAndTurnsTheRowRed) {
  Show();
  int calls = 0;
  // Takes the place of the request to the operator and counts its calls. It answers with an
  // approval number, a message and a moment, which the window is expected to store.
  w_.RequestCancel = [&calls](const CashReceipts::CancelRequest& q, CashReceipts::CancelAnswer* a) {
    ++calls;
    EXPECT_EQ(q.reason, U8("거래취소"));
    a->approvalNo = "999888777";
    a->message = U8("취소완료");
    a->moment = "20240610090000";
    return true;
  };
  {
    MessageCapture messages;
    // The receipt is pending, so a message refuses the cancel. The count of one call at the end
    // shows that this attempt asked the operator nothing.
    GoTo("1000-00002");
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(messages.texts(), QStringList{U8("승인완료 또는 취소예정인 자료에 한해서 승인취소가 가능합니다")});
  }
  GoTo("1000-00001");
  QString tooShort;
  OnModal("FormSLECashCancel", [&tooShort](QWidget* d) {
    auto* edit = d->findChild<TxEdit*>("xEditReason");
    edit->setFocus();
    // One syllable is below the minimum of two, so F12 leaves the dialog open with its hint. The
    // radio button then supplies 거래취소 as the reason and the second F12 goes through.
    edit->setText(U8("가"));
    QTest::keyClick(d, Qt::Key_F12);
    tooShort = d->findChild<QLabel*>("LabelMessage")->text();
    d->findChild<QRadioButton*>("RadioButton1")->click();
    QTest::keyClick(d, Qt::Key_F12);
  });
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(tooShort, U8("취소사유를 한글로 2글자 이상 입력하세요"));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Current("SLEC10"), U8("승인취소"));
  // The date is stored with dots: the answer's moment 20240610090000 and the fixed clock both fall
  // on 2024.06.10.
  EXPECT_EQ(Current("SLEC21"), "2024.06.10");
  EXPECT_EQ(Current("SLEC22"), "999888777");
  EXPECT_EQ(Current("SLEC23"), U8("거래취소"));
  const int column = w_.Model()->ColumnOf("SLEC15");
  EXPECT_EQ(w_.Model()->data(w_.Model()->index(0, column), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

TEST_F(CashGui, WithoutAnApprovalServerTheCancelFailsAndKeepsTheApproval) {
  Show();
  GoTo("1000-00001");
  // No fake is installed here, so the window's own request runs and finds no server to talk to.
  OnModal("FormSLECashCancel", [](QWidget* d) {
    d->findChild<QRadioButton*>("RadioButton2")->click();
    QTest::keyClick(d, Qt::Key_F12);
  });
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Current("SLEC10"), U8("승인완료"));
  // After a successful cancel SLEC23 holds the reason; here it holds the word for the failed
  // transmission, while the state stays approved.
  EXPECT_EQ(Current("SLEC23"), U8("송신에러"));
}

TEST_F(CashGui, CtrlDDeletesAfterTheQuestion) {
  Show();
  GoTo("1000-00001");
  MessageCapture messages;
  // The answer has to be waiting before the key is sent, because the question is asked while the
  // key is being handled.
  messages.answerNext(true);
  Key(Qt::Key_D, Qt::ControlModifier);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.shown()[0].question);
  EXPECT_EQ(Rows(), 2);
  // With the current receipt gone, the window stands on the one that followed it.
  EXPECT_EQ(Current("SLEC18"), "1000-00002");
}

TEST_F(CashGui, SortByIssueDateIsKeptOverAClose) {
  Show();
  OnModal("FormSLECashSort", [](QWidget* d) { QTest::keyClicks(d, "2"); });
  Key(Qt::Key_F6);
  EXPECT_EQ(w_.Table().orderName(), "SLEC01");
  // The same window object is closed and shown again, so the order has to survive the close and be
  // applied on the next showing.
  w_.close();
  Show();
  EXPECT_EQ(w_.Table().orderName(), "SLEC01");
}

TEST_F(CashGui, QuickSearchByCustomerNumberStandsOnItsFirstReceipt) {
  Show();
  OnModal("FormSLECashSeek", [](QWidget* d) {
    auto* edit = d->findChild<TxEdit*>("xEditData");
    // Customer numbers are stored padded to ten characters, yet "/58" finds its receipt without
    // typed blanks. All three rows remain afterwards: the search moves the position and does not
    // filter.
    edit->setText("/58");
    QTest::keyClick(edit, Qt::Key_Return);
  });
  Key(Qt::Key_F5);
  EXPECT_EQ(Current("SLEC18"), "1000-00002");
  EXPECT_EQ(Rows(), 3);
}

TEST_F(CashGui, HistoryListsTheCustomersReceipts) {
  TFormSLECashPri history;
  // The global pointer refers to a local window, so it is set back to null before that window is
  // destroyed at the end of the test.
  FormSLECashPri = &history;
  Show();
  GoTo("1000-00001");
  w_.OpenHistory();
  // Customer 57 has receipts 1000-00001 and 1000-00003; the one of customer 58 is left out.
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(history.windowTitle(), U8(" 개별발행이력 : 가나다"));
  FormSLECashPri = nullptr;
}

}  // namespace
