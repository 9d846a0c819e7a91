#include "callerid/TFormSLCallerSet.h"

#include "callerid/logic/CallerTelephony.h"
#include "platform/telephony/IKtOpenApi.h"
#include "platform/telephony/ILgPhoneLine.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <memory>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/KoreanText.h"
#include "platform/Clock.h"
#include "library/ui/Buttons.h"
#include "library/ui/Message.h"
#include "library/ui/WaitCall.h"
#include "library/ui/WindowStateKeeper.h"

namespace {

// The model buttons: CIDIS value and caption, in the order shown.
struct Model {
  // One digit as text. It becomes the button's id in the model group, and LoadValues accepts a
  // stored CIDIS only when it is one character long, so a two-digit value here could be saved but
  // not selected again.
  const char* value;
  // UTF-8 text, decoded with fromUtf8 when the button is made.
  const char* caption;
};
// The order here sets the order on the page and nothing else; the stored value comes from the
// digit, so rows can be moved without changing what existing settings files mean.
const Model kModels[] = {
    {"7", "1. USB전용 [ 콜스타 ]를 사용합니다. ( 4회선 버퍼기능 단말기 )"},
    {"8", "2. USB전용 [ 콜스타 ]를 사용합니다. ( 1회선,2회선 버퍼없는 단말기 )"},
    {"5", "3. [ 콜키퍼/Call Keeper ]를 사용합니다. ( 1회선 단말기 )"},
    {"4", "4. [ 부르미  고객관리 CID ]를 사용합니다. ( 2회선, 4회선 단말기 )"},
    {"9", "5. 디지털 키폰 [ LDK-50/100 ]을 사용합니다. ( 단말기 필요없음 )"},
};

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The page gets a QVBoxLayout here, which the casts in Finish and in the constructor depend on.
// The tab widget owns the page.
QWidget* NewPage(QTabWidget* tabs, const QString& caption, const QString& name) {
  auto* page = new QWidget(tabs);
  page->setObjectName(name);
  new QVBoxLayout(page);
  tabs->addTab(page, caption);
  return page;
}

// Takes up the spare height below the controls so they stay at the top. It has to come after the
// page's last control, since whatever is added later would land under the stretch.
void Finish(QWidget* page) { static_cast<QVBoxLayout*>(page->layout())->addStretch(1); }

}  // namespace

// The constructor indexes this list from 0 to 8 as it builds the pages, so the list must keep nine
// entries in page order.
QStringList TFormSLCallerSet::TabCaptions() {
  return {QStringLiteral(" 1.기본설정A "),    QStringLiteral(" 2.기본설정B "),      QStringLiteral(" 3.단말기 모델 "),
          QStringLiteral(" 4.통신포트 "),     QStringLiteral(" 5. KT OPEN API "),   QStringLiteral(" 6.인터넷전화(070) "),
          QStringLiteral(" 7.수신제한 "),     QStringLiteral(" 8.외출중 알림 "),    QStringLiteral(" 9.화면표시 ")};
}

// Creates a check box and registers it under the upper-case key, which is what makes LoadValues
// and SetValues handle it without further code. Keys must be unique: a second box with the same
// key would take the first one's place in the map and leave the first neither loaded nor saved.
QCheckBox* TFormSLCallerSet::AddBox(QWidget* page, const QString& key, const QString& caption) {
  auto* box = new QCheckBox(caption, page);
  box->setObjectName(QStringLiteral("CheckBox") + key.toUpper());
  // Puts the box at the end of the page's column. Callers that want it in a grid add it there
  // afterwards, and Qt then moves it out of the column.
  if (page->layout()) page->layout()->addWidget(box);
  boxes_.insert(key.toUpper(), box);
  return box;
}

// Counterpart of AddBox for text. The edit starts as a child of the dialog and is not placed here;
// the layout the caller puts it in hands it to the page once that layout is attached.
QLineEdit* TFormSLCallerSet::AddEdit(const QString& key, int maxLength) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QStringLiteral("Edit") + key.toUpper());
  // Qt also cuts text set from code to this length, so a longer stored value is shortened when
  // loaded and saved in its short form.
  edit->setMaxLength(maxLength);
  edits_.insert(key.toUpper(), edit);
  return edit;
}

