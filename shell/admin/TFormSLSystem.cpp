#include "shell/admin/TFormSLSystem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Clock.h"
#include "shell/admin/ServerSettings.h"
#include "shell/events/TFormSLEvent.h"

namespace {

QLabel* Note(QWidget* parent, const QString& text, const QString& style = QString()) {
  auto* l = new QLabel(text, parent);
  if (!style.isEmpty()) l->setStyleSheet(style);
  return l;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  b->setMinimumHeight(30);
  return b;
}

QProgressBar* MakeBar(QWidget* parent, const char* name) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(QLatin1String(name));
  bar->setVisible(false);
  return bar;
}

// A run's progress shown on a bar and a text; every change lets the window
// repaint. User input waits until the run ends, unless the run can be
// stopped: then a click on the stop button (the window's only enabled
// control) gets through and sets `stop`. Each item is a hundred steps of
// the bar, so that a large table moves it while its records are read.
class BarProgress : public SystemCheckProgress {
 public:
  BarProgress(QProgressBar* bar, std::function<void(const QString&)> show, const bool* stop = nullptr)
      : bar_(bar), show_(std::move(show)), stop_(stop) {}
  void begin(int maximum, int position) override {
    bar_->setRange(0, qMax(1, maximum) * kSteps);
    item_ = position;
    bar_->setValue(item_ * kSteps);
    bar_->setVisible(true);
    Repaint();
  }
  void label(const QString& text) override {
    show_(text);
    Repaint();
  }
  void advance() override {
    ++item_;
    bar_->setValue(qMin(bar_->maximum(), item_ * kSteps));
    Repaint();
  }
  void records(uint32_t done, uint32_t total) override {
    const int part = total == 0 ? kSteps : static_cast<int>(qMin<quint64>(kSteps, quint64(done) * kSteps / total));
    bar_->setValue(qMin(bar_->maximum(), item_ * kSteps + part));
    Repaint();
  }
  void end() override { bar_->setVisible(false); }
  bool stopRequested() override { return stop_ && *stop_; }

 private:
  static constexpr int kSteps = 100;
  void Repaint() {
    QCoreApplication::processEvents(stop_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
  }
  QProgressBar* bar_;
  int item_ = 0;
  std::function<void(const QString&)> show_;
  const bool* stop_;
};

// The wait cursor for the length of a run.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

TFormSLSystem::TFormSLSystem(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormSLSystem"));
  setWindowTitle(QStringLiteral(" 시스템점검"));
  ShowEventViewer = [](const RecallCallback& recall) {
    TFormSLEvent viewer(nullptr);
    viewer.OnRecall = recall;
    viewer.exec();
  };
  BuildUi();
  WindowStateKeeper::Install(this, QString(), 0, 0);
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &TFormSLSystem::Tick);
}

TFormSLSystem::~TFormSLSystem() = default;

