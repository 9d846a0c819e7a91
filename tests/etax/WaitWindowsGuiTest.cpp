// The e-tax and cash-receipt windows while their service trickles: each
// wait runs off the window's thread under the wait window, which counts its
// seconds while the window still draws itself; "취소" ends the wait at once
// and nothing is recorded as done (no document "연동완료", no page opened,
// no balance shown, no receipt "승인완료").
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

#include "../library/support/TempDataFolder.h"
#include "etax/cash/TFormSLECashKT.h"
#include "etax/tax/TFormSLTaxBaro.h"
#include "etax/tax/logic/EtaxMembers.h"
#include "library/data/Openers.h"
#include "library/files/OutsidePrograms.h"
#include "library/ui/Message.h"
#include "tax/logic/EtaxPeer.h"
#include "platform/Clock.h"
#include "support/FakeApprovalServer.h"
#include "tests/support/WaitWindowWatch.h"

namespace {

using etax_test::EtaxPeer;

class ServiceWaits : public ::testing::Test {
 protected:
  // Without python3 the skip leaves SetUp before the clock is fixed. TearDown still runs after a
  // skip, so its reset must do no harm on a clock that was not fixed.
  void SetUp() override {
    if (test_peers::Python().isEmpty()) GTEST_SKIP() << "python3 is not installed";
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 15), QTime(14, 30, 5)), 1);
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  // Opens the table anew on each call, so the checks see what is stored and not what a window
  // holds in memory. The result has one entry for each record, trimmed, in table order.
  QStringList Column(bool cash, const char* field) {
    Dataset t;
    EXPECT_TRUE((cash ? OpenSLECASHTable(folder_.data(), t, false, false) : OpenSLTAXTable(folder_.data(), t, false, false)).ok);
    QStringList s;
    for (t.first(); !t.eof(); t.next()) s << t.text(QLatin1String(field)).trimmed();
    return s;
  }

  TempDataFolder folder_;
  MessageCapture messages_;
};

// One window is built for each case, and each wait is cancelled by the watch. The peer, the
// launcher and the single document are shared by all cases, so a trace left by one case also fails
// those after it.
TEST_F(ServiceWaits, TheETaxWindowsWaitsOnATricklingServiceRepaintAndCancelRecordingNothing) {
  EtaxPeer peer(folder_);
  EtaxMembers::Values m;
  m.no = "123-45-67890";
  m.id = "shop";
  m.pw = "secret";
  ASSERT_TRUE(EtaxMembers::Save(folder_.data(), m, true));
  {
    Dataset t;
    ASSERT_TRUE(OpenSLTAXTable(folder_.data(), t, false, false).ok);
    ASSERT_TRUE(t.appendBlank().ok);
    t.setText("SLTAX01", "0000000001");
    t.setText("SLTAX02", "2024.03.15");
    // The status the document must still have after every case; a send taken as done would replace
    // it.
    t.setText("SLTAX29", "연동예정");
    t.setInteger("SLTAX13", 1000);
    t.setInteger("SLTAX14", 100);
    ASSERT_TRUE(t.unlockRecord().ok && t.commit().ok);
  }
  // This request gets a ready result, so that the wait in the send case falls on RegistTaxInvoice,
  // the request made to trickle below.
  peer.result("CheckMgtNumIsExists", "2");
  LauncherCapture launcher;

  const struct {
    const char* what;
    const char* operation;  // the request that trickles
    bool member;            // the membership tabs
    int tab;
    const char* button;
  } cases[] = {
      {"send", "RegistTaxInvoice", false, 0, "SpeedButtonSend"},
      {"member's home page", "GetLoginURL", true, 2, "SpeedButtonBaroSite"},
      {"top-up page", "GetCashChargeURL", true, 2, "SpeedButtonCashBank"},
      {"balance", "GetBalanceCostAmount", true, 2, "SpeedButtonCashShow"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The answer is keyed by "soap:" and the full action name. The same name without the prefix is
    // compared with the last call after the click.
    peer.web.answer("soap:" + etax_test::kNamespace + c.operation, test_peers::HttpAnswer::Trickle(0.5));
    TFormSLTaxBaro w;
    w.MemberMode = c.member;
    w.show();
    w.Tabs()->setCurrentIndex(c.tab);
    auto* button = w.findChild<QPushButton*>(QLatin1String(c.button));
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->isEnabled());
    const QString balance = w.findChild<QLabel*>("LabelBalance")->text();
    // The peer keeps its calls over all cases, so only a count taken before the click shows that
    // this click sent something.
    const int asked = peer.calls().size();

    // The watch has to stand before the click: click() runs the button's handler directly and
    // comes back only when that has ended, which includes the wait.
    WaitWindowWatch watch(&w);
    button->click();
    watch.stop();
    // The fault comes as text, so a failed comparison with "" prints what went wrong.
    EXPECT_EQ(watch.fault(5000), "");
    EXPECT_GT(peer.calls().size(), asked);
    EXPECT_EQ(EtaxPeer::Action(peer.calls().last()), etax_test::kNamespace + c.operation);

    EXPECT_EQ(Column(false, "SLTAX29"), QStringList({"연동예정"}));
    EXPECT_TRUE(launcher.requests().isEmpty());
    EXPECT_EQ(w.findChild<QLabel*>("LabelBalance")->text(), balance);
    w.close();
  }
}

TEST_F(ServiceWaits, TheApprovalSendWaitingOnATricklingServerRepaintsAndCancelsApprovingNothing) {
  // Behind the trickle stands a complete approval with a number. If the reply were still taken
  // after the cancel, that number would turn up in SLEC05 and fail the check below.
  FakeApprovalServer server([](const Request&) { return kTrickle + "OK\t123456789"; });
  folder_.program().write("LOG/SLSERVICE.INI", QStringLiteral("[KTCASH]\r\nHOST=127.0.0.1\r\nPORT=%1\r\nPARTNER=123\r\n")
                                                   .arg(server.port())
                                                   .toUtf8());
  {
    Dataset cash;
    ASSERT_TRUE(OpenSLECASHTable(folder_.data(), cash, false, false).ok);
    ASSERT_TRUE(cash.appendBlank().ok);
    cash.setText("SLEC18", "R1");
    cash.setText("SLEC04", "010-1111-0001");
    cash.setText("SLEC03", "개인");
    // The same mark is given to the window below, together with a count of one. The count check
    // before F5 makes sure the receipt is really up for sending.
    cash.setText("SLEC99", "0042");
    cash.setInteger("SLEC06", 1000);
    ASSERT_TRUE(cash.unlockRecord().ok && cash.commit().ok);
  }
  TFormSLECashKT w;
  w.Mark = "0042";
  w.MarkedCount = 1;
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_EQ(w.CountText(), "1");

  WaitWindowWatch watch(&w);
  QTest::keyClick(&w, Qt::Key_F5);
  watch.stop();
  EXPECT_EQ(watch.fault(5000), "");
  // Must be an ASSERT, as first() on an empty list is undefined.
  ASSERT_FALSE(watch.waitedFor().isEmpty());
  EXPECT_TRUE(watch.waitedFor().first().contains("현금영수증"));
  // Exactly one request: the cancelled send is not tried a second time.
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_NE(Column(true, "SLEC10"), QStringList({"승인완료"}));
  EXPECT_TRUE(Column(true, "SLEC05").join("").isEmpty()) << "no approval number";
  EXPECT_FALSE(w.ResultText().contains("완료(1)")) << w.ResultText().toStdString();
  w.close();
}

}  // namespace