// Builds the pages in caption order, wires the controls and loads the values last. Order matters
// inside each page too, because KtButton and LgButton find buttons by object name and can only
// return those already created.
TFormSLCallerSet::TFormSLCallerSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLCallerSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  setWindowFlag(Qt::Tool);
  auto* outer = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl1"));
  outer->addWidget(tabs_);
  const QStringList captions = TabCaptions();

  // 1. Basic settings A.
  QWidget* p = NewPage(tabs_, captions[0], QStringLiteral("TabSheet1"));
  AddBox(p, QStringLiteral("CIDNO"), QStringLiteral("1. 발신자정보표시(CID)를 사용하지 않습니다."));
  AddBox(p, QStringLiteral("CIDSH"),
         QStringLiteral("2. 네트워크상의 다른 컴퓨터에 연결된 단말기로 전화가 걸려 오는 경우에도 화면에 '전화가 "
                        "왔습니다 (수신번호)' 표시를 합니다. "));
  QCheckBox* scron = AddBox(p, QStringLiteral("SCRON"),
                            QStringLiteral("3. 화면복구 - 수신내역 창이 닫혀있는 경우에 전화가 걸려오면 화면을 "
                                           "원상태로 만들어 수신번호가 바로 보이게 합니다."));
  AddBox(p, QStringLiteral("AUTGO"),
         QStringLiteral("4. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫고 고객정보로 이동 "
                        "할 것인지 확인하도록 합니다.  "));
  QCheckBox* bigon = AddBox(p, QStringLiteral("BIGON"),
                            QStringLiteral("5. 크게보기 - 수신번호를 멀리서도 보이게 최대한으로 크게 보여줍니다."));
  AddBox(p, QStringLiteral("DDDNO"),
         QStringLiteral("6. 전화번호 검색시에 지역번호(DDD)를 무시하고 검색합니다. 고객등록시에 지역번호를 넣지 않은 "
                        "경우에만 선택하세요."));
  AddBox(p, QStringLiteral("CURGO"),
         QStringLiteral("7. 동일한 전화번호의 고객자료가 여러개인 경우 최근 등록일자 고객정보로 표시합니다."));
  QCheckBox* topon = AddBox(p, QStringLiteral("TOPON"),
                            QStringLiteral("8. 발신자표시 메인화면에 발신자정보를 표시합니다 ( 3. 화면복구와 동시에 "
                                           "선택할 수 없습니다 )"));
  Finish(p);
  // Ticking one of these two boxes clears the other. Clearing emits toggled(false), which does
  // nothing in the other handler, so there is no loop and both may be off. The rule is active
  // during loading as well: if the file has both on, the one LoadValues sets last wins.
  connect(topon, &QCheckBox::toggled, this, [scron](bool on) { if (on) scron->setChecked(false); });
  connect(scron, &QCheckBox::toggled, this, [topon](bool on) { if (on) topon->setChecked(false); });

  // 2. Basic settings B.
  p = NewPage(tabs_, captions[1], QStringLiteral("TabSheet2"));
  const std::pair<const char*, const char*> second[] = {
      {"PRTON", " 1. 접수입력 마감과 동시에 자동으로 프린터로 라벨을 출력합니다. 이 기능은 별도로 의뢰하셔야만 동작합니다."},
      {"ADDNO", " 2. 행정주소 대신에 배달장소나 위치설명등으로 저장합니다. 이 기능은 해당 항목이 있는 경우에만 동작합니다."},
      {"CLPON", " 3. 수신된 전화번호를 클립보드(ClipBoard)에 저장합니다. - Ctrl+V로 붙여넣기"},
      {"MOSON", " 4. 전화가 걸려온 날짜시간을 전화국에서 보내주는 날짜시간이 아닌 컴퓨터에서 제공하는 날짜시간으로 저장합니다. "},
      {"COPON", " 5. 등록안된 전화번호의 고객이동시에 2번째 【 신규B 】로 이동합니다 ( 또는 업체관리 )"},
      {"MEMON", " 6. 수신정보표시 왼쪽창을 고객정보의 메모장관리 용도로 사용합니다."},
      {"MEMGO", " 7. 6)번 선택시 메모장의 편집에서 입력위치를 메모장의 첫줄로 합니다."},
      {"COLON", " 8. 우측의 파란색 창을 다른 색상과 번갈아 보이게 합니다."},
      {"ENTON", " 9. 고객정보이동,신규고객이동 단축키로 [Enter]를 추가사용합니다."},
      {"TIMON", "10. 복사작업에서 수신일시를 현재로 지정합니다. ( 비선택시 원본과 동일한 일시 )"},
      {"DAYON", "11. 수신일자를 오더 접수일자로 지정합니다 ( 비선택시 금일날짜로, 일별접수가 있는 프로그램만 해당 )"}};
  // These boxes need no member of their own; the key in the map is enough to load and save them.
  for (const auto& [key, caption] : second) AddBox(p, QLatin1String(key), QString::fromUtf8(caption));
  Finish(p);

  // 3. Device model.
  p = NewPage(tabs_, captions[2], QStringLiteral("TabSheet3"));
  model_ = new QButtonGroup(this);
  for (const Model& m : kModels) {
    auto* button = new QRadioButton(QString::fromUtf8(m.caption), p);
    button->setObjectName(QStringLiteral("RadioButtonCIDIS") + QLatin1String(m.value));
    // The button id is the CIDIS number itself, so "8" becomes id 8. LoadValues looks the button
    // up by that id and SetValues writes checkedId() back as text.
    model_->addButton(button, QString::fromLatin1(m.value).toInt());
    p->layout()->addWidget(button);
  }
  Finish(p);

  // 4. Ports and line names.
  p = NewPage(tabs_, captions[3], QStringLiteral("TabSheet4"));
  auto* ports = new QGridLayout();
  ports->addWidget(new QLabel(QStringLiteral("사용포트"), p), 0, 0);
  for (int line = 1; line <= 5; ++line) ports->addWidget(new QLabel(QStringLiteral("%1회선").arg(line), p), 0, line);
  for (int port = 1; port <= 5; ++port) {
    // AddBox has already placed the box in the page's column; adding it to the grid on the next
    // line moves it beside its five line names.
    QCheckBox* box = AddBox(p, QStringLiteral("CIDP%1").arg(port), QStringLiteral("COM%1").arg(port));
    ports->addWidget(box, port, 0);
    for (int line = 1; line <= 5; ++line) ports->addWidget(AddEdit(QStringLiteral("CIDN%1%2").arg(port).arg(line), 14), port, line);
  }
  static_cast<QVBoxLayout*>(p->layout())->addLayout(ports);
  QPushButton* more = xButton(p, QStringLiteral("ButtonPortSet"), QStringLiteral("회선정보추가(20회선)"));
  connect(more, &QPushButton::clicked, this, &TFormSLCallerSet::PortSetClick);
  p->layout()->addWidget(more);
  Finish(p);

  // 5. KT OPEN API.
  p = NewPage(tabs_, captions[4], QStringLiteral("TabSheet5"));
  ktUse_ = new QCheckBox(QStringLiteral("단말기 없이 번호뜨는 KT OPEN API 서비스를 사용합니다. "), p);
  ktUse_->setObjectName(QStringLiteral("CheckBoxKTUse"));
  p->layout()->addWidget(ktUse_);
  auto* kt = new QGridLayout();
  ktId_ = new QLineEdit(p);
  ktId_->setObjectName(QStringLiteral("EditKTUserID"));
  ktPassword_ = new QLineEdit(p);
  ktPassword_->setObjectName(QStringLiteral("EditKTUserPW"));
  ktPassword_->setEchoMode(QLineEdit::Password);
  kt->addWidget(new QLabel(QStringLiteral("아이디"), p), 0, 0);
  kt->addWidget(ktId_, 0, 1);
  kt->addWidget(new QLabel(QStringLiteral("비밀번호"), p), 1, 0);
  kt->addWidget(ktPassword_, 1, 1);
  static_cast<QVBoxLayout*>(p->layout())->addLayout(kt);
  // Logging in by hand, to test the account.
  auto* ktButtons = new QHBoxLayout();
  const std::pair<const char*, const char*> ktSpecs[] = {{"SpeedButtonQookLogin", "로그인"},
                                                         {"SpeedButtonQookLogOut", "로그아웃"},
                                                         {"SpeedButtonQookForce", "강제아웃"},
                                                         {"SpeedButtonQookSetMyInfo", "환경설정"},
                                                         {"SpeedButtonJoin", "신규회원가입"}};
  for (const auto& [name, caption] : ktSpecs) {
    auto* b = xButton(p, QLatin1String(name), QString::fromUtf8(caption));
    ktButtons->addWidget(b);
  }
  ktButtons->addStretch(1);
  static_cast<QVBoxLayout*>(p->layout())->addLayout(ktButtons);
  ktStatus_ = new QLabel(p);
  ktStatus_->setObjectName(QStringLiteral("LabelQookStatus"));
  p->layout()->addWidget(ktStatus_);
  // Ownership goes to gateways_ and a plain pointer is kept for calls and signal connections, so
  // the pointer is good only as long as gateways_ keeps the object.
  ktApi_ = gateways_.adopt(std::make_unique<IKtOpenApi>());
  connect(KtButton("SpeedButtonQookLogin"), &QPushButton::clicked, this, &TFormSLCallerSet::QookLoginClick);
  connect(KtButton("SpeedButtonQookLogOut"), &QPushButton::clicked, this, &TFormSLCallerSet::QookLogOutClick);
  connect(KtButton("SpeedButtonQookSetMyInfo"), &QPushButton::clicked, this,
          [this] { OnGateway(QStringLiteral("KT 환경설정을 여는 중입니다."), [this] { ktApi_->OpenSettings(); }); });
  connect(KtButton("SpeedButtonJoin"), &QPushButton::clicked, this, [this] {
    // Read at click time and copied into the work, which then depends on neither the settings file
    // nor a local of this handler.
    const QString key = TelephonyGateways::Read().partnerKey;
    OnGateway(QStringLiteral("KT 신규회원가입을 여는 중입니다."), [this, key] { ktApi_->OpenJoin(key); });
  });
  // Gateway signals pass through HandleEvent instead of touching the controls directly. With the
  // dialog as context object, Qt runs the handler in the dialog's thread and drops the connection
  // when the dialog is destroyed.
  connect(ktApi_, &IKtOpenApi::EventConnect, this, [this](int result) {
    HandleEvent([this, result] {
      ktStatus_->setText(result == 1 ? QStringLiteral("서버 접속 성공") : QStringLiteral("서버 접속 중"));
    });
  });
  connect(ktApi_, &IKtOpenApi::EventLogin, this,
          [this](int result) { HandleEvent([this, result] { QookEventLogin(result); }); });
  // Used here to set the starting state: Login enabled, the other account buttons off, status
  // empty. While ktAsked_ is false it makes no gateway call. The buttons and ktStatus_ must exist
  // by now.
  QookLogOutClick();
  Finish(p);

  // 6. LG U+ Internet telephone, nine lines.
  p = NewPage(tabs_, captions[5], QStringLiteral("TabSheet6"));
  lgUse_ = new QCheckBox(QStringLiteral("단말기 없이 번호뜨는 LG U+ 고급형 인터넷전화를 사용합니다. "), p);
  lgUse_->setObjectName(QStringLiteral("CheckBoxLGCenUse"));
  p->layout()->addWidget(lgUse_);
  auto* own = new QHBoxLayout();
  own->addWidget(new QLabel(QStringLiteral("내 회선"), p));
  lgLine_ = new QComboBox(p);
  lgLine_->setObjectName(QStringLiteral("ComboBoxLGCenLine"));
  for (int i = 1; i <= 9; ++i) lgLine_->addItem(Two(i));
  own->addWidget(lgLine_);
  own->addStretch(1);
  static_cast<QVBoxLayout*>(p->layout())->addLayout(own);
  auto* lines = new QGridLayout();
  const QStringList heads = {QStringLiteral("사용"), QStringLiteral("인터넷전화번호"), QStringLiteral("비밀번호"),
                             QStringLiteral("착신번호"), QStringLiteral("착신시작"), QStringLiteral("착신방법"),
                             QStringLiteral("내선"),     QStringLiteral("발신자"),   QStringLiteral("수신"),
                             QStringLiteral("보류"),     QStringLiteral("녹음")};
  for (int c = 0; c < heads.size(); ++c) lines->addWidget(new QLabel(heads[c], p), 0, c);
  for (int i = 0; i < 9; ++i) {
    const QString nn = Two(i + 1);
    LgControls& l = lg_[i];
    l.use = new QCheckBox(nn, p);
    l.use->setObjectName(QStringLiteral("CheckBoxLGCenU") + nn);
    // Captures by reference, which is fine because it is used only within this pass of the loop.
    auto edit = [&](const QString& name) {
      auto* e = new QLineEdit(p);
      e->setObjectName(name + nn);
      return e;
    };
    l.id = edit(QStringLiteral("EditLGCenID"));
    l.password = edit(QStringLiteral("EditLGCenPW"));
    l.password->setEchoMode(QLineEdit::Password);
    l.forwardTo = edit(QStringLiteral("EditLGCenFT"));
    l.forwardFrom = edit(QStringLiteral("EditLGCenFD"));
    l.mode = new QComboBox(p);
    l.mode->setObjectName(QStringLiteral("ComboBoxLGCenFW") + nn);
    l.mode->addItems(LgForwardModes());
    l.extension = edit(QStringLiteral("EditLGCenEX"));
    // Filled from the login result through RefreshLgPanel, not typed by the user.
    l.extension->setReadOnly(true);
    l.caller = edit(QStringLiteral("EditLGCenCL"));
    l.caller->setReadOnly(true);
    l.reject = xButton(p, QStringLiteral("SpeedButtonLGCenTE") + nn, QStringLiteral("거부"));
    l.hold = xButton(p, QStringLiteral("SpeedButtonLGCenHG") + nn, QStringLiteral("보류"));
    l.record = xButton(p, QStringLiteral("SpeedButtonLGCenRC") + nn, QStringLiteral("시작"));
    // A copy for the lambdas below, which run long after the loop variable is gone.
    const int line = i + 1;
    connect(l.reject, &QPushButton::clicked, this, [this, line] { LgRejectClick(line); });
    connect(l.hold, &QPushButton::clicked, this, [this, line] { LgHoldClick(line); });
    connect(l.record, &QPushButton::clicked, this, [this, line] { LgRecordClick(line); });
    auto* api = gateways_.adopt(std::make_unique<ILgPhoneLine>(line));
    lgApi_[i] = api;
    // The inner lambda copies the line number and the text, because HandleEvent may keep it in the
    // queue well after the signal's own argument has ceased to exist.
    connect(api, &ILgPhoneLine::SendLoginResultEvent, this,
            [this, line](const QString& t) { HandleEvent([=] { LgLoginResult(line, t); }); });
    connect(api, &ILgPhoneLine::SendRingEvent, this,
            [this, line](const QString& t) { HandleEvent([=] { LgRing(line, t); }); });
    connect(api, &ILgPhoneLine::SendChannelListEvent, this,
            [this, line](const QString& t) { HandleEvent([=] { LgChannelList(line, t); }); });
    // The event's text is not used; that the channel ended is all the handler needs.
    connect(api, &ILgPhoneLine::SendChannelOutEvent, this,
            [this, line](const QString&) { HandleEvent([=] { LgChannelOut(line); }); });
    // Must stay in the order of the eleven headings above, as both are placed by column index.
    // Grid row 0 holds the headings, hence i + 1 below.
    const QList<QWidget*> row = {l.use,  l.id,        l.password, l.forwardTo, l.forwardFrom, l.mode,
                                 l.extension, l.caller, l.reject,   l.hold,      l.record};
    for (int c = 0; c < row.size(); ++c) lines->addWidget(row[c], i + 1, c);
  }
  static_cast<QVBoxLayout*>(p->layout())->addLayout(lines);
  auto* lgButtons = new QHBoxLayout();
  const std::pair<const char*, const char*> lgSpecs[] = {{"SpeedButtonLGCenLogin", "로그인"},
                                                         {"SpeedButtonLGCenLogout", "로그아웃"},
                                                         {"SpeedButtonLGCenFW", "진행"}};
  for (const auto& [name, caption] : lgSpecs) lgButtons->addWidget(xButton(p, QLatin1String(name), QString::fromUtf8(caption)));
  lgButtons->addSpacing(16);
  lgCallNumber_ = new QLineEdit(p);
  lgCallNumber_->setObjectName(QStringLiteral("xEditLGCenCall"));
  lgButtons->addWidget(lgCallNumber_);
  lgButtons->addWidget(xButton(p, QStringLiteral("SpeedButtonLGCenCall"), QStringLiteral("걸기")));
  lgPickUp_ = new QComboBox(p);
  lgPickUp_->setObjectName(QStringLiteral("ComboBoxLGCenPickUp"));
  lgPickUp_->addItem(QStringLiteral("임의로"));
  for (int i = 1; i <= 9; ++i) lgPickUp_->addItem(Two(i));
  lgButtons->addWidget(lgPickUp_);
  lgButtons->addWidget(xButton(p, QStringLiteral("SpeedButtonLGCenPickUp"), QStringLiteral("당겨받기")));
  lgButtons->addStretch(1);
  static_cast<QVBoxLayout*>(p->layout())->addLayout(lgButtons);
  connect(LgButton("SpeedButtonLGCenLogin"), &QPushButton::clicked, this, &TFormSLCallerSet::LgLoginClick);
  connect(LgButton("SpeedButtonLGCenLogout"), &QPushButton::clicked, this, &TFormSLCallerSet::LgLogoutClick);
  connect(LgButton("SpeedButtonLGCenFW"), &QPushButton::clicked, this, &TFormSLCallerSet::LgForwardClick);
  connect(LgButton("SpeedButtonLGCenCall"), &QPushButton::clicked, this, &TFormSLCallerSet::LgCallClick);
  connect(LgButton("SpeedButtonLGCenPickUp"), &QPushButton::clicked, this, &TFormSLCallerSet::LgPickUpClick);
  // RefreshLgPanel does not touch the Login and Logout buttons, so Logout is switched off here and
  // later follows LgLoginClick and LgLogoutClick.
  LgButton("SpeedButtonLGCenLogout")->setEnabled(false);
  // Sets the first captions and disabled states from the line state. It needs the nine rows and
  // the three named buttons below them, so it cannot run earlier.
  RefreshLgPanel();
  Finish(p);

  // 7. Calls not recorded.
  p = NewPage(tabs_, captions[6], QStringLiteral("TabSheet7"));
  AddBox(p, QStringLiteral("NOBAL"), QStringLiteral("1. 발신표시제한인 경우 수신내역에 저장하지 않습니다"));
  AddBox(p, QStringLiteral("NOLEN"), QStringLiteral("2. 전화번호가 2자리 미만이면 수신내역에 저장하지 않습니다"));
  AddBox(p, QStringLiteral("SPMON"), QStringLiteral("3. 전화번호가 7자리 미만이면 스팸전화로 처리합니다"));
  Finish(p);

  // 8. Out-of-office alert.
  p = NewPage(tabs_, captions[7], QStringLiteral("TabSheet8"));
  QCheckBox* okcall = AddBox(p, QStringLiteral("OKCALL"), QStringLiteral(" 1. 지금부터 외출하므로 전화가 걸려오면 "));
  auto* mine = new QHBoxLayout();
  mine->addWidget(AddEdit(QStringLiteral("MYCALL"), 14));
  mine->addWidget(new QLabel(QStringLiteral("번으로 문자를 보내 알려줍니다."), p));
  mine->addStretch(1);
  static_cast<QVBoxLayout*>(p->layout())->addLayout(mine);
  Finish(p);
  // Works one way: ticking this box clears the large display on the first page, but ticking the
  // large display afterwards leaves this one as it is.
  connect(okcall, &QCheckBox::toggled, this, [bigon](bool on) { if (on) bigon->setChecked(false); });

  // 9. Display.
  p = NewPage(tabs_, captions[8], QStringLiteral("TabSheet9"));
  auto* captionsBox = new QGridLayout();
  // As on the port page, the box is moved from the page's column into the grid.
  captionsBox->addWidget(AddBox(p, QStringLiteral("CHKNA"), QStringLiteral(" 신규A【 F2 】")), 0, 0);
  captionsBox->addWidget(AddEdit(QStringLiteral("FLDNA"), 8), 0, 1);
  captionsBox->addWidget(AddBox(p, QStringLiteral("CHKNB"), QStringLiteral(" 신규B【 F3 】")), 1, 0);
  captionsBox->addWidget(AddEdit(QStringLiteral("FLDNB"), 8), 1, 1);
  static_cast<QVBoxLayout*>(p->layout())->addLayout(captionsBox);
  layoutKind_ = new QButtonGroup(this);
  rows_ = new QButtonGroup(this);
  // The ids are the values that LoadValues and SetValues test for, not the row counts in the
  // captions: the button reading 10 has id 11 and is stored as "11".
  const std::tuple<QButtonGroup*, int, const char*, const char*> radios[] = {
      {layoutKind_, 1, "RadioButtonSCRIS1", "표준화면을 사용합니다. "},
      {layoutKind_, 2, "RadioButtonSCRIS2", "가로방향(좌우)으로 좁은 화면을 사용합니다. "},
      {rows_, 11, "RadioButtonLINIS11", "10개"},
      {rows_, 6, "RadioButtonLINIS06", " 6개"}};
  for (const auto& [group, id, name, caption] : radios) {
    auto* b = new QRadioButton(QString::fromUtf8(caption), p);
    b->setObjectName(QLatin1String(name));
    group->addButton(b, id);
    p->layout()->addWidget(b);
  }
  AddBox(p, QStringLiteral("MEMOFF"), QStringLiteral("4. 메모장을 표시하지 않습니다 ( 발신자 상세정보가 안보이게 됩니다 )"));
  Finish(p);

  QPushButton* save = xButton(this, QStringLiteral("ButtonSave"), QStringLiteral("   저장[F12]"));
  QPushButton* cancel = xButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("  취소[Esc]"));
  outer->addLayout(xConfirmCancelRow(this, save, cancel));
  connect(save, &QPushButton::clicked, this, &TFormSLCallerSet::SaveClick);
  auto* f3 = new QAction(this);
  f3->setShortcut(QKeySequence(Qt::Key_F3));
  // Reacts wherever the focus is inside this window, including in one of the edits.
  f3->setShortcutContext(Qt::WindowShortcut);
  connect(f3, &QAction::triggered, this, [this] { ShowPasswords(true); });
  addAction(f3);
  auto* f4 = new QAction(this);
  f4->setShortcut(QKeySequence(Qt::Key_F4));
  f4->setShortcutContext(Qt::WindowShortcut);
  connect(f4, &QAction::triggered, this, [this] { ShowPasswords(false); });
  addAction(f4);

  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("SLCallerSet2"), 120, 40);
  // Comes after the pages are built, since it loops over the registered boxes and edits and
  // expects the radio groups and LG rows to be filled.
  LoadValues();
  tabs_->setCurrentIndex(0);
}

