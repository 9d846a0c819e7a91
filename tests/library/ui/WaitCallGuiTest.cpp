// The wait window over work that waits on a peer: the work runs off the
// window's thread, the window counts its seconds and its "취소" cancels the
// work's requests; a finished work closes it by itself.
#include "library/ui/WaitCall.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "library/net/HttpClient.h"
#include "tests/support/NetPeers.h"

namespace {

QWidget* WaitWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "WaitCallWindow" && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

TEST(WaitCall, TheWorkRunsOffTheWindowsThreadAndTheWindowGoesWithIt) {
  QWidget owner;
  owner.show();
  QThread* ran = nullptr;
  QStringList said;
  QTimer watch;
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* w = WaitWindow()) said << w->findChild<QLabel*>("LabelWaitWhat")->text();
  });
  watch.start();
  const bool whole = xWaitCall(&owner, QStringLiteral("기다리는 중"), [&](WaitProgress&) {
    ran = QThread::currentThread();
    QThread::msleep(300);
  });
  watch.stop();
  EXPECT_TRUE(whole);
  EXPECT_NE(ran, QThread::currentThread());
  EXPECT_TRUE(said.contains("기다리는 중"));
  EXPECT_EQ(WaitWindow(), nullptr);
}

// A request to a silent peer with a read time-out of a minute: the window
// counts on, and its cancel ends the request within about a second as
// cancelled; a request started after the cancel is not made at all.
TEST(WaitCall, CancelEndsTheRequestsOfTheWork) {
  if (test_peers::Python().isEmpty()) GTEST_SKIP() << "python3 is not installed";
  test_peers::SilentServer silent;
  test_peers::HttpRecorder web;
  ASSERT_TRUE(web.ok());
  net::Peer peer;
  peer.name = QStringLiteral("문자서버");
  peer.host = QStringLiteral("127.0.0.1");
  peer.port = silent.port();
  peer.readSeconds = 60;
  QWidget owner;
  owner.show();
  QStringList seconds;
  QElapsedTimer clock;
  QTimer watch;
  watch.setInterval(50);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* w = WaitWindow();
    if (!w) return;
    const QString t = w->findChild<QLabel*>("LabelWaitTime")->text();
    if (seconds.isEmpty() || seconds.last() != t) seconds << t;
    if (clock.elapsed() > 1500) w->findChild<QPushButton*>("ButtonWaitCancel")->click();
  });
  net::HttpReply first, second;
  clock.start();
  watch.start();
  const bool whole = xWaitCall(&owner, QStringLiteral("보내는 중"), [&](WaitProgress& progress) {
    first = net::HttpClient(peer).get(QStringLiteral("/a.asp"));
    EXPECT_TRUE(progress.cancelled());
    net::Peer other = peer;
    other.port = web.port();
    second = net::HttpClient(other).get(QStringLiteral("/b.asp"));
  });
  watch.stop();
  EXPECT_FALSE(whole);
  EXPECT_LT(clock.elapsed(), 3500);
  EXPECT_TRUE(first.cancelled);
  EXPECT_TRUE(second.cancelled);
  EXPECT_TRUE(web.requests().isEmpty()) << "nothing goes out after a cancel";
  EXPECT_TRUE(seconds.contains("1초 기다리는 중")) << seconds.join("/").toStdString();
  EXPECT_EQ(WaitWindow(), nullptr);
}
