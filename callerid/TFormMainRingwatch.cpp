#include "callerid/TFormMainRingwatch.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "callerid/TFormSLCallerMain.h"
#include "companies/data/CompanyTables.h"
#include "companies/register/TFormCorpMain.h"
#include "customers/data/CustomerTables.h"
#include "customers/windows/TFormANGuest.h"
#include "library/data/Openers.h"
#include "library/files/FolderNames.h"
#include "library/files/TextFiles.h"
#include "library/settings/Folders.h"
#include "library/ui/ApplicationKit.h"
#include "library/ui/MergeAsk.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"
#include "tools/front/TFormSLFront.h"
#include "tools/memo/MemoPad.h"

TFormMainRingwatch* FormMainRingwatch = nullptr;

// What the program does, for whoever watches it
// (QT_LOGGING_RULES="orvane.ringwatch.info=true").
Q_LOGGING_CATEGORY(lcRingwatch, "orvane.ringwatch", QtWarningMsg)

namespace {

const QString kCallerCaption = QStringLiteral("발신자표시");

QIcon TrayPicture() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0x1E, 0x5A, 0xA8));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(11);
  p.setFont(f);
  p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("CID"));
  return QIcon(pixmap);
}

void ShowWindow(QWidget* window) {
  if (!window) return;
  window->show();
  xBringToFront(window);
}

}  // namespace

TFormMainRingwatch::TFormMainRingwatch(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("FormMainRingwatch"));
  setWindowTitle(QStringLiteral(" 안경점관리(CID)"));
  setWindowIcon(TrayPicture());
  setFixedSize(223, 45);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  callerButton_ = new QToolButton(this);
  callerButton_->setObjectName(QStringLiteral("SpeedButtonCaller"));
  callerButton_->setText(kCallerCaption);
  callerButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  callerButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  callerButton_->setAutoRaise(true);
  layout->addWidget(callerButton_);
  connect(callerButton_, &QToolButton::clicked, this, &TFormMainRingwatch::CallerButtonClick);

  trayMenu_ = new QMenu(this);
  trayMenu_->setObjectName(QStringLiteral("PopupMenu1"));
  QAction* showWindow = trayMenu_->addAction(QStringLiteral("화면 보이기"), this, &TFormMainRingwatch::BringForward);
  showWindow->setObjectName(QStringLiteral("PopUpShowWindow"));
  trayMenu_->setDefaultAction(showWindow);
  trayMenu_->addSeparator();
  QAction* hideWindow = trayMenu_->addAction(QStringLiteral("화면 감추기"), this, &TFormMainRingwatch::HideToTray);
  hideWindow->setObjectName(QStringLiteral("PopUpHideWindow"));
  QAction* exit = trayMenu_->addAction(QStringLiteral("종료"), this, &QWidget::close);
  exit->setObjectName(QStringLiteral("PopUpExit"));

  tray_ = new QSystemTrayIcon(TrayPicture(), this);
  tray_->setObjectName(QStringLiteral("CoolTrayIcon1"));
  tray_->setToolTip(QStringLiteral("CID"));
  tray_->setContextMenu(trayMenu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) BringForward();
  });
  if (QSystemTrayIcon::isSystemTrayAvailable()) tray_->show();

  timerNetwork_ = new QTimer(this);
  timerNetwork_->setObjectName(QStringLiteral("TimerNetwork"));
  timerNetwork_->setInterval(3000);
  connect(timerNetwork_, &QTimer::timeout, this, [this] {
    if (callLog_.isOpen() && !recorder_.Busy()) recorder_.TimerNetworkTimer();
  });

  recorder_.OnLookupCaller = [this](const QString& n, const QString& o, TCallerData& c) { LookupCaller(n, o, c); };
  recorder_.OnRecordExists = [this](const QString& n, const QString& k) { return RecordExists(n, k); };
  recorder_.OnShowRecord = [this](const QString& s, const QString& p, const QString& r, const QString& k,
                                  const QString& t, const QString& c) { return ShowRecord(s, p, r, k, t, c); };
  callWindow_ = new TFormSLCallerMain(&recorder_, &devices_, timerNetwork_);
  callWindow_->CallerButton = callerButton_;
  callWindow_->OnShowRecord = recorder_.OnShowRecord;
  callWindow_->OnNewCustomer = [this](const QString& p, const QString& t, const QString& s) {
    return StartNewCustomer(p, t, s);
  };
  callWindow_->OnNewCompany = [this](const QString& p, const QString& t, const QString& s) {
    return StartNewCompany(p, t, s);
  };
  callWindow_->OnNewConsultation = [this](const QString& n, const QString& i, const QString& p) {
    return StartConsultation(n, i, p);
  };
  callWindow_->OnLoadMemo = [this](QPlainTextEdit* m, const QString& n, const QString& k) { LoadCallerMemo(m, n, k); };
  callWindow_->OnSaveMemo = [this](QPlainTextEdit* m, const QString& n, const QString& k) {
    return SaveCallerMemo(m, n, k);
  };
  recorder_.OnShowCall = [this](const CallDisplay& call) { callWindow_->ShowCall(call); };
  // A call the log did not take is kept and written later; the device page
  // says so, and what became of it.
  recorder_.OnNotice = [this](const QStringList& lines) {
    qCInfo(lcRingwatch).noquote() << "call log:" << lines.join(QLatin1Char('|'));
    callWindow_->AddDeviceLines(lines);
  };
  devices_.OnCall = [this](int port, int line, const QString& dateTime, const QString& number,
                           const QString& bufferFlag) {
    recorder_.RecordCall(port, line, QString(), dateTime, number, bufferFlag, QString());
  };

  if (!FormMainRingwatch) FormMainRingwatch = this;
}