// Fills the controls from the two stores, the caller settings and the telephone accounts. For the
// device model, "5" selects button 5, while an empty value, "55" or even "05" falls back to button
// 7, because the id must be known and the text one character long.
void TFormSLCallerSet::LoadValues() {
  xEnsureLocalSettingsFolder();
  loaded_ = CallerSet::Read();
  for (auto it = boxes_.constBegin(); it != boxes_.constEnd(); ++it) it.value()->setChecked(loaded_.on(it.key()));
  for (auto it = edits_.constBegin(); it != edits_.constEnd(); ++it) it.value()->setText(loaded_.text(it.key()));
  // The buffered Callstar box unless the file names another known model.
  QAbstractButton* chosen = model_->button(loaded_.text(QStringLiteral("CIDIS")).toInt());
  (chosen && loaded_.text(QStringLiteral("CIDIS")).size() == 1 ? chosen : model_->button(7))->setChecked(true);
  // Just the exact text "2" selects the narrow layout; an empty or unknown value gives the
  // standard one, so a button is checked in either case.
  layoutKind_->button(loaded_.text(QStringLiteral("SCRIS")) == QLatin1String("2") ? 2 : 1)->setChecked(true);
  // Exact text again: "11" selects id 11, and "06", an empty value or anything else selects id 6.
  rows_->button(loaded_.text(QStringLiteral("LINIS")) == QLatin1String("11") ? 11 : 6)->setChecked(true);

  const CallerAccounts a = CallerAccounts::Read();
  ktUse_->setChecked(a.kt.use);
  ktId_->setText(a.kt.id);
  ktPassword_->setText(a.kt.password);
  lgUse_->setChecked(a.lg.use);
  // An index outside the list leaves the combo box without a selection, which AccountValues turns
  // back into 0.
  lgLine_->setCurrentIndex(a.lg.ownLine);
  for (int i = 0; i < 9; ++i) {
    const LgLine& l = a.lg.lines[i];
    lg_[i].use->setChecked(l.use);
    lg_[i].id->setText(l.id);
    lg_[i].password->setText(l.password);
    lg_[i].forwardTo->setText(l.forwardTo);
    lg_[i].forwardFrom->setText(l.forwardFrom);
    lg_[i].mode->setCurrentIndex(l.forwardMode);
  }
}

