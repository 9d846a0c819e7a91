/*
 * Builds the main window over a temporary program folder and checks how settings files shape its
 * caption, size, data folder and company word. The files a test writes count from the next time
 * settings are read, either when the window is made and shown or at ApplySettings. The clock is
 * fixed because the caption can carry the date. The last test follows tool buttons through to
 * their menu entries.
 */
#include "apps/orvane/mainwindow/FormMainAN.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "../../library/support/TempProgramFolder.h"
#include "apps/orvane/mainwindow/MainMenu.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"
#include "../../support/Utf8.h"

namespace {


class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 17), QTime(10, 0))); }  // Sunday
  // Hands back an empty time, so the fixed day does not carry over to later tests.
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  TempProgramFolder home;
};

}  // namespace

TEST_F(MainWindow, FirstShowWithoutSettings) {
  TFormMainAN window;
  EXPECT_EQ(window.objectName(), "FormMainAN");
  window.show();
  EXPECT_TRUE(home.exists("LOG"));
  EXPECT_EQ(window.windowTitle(), u("【 2024.03.17/일 】 안경점   사용자명: 사용자"));
  EXPECT_EQ(QCoreApplication::applicationName(), u("안경점"));
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window.DataFolder(), home.path());
  ASSERT_NE(window.findChild<QToolButton*>("SpeedButtonCorp"), nullptr);
  EXPECT_EQ(window.findChild<QToolButton*>("SpeedButtonCorp")->text(), u("업체자료"));
  EXPECT_EQ(window.findChild<QMenu*>("TopCorp")->title(), u("업체관리(&W)      "));
}

TEST_F(MainWindow, SettingsGiveCaptionStateAndCompanyWord) {
  // ServerName sends the window to DATA as its data folder, and the SLUSER.INI in there supplies
  // the shop name, which the caption puts before the user's name.
  home.write("LOG/SLUSER.INI",
             u("[SERVER]\nDispFullMode=0\nAppMode=1\nAppName=밝은소리\nDateShowMode=0\nServerName=") + home.file("DATA"));
  home.write("DATA/LOG/SLUSER.INI", u("[SHOP]\nShopName=중앙점\n"));
  home.write("LOG/SLSTRING.INI", u("[PASS]\nNAME=홍길동\n"));
  // The blanks around the word are deliberate: the button must read 거래처자료 without them.
  home.write("LOG/CORPMAIN.INI", u("[SET]\nCCorpMode=Y\nFCorpMode= 거래처 \n"));
  // Made before the main window and linked to it by nothing but the object name, through which
  // their titles are changed.
  QWidget corpMain;  // stands for the company window created at start
  corpMain.setObjectName("FormCorpMain");
  QWidget corpRep;
  corpRep.setObjectName("FormCorpRep");

  TFormMainAN window;
  window.show();
  EXPECT_EQ(window.windowTitle(), u("밝은소리   사용자명: 중앙점 / 홍길동"));
  EXPECT_EQ(QCoreApplication::applicationName(), u("밝은소리"));
  EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window.DataFolder(), home.file("DATA"));
  EXPECT_EQ(window.findChild<QToolButton*>("SpeedButtonCorp")->text(), u("거래처자료"));
  EXPECT_EQ(window.findChild<QMenu*>("TopCorp")->title(), u("거래처관리(&W)   "));
  EXPECT_EQ(FindMenuAction(&window, "MenuCorpMain")->text(), u("&1. 거래처자료  고 객 관 리"));
  EXPECT_EQ(FindMenuAction(&window, "MenuCorpRep")->text(),
            u("&2. 거래처자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"));
  EXPECT_EQ(corpMain.windowTitle(), u(" 거래처 자료관리"));
  EXPECT_EQ(corpRep.windowTitle(), u(" 거래처자료 관리대장"));
}

TEST_F(MainWindow, ApplySettingsRereadsButKeepsRenamedCompanyCaptions) {
  home.write("LOG/CORPMAIN.INI", u("[SET]\nCCorpMode=Y\nFCorpMode=병원\n"));
  TFormMainAN window;
  window.show();
  EXPECT_EQ(window.findChild<QToolButton*>("SpeedButtonCorp")->text(), u("병원자료"));

  // The settings dialog changed the PC's settings and the company word was switched off.
  home.write("LOG/SLUSER.INI", u("[SERVER]\nDispFullMode=0\nDateShowMode=0\n"));
  home.write("LOG/CORPMAIN.INI", u("[SET]\nCCorpMode=N\n"));
  // A new day, but DateShowMode=0 hides it at first. The later file leaves that key out, and the
  // caption then shows 03.23 with its weekday, so the date was taken again.
  Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 23), QTime(10, 0)));
  window.ApplySettings();
  EXPECT_EQ(window.windowTitle(), u("안경점   사용자명: 사용자"));
  EXPECT_FALSE(window.windowState() & Qt::WindowMaximized);
  // The company word is off in the file by now, yet the button keeps the word it got at the start.
  EXPECT_EQ(window.findChild<QToolButton*>("SpeedButtonCorp")->text(), u("병원자료"));

  home.write("LOG/SLUSER.INI", u("[SERVER]\nDispFullMode=1\n"));
  window.ApplySettings();
  EXPECT_EQ(window.windowTitle(), u("【 2024.03.23/토 】 안경점   사용자명: 사용자"));
  EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
}

TEST_F(MainWindow, MenuBarToolBarAndExit) {
  TFormMainAN window;
  EXPECT_EQ(window.pos(), QPoint(0, 0));
  ASSERT_NE(window.findChild<QMenuBar*>("MainMenu1"), nullptr);
  ASSERT_NE(window.findChild<QToolBar*>("ToolBarMain"), nullptr);
  const char* entries[] = {"MenuAnGuest", "MenuCorpMain", "MenuCorpRep", "MenuCoinMain", "MenuServer",
                           "MenuSysTem",  "MenuBackDiskette", "MenuBackHard", "MenuExit"};
  for (const char* name : entries) EXPECT_NE(FindMenuAction(&window, name), nullptr) << name;
  EXPECT_FALSE(window.findChild<QToolButton*>("SpeedButtonBlank")->isEnabled());

  // The tool button runs its menu entry.
  MessageCapture capture;
  int guestRuns = 0;
  // Counts runs of the menu entry, so the click below passes only if the button goes through that
  // entry, and does so once.
  QObject::connect(FindMenuAction(&window, "MenuAnGuest"), &QAction::triggered, [&] { ++guestRuns; });
  window.findChild<QToolButton*>("SpeedButtonGuest")->click();
  EXPECT_EQ(guestRuns, 1);

  // Shown first, as a window that was never visible would pass the last check without the exit
  // button doing anything.
  window.show();
  window.findChild<QToolButton*>("SpeedButtonExit")->click();
  EXPECT_FALSE(window.isVisible());
}