TFormMainRingwatch::~TFormMainRingwatch() {
  CloseTables();
  devices_.Stop();
  delete callWindow_;
  if (FormMainRingwatch == this) FormMainRingwatch = nullptr;
}

QString TFormMainRingwatch::NoTrayText() {
  return QStringLiteral(
      "이 화면에는 알림 영역(트레이)이 없어서 창을 감추는 대신 최소화합니다.\r발신자표시는 계속 실행되며, "
      "완전히 종료하려면 창을 닫으십시오.");
}

QString TFormMainRingwatch::BalloonText() {
  return QStringLiteral("창을 닫거나 최소화시켜도 이곳에서 실행되고있으므로\r완전히 종료하려면 이곳에서 종료해야합니다.\r");
}

// ---- Start ----------------------------------------------------------------------------------

bool TFormMainRingwatch::StartCallerId() {
  set_ = CallerSet::Read();  // creates the LOG folder when missing
  lookup_.setStripAreaCode(set_.on(QStringLiteral("DDDNO")));
  recorder_.setSettings(set_);

  if (!xCallerTablesCurrent(DataFolder, callLog_, companies_)) {
    xMessage(xCallerVersionMessage());
    callerButton_->setEnabled(false);
    running_ = false;
    return true;
  }
  callerButton_->setEnabled(true);
  // The window never waits long for another PC's lock of the log.
  if (const DbResult shortened = CallRecorder::OpenForWindow(callLog_); !shortened) {
    xMessage(shortened.message);
    callerButton_->setEnabled(false);
    running_ = false;
    return true;
  }
  const DbResult customers = OpenCustomerTable(DataFolder, customers_, true, false);
  if (customers) customers_.setOrder(0);
  else xMessage(customers.message);  // calls are still logged, without their customer
  lookup_.StartWarmUp();
  running_ = true;
  callWindow_->LoadSettings();
  callWindow_->StartCallSources(true);
  // The calls an earlier run kept when the log did not take them are
  // written from the first refresh on, ahead of new ones (told on the
  // device page, which the start has just cleared).
  recorder_.KeepPendingIn(CallRecorder::PendingFile());
  callLog_.last();
  timerNetwork_->start();
  // A ring already on the line (it came while the tables opened) is
  // answered now, before the windows are drawn and the list loads.
  devices_.ReadWaiting();
  return true;
}

