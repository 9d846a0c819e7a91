#include "shell/admin/TFormSLServer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "library/files/OutsidePrograms.h"
#include "library/ui/Buttons.h"
#include "library/settings/ShopName.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WindowState.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Paths.h"

namespace {

constexpr int kSwatches[] = {0xFFEFE3, 0xFFEEEE, 0xF5BE9E};

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

QLabel* Note(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

void PaintFrame(QFrame* frame, int color) {
  const QColor c = xColorFromInt(color);
  frame->setStyleSheet(c.isValid() ? QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(c.name())
                                   : QString());
}

// A swatch that picks its colour on a click.
class Swatch : public QFrame {
 public:
  Swatch(QWidget* parent, int index, std::function<void(int)> onClick)
      : QFrame(parent), index_(index), onClick_(std::move(onClick)) {
    setObjectName(QStringLiteral("PanelSwatch%1").arg(index));
    setFixedSize(36, 24);
    setCursor(Qt::PointingHandCursor);
    PaintFrame(this, TFormSLServer::SwatchColor(index));
  }

 protected:
  void mouseReleaseEvent(QMouseEvent*) override { onClick_(index_); }

 private:
  int index_;
  std::function<void(int)> onClick_;
};

}  // namespace

// ---- TFormSLServer --------------------------------------------------------------------------

TFormSLServer::TFormSLServer(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLServer"));
  setWindowTitle(QStringLiteral(" 서버지정"));
  setWindowFlag(Qt::Tool);
  BuildUi();
  WindowStateKeeper::Install(this, QString(), 0, 0);

  AskServerFile = [this](const QString& folder) {
    QFileDialog dialog(this, QStringLiteral("네트워크 검색"), folder);
    dialog.setNameFilters({QStringLiteral("서버설정파일 (*.ini *.INI)"),
                           QStringLiteral("데이타베이스화일(*.dbf) (*.dbf *.DBF)"), QStringLiteral("모든화일(*.*) (*)")});
    dialog.selectFile(QStringLiteral("SERVER.INI"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
  AskColor = [this](int color) {
    const QColor c = QColorDialog::getColor(xColorFromInt(color), this, QStringLiteral("색상변경"));
    return c.isValid() ? xColorToInt(c) : -1;
  };
  ShowColorTable = [] {
    TFormColorTable table(nullptr);
    table.exec();
  };
}

TFormSLServer::~TFormSLServer() = default;

int TFormSLServer::SwatchColor(int index) { return index >= 1 && index <= 3 ? kSwatches[index - 1] : -1; }

void TFormSLServer::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl1"));
  tabs_->addTab(BuildBasicTab(), QStringLiteral(" 1.기본설정   "));
  tabs_->addTab(BuildServerTab(), QStringLiteral(" 2.서버경로지정   "));
  tabs_->addTab(BuildColorTab(), QStringLiteral(" 3.화면색상지정   "));
  tabs_->addTab(BuildBackupTab(), QStringLiteral(" 4.웹서버백업 "));
  layout->addWidget(tabs_, 1);

  auto* help = xButton(this, "ButtonHelp", QStringLiteral("도움말[F1]"));
  auto* save = xButton(this, "ButtonSave", QStringLiteral("저장[F12]"));
  auto* cancel = xButton(this, "ButtonCancel", QStringLiteral("저장취소[Esc]"));
  connect(help, &QPushButton::clicked, this, &TFormSLServer::ShowHelp);
  connect(save, &QPushButton::clicked, this, &TFormSLServer::Save);
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  xBindKey(this, QKeySequence(Qt::Key_F1), help);
  xBindKey(this, QKeySequence(Qt::Key_F12), save);
  resize(640, 380);
}

QWidget* TFormSLServer::BuildBasicTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet1"));
  auto* v = new QVBoxLayout(page);
  homePage_ = MakeCheck(page, "CheckBoxHomePageMode",
                        QStringLiteral("1. 사용자 홈페이지의 고객정보와 연동합니다. ( 일반사용자는 지원되지 않는 내용입니다 )"));
  homePage_->setEnabled(false);
  autoSave_ = MakeCheck(
      page, "CheckBoxAutoSaveMode",
      QStringLiteral("2. 실시간 자동저장 기능을 사용합니다. 처리속도가 떨어지는 반면 정전시에도 자료손실이 없습니다 "));
  dispFull_ = MakeCheck(
      page, "CheckBoxDispFullMode",
      QStringLiteral("3. 전체화면(Full Screen)으로 시작합니다. 비선택시 화면상단에 메뉴바(MenuBar)만 보입니다."));
  appMode_ = MakeCheck(page, "CheckBoxAppMode", QStringLiteral("4. 프로그램의 제목을 다음과 같이 변경합니다."));
  appMode_->setToolTip(QStringLiteral("프로그램을 종료 후 다시 시작해야 변경된 값이 반영됩니다."));
  appName_ = new TxEdit(page);
  appName_->setObjectName(QStringLiteral("xEditAppName"));
  appName_->setToolTip(appMode_->toolTip());
  dateShow_ = MakeCheck(page, "CheckBoxDateShowMode", QStringLiteral("5. 프로그램의 제목표시줄에 금일날짜를 표시합니다"));
  for (QCheckBox* c : {homePage_, autoSave_, dispFull_, appMode_}) v->addWidget(c);
  auto* name = new QHBoxLayout;
  name->addSpacing(24);
  name->addWidget(appName_, 1);
  v->addLayout(name);
  v->addWidget(dateShow_);
  // The shop's name is one for every PC of the data folder.
  auto* shopLabel = new QLabel(
      QStringLiteral("6. 상호(가게 이름): 접수증에 인쇄되고 제목표시줄에 보입니다. 이 데이타폴더를 쓰는 모든 PC에 함께 적용됩니다."), page);
  shopLabel->setWordWrap(true);
  shopName_ = new TxEdit(page);
  shopName_->setObjectName(QStringLiteral("xEditShopName"));
  shopLabel->setBuddy(shopName_);
  v->addWidget(shopLabel);
  auto* shop = new QHBoxLayout;
  shop->addSpacing(24);
  shop->addWidget(shopName_, 1);
  v->addLayout(shop);
  v->addStretch(1);
  return page;
}

QWidget* TFormSLServer::BuildServerTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet2"));
  auto* v = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("경로명"), page));
  serverName_ = new TxEdit(page);
  serverName_->setObjectName(QStringLiteral("xEditServerName"));
  serverName_->setInputMethodHints(Qt::ImhLatinOnly);
  row->addWidget(serverName_, 1);
  v->addLayout(row);
  auto* buttons = new QHBoxLayout;
  auto* here = xButton(page, "ButtonCurrentFolder", QStringLiteral("현재위치로 지정"));
  auto* search = xButton(page, "ButtonNetworkSearch", QStringLiteral("네트워크 검색"));
  connect(here, &QPushButton::clicked, this, &TFormSLServer::UseProgramFolder);
  connect(search, &QPushButton::clicked, this, &TFormSLServer::SearchNetwork);
  buttons->addWidget(here);
  buttons->addWidget(search);
  buttons->addStretch(1);
  v->addLayout(buttons);
  for (const char* line : {
           "개인용버전을 사용하는 경우 [ 현재위치로 지정 ]을 누르면 자동으로 지정됩니다.",
           "네트웍버전을 사용하는 경우 서버자리에서는 [ 현재위치로 지정 ]을 누르면 자동으로 지정됩니다.",
           "네트웍버전을 사용하는 경우 클라이언트에서는 [ 네트워크 검색 ]을 눌러 서버를 검색하여",
           "   자료가 있는 서버의 폴더를 지정합니다.  예) //서버컴퓨터이름/공유폴더이름/",
           "웹디스크를 사용하는 경우에는 웹디스크를 연결한 폴더를 경로명에 입력합니다.",
           "   웹디스크는 여러 사용자가 동시에 사용하면 속도가 느려질 수 있습니다.",
       })
    v->addWidget(Note(page, QString::fromUtf8(line)));
  v->addStretch(1);
  return page;
}

