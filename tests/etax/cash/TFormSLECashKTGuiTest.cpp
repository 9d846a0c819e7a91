// The approval window against a fake approval server: opened from the menu
// it shows the merchant page with the send button off and F5 inert; the
// send page lists the marked pending receipts, F5 sends them and shows the
// counts; "회원정보저장" keeps the number with its dashes and the next
// request sends its digits; the merchant check shows its result; the list
// window's approval cancel goes to the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "../../library/support/MakeActive.h"
#include "../../library/support/TempDataFolder.h"
#include "etax/cash/TFormSLECash.h"
#include "etax/cash/TFormSLECashKT.h"
#include "library/data/Openers.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "platform/Clock.h"
#include "support/FakeApprovalServer.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

class CashKtGui : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 6, 10), QTime(9, 30, 15)));
    // The fake server is a fixture member and is already listening when SetUp runs, so its port
    // can be written here. The windows are constructed later, in the tests, and find the file in
    // place.
    folder_.program().write("LOG/SLSERVICE.INI",
                            QStringLiteral("[KTCASH]\r\nHOST=127.0.0.1\r\nPORT=%1\r\nPARTNER=123\r\n")
                                .arg(server_.port())
                                .toUtf8());
    Dataset cash;
    ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash, false, false).ok);
    const char* const states[] = {"", "", "승인완료", "승인실패"};
    // Gives R1 pending and unmarked, R2 pending and marked, R3 approved and marked, and R4 failed
    // and unmarked. R2 alone is both marked and pending. The amounts run from 1000 to 4000 and the
    // identities end in 1 to 4, so a request can be traced to its receipt.
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(cash.appendBlank().ok);
      cash.setText("SLEC18", QStringLiteral("R%1").arg(i + 1));
      cash.setText("SLEC04", QStringLiteral("010-1111-000%1").arg(i + 1));
      cash.setText("SLEC03", U8("개인"));
      cash.setText("SLEC10", U8(states[i]));
      cash.setText("SLEC99", i == 1 || i == 2 ? "0042" : "");
      cash.setInteger("SLEC06", 1000 * (i + 1));
      ASSERT_TRUE(cash.unlockRecord().ok && cash.commit().ok);
    }
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  void Show(TFormSLECashKT& w) {
    w.show();
    ASSERT_TRUE(MakeActive(&w));
  }

  TempDataFolder folder_;
  // The last line of a request is the actual call; the lines before it are set-up. The merchant
  // check is answered with a name padded to 20, the code 0000 and 20 blanks, and any other call
  // with an approval.
  FakeApprovalServer server_{[](const Request& r) {
    if (r.back().value(0) == "CaAuthOpenRequestA")
      return "OK\t" + Cp949::Encode(xPadRight(QString::fromUtf8("밝은안경"), 20) + QStringLiteral("0000") + xSpaces(20));
    return Approved("123456789");
  }};
};

TEST_F(CashKtGui, FromTheMenuTheMerchantPageShowsAndF5DoesNothing) {
  TFormSLECashKT w;
  // Set before the window is shown, because it decides which page opens and whether sending is
  // possible.
  w.HelpMode = true;
  Show(w);
  EXPECT_EQ(w.Pages()->currentIndex(), 1);
  EXPECT_FALSE(w.SendButton()->isEnabled());
  QTest::keyClick(&w, Qt::Key_F5);
  // Leaves time for a request to arrive, so that the empty list below means something.
  QTest::qWait(50);
  EXPECT_TRUE(server_.requests().isEmpty());
  // No number yet: the box is empty and shows its hint.
  EXPECT_TRUE(w.MerchantEdit()->text().remove('-').trimmed().isEmpty()) << w.MerchantEdit()->text().toStdString();
  EXPECT_EQ(w.MerchantEdit()->placeholderText(), "000-00-00000");
  EXPECT_TRUE(w.MerchantEdit()->showsHint());
}