// Starts from the settings as loaded and overwrites the keys that have a control. Nothing is
// written to disk here.
CallerSet TFormSLCallerSet::SetValues() const {
  CallerSet set = loaded_;
  for (auto it = boxes_.constBegin(); it != boxes_.constEnd(); ++it) set.setOn(it.key(), it.value()->isChecked());
  for (auto it = edits_.constBegin(); it != edits_.constEnd(); ++it) set.set(it.key(), it.value()->text());
  // checkedId() is -1 when no button is checked, and the key is then stored empty instead of as
  // "-1".
  set.set(QStringLiteral("CIDIS"), model_->checkedId() > 0 ? QString::number(model_->checkedId()) : QString());
  set.set(QStringLiteral("SCRIS"), layoutKind_->checkedId() == 2 ? QStringLiteral("2") : QStringLiteral("1"));
  // Stored with two digits, so id 6 becomes "06".
  set.set(QStringLiteral("LINIS"), rows_->checkedId() == 11 ? QStringLiteral("11") : QStringLiteral("06"));
  return set;
}

// Starts from a fresh object, not from the accounts as read, so a field added to the accounts must
// be copied here too or its stored value will not be carried over by a save. Texts are taken as
// typed; trimming and removing dashes happen in the login handlers.
CallerAccounts TFormSLCallerSet::AccountValues() const {
  CallerAccounts a;
  a.kt.use = ktUse_->isChecked();
  a.kt.id = ktId_->text();
  a.kt.password = ktPassword_->text();
  a.lg.use = lgUse_->isChecked();
  // An empty selection reports -1, which must not be stored as a line index.
  a.lg.ownLine = qMax(0, lgLine_->currentIndex());
  for (int i = 0; i < 9; ++i) {
    LgLine& l = a.lg.lines[i];
    l.use = lg_[i].use->isChecked();
    l.id = lg_[i].id->text();
    l.password = lg_[i].password->text();
    l.forwardTo = lg_[i].forwardTo->text();
    l.forwardFrom = lg_[i].forwardFrom->text();
    l.forwardMode = qMax(0, lg_[i].mode->currentIndex());
  }
  return a;
}