QWidget* TFormSLServer::BuildColorTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet3"));
  auto* grid = new QGridLayout(page);
  color1_ = new QRadioButton(QStringLiteral("1. 색상기능을 사용하지 않습니다. (  회색바탕에 검정글씨로 나타납니다  )"), page);
  color1_->setObjectName(QStringLiteral("RadioButtonColor1"));
  color2_ = new QRadioButton(QStringLiteral("2. 화면의 색상을 자동으로 변경해주는 기능을 사용합니다."), page);
  color2_->setObjectName(QStringLiteral("RadioButtonColor2"));
  color3_ = new QRadioButton(QStringLiteral("3. 오른쪽에 보이는 것과 같은 색상을 사용합니다."), page);
  color3_->setObjectName(QStringLiteral("RadioButtonColor3"));
  grid->addWidget(color1_, 0, 0, 1, 2);
  grid->addWidget(color2_, 1, 0, 1, 2);
  grid->addWidget(color3_, 2, 0);

  sample_ = new QFrame(page);
  sample_->setObjectName(QStringLiteral("PanelColorSample"));
  sample_->setFixedSize(90, 40);
  grid->addWidget(sample_, 2, 1, Qt::AlignLeft);

  auto* buttons = new QHBoxLayout;
  auto* change = xButton(page, "ButtonColorChange", QStringLiteral("색상변경"));
  auto* table = xButton(page, "ButtonColorTable", QStringLiteral("사용중인 색상들 보기"));
  connect(change, &QPushButton::clicked, this, &TFormSLServer::ChangeColor);
  connect(table, &QPushButton::clicked, this, [this] { ShowColorTable(); });
  buttons->addWidget(change);
  buttons->addWidget(table);
  buttons->addSpacing(20);
  for (int i = 1; i <= 3; ++i) buttons->addWidget(new Swatch(page, i, [this](int index) { PickSwatch(index); }));
  buttons->addStretch(1);
  grid->addLayout(buttons, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
  grid->setColumnStretch(2, 1);
  return page;
}