void TFormSLSystem::BuildUi() {
  auto* layout = new QVBoxLayout(this);
  auto* notes = new QGroupBox(this);
  auto* nv = new QVBoxLayout(notes);
  nv->addWidget(Note(notes, QStringLiteral("작업 전에 다음사항을 확인하십시오."), QStringLiteral("font-weight: bold;")));
  nv->addWidget(Note(notes, QStringLiteral("1. 클라이언트에서 프로그램을 종료하십시오.")));
  nv->addWidget(Note(notes, QStringLiteral("2. 시스템점검 창 이외에 모두 닫혀있어야 합니다.")));
  nv->addWidget(Note(notes, QStringLiteral("3. 문제가 발생하여 이 작업을 하는 경우라면 프로그램을 ")));
  nv->addWidget(Note(notes, QStringLiteral("   완전히 종료하고 다시 시작하신 후 이 작업을 하십시오.")));
  layout->addWidget(notes);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl1"));
  tabs_->addTab(BuildCheckTab(), QStringLiteral(" 일반검사     "));
  tabs_->addTab(BuildHistoryTab(), QStringLiteral(" 작업이력+삭제자료복구    "));
  tabs_->addTab(BuildDeleteTab(), QStringLiteral(" 모든자료삭제  "));
  layout->addWidget(tabs_, 1);

  closeButton_ = MakeButton(this, "ButtonClose", QStringLiteral("닫기[Esc]"));
  connect(closeButton_, &QPushButton::clicked, this, [this] { done(2); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
  resize(560, 470);
}

QWidget* TFormSLSystem::BuildCheckTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetCheck"));
  auto* v = new QVBoxLayout(page);
  v->addWidget(Note(page, QStringLiteral("정전 등으로 인하여 비정상적으로 프로그램을 종료한 경우에 일반검사를 하십시오. ")));
  v->addWidget(Note(page,
                    QStringLiteral("일반검사를 시작한 후 중간에 중지되었다면 검사가 완료될 때까지\n"
                                   "자료를 입력하거나 수정하지 마십시오."),
                    QStringLiteral("color: #C00000;")));
  v->addStretch(1);
  tableLabel_ = new QLabel(page);
  tableLabel_->setObjectName(QStringLiteral("LabelTable"));
  tableLabel_->setVisible(false);
  timeLabel_ = new QLabel(page);
  timeLabel_->setObjectName(QStringLiteral("LabelTime"));
  timeLabel_->setVisible(false);
  auto* status = new QHBoxLayout;
  status->addWidget(tableLabel_, 1);
  status->addWidget(timeLabel_);
  v->addLayout(status);
  checkBar_ = MakeBar(page, "ProgressBarCheck");
  v->addWidget(checkBar_);
  checkButton_ = MakeButton(page, "ButtonCheck", QStringLiteral("일반검사진행"));
  connect(checkButton_, &QPushButton::clicked, this, &TFormSLSystem::RunGeneralCheck);
  stopButton_ = MakeButton(page, "ButtonStop", QStringLiteral("중단"));
  stopButton_->setVisible(false);
  connect(stopButton_, &QPushButton::clicked, this, [this] {
    stop_ = true;
    stopButton_->setEnabled(false);
  });
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(stopButton_);
  row->addWidget(checkButton_);
  v->addLayout(row);
  return page;
}

QWidget* TFormSLSystem::BuildHistoryTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetHistory"));
  auto* v = new QVBoxLayout(page);
  v->addWidget(Note(page, QStringLiteral("고객자료의 삭제, 고객번호의 변경 등 작업이력을 조회하고\n"
                                         "삭제된 자료를 복구할 수 있습니다.")));
  v->addSpacing(8);
  v->addWidget(Note(page, QStringLiteral("고객번호 1004을 삭제하고 1004번으로 신규고객을 입력한 경우")));
  v->addWidget(Note(page, QStringLiteral("고객번호 중복으로 복구가 안되므로 고객관리대장에서 고객번호 1004를")));
  v->addWidget(Note(page, QStringLiteral("1005로 변경하고 나서 복구하면 됩니다.")));
  v->addStretch(1);
  historyButton_ = MakeButton(page, "ButtonHistory", QStringLiteral("작업이력 / 삭제자료복구"));
  connect(historyButton_, &QPushButton::clicked, this, &TFormSLSystem::ShowEventHistory);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(historyButton_);
  v->addLayout(row);
  return page;
}

QWidget* TFormSLSystem::BuildDeleteTab() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TabSheetDelete"));
  auto* v = new QVBoxLayout(page);
  v->addWidget(Note(page, QStringLiteral("입력된 모든 자료를 삭제하여 초기상태로 만듭니다."), QStringLiteral("color: #C00000;")));
  v->addStretch(1);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(new QLabel(QStringLiteral("접근코드"), page));
  code_ = new TxEdit(page);
  code_->setObjectName(QStringLiteral("EditCode"));
  code_->setInputMethodHints(Qt::ImhDigitsOnly);
  connect(code_, &QLineEdit::textChanged, this, &TFormSLSystem::CodeChanged);
  codeRow->addWidget(code_, 1);
  v->addLayout(codeRow);
  deleteBar_ = MakeBar(page, "ProgressBarDelete");
  v->addWidget(deleteBar_);
  deleteButton_ = MakeButton(page, "ButtonDeleteAll", QStringLiteral("모든자료삭제"));
  deleteButton_->setEnabled(false);
  connect(deleteButton_, &QPushButton::clicked, this, &TFormSLSystem::RunDeleteAll);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(deleteButton_);
  v->addLayout(row);
  return page;
}

