// Watches the wait window (library/ui/WaitCall) while a window's action
// waits on a silent or trickling peer: what it says it waits for, the
// seconds it counts, whether the owner window still draws itself meanwhile,
// and, once `cancelAfterMs` passed, its "취소" is pressed.
//
//   WaitWindowWatch watch(&window, 2300);
//   ... press the button that waits on the peer ...
//   watch.stop();
//   EXPECT_EQ(watch.fault(5000), "");     // counted, repainted, cancelled in time
//
// Test (user-interface) thread only.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class WaitWindowWatch {
 public:
  explicit WaitWindowWatch(QWidget* owner, qint64 cancelAfterMs = 2300) : owner_(owner), cancelAfterMs_(cancelAfterMs) {
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    clock_.start();
    timer_.start();
  }

  void stop() {
    timer_.stop();
    elapsed_ = clock_.elapsed();
  }

  // The open wait window, if any.
  static QWidget* Window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String("WaitCallWindow") && w->isVisible()) return w;
    return nullptr;
  }

  // What was wrong with the wait, "" when nothing was: the window stood,
  // counted "1초" and "2초 기다리는 중", the owner repainted more than ten
  // times, "취소" was pressed, and the wait had ended within `withinMs`.
  QString fault(qint64 withinMs) const {
    QStringList wrong;
    if (!cancelled_) wrong << QStringLiteral("no wait window to cancel");
    if (!counted(2)) wrong << QStringLiteral("seconds shown: ") + seconds_.join(QLatin1Char('/'));
    if (paints_ <= 10) wrong << QStringLiteral("%1 paints").arg(paints_);
    if (elapsed_ >= withinMs) wrong << QStringLiteral("ended after %1 ms").arg(elapsed_);
    if (Window()) wrong << QStringLiteral("the wait window stays");
    return wrong.join(QStringLiteral("; "));
  }

  // Whether "1초 기다리는 중" up to "<seconds>초 기다리는 중" were all shown.
  bool counted(int seconds) const {
    for (int s = 1; s <= seconds; ++s)
      if (!seconds_.contains(QStringLiteral("%1초 기다리는 중").arg(s))) return false;
    return true;
  }
  const QStringList& seconds() const { return seconds_; }
  const QStringList& waitedFor() const { return what_; }  // the texts of LabelWaitWhat seen
  int paints() const { return paints_; }
  bool cancelled() const { return cancelled_; }
  qint64 elapsedMs() const { return elapsed_; }

 private:
  void look() {
    QWidget* w = Window();
    if (!w) return;
    if (auto* what = w->findChild<QLabel*>(QStringLiteral("LabelWaitWhat"));
        what && (what_.isEmpty() || what_.last() != what->text()))
      what_ << what->text();
    if (auto* time = w->findChild<QLabel*>(QStringLiteral("LabelWaitTime"));
        time && (seconds_.isEmpty() || seconds_.last() != time->text()))
      seconds_ << time->text();
    if (owner_ && !owner_->grab().isNull()) ++paints_;
    if (!cancelled_ && clock_.elapsed() > cancelAfterMs_) {
      if (auto* cancel = w->findChild<QPushButton*>(QStringLiteral("ButtonWaitCancel"))) {
        cancelled_ = true;
        cancel->click();
      }
    }
  }

  QPointer<QWidget> owner_;
  qint64 cancelAfterMs_;
  QElapsedTimer clock_;
  QTimer timer_;
  QStringList seconds_, what_;
  int paints_ = 0;
  bool cancelled_ = false;
  qint64 elapsed_ = 0;
};
