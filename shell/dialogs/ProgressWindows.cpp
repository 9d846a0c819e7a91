#include "shell/dialogs/ProgressWindows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/ui/ModalDialog.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowState.h"

ProgressWindowBase::ProgressWindowBase(const QString& objectName, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(objectName);
  setWindowTitle(QStringLiteral(" 진행상태"));
  setFont(UiFonts::Fixed(10));
  auto* outer = new QVBoxLayout(this);
  groupBox_ = new QGroupBox(QStringLiteral("제목"), this);
  groupBox_->setObjectName(QStringLiteral("GroupBoxTitle"));
  auto* inner = new QVBoxLayout(groupBox_);
  bar_ = new QProgressBar(groupBox_);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setTextVisible(false);
  bar_->setMinimum(0);
  bar_->setMaximum(100);
  bar_->setValue(0);
  bar_->setMinimumWidth(360);
  bar_->hide();
  count_ = new QLabel(groupBox_);
  count_->setObjectName(QStringLiteral("LabelCount"));
  count_->setAlignment(Qt::AlignCenter);
  inner->addWidget(bar_);
  inner->addWidget(count_);
  outer->addWidget(groupBox_);
}

void ProgressWindowBase::SetTitle(const QString& text) {
  groupBox_->setTitle(QStringLiteral(" ") + text.trimmed() + QStringLiteral(" "));
}

QString ProgressWindowBase::title() const { return groupBox_->title(); }
int ProgressWindowBase::maximum() const { return bar_->maximum(); }
int ProgressWindowBase::position() const { return value_; }
namespace {

QString CountOf(int count, int maximum) { return QString::number(count) + QStringLiteral(" / ") + QString::number(maximum); }

constexpr qint64 kShowInterval = 200;

}  // namespace

QString ProgressWindowBase::countText() const {
  if (pendingCount_ >= 0) {
    text_ = CountOf(pendingCount_, pendingMax_);
    pendingCount_ = -1;
  }
  return text_;
}

void ProgressWindowBase::Show(int value, const QString& text, bool force) {
  value_ = value;
  text_ = text;
  pendingCount_ = -1;
  if (!force && value < bar_->maximum() && shown_.isValid() && shown_.elapsed() < kShowInterval) return;
  bar_->setValue(value);
  count_->setText(text);
  QCoreApplication::processEvents();
  shown_.start();
}

void ProgressWindowBase::ShowCount(int value, int count) {
  if (value < bar_->maximum() && shown_.isValid() && shown_.elapsed() < kShowInterval) {
    value_ = value;
    pendingCount_ = count;
    pendingMax_ = bar_->maximum();
    return;
  }
  Show(value, CountOf(count, bar_->maximum()));
}

void ProgressWindowBase::showEvent(QShowEvent* event) {
  xApplyFormColor(this, xReadColor());
  move(100, 100);
  bar_->show();
  QWidget::showEvent(event);
}

// ---------------------------------------------------------------- TFormProgressTerm

TFormProgressTerm::TFormProgressTerm(QWidget* parent) : ProgressWindowBase(QStringLiteral("FormProgressTerm"), parent) {
  stop_ = new QPushButton(QStringLiteral("작업중단[F12]"), this);
  stop_->setObjectName(QStringLiteral("ButtonStop"));
  stop_->setToolTip(QStringLiteral("작업시간이 오래걸리는 경우 중단하였다가 나중에 다시 시도하셔도 됩니다."));
  layout()->addWidget(stop_);
  connect(stop_, &QPushButton::clicked, this, &TFormProgressTerm::cancel);
  xBindKey(this, QKeySequence(Qt::Key_F12), stop_);
  show();
}

void TFormProgressTerm::cancel() {
  Cancelled = true;
  hide();
}

void TFormProgressTerm::closeEvent(QCloseEvent* event) {
  Cancelled = true;
  QWidget::closeEvent(event);
}

void TFormProgressTerm::SetMax(int n) {
  bar_->setMinimum(0);
  bar_->setMaximum(n);
}

void TFormProgressTerm::SetCount(int n) { Count = n; }

void TFormProgressTerm::StepIt() {
  ++Count;
  ShowCount(std::min(Count, bar_->maximum()), Count);
}

void TFormProgressTerm::SetProgress(int n) {
  ShowCount(std::min(n, bar_->maximum()), n);
}

// ---------------------------------------------------------------- TFormProgress

TFormProgress::TFormProgress(QWidget* parent) : ProgressWindowBase(QStringLiteral("FormProgress"), parent) { show(); }

void TFormProgress::SetMax(int n) {
  bar_->setMinimum(0);
  bar_->setMaximum(n);
  if (n <= 100) {
    text_.clear();
    count_->clear();
  }
}

void TFormProgress::SetProgress(int n) {
  Show(std::min(n, bar_->maximum()), bar_->maximum() > 100 ? QString::number(n) : text_);
}
