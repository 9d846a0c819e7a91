// The Munjane send window against a recording web server on 127.0.0.1.
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "messaging/SmsSendWindows.h"
#include "tests/support/NetPeers.h"

namespace {

class MunjaneWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_peers::Python().isEmpty()) GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(web_.ok());
    QDir().mkpath(folder_.file("LOG"));
    IniFile service(folder_.file("LOG/SLSERVICE.INI"));
    for (const char* prefix : {"WEB", "GROUP"}) {
      ASSERT_TRUE(service.writeString("MUNJANE", QString(prefix) + "HOST", "127.0.0.1"));
      ASSERT_TRUE(service.writeString("MUNJANE", QString(prefix) + "PORT", QString::number(web_.port())));
    }
    IniFile user(folder_.file("LOG/SLUSER.INI"));
    ASSERT_TRUE(user.writeString("SMS", "User5ID", "shop"));
    ASSERT_TRUE(user.writeString("SMS", "User5Pass", "pw"));
    web_.answer("/csmember/Login_proc.asp", {200, "1|C77"});
    web_.answer("/csmember/CashCheck_proc.asp", {200, "1|12345|18.5|45|200|0"});
    web_.answer("/csmember/SendMsg_Proc.asp", {200, "1|ok|1"});
  }

  QList<QByteArray> Bodies(const QByteArray& path) const {
    QList<QByteArray> out;
    for (const test_peers::HttpRequest& r : web_.requests())
      if (r.target == path) out << r.body;
    return out;
  }

  TempProgramFolder folder_;
  test_peers::HttpRecorder web_;
};

}  // namespace

TEST_F(MunjaneWindowTest, ASendAtOnceShowsNoBoxAndTheServerGetsTheMessage) {
  MessageCapture messages;
  TFormSLSmsMunjane window;
  window.BeginFill();
  window.SetSenderText("02-123-4567");
  window.SetRecipientText("010-1234-5678");
  window.SetMessageText("hello");
  window.ShowFilled();
  EXPECT_EQ(window.findChild<QLabel*>("LabelCost")->text(), "12,345");
  EXPECT_EQ(window.findChild<QLabel*>("LabelCount")->text(), "667");
  EXPECT_EQ(window.findChild<QLabel*>("LabelDanga")->text(), "18.5");
  window.SendAtOnce();
  EXPECT_EQ(messages.count(), 0) << messages.texts().join("/").toStdString();
  const QList<QByteArray> sent = Bodies("/csmember/SendMsg_Proc.asp");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0], "sid=shop&spw=pw&cid=C77&sRecv=010-1234-5678&sSend=021234567&sKind=SMS&sContent=hello");
  window.close();
}