// The accounts are written only if the settings went through, because || stops at the first
// failure. On failure the message is shown and the dialog stays open with its contents, so the
// user can try again; settings already written stay written. On success done() also takes care of
// logging out.
void TFormSLCallerSet::SaveClick() {
  QString error;
  if (!SetValues().Write(&error) || !AccountValues().Write(&error)) {
    xMessage(error);
    return;
  }
  done(ModalResult::Ok);
}

void TFormSLCallerSet::CancelClick() { reject(); }

// Searches the dialog's whole child tree by object name. A name that does not exist gives null,
// and callers use the result unchecked, so their names must match the button table in the
// constructor letter for letter.
QPushButton* TFormSLCallerSet::KtButton(const char* name) const {
  return findChild<QPushButton*>(QLatin1String(name));
}

// Runs gateway work behind a wait window and holds back events until it is over. Callers read
// locals that the work has filled as soon as this returns, and the work is captured by reference,
// so it must have ended by then. Held events are released through a zero timer, after the current
// handler has returned to the event loop; the timer is tied to the dialog and lapses if that is
// destroyed.
void TFormSLCallerSet::OnGateway(const QString& what, const std::function<void()>& work) {
  waiting_ = true;
  // Hands over the wait window's cancel flag, so a cancel by the user can reach the running work.
  xWaitCall(this, what, [this, &work](WaitProgress& progress) { gateways_.run(work, &progress.cancel_); });
  waiting_ = false;
  // What came meanwhile follows what the caller makes of the answer.
  if (!held_.isEmpty()) QTimer::singleShot(0, this, [this] { ReleaseEvents(); });
}

// Handles an event at once, or queues it during a wait or while older ones are still queued. The
// second condition keeps the order: if A was held during a wait and B arrives after the wait but
// before the timer fires, B goes behind A instead of overtaking it.
void TFormSLCallerSet::HandleEvent(const std::function<void()>& handle) {
  if (!waiting_ && held_.isEmpty())
    handle();
  else
    held_.append(handle);
}

// Takes each entry off the queue before running it. If a new wait has begun before the timer
// fires, the loop does not start, and the end of that wait plans another release.
void TFormSLCallerSet::ReleaseEvents() {
  while (!held_.isEmpty() && !waiting_) held_.takeFirst()();
}

// Sends a login with the trimmed account from the page, saved or not. What is shown here is the
// answer to the request itself; whether the account is logged in is decided by the login event,
// which QookEventLogin handles after this method is done.
void TFormSLCallerSet::QookLoginClick() {
  const QString id = ktId_->text().trimmed(), password = ktPassword_->text().trimmed();
  if (id.isEmpty() || password.isEmpty()) {
    ktStatus_->setText(QStringLiteral("로그인에 필요한 정보가 충분치 않습니다."));
    return;
  }
  const TelephonyGateways gateways = TelephonyGateways::Read();
  // Set before the call, so that a logout is still sent on closing when the login was cancelled or
  // its event has not come.
  ktAsked_ = true;
  int code = 0;
  // Stands as the result if the wait is cancelled before the work gets as far as setting its own
  // status.
  QString status = QStringLiteral("로그인을 취소했습니다.");
  OnGateway(QStringLiteral("KT OPEN API에 로그인하는 중입니다."), [&] {
    ktApi_->setGateway(gateways.kt);
    code = ktApi_->Login(1, gateways.partnerKey, id, password);
    status = ktApi_->statusText();
  });
  // A status text is shown only with code 0, which covers the cancelled case too. With a non-zero
  // code, or with code 0 and no text, KtSettingsText supplies the message.
  ktStatus_->setText(code == 0 && !status.isEmpty() ? status : KtSettingsText(code));
  if (code == 301) KtButton("SpeedButtonQookForce")->setEnabled(true);
}

