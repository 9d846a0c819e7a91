#include "library/ui/WaitCall.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <thread>

#include "library/net/Peer.h"

void WaitProgress::say(const QString& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_ = text;
  changed_ = true;
}

QString WaitProgress::said() {
  std::lock_guard<std::mutex> lock(mutex_);
  changed_ = false;
  return text_;
}

namespace {

// The wait window: closing it is cancelling.
class WaitWindow : public QDialog {
 public:
  WaitWindow(QWidget* parent, std::function<void()> onCancel) : QDialog(parent), onCancel_(std::move(onCancel)) {}
  void reject() override {
    if (!finished_) onCancel_();
    else QDialog::reject();
  }
  bool finished_ = false;

 private:
  std::function<void()> onCancel_;
};

}  // namespace

bool xWaitCall(QWidget* parent, const QString& what, const std::function<void(WaitProgress&)>& work) {
  WaitProgress progress;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
      QThread::currentThread() != QCoreApplication::instance()->thread()) {
    work(progress);
    return true;
  }

  std::atomic_bool done{false};
  std::thread worker([&] {
    net::CancelRequests(&progress.cancel_);
    work(progress);
    net::CancelRequests(nullptr);
    done = true;
  });

  QLabel* status = nullptr;
  QPushButton* cancel = nullptr;
  WaitWindow window(parent, [&] {
    if (progress.cancel_.exchange(true)) return;
    status->setText(QStringLiteral("취소하는 중입니다…"));
    cancel->setEnabled(false);
  });
  window.setObjectName(QStringLiteral("WaitCallWindow"));
  window.setWindowTitle(QStringLiteral("잠시 기다려 주십시오"));
  window.setWindowModality(Qt::ApplicationModal);
  window.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel(what, &window);
  label->setObjectName(QStringLiteral("LabelWaitWhat"));
  label->setWordWrap(true);
  label->setMinimumWidth(320);
  auto* said = new QLabel(&window);
  said->setObjectName(QStringLiteral("LabelWaitSaid"));
  status = new QLabel(QStringLiteral("0초 기다리는 중"), &window);
  status->setObjectName(QStringLiteral("LabelWaitTime"));
  cancel = new QPushButton(QStringLiteral("취소"), &window);
  cancel->setObjectName(QStringLiteral("ButtonWaitCancel"));
  layout->addWidget(label);
  layout->addWidget(said);
  auto* row = new QHBoxLayout;
  row->addWidget(status, 1);
  row->addWidget(cancel);
  layout->addLayout(row);
  QObject::connect(cancel, &QPushButton::clicked, &window, [&window] { window.reject(); });
  said->hide();

  QEventLoop loop;
  QElapsedTimer elapsed;
  elapsed.start();
  QTimer tick;
  tick.setInterval(50);
  qint64 shownSeconds = 0;
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (done.load()) {
      loop.quit();
      return;
    }
    const QString text = progress.said();
    if (!text.isEmpty() && text != said->text()) {
      said->setText(text);
      said->show();
    }
    const qint64 seconds = elapsed.elapsed() / 1000;
    if (seconds != shownSeconds && !progress.cancel_.load()) {
      shownSeconds = seconds;
      status->setText(QStringLiteral("%1초 기다리는 중").arg(seconds));
    }
  });
  tick.start();
  window.show();
  if (!done.load()) loop.exec();
  tick.stop();
  worker.join();
  window.finished_ = true;
  window.hide();
  return !progress.cancel_.load();
}