QWidget* TFormSLServer::BuildBackupTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheet4"));
  auto* v = new QVBoxLayout(page);
  for (const char* line : {
           "자료보관(백업)을 할 때 보관파일을 웹서버에도 함께 올려 보관합니다.",
           "컴퓨터의 고장이나 분실로 자료를 잃어버린 경우에도 웹서버에 보관된 자료로 복구할 수 있습니다.",
           "웹서버 보관은 인터넷에 연결되어 있어야 하며 자료의 크기에 따라 시간이 걸릴 수 있습니다.",
           "보관된 자료는 고객지원실을 통하여 받으실 수 있습니다.",
       })
    v->addWidget(Note(page, QString::fromUtf8(line)));
  autoBack_ = MakeCheck(page, "CheckBoxAutoBackMode", QStringLiteral("1. 웹서버에 자료보관 기능을 사용합니다."));
  v->addSpacing(10);
  v->addWidget(autoBack_);
  v->addStretch(1);
  return page;
}

void TFormSLServer::showEvent(QShowEvent* event) {
  if (!loaded_) LoadSettings();
  QDialog::showEvent(event);
}

void TFormSLServer::LoadSettings() {
  loaded_ = true;
  const ServerSettings s = ReadServerSettings(QCoreApplication::applicationName());
  serverName_->setText(s.serverName);
  appName_->setText(s.appName);
  loadedShopName_ = xShopName() == QLatin1String("_") ? QString() : xShopName();
  shopName_->setText(loadedShopName_);
  appMode_->setChecked(s.appMode);
  homePage_->setChecked(s.homePageMode);
  autoSave_->setChecked(s.autoSaveMode);
  dispFull_->setChecked(s.dispFullMode);
  dateShow_->setChecked(s.dateShowMode);
  autoBack_->setChecked(s.autoBackMode);
  (s.colorMode == 1 ? color1_ : s.colorMode == 2 ? color2_ : color3_)->setChecked(true);
  SetSampleColor(s.colorUser);
  tabs_->setCurrentIndex(1);
}