void TFormSLSystem::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  DataFolder = xDataPath();
  timeLabel_->setVisible(false);
  tableLabel_->setVisible(false);
  checkBar_->setVisible(false);
  tabs_->setCurrentIndex(0);
}

void TFormSLSystem::CodeChanged(const QString& text) {
  if (text == SystemCheck::kAccessCode) deleteButton_->setEnabled(true);
}

void TFormSLSystem::Tick() { timeLabel_->setText(SystemCheck::ElapsedText(StartTime, Clock::Now())); }

bool TFormSLSystem::RebuildIndexes() {
  check_.setDataFolder(DataFolder);
  BarProgress progress(checkBar_, [this](const QString& text) { tableLabel_->setText(text); }, &stop_);
  return check_.RebuildIndexes(&progress);
}

bool TFormSLSystem::DeleteAllData() {
  check_.setDataFolder(DataFolder);
  BarProgress progress(deleteBar_, [this](const QString& text) { code_->setText(text); });
  return check_.DeleteAllData(&progress);
}

bool TFormSLSystem::DeleteIndexFiles() {
  check_.setDataFolder(xDataPath());
  return check_.DeleteIndexFiles();
}

void TFormSLSystem::RunGeneralCheck() {
  if (running_) return;
  if (xIsNetworkFolder(DataFolder)) {
    xMessage(SystemCheck::ServerOnlyText(DataFolder));
    return;
  }
  bool ok = false;
  {
    WaitCursor wait;
    running_ = true;
    StartTime = Clock::Now();
    for (QPushButton* b : {checkButton_, historyButton_, closeButton_}) b->setEnabled(false);
    stop_ = false;
    stopButton_->setEnabled(true);
    stopButton_->setVisible(true);
    tabs_->tabBar()->setEnabled(false);
    timeLabel_->setText(SystemCheck::ElapsedText(StartTime, StartTime));
    timeLabel_->setVisible(true);
    tableLabel_->setVisible(true);
    timer_->start();
    ok = RebuildIndexes();
    timer_->stop();
    stopButton_->setVisible(false);
    tabs_->tabBar()->setEnabled(true);
    running_ = false;
  }
  activateWindow();
  if (check_.Stopped())
    xMessage(SystemCheck::WithSetAside(SystemCheck::CheckStoppedText(), check_.SetAside()));
  else if (ok)
    xMessage(SystemCheck::WithSetAside(SystemCheck::CheckDoneText(DataFolder), check_.SetAside()));
  else
    xMessage(SystemCheck::WithSetAside(SystemCheck::CheckFailedText(DataFolder, Problems()), check_.SetAside()));
  done(1);
}

void TFormSLSystem::ShowEventHistory() {
  if (ShowEventViewer) ShowEventViewer(OnRecallCustomer);
}

void TFormSLSystem::RunDeleteAll() {
  if (running_ || !deleteButton_->isEnabled()) return;
  TServerInformation info;
  GetServerInformation(info);
  if (!info.IsServer) {
    xMessage(SystemCheck::ServerOnlyText(DataFolder));
    return;
  }
  bool ok = false;
  DbResult logged;
  {
    WaitCursor wait;
    running_ = true;
    ok = DeleteAllData();
    // Written after SLEVENT.DBF was emptied, so the entry stays.
    logged = check_.LogDeleteAll();
    running_ = false;
  }
  raise();
  activateWindow();
  if (!logged) xMessage(logged.message);
  xMessage(ok ? SystemCheck::DeleteDoneText() : SystemCheck::DeleteFailedText(Problems()));
  done(1);
}

void TFormSLSystem::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TFormSLSystem::reject() {
  if (running_) return;
  done(2);
}
