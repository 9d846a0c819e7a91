#include "callerid/logic/GatewayThread.h"

#include <QSemaphore>

namespace {

// What the work under way and handed over gets to end as the thread goes.
constexpr int kGraceMs = 3000;
// How often a waiting run looks at its cancel flag.
constexpr int kCancelPollMs = 50;

}  // namespace

GatewayThread::GatewayThread() {
  thread_.setObjectName(QStringLiteral("telephony gateways"));
  context_ = new QObject;
  context_->moveToThread(&thread_);
  thread_.start();
}

GatewayThread::~GatewayThread() {
  QSemaphore drained;
  post([&drained] { drained.release(); });
  if (!drained.tryAcquire(1, kGraceMs)) abort_ = true;
  // After the marker: deleted on the thread they live on.
  QMetaObject::invokeMethod(
      context_,
      [this] {
        controls_.clear();
        delete context_;
      },
      Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

void GatewayThread::post(std::function<void()> work) {
  QMetaObject::invokeMethod(context_, std::move(work));
}

void GatewayThread::run(const std::function<void()>& work, const std::atomic_bool* cancel) {
  QSemaphore done;
  post([&work, &done] {
    work();
    done.release();
  });
  while (!done.tryAcquire(1, kCancelPollMs))
    if (cancel && cancel->load()) abort_ = true;
  abort_ = false;
}
