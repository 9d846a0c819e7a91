// The messaging windows that were stand-ins show themselves, and a text
// message without a send window says so.
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "../library/support/TempProgramFolder.h"
#include "library/ui/Message.h"
#include "messaging/TFormSLMailSend.h"
#include "messaging/TxSMS.h"

namespace {

// The mail window is no longer a stand-in: showing it shows the window
// itself, with its grid and without a notice.
TEST(MailWindow, ShowingShowsTheWindowItself) {
  TempProgramFolder folder;
  MessageCapture capture;
  TFormSLMailSend window;
  window.Mode = QStringLiteral("N");
  window.show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.objectName(), "FormSLMailSend");
  EXPECT_EQ(capture.count(), 0);
  EXPECT_EQ(window.Rows().size(), 998);
  window.close();
  EXPECT_FALSE(window.isVisible());
}

// With no send window for this PC's service the request says so and shows
// nothing; bringing the (missing) window forward is silent.
TEST(TxSMSWithoutWindow, SendSaysTheWindowIsMissing) {
  TempProgramFolder folder;
  QDir().mkpath(folder.file(QStringLiteral("LOG")));
  MessageCapture capture;
  TxSMS sms;
  sms.Mode = QStringLiteral("P");
  sms.Name = QStringLiteral("홍길동");
  sms.Phone = QStringLiteral("010-1234-5678");
  EXPECT_FALSE(sms.Send());
  sms.ShowProviderForm();
  EXPECT_EQ(capture.texts(), QStringList({TxSMS::NotAvailableText()}));
}

}  // namespace