// Applies the login event to the buttons and status. The flag is cleared first and set again for
// 200 alone, so any other code, known or not, counts as logged out.
void TFormSLCallerSet::QookEventLogin(int result) {
  ktLoggedIn_ = false;
  switch (result) {
    case 200:
      ktLoggedIn_ = true;
      KtButton("SpeedButtonQookLogin")->setEnabled(false);
      KtButton("SpeedButtonQookSetMyInfo")->setEnabled(true);
      KtButton("SpeedButtonQookLogOut")->setEnabled(true);
      break;
    case 300: ktStatus_->setText(QStringLiteral("로그아웃")); break;
    case 400:
      ktStatus_->setText(QStringLiteral("다른곳에서 로그인함"));
      KtButton("SpeedButtonQookForce")->setEnabled(true);
      break;
    case 401: ktStatus_->setText(QStringLiteral("인증키 차단으로 인한 강제 로그아웃")); break;
    default: break;
  }
}

// Logs out if a login was tried, then puts the buttons back to their starting state whatever the
// gateway answered. ktAsked_ stays set, so done() will still check for an open link later.
void TFormSLCallerSet::QookLogOutClick() {
  if (ktAsked_) OnGateway(QStringLiteral("KT OPEN API에서 로그아웃하는 중입니다."), [this] { ktApi_->Logout(); });
  ktLoggedIn_ = false;
  KtButton("SpeedButtonQookLogin")->setEnabled(true);
  for (const char* name : {"SpeedButtonQookForce", "SpeedButtonQookSetMyInfo", "SpeedButtonQookLogOut"})
    KtButton(name)->setEnabled(false);
  ktStatus_->clear();
}

// Logs out before the base class closes the dialog, so the wait windows still have a parent.
// SaveClick ends here, and so does QDialog's own reject().
void TFormSLCallerSet::done(int result) {
  if (ktAsked_)
    OnGateway(QStringLiteral("KT OPEN API에서 로그아웃하는 중입니다."), [this, in = ktLoggedIn_] {
      if (in || ktApi_->link().isOpen()) ktApi_->Logout();
    });
  ktLoggedIn_ = false;
  if (lgLoggedIn_) LgLogoutClick();
  ModalDialog::done(result);
}

// ---- LG U+ lines by hand ----------------------------------------------------------------------

namespace {

// Works on a copy, as remove() changes the string in place. "070-123 4567" becomes "0701234567";
// other characters are kept.
QString Bare(const QString& text) {
  QString out = text;
  return out.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
}

// The value from 1-based `position` of the first item holding `key` and
// none of `without`; empty when there is none.
QString ItemValue(const QStringList& items, const QString& key, int position, const QStringList& without = {},
                  bool* found = nullptr) {
  // Lets callers tell a missing item from one with an empty value, since both return an empty
  // string.
  if (found) *found = false;
  for (const QString& item : items) {
    // Matches the key anywhere in the item, not just at its start, so an item that merely mentions
    // the key is found as well. The `without` list is there to leave such items out.
    if (!item.contains(key)) continue;
    bool excluded = false;
    for (const QString& other : without) excluded = excluded || item.contains(other);
    if (excluded) continue;
    if (found) *found = true;
    // The position counts from the start of the item, not from where the key was found. For
    // "STATUS:1" and position 8 this is mid(7), giving "1". An item shorter than that yields an
    // empty string.
    return item.mid(position - 1);
  }
  return {};
}

}  // namespace

// Same search and same precondition as KtButton: the name must exist, as callers do not check for
// null.
QPushButton* TFormSLCallerSet::LgButton(const char* name) const { return findChild<QPushButton*>(QLatin1String(name)); }

// Requests a login for the ticked lines. Each line's state is rebuilt from the page first, the
// requests run in one wait, and refusals are noted afterwards. Acceptance means just that the
// gateway took the request; st.in is set later by LgLoginResult.
void TFormSLCallerSet::LgLoginClick() {
  const QString gateway = TelephonyGateways::Read().lg;
  int requests = 0;
  for (int i = 0; i < 9; ++i) {
    LgState& st = lgState_[i];
    // Drops calls, flags and status left from an earlier login.
    st = LgState();
    st.use = lg_[i].use->isChecked();
    st.number = lg_[i].id->text();
    // Carried over from the panel after the reset, because RefreshLgPanel writes the state's
    // extension back into that field and would otherwise blank it.
    st.extension = lg_[i].extension->text();
    st.password = lg_[i].password->text();
    if (st.use) ++requests;
  }
  // The outcome comes with the login-result event; a request the gateway
  // did not take says why at once.
  std::array<QString, 9> refused;
  // Preset for the whole array: lines the work does not reach because of a cancel keep this text,
  // and an accepted request clears its entry. An empty entry therefore means accepted.
  refused.fill(QStringLiteral("로그인을 취소했습니다."));
  OnGateway(QStringLiteral("인터넷전화(LG U+)에 로그인하는 중입니다."), [&] {
    for (int i = 0; i < 9; ++i) {
      const LgState& st = lgState_[i];
      if (!st.use) continue;
      lgApi_[i]->setGateway(gateway);
      // Blanks and dashes are taken out of the number, but only blanks out of the password, where
      // a dash may belong.
      if (lgApi_[i]->Login(Bare(st.number), QString(st.password).remove(QLatin1Char(' ')), QString()))
        refused[i].clear();
      else
        refused[i] = lgApi_[i]->statusText().isEmpty() ? QStringLiteral("요청 거부") : lgApi_[i]->statusText();
    }
  });
  // Runs after the wait and before held login results are handled, so a result that did arrive
  // replaces this text and is not overwritten by it.
  for (int i = 0; i < 9; ++i)
    if (lgState_[i].use && !refused[i].isEmpty())
      lgState_[i].status = QStringLiteral("로그인 실패함 ( ") + refused[i] + QStringLiteral(" )");
  // Counts requests, not successes: Logout becomes available even if each request was refused, and
  // Login is unlocked again through it. With no line ticked, both buttons stay as they were.
  if (requests > 0) {
    lgLoggedIn_ = true;
    LgButton("SpeedButtonLGCenLogin")->setEnabled(false);
    LgButton("SpeedButtonLGCenLogout")->setEnabled(true);
  }
  RefreshLgPanel();
}

// Logs out the lines that were ticked at login, as kept in lgState_, not those ticked now; a box
// changed in between would otherwise leave a line logged in. Also called by done().
void TFormSLCallerSet::LgLogoutClick() {
  std::array<bool, 9> used{};
  for (int i = 0; i < 9; ++i) used[i] = lgState_[i].use;
  OnGateway(QStringLiteral("인터넷전화(LG U+)에서 로그아웃하는 중입니다."), [this, used] {
    for (int i = 0; i < 9; ++i)
      if (used[i]) lgApi_[i]->Logout();
  });
  // Clears what describes a live line. The number, extension and last status text stay in the
  // state.
  for (LgState& st : lgState_) st.in = st.ringing = st.inCall = st.held = st.recording = false;
  lgLoggedIn_ = false;
  LgButton("SpeedButtonLGCenLogin")->setEnabled(true);
  LgButton("SpeedButtonLGCenLogout")->setEnabled(false);
  RefreshLgPanel();
}

