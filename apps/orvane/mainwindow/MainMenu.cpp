#include "apps/orvane/mainwindow/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

struct Entry {
  const char* name;     // object name; null for a separator
  const char* caption;
  const char* hint = nullptr;
};

struct TopMenu {
  const char* name;
  const char* caption;
  std::initializer_list<Entry> entries;
};

const TopMenu kMenus[] = {
    {"TopGuest", "고객관리(&U)      ",
     {{"MenuAnGuest", "&1. 고객자료처리"},
      {nullptr, nullptr},
      {"MenuANGuestRep", "&2. 고객자료 관리대장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"},
      {"MenuANDMMake", "&3. 고객자료 기 념 일  현  황"},
      {nullptr, nullptr},
      {"MenuANmisu", "&4. 미 수 고 객 명 단"},
      {"MenuANwoosu", "&5. 우 수 고 객 명 단"},
      {"MenuANhuman", "&6. 휴 면 고 객 명 단"},
      {nullptr, nullptr},
      {"MenuANSalesData", "&7. 전체 접수현황"}}},
    {"TopCorp", "업체관리(&W)      ",
     {{"MenuCorpMain", "&1. 업체자료 고객관리"},
      {"MenuCorpRep", "&2. 업체자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송"},
      {nullptr, nullptr},
      {"MenuSMain", "&3. 구버전 세금계산서/거래명세서 (전자세금계산서 지원안됨)"},
      {nullptr, nullptr},
      {"MenuSLTax", "&4. 전자세금계산서/거래명세서 (바로빌&&국세청연동)"},
      {"MenuSLeCash", "&5. 현금영수증 관리 (KT&&국세청연동)"}}},
    {"TopYear", "일정/금전관리(&X)    ",
     {{"MenuYearMain", "&1. 일정계획관리 (Schedule)"},
      {"MenuYearData", "&2. 연중행사 (국경일,기념일)"},
      {nullptr, nullptr},
      {"MenuCoinMain", "&3. 금 전 관 리(간단한 금전출납부)"}}},
    {"TopService", "부가서비스(&Y)      ",
     {{"MenuPostMain", "&1. 전국우편번호관리(PostCode)"},
      {"MenuZipMain", "&2. 전국도로명주소관리 (ZipCode)"},
      {nullptr, nullptr},
      {"MenuSLCaller", "&3. 발신자정보표시 (Caller ID)"},
      {nullptr, nullptr},
      {"MenuSLArreo", "&4. 휴대폰 문자메세지(SMS) 발송"},
      {"MenuPTSureHelp", "&5. 문자메시지 회원가입 및 이용안내"},
      {nullptr, nullptr},
      {"MenuETax", "&6. 전자세금계산서 회원가입 및 이용안내"},
      {"MenuECahHelp", "&7. 현금영수증 가맹점등록 및 이용안내"},
      {nullptr, nullptr},
      {"MenuRemote", "&8. 고객지원실 원격접속 상담 A/S 요청"},
      {nullptr, nullptr},
      {"MenuMailSend", "&9. 이메일(e-Mail) 보내기"},
      {"MenuSLFront", "&a. 상담관리 (Sales Information)"},
      {nullptr, nullptr},
      {"MenuMyIP", "&b. 내 컴퓨터 IP  알림이 서비스"}}},
    {"TopSetup", "환경정보(&Z)     ",
     {{"MenuLogo", "제작자 정보 (&About)", "제작자 정보를 보여줍니다."},
      {"MenuCalendar", "달력보기 (&Calendar)"},
      {"MenuPassWord", "사용자 등록 (ID/&Password)"},
      {"MenuServer", "서버지정 (&Server)"},
      {"MenuSysTem", "시스템점검/모든자료삭제 (Sys&Tem)"},
      {nullptr, nullptr},
      {"MenuBackDiskette", "자료를 외부로 압축보관(백업)하기"},
      {"MenuBackHard", "압축보관자료를 가져와서 복구하기"},
      {nullptr, nullptr},
      {"MenuExit", "작 업 종 료     (E&xit)", "모든 작업을 종료합니다."}}},
};

struct Button {
  const char* name;
  const char* caption;   // empty: the disabled blank button
  const char* action;    // the menu entry it runs
  const char* hint = nullptr;
};

const Button kButtons[] = {
    {"SpeedButtonGuest", "고객자료", "MenuAnGuest", "고객정보와 포인트를 처리합니다."},
    {"SpeedButtonSalesData", "전체자료", "MenuANSalesData"},
    {"SpeedButtonCorp", "업체자료", "MenuCorpMain"},
    {"SpeedButtonCoin", "금전관리", "MenuCoinMain"},
    {"SpeedButtonFront", "상담관리", "MenuSLFront"},
    {"SpeedButtonSms", "문자메시지", "MenuSLArreo"},
    {"SpeedButtonCaller", "발신자표시", "MenuSLCaller"},
    {"SpeedButtonBlank", "", nullptr},
    {"SpeedButtonLogo", "기술지원", "MenuLogo"},
    {"SpeedButtonExit", "작업종료", "MenuExit"},
};

}  // namespace

void BuildMainMenu(QMenuBar* menuBar, QToolBar* toolBar) {
  menuBar->setObjectName(QStringLiteral("MainMenu1"));
  for (const TopMenu& top : kMenus) {
    QMenu* menu = menuBar->addMenu(QString::fromUtf8(top.caption));
    menu->setObjectName(QString::fromLatin1(top.name));
    menu->menuAction()->setObjectName(QString::fromLatin1(top.name) + QStringLiteral("Action"));
    for (const Entry& e : top.entries) {
      if (!e.name) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(e.caption));
      action->setObjectName(QString::fromLatin1(e.name));
      if (e.hint) {
        action->setStatusTip(QString::fromUtf8(e.hint));
        action->setToolTip(QString::fromUtf8(e.hint));
        menu->setToolTipsVisible(true);
      }
    }
  }

  toolBar->setObjectName(QStringLiteral("ToolBarMain"));
  toolBar->setMovable(false);
  toolBar->setFloatable(false);
  toolBar->addSeparator();
  QWidget* window = menuBar->parentWidget();
  for (const Button& b : kButtons) {
    auto* button = new QToolButton(toolBar);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(QString::fromUtf8(b.caption));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedHeight(30);
    if (b.hint) button->setToolTip(QString::fromUtf8(b.hint));
    if (!b.action) {
      button->setEnabled(false);
    } else if (QAction* action = FindMenuAction(window ? window : menuBar, QString::fromLatin1(b.action))) {
      QObject::connect(button, &QToolButton::clicked, action, &QAction::trigger);
    }
    toolBar->addWidget(button);
  }
}

QAction* FindMenuAction(QWidget* window, const QString& name) {
  if (!window) return nullptr;
  return window->findChild<QAction*>(name);
}
