/*
 * Drives the about window with timer, key and mouse events, and checks its texts, its result and
 * its link. One test runs it modally and checks from inside exec; the other just shows it and
 * catches the page request in a LauncherCapture.
 */
#include "apps/orvane/mainwindow/FormLogoVer.h"

#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "library/files/OutsidePrograms.h"

TEST(AboutWindow, ShowsTheCallersTextsAndClosesWithEscAsConfirmed) {
  TFormLogoVer about;
  about.DescText = QString::fromUtf8("회원관리를 위한 ");
  about.ProgramText = QString::fromUtf8("보르닉 안경/보청기 고객관리");
  about.VersionText = QStringLiteral("Version 2.11");
  // Must be queued before exec, which blocks; the Esc at its end is what lets exec return.
  QTimer::singleShot(0, &about, [&] {
    EXPECT_EQ(about.findChild<QLabel*>("LabelProgram")->text(), about.ProgramText);
    EXPECT_EQ(about.findChild<QLabel*>("LabelVersion")->text(), QStringLiteral("Version 2.11"));
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8(" 제작자정보"));
    QTest::keyClick(&about, Qt::Key_Escape);
  });
  EXPECT_EQ(about.exec(), 1);
}

TEST(AboutWindow, LinkTurnsRedUnderTheMouseAndOpensTheHomePage) {
  TFormLogoVer about;
  about.show();
  QLabel* link = about.findChild<QLabel*>("LabelLink");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
  QTest::mouseMove(link);
  // Sent directly, so the colour does not depend on where the real pointer is.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(link, &enter);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::red));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(link, &leave);
  EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));

  // Must exist before the click, to take the request.
  LauncherCapture launcher;
  QTest::mouseClick(link, Qt::LeftButton);
  ASSERT_EQ(launcher.requests().size(), 1);
  EXPECT_EQ(launcher.requests()[0].url.toString(), QStringLiteral("http://www.vornik.co.kr"));
}