// Turns a login result into the line's state. The extension stored here is also what LgPickUpClick
// later uses to take a call from that line.
void TFormSLCallerSet::LgLoginResult(int line, const QString& text) {
  LgState& st = lgState_[line - 1];
  const QStringList items = LgEventText::Items(text);
  const QString status = ItemValue(items, QStringLiteral("STATUS:"), 8);
  st.extension = ItemValue(items, QStringLiteral("EXTEN:"), 12);
  const QString callerId = ItemValue(items, QStringLiteral("CALLERID:"), 10);
  const QString message = ItemValue(items, QStringLiteral("MSG:"), 5, {QStringLiteral("DOMAIN:")});
  st.in = false;
  // Compares text, not numbers. "1" or "12" sorts after "0" and counts as success; "-1" sorts
  // before it, because the minus sign has a lower code than the digits, and an empty status does
  // too. Those two and "0" go on to the failure branches.
  if (status > QLatin1String("0")) {
    st.in = true;
    st.status = QStringLiteral("로그인 성공함 전화번호(") + callerId + QStringLiteral(")  내선번호(") + st.extension +
                QStringLiteral(")");
  } else if (status == QLatin1String("-1")) {
    st.status = QStringLiteral("로그인 실패함 ( 계정없음 )");
  } else if (status == QLatin1String("-2")) {
    st.status = QStringLiteral("로그인 실패함 ( 패스워드 오류 )");
  } else {
    st.status = QStringLiteral("로그인 실패함 ( ") + message + QStringLiteral(" )");
  }
  RefreshLgPanel();
}

// Marks the line as ringing and notes the number. ISDIAL is kept as text, since the panel tells
// "0" apart from everything else, an empty value included.
void TFormSLCallerSet::LgRing(int line, const QString& text) {
  LgState& st = lgState_[line - 1];
  const QStringList items = LgEventText::Items(text);
  st.isDial = ItemValue(items, QStringLiteral("ISDIAL:"), 8);
  const QStringList without = {QStringLiteral("CHANNEL:"), QStringLiteral("RECHANNEL:"), QStringLiteral("INEXTEN:"),
                               QStringLiteral("AGENT:"), QStringLiteral("UNIQUEID:")};
  bool found = false;
  const QString caller = ItemValue(items, QStringLiteral("CALLERID:"), 10, without, &found);
  // If no suitable item came, the caller known so far is kept instead of being blanked.
  if (found) st.caller = xPhoneFormat(caller);
  st.ringing = true;
  RefreshLgPanel();
}

// Moves the line from ringing to in call, which swaps the enabled buttons from reject to hold and
// record. The number is taken from CALLER1ID; items that also mention one of the listed fields are
// passed over.
void TFormSLCallerSet::LgChannelList(int line, const QString& text) {
  LgState& st = lgState_[line - 1];
  const QStringList without = {QStringLiteral("CHANNELLIST"), QStringLiteral("CHANNEL1:"),  QStringLiteral("CHANNEL2:"),
                               QStringLiteral("CALLER2ID:"),  QStringLiteral("INEXTEN:"),   QStringLiteral("UNIQUEID1:"),
                               QStringLiteral("UNIQUEID2:")};
  bool found = false;
  const QString caller = ItemValue(LgEventText::Items(text), QStringLiteral("CALLER1ID:"), 11, without, &found);
  if (found) st.caller = xPhoneFormat(caller);
  st.ringing = false;
  st.inCall = true;
  RefreshLgPanel();
}

// Ends ringing and call alike. The caller stays in the state and in its field, so the last number
// can still be read after the call.
void TFormSLCallerSet::LgChannelOut(int line) {
  LgState& st = lgState_[line - 1];
  st.ringing = st.inCall = false;
  RefreshLgPanel();
}

// Redraws the nine rows from lgState_, so handlers change the state and then call this instead of
// setting controls. The captions it writes matter beyond display: the reject, hold and record
// handlers compare them to decide what a click means, so a text changed here must be changed there
// too.
void TFormSLCallerSet::RefreshLgPanel() {
  bool anyIn = false;
  for (int i = 0; i < 9; ++i) {
    const LgState& st = lgState_[i];
    LgControls& l = lg_[i];
    const QString kk = Two(i + 1);
    l.extension->setText(st.extension);
    l.use->setToolTip(st.status);
    l.use->setText(st.use ? (st.in ? QStringLiteral("성공") : QStringLiteral("실패")) + kk : QStringLiteral("회선") + kk);
    // The three buttons start disabled on each redraw and are enabled again below only for a
    // logged-in line in the matching state, so none stays active after a call or a logout.
    l.reject->setEnabled(false);
    l.hold->setEnabled(false);
    l.record->setEnabled(false);
    if (!st.in) continue;
    anyIn = true;
    if (st.inCall) {
      l.caller->setText(st.caller);
      l.hold->setText(st.held ? QStringLiteral("해지") : QStringLiteral("보류"));
      l.record->setText(st.recording ? QStringLiteral("종료") : QStringLiteral("시작"));
      l.hold->setEnabled(true);
      l.record->setEnabled(true);
    }
    if (st.ringing) {
      l.caller->setText(st.caller);
      // An ISDIAL other than "0" gets the outgoing caption. The button is still enabled, but
      // LgRejectClick does nothing under that caption.
      l.reject->setText(st.isDial != QLatin1String("0") ? QStringLiteral("발신") : QStringLiteral("거부"));
      l.reject->setEnabled(true);
    }
  }
  // These act on lines as a whole, so one logged-in line is enough to enable them.
  for (const char* name : {"SpeedButtonLGCenFW", "SpeedButtonLGCenCall", "SpeedButtonLGCenPickUp"})
    LgButton(name)->setEnabled(anyIn);
}

void TFormSLCallerSet::LgCallClick() {
  const int line = qMax(0, lgLine_->currentIndex()) + 1;
  const QString number = Bare(lgCallNumber_->text());
  OnGateway(QStringLiteral("전화를 거는 중입니다."), [this, line, number] { lgApi_[line - 1]->Dial(number, QString(), QString()); });
}

void TFormSLCallerSet::LgPickUpClick() {
  const int own = qMax(0, lgLine_->currentIndex()) + 1;
  const int chosen = lgPickUp_->currentIndex();  // 0: any
  const QString extension = chosen > 0 ? lgState_[chosen - 1].extension : QString();
  OnGateway(QStringLiteral("전화를 당겨받는 중입니다."), [this, own, extension] { lgApi_[own - 1]->Pickup(extension); });
}

// The caption is the test for an incoming call; with the outgoing caption the click is ignored.
void TFormSLCallerSet::LgRejectClick(int line) {
  if (lg_[line - 1].reject->text() == QStringLiteral("거부"))
    OnGateway(QStringLiteral("전화를 거부하는 중입니다."), [this, line] { lgApi_[line - 1]->Reject(); });
}

