// " 내 컴퓨터 IP 알림이 서비스": the addresses shown and the connection test.
#include "shell/dialogs/TFormSLMyIP.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "library/ui/Message.h"

namespace {

TEST(MyIpWindow, ShowsTheAddressesAndTestsThatEachTakesConnections) {
  struct Case {
    QList<QHostAddress> addresses;
    const char* shown;
    const char* answer;
  };
  const Case cases[] = {
      {{QHostAddress(QStringLiteral("127.0.0.1"))}, "127.0.0.1", "127.0.0.1 주소로 이 컴퓨터에 연결할 수 있습니다."},
      // An address that is not this computer's cannot be listened on.
      {{QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("192.0.2.1"))},
       "127.0.0.1, 192.0.2.1",
       "127.0.0.1 주소로 이 컴퓨터에 연결할 수 있습니다.\r\r192.0.2.1 주소로는 연결할 수 없습니다."},
      {{}, "네트워크에 연결되어 있지 않습니다", "이 컴퓨터에 네트워크 주소가 없습니다."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    MessageCapture messages;
    TFormSLMyIP window;
    window.Addresses = [&c] { return c.addresses; };
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" 내 컴퓨터 IP 알림이 서비스"));
    EXPECT_EQ(window.AddressText(), QString::fromUtf8(c.shown));
    window.findChild<QPushButton*>(QStringLiteral("SpeedButtonTest"))->click();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(QString::fromUtf8(c.answer))) << messages.texts()[0].toStdString();
    window.hide();
  }
}

// Every line of the notes, wrapped or not, stands apart from the next one:
// the Hangul font has no leading of its own.
TEST(MyIpWindow, TheNotesLinesDoNotTouch) {
  TFormSLMyIP window;
  window.Addresses = [] { return QList<QHostAddress>(); };
  window.show();
  auto* note = window.findChild<QTextEdit*>(QStringLiteral("LabelHelp"));
  ASSERT_NE(note, nullptr);
  QTextDocument* doc = note->document();
  doc->setTextWidth(360);  // narrow: the long notes wrap
  QList<qreal> tops;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const qreal top = doc->documentLayout()->blockBoundingRect(b).top();
    for (int i = 0; i < b.layout()->lineCount(); ++i) tops << top + b.layout()->lineAt(i).y();
  }
  ASSERT_GT(tops.size(), doc->blockCount()) << "some note wraps";
  const qreal height = QFontMetricsF(note->font()).height();
  for (int i = 1; i < tops.size(); ++i) EXPECT_GE(tops[i] - tops[i - 1], 1.2 * height) << "line " << i;
  EXPECT_EQ(doc->blockCount(), 4);
}

TEST(MyIpWindow, TheComputersAddressesLeaveLoopbackOut) {
  for (const QHostAddress& a : TFormSLMyIP::ComputerAddresses()) {
    EXPECT_FALSE(a.isLoopback()) << a.toString().toStdString();
    EXPECT_EQ(a.protocol(), QAbstractSocket::IPv4Protocol);
  }
}

}  // namespace