void TFormMainRingwatch::CloseTables() {
  if (timerNetwork_) timerNetwork_->stop();
  lookup_.StopWarmUp();
  customers_.close();
  companies_.close();
  callLog_.close();
  running_ = false;
}

// ---- Hooks ------------------------------------------------------------------------------------

void TFormMainRingwatch::LookupCaller(const QString& number, const QString& option, TCallerData& caller) {
  lookup_.LookupCaller(number, option, caller);
}

bool TFormMainRingwatch::ShowRecord(const QString&, const QString& phone, const QString& recordNo,
                                    const QString& kind, const QString&, const QString& callSerial) {
  if (kind == QLatin1String("C")) {
    ShowWindow(FormCorpMain);
    if (FormCorpMain && FormCorpMain->isVisible()) FormCorpMain->GoToCompany(this, phone, recordNo, callSerial);
  } else {
    ShowWindow(FormANGuest);
    if (FormANGuest && FormANGuest->isVisible()) FormANGuest->GoToCustomer(this, phone, recordNo, callSerial);
  }
  return true;
}

bool TFormMainRingwatch::StartNewCustomer(const QString& phone, const QString&, const QString& callSerial) {
  ShowWindow(FormANGuest);
  if (FormANGuest && FormANGuest->isVisible()) FormANGuest->NewCustomerFromCall(phone, callSerial);
  return true;
}

bool TFormMainRingwatch::StartNewCompany(const QString& phone, const QString&, const QString& callSerial) {
  ShowWindow(FormCorpMain);
  if (FormCorpMain && FormCorpMain->isVisible()) FormCorpMain->NewCompanyFromCall(phone, callSerial);
  return true;
}

bool TFormMainRingwatch::StartConsultation(const QString& customerNo, const QString& info, const QString& phone) {
  ShowWindow(FormSLFront);
  if (FormSLFront) FormSLFront->PresetFromCall(customerNo, info, phone);
  return true;
}

bool TFormMainRingwatch::RecordExists(const QString& number, const QString& kind) {
  return lookup_.RecordExists(number, kind);
}

QString TFormMainRingwatch::CallerMemoPath(const QString& number, const QString& kind) const {
  const QString path =
      kind != QLatin1String("C") ? Customers::MemoPath(DataFolder, number) : Companies::MemoPath(DataFolder, number);
  // The number comes from the call log: its pad is a file of the MEMO
  // folder, or there is none.
  const QString folder = Paths::Join(DataFolder, QStringLiteral("MEMO"));
  return xPlaceInFolder(folder, path.mid(folder.size() + 1)).path;
}

namespace {
// The property of a memo box that holds the pad's text as it was loaded.
constexpr const char* kMemoBase = "memoPadBase";
}  // namespace

void TFormMainRingwatch::LoadCallerMemo(QPlainTextEdit* memo, const QString& number, const QString& kind) {
  const QString path = number.trimmed().isEmpty() ? QString() : CallerMemoPath(number, kind);
  if (path.isEmpty()) {
    memo->clear();  // an unknown caller has no pad
    return;
  }
  xLoadMemo(memo, path);
  // What the pad held when shown: the save writes over it only what this
  // PC changed, never a note another PC made meanwhile.
  memo->setProperty(kMemoBase, memo->toPlainText());
}

