#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "library/report/windows/FormPrtStat.h"
#include "report/ReportFixture.h"

TEST(PrtStat, ShowsTheJobAndThePage) {
  TFormPrtStat status;
  status.SetJobTitle(U8("고객 구매 현황"));
  status.ShowCentred();
  EXPECT_EQ(status.windowTitle(), U8(" 인쇄중"));
  EXPECT_EQ(status.font().family(), "NanumGothicCoding");
  EXPECT_TRUE(status.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(status.findChild<QGroupBox*>("GroupBoxTitle")->title(), U8("고객 구매 현황"));
  QLineEdit* line = status.findChild<QLineEdit*>("EditStatus");
  EXPECT_EQ(line->text(), U8("현재 인쇄중인 페이지 : 1"));
  EXPECT_FALSE(line->isEnabled());
  status.SetStatus(U8("현재 인쇄중인 페이지 : 7"));
  EXPECT_EQ(status.Status(), U8("현재 인쇄중인 페이지 : 7"));
}

TEST(PrtStat, F12CancelsAndHides) {
  TFormPrtStat status;
  status.ShowCentred();
  EXPECT_FALSE(status.Cancelled);
  QTest::keyClick(&status, Qt::Key_F12);
  EXPECT_TRUE(status.Cancelled);
  EXPECT_FALSE(status.isVisible());
  EXPECT_EQ(status.Status(), U8("인쇄가 취소되었습니다."));
  EXPECT_EQ(status.findChild<QPushButton*>("ButtonCancel")->text(), U8("인쇄취소[F12]"));
}