// The caption, not st.held, decides whether to hold or release. The flag records what was asked
// for without waiting for the gateway's answer, and the redraw at the end flips the caption, so
// the next click does the opposite.
void TFormSLCallerSet::LgHoldClick(int line) {
  LgState& st = lgState_[line - 1];
  const QString caption = lg_[line - 1].hold->text();
  if (caption == QStringLiteral("보류")) {
    st.held = true;
    OnGateway(QStringLiteral("통화를 보류하는 중입니다."), [this, line] { lgApi_[line - 1]->Hold(); });
  } else if (caption == QStringLiteral("해지")) {
    st.held = false;
    OnGateway(QStringLiteral("통화 보류를 해지하는 중입니다."), [this, line] { lgApi_[line - 1]->Unhold(); });
  }
  RefreshLgPanel();
}

// Works like LgHoldClick with the start and stop captions: the flag is set first, the request
// follows, and the redraw prepares the button for the next click.
void TFormSLCallerSet::LgRecordClick(int line) {
  LgState& st = lgState_[line - 1];
  const QString caption = lg_[line - 1].record->text();
  if (caption == QStringLiteral("시작")) {
    st.recording = true;
    OnGateway(QStringLiteral("녹음을 시작하는 중입니다."), [this, line] { lgApi_[line - 1]->RecordStart(); });
  } else if (caption == QStringLiteral("종료")) {
    st.recording = false;
    OnGateway(QStringLiteral("녹음을 끝내는 중입니다."), [this, line] { lgApi_[line - 1]->RecordStop(); });
  }
  RefreshLgPanel();
}

// Collects the forwarding requests from the page first and sends them in one wait afterwards, so
// the work handles plain strings and no controls. The place of a kind in this list is the number
// sent, so its order must not change: the second entry is sent as "1".
void TFormSLCallerSet::LgForwardClick() {
  static const QStringList kinds = {QStringLiteral("무조건"), QStringLiteral("무응답"), QStringLiteral("통화중"),
                                    QStringLiteral("동시링")};
  QList<std::pair<int, QStringList>> forwards;  // line index, mode, kind, target, start
  for (int i = 0; i < 9; ++i) {
    // Lines that are not logged in are left out.
    if (!lgState_[i].in) continue;
    LgControls& l = lg_[i];
    // "_" is what an unset target or start is stored as.
    const QString target = Bare(l.forwardTo->text()).remove(QLatin1Char('_'));
    QString start = l.forwardFrom->text().trimmed().remove(QLatin1Char('_'));
    // An empty start becomes the current hour as ten digits: four for the year, then two each for
    // month, day and hour. It is also written into the field, so a later save stores it.
    if (start.isEmpty()) {
      start = Clock::Now().toString(QStringLiteral("yyyyMMddHH"));
      l.forwardFrom->setText(start);
    }
    const QString mode = l.mode->currentText().trimmed();
    // Switching off needs no target, so this test comes first and sends "0" with empty fields.
    // Other modes need both a target and a known kind; a line lacking either is skipped, which
    // also keeps indexOf() from yielding -1.
    if (mode == QStringLiteral("해제"))
      forwards.append({i, {QStringLiteral("0"), QString(), QString(), QString()}});
    else if (!target.isEmpty() && kinds.contains(mode))
      forwards.append({i, {QStringLiteral("1"), QString::number(kinds.indexOf(mode)), target, start}});
  }
  // The list is captured by reference and remains in place until the wait is over.
  OnGateway(QStringLiteral("착신전환을 요청하는 중입니다."), [this, &forwards] {
    for (const auto& [i, f] : forwards) lgApi_[i]->Forward(f[0], f[1], f[2], f[3], QString(), QString());
  });
  xMessage(QStringLiteral("착신전환 처리되었습니다"));
}

// "clear" means readable text here, not emptied fields: F3 passes true and F4 passes false. The
// contents do not change.
void TFormSLCallerSet::ShowPasswords(bool clear) {
  const QLineEdit::EchoMode mode = clear ? QLineEdit::Normal : QLineEdit::Password;
  ktPassword_->setEchoMode(mode);
  for (int i = 0; i < 3; ++i) lg_[i].password->setEchoMode(mode);
}

// The second dialog writes its names to the file by itself, while SetValues starts from loaded_
// and would put the old names back on the next save. The new ones are therefore copied into
// loaded_, and just these fifteen keys, so unsaved changes on the pages are left alone. After a
// cancel nothing is read.
void TFormSLCallerSet::PortSetClick() {
  TFormSLCallerPortSet dialog(this);
  if (dialog.exec() != ModalResult::Ok) return;
  // The names just written stay as written when this window saves.
  const CallerSet now = CallerSet::Read();
  for (int line = 6; line <= 20; ++line) {
    const QString key = QStringLiteral("CIDx") + Two(line);
    loaded_.set(key, now.text(key));
  }
}

// ---- Lines 6 to 20 -----------------------------------------------------------------------------

TFormSLCallerPortSet::TFormSLCallerPortSet(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormSLCallerPortSet"));
  setWindowTitle(QStringLiteral(" 환경설정"));
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  // Read from the file, not handed over by the calling window, so names saved a moment ago show up
  // when the dialog is opened again.
  const CallerSet set = CallerSet::Read();
  for (int line = 6; line <= 20; ++line) {
    auto* edit = new QLineEdit(set.extraLineName(line), this);
    edit->setObjectName(QStringLiteral("EditCIDX") + Two(line));
    edit->setMaxLength(14);
    edits_[line - 6] = edit;
    const int i = line - 6;
    grid->addWidget(new QLabel(QStringLiteral("%1회선").arg(Two(line)), this), i % 5, (i / 5) * 2);
    grid->addWidget(edit, i % 5, (i / 5) * 2 + 1);
  }
  outer->addLayout(grid);
  QPushButton* save = xButton(this, QStringLiteral("ButtonSave"), QStringLiteral("저장[F12]"));
  QPushButton* cancel = xButton(this, QStringLiteral("ButtonCancel"), QStringLiteral("취소[Esc]"));
  outer->addLayout(xConfirmCancelRow(this, save, cancel));
  connect(save, &QPushButton::clicked, this, &TFormSLCallerPortSet::SaveClick);
  outer->setSizeConstraint(QLayout::SetFixedSize);  // as small as its controls, not a sizeable window's kept size
  WindowStateKeeper::Install(this, QStringLiteral("SLCallerPortSet"), 120, 40);
}

// Writes the names straight into the file that CallerSet reads. It stops at the first failure and
// keeps the dialog open; names written before that stay in the file. Ok is returned only after the
// last name is written, and that is what makes PortSetClick read them back.
void TFormSLCallerPortSet::SaveClick() {
  IniFile ini(CallerSet::FilePath());
  QString error;
  for (int line = 6; line <= 20; ++line) {
    if (!ini.writeString(QStringLiteral("SET"), QStringLiteral("CIDx") + Two(line), edits_[line - 6]->text(), &error)) {
      xMessage(error);
      return;
    }
  }
  done(ModalResult::Ok);
}
