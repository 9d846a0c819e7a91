// Ringwatch's host window in this version: it says plainly that calls are
// not detected yet, stays on top at the top right, and Esc closes it.
#include "callerid/TFormMainRingwatch.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(TFormMainRingwatch, SaysCallDetectionIsNotAvailableAndClosesWithEsc) {
  TFormMainRingwatch host;
  EXPECT_EQ(FormMainRingwatch, &host);
  EXPECT_EQ(host.objectName(), "FormMainRingwatch");
  EXPECT_EQ(host.windowTitle(), QStringLiteral("발신자표시(CID)"));
  EXPECT_TRUE(host.windowFlags() & Qt::WindowStaysOnTopHint);
  auto* notice = host.findChild<QLabel*>("LabelNotice");
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->text().contains(QStringLiteral("감지하지 않습니다"))) << notice->text().toStdString();
  EXPECT_EQ(host.findChild<QPushButton*>("ButtonClose")->text(), QStringLiteral("닫기[Esc]"));

  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_GE(notice->width(), notice->sizeHint().width());  // the sentence is not cut
  QTest::keyClick(&host, Qt::Key_Escape);
  EXPECT_FALSE(host.isVisible());
}

TEST(TFormMainRingwatch, BringForwardShowsAMinimisedWindow) {
  TFormMainRingwatch host;
  host.showMinimized();
  host.BringForward();
  EXPECT_TRUE(host.isVisible());
  EXPECT_FALSE(host.windowState() & Qt::WindowMinimized);
}