bool TFormMainRingwatch::SaveCallerMemo(QPlainTextEdit* memo, const QString& number, const QString& kind) {
  if (number.trimmed().isEmpty()) return false;  // never a pad without owner ("ANM-.TXT")
  const QString path = CallerMemoPath(number, kind);
  if (path.isEmpty()) {
    xMessage(QStringLiteral("고객번호 '%1'(으)로는 메모장 파일을 만들 수 없어 저장하지 않았습니다 (MEMO 폴더 밖을 가리키는 번호).")
                 .arg(number.trimmed()));
    return false;
  }
  const QVariant base = memo->property(kMemoBase);
  if (base.isValid() && !xMemoPadChangeWrites(base.toString(), memo->toPlainText(), path, xAskTextMergeSide)) {
    LoadCallerMemo(memo, number, kind);  // what is stored now stays, and is shown
    return true;
  }
  QString error;
  if (xSaveMemoPad(memo->toPlainText(), path, &error)) {
    memo->setProperty(kMemoBase, memo->toPlainText());
    return true;
  }
  xMessage(error);
  return false;
}

// ---- Window --------------------------------------------------------------------------------

TFormMainRingwatch::LastCaller TFormMainRingwatch::lastCaller() const {
  return {callWindow_->LastCallerPhone, callWindow_->LastCallerNo, callWindow_->LastCallerKind,
          callWindow_->LastCallerLine, callWindow_->LastCallerSerial};
}

void TFormMainRingwatch::CallerButtonClick() {
  if (callerButton_->text().trimmed() == kCallerCaption) {
    ShowCallWindow();
    return;
  }
  const LastCaller last = lastCaller();
  if (!last.number.trimmed().isEmpty())
    ShowRecord(QString(), last.phone, last.number.trimmed().rightJustified(10, QLatin1Char(' ')), last.kind,
               last.line, last.serial);
  else
    StartNewCustomer(last.phone, last.line, last.serial);
}

void TFormMainRingwatch::ShowCallWindow() {
  qCInfo(lcRingwatch) << "call window shown";
  callWindow_->setWindowState(callWindow_->windowState() & ~Qt::WindowMinimized);
  callWindow_->show();
  callWindow_->raise();
  callWindow_->activateWindow();
}

void TFormMainRingwatch::AnotherStart() {
  qCInfo(lcRingwatch) << "application window restored";
  BringForward();
  ShowCallWindow();
}

void TFormMainRingwatch::BringForward() {
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void TFormMainRingwatch::HideToTray() {
  if (!QSystemTrayIcon::isSystemTrayAvailable() || !tray_->isVisible()) {
    showMinimized();
    xMessage(NoTrayText());
    return;
  }
  hiding_ = true;
  hide();
  hiding_ = false;
  tray_->showMessage(QStringLiteral("도움말"), QString(BalloonText()).replace(QLatin1Char('\r'), QLatin1Char('\n')),
                     QSystemTrayIcon::Information, 10000);
}

void TFormMainRingwatch::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_) {
    placed_ = true;
    PlaceTopRight();
    // The window manager adds its frame after the first show: placed
    // again once the frame's size is known.
    QTimer::singleShot(150, this, &TFormMainRingwatch::PlaceTopRight);
  }
  if (!started_) {
    started_ = true;
    DataFolder = xDataPath();
    // The call window is up before the lines start: a gateway slow to log
    // in keeps neither window from being drawn.
    ShowCallWindow();
    StartCallerId();
  }
}

void TFormMainRingwatch::PlaceTopRight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  move(area.right() - frameGeometry().width() + 1, area.top() + 30);
}

void TFormMainRingwatch::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !isMinimized() || hiding_) return;
  if (QSystemTrayIcon::isSystemTrayAvailable() && tray_->isVisible()) QTimer::singleShot(0, this, &TFormMainRingwatch::HideToTray);
}

void TFormMainRingwatch::closeEvent(QCloseEvent* event) {
  CloseTables();
  // The ports and services stop here only with CIDNO "N" as read at the
  // start; otherwise they are left to the end of the program.
  if (set_.text(QStringLiteral("CIDNO")) == QLatin1String("N")) callWindow_->StopCallSources();
  callWindow_->hide();
  tray_->hide();
  event->accept();
  emit Closed();
}