TEST_F(CashKtGui, F5SendsTheMarkedPendingReceiptsAndCounts) {
  TFormSLECashKT w;
  // Matches SLEC99 of R2 and R3. MarkedCount is therefore 2 although one receipt remains to be
  // sent.
  w.Mark = "0042";
  w.MarkedCount = 2;
  Show(w);
  EXPECT_EQ(w.Pages()->currentIndex(), 0);
  EXPECT_EQ(w.CountText(), "1");  // R2 only: R3 is approved
  EXPECT_EQ(w.ResultText(), U8("전송대상은 다음과 같습니다"));
  QTest::keyClick(&w, Qt::Key_F5);
  EXPECT_EQ(w.ResultText(), U8("전송결과: 완료(1), 실패(0)"));
  ASSERT_EQ(server_.requests().size(), 1);
  // The identity of R2 as sent, 010-1111-0002 without its dashes.
  EXPECT_EQ(server_.requests()[0].back().value(7), "01011110002");
}

TEST_F(CashKtGui, SavingTheMerchantNumberKeepsItsDashesAndTheNextRequestSendsItsDigits) {
  TFormSLECashKT w;
  w.HelpMode = true;
  Show(w);
  w.MerchantEdit()->setText("987-65-43210");
  QTest::mouseClick(w.findChild<QPushButton*>("BitBtnSave"), Qt::LeftButton);
  // The window itself holds the digits alone: 987-65-43210 has become 9876543210.
  EXPECT_EQ(w.MerchantNo, "9876543210");
  QTest::mouseClick(w.findChild<QPushButton*>("BitBtnCheck"), Qt::LeftButton);
  EXPECT_EQ(w.MerchantResultText(), U8("정상: 밝은안경"));
  QString number, message, moment;
  EXPECT_TRUE(w.RequestCashApproval("010-1111-0001", U8("개인"), 1000, 100, &number, &message, &moment));
  EXPECT_EQ(number, "123456789");
  // The moment is the fixed clock, 2024-06-10 09:30:15, as fourteen digits.
  EXPECT_EQ(moment, "20240610093015");
  const Request last = server_.requests().back();
  // The fourth line of the request's set-up; it carries the number saved above without a restart
  // of the window.
  EXPECT_EQ(last[3], (QList<QByteArray>{"SetBussinessCode", "9876543210"}));
  // A new window reads the shared number.
  TFormSLECashKT again;
  // Constructing the window is enough to load the number; it is not shown here.
  EXPECT_EQ(again.MerchantNo, "9876543210");
}

TEST_F(CashKtGui, TheListWindowsApprovalCancelGoesToTheServer) {
  Dataset cash;
  ASSERT_TRUE(OpenSLECASHTable(xDataPath(), cash, false, false).ok);
  // The seek looks in the current order, so the order is set first; the key is padded to ten
  // characters for the exact match.
  cash.setOrder(QStringLiteral("SLEC18"));
  bool found = false;
  cash.seekExact(xPadRight("R3", 10), &found);
  ASSERT_TRUE(found);
  // SetUp gives the approved receipt neither an approval number nor an issue date. Both are added
  // here because the cancel request has to carry them.
  ASSERT_TRUE(cash.lockRecord().ok && cash.setText("SLEC05", "A00000003").ok && cash.setText("SLEC01", "2024.06.01").ok &&
              cash.unlockRecord().ok && cash.commit().ok);
  TFormSLECash list;
  list.show();
  list.Table().setOrder(QStringLiteral("SLEC18"));
  list.Table().seekExact(xPadRight("R3", 10), &found);
  ASSERT_TRUE(found);
  bool cancelled = false;
  QString message;
  // Called directly with the window's own RequestCancel, so no dialog is involved and the request
  // goes to the fake server.
  ASSERT_TRUE(CashReceipts::CancelApproval(list.Table(), U8("거래취소"), list.RequestCancel, &cancelled, &message).ok);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(list.Table().text("SLEC10"), U8("승인취소"));
  EXPECT_EQ(list.Table().text("SLEC21"), "2024.06.10");
  const Request r = server_.requests().back();
  // Field 6 is 1 for a cancel. Fields 10 and 11 name the approval to be cancelled: its number, and
  // its date 2024.06.01 sent as 20240601.
  EXPECT_EQ(r.back().value(6), "1");
  EXPECT_EQ(r.back().value(10), "A00000003");
  EXPECT_EQ(r.back().value(11), "20240601");
}

}  // namespace