ServerSettings TFormSLServer::Settings() const {
  ServerSettings s;
  s.serverName = serverName_->text();
  s.appName = appName_->text();
  s.appMode = appMode_->isChecked();
  s.homePageMode = homePage_->isChecked();
  s.autoSaveMode = autoSave_->isChecked();
  s.dispFullMode = dispFull_->isChecked();
  s.dateShowMode = dateShow_->isChecked();
  s.autoBackMode = autoBack_->isChecked();
  s.colorMode = color1_->isChecked() ? 1 : color2_->isChecked() ? 2 : 3;
  s.colorUser = sampleColor_;
  return s;
}

void TFormSLServer::SetSampleColor(int color) {
  sampleColor_ = color;
  PaintFrame(sample_, color);
}

void TFormSLServer::UseProgramFolder() { serverName_->setText(Paths::ProgramFolder()); }

void TFormSLServer::SearchNetwork() {
  const QString file = AskServerFile ? AskServerFile(Paths::Native(serverName_->text())) : QString();
  if (file.isEmpty()) return;
  QString folder = QFileInfo(file).absolutePath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  serverName_->setText(folder);
}

void TFormSLServer::ChangeColor() {
  const int color = AskColor ? AskColor(sampleColor_) : -1;
  if (color < 0) return;
  SetSampleColor(color);
  color3_->setChecked(true);
}

void TFormSLServer::PickSwatch(int index) {
  const int color = SwatchColor(index);
  if (color >= 0) SetSampleColor(color);
}

void TFormSLServer::ShowHelp() { xOpenHelp(QStringLiteral("/server.htm"), QStringLiteral("h")); }

bool TFormSLServer::Save() {
  QString error;
  if (!WriteServerSettings(Settings(), &error)) {
    xMessage(error);
    return false;
  }
  // Written only when changed here, into the data folder just saved.
  if (shopName_->text() != loadedShopName_) {
    if (!xWriteShopName(shopName_->text(), &error)) {
      xMessage(QStringLiteral("상호를 저장하지 못했습니다.\r%1").arg(error));
      return false;
    }
    loadedShopName_ = shopName_->text();
  }
  done(1);
  return true;
}

void TFormSLServer::reject() { done(2); }

// ---- TFormColorTable ---------------------------------------------------------------------------

TFormColorTable::TFormColorTable(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormColorTable"));
  setWindowTitle(QStringLiteral(" 자동색상표 보기"));
  setWindowFlag(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  for (int i = 1; i <= 12; ++i) {
    auto* swatch = new QLabel(ColorCaption(i), this);
    swatch->setObjectName(QStringLiteral("PanelColor%1").arg(i));
    swatch->setAlignment(Qt::AlignCenter);
    swatch->setMinimumSize(110, 48);
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;")
                              .arg(xColorFromInt(xRotationColor(i)).name()));
    grid->addWidget(swatch, (i - 1) / 3, (i - 1) % 3);
  }
  layout->addLayout(grid);
  auto* ok = xButton(this, "ButtonOk", QStringLiteral("확인[Esc]"));
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  layout->addLayout(row);
}

QString TFormColorTable::ColorCaption(int index) {
  return QStringLiteral("%1").arg(xRotationColor(index), 8, 16, QLatin1Char('0')).toUpper();
}

void TFormColorTable::reject() { done(1); }
