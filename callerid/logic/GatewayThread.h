// A thread of its own for telephony controls (IKtOpenApi, ILgPhoneLine):
// their requests wait there, on the socket alone, never on a window's
// thread (see TelephonyLink). A control is adopted before its first
// request; from then on it is used there only, its events are emitted
// there (a connection to an object of the window's thread is queued), and
// it is deleted there with the thread. Work runs there one piece after the
// other, in the order it was handed over.
//
// On destruction the work under way and handed over gets a few seconds to
// end (a logout as a window closes, say); then the requests under way are
// abandoned. Created, handed work and destroyed on one thread.
#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class GatewayThread {
 public:
  GatewayThread();
  ~GatewayThread();
  GatewayThread(const GatewayThread&) = delete;
  GatewayThread& operator=(const GatewayThread&) = delete;

  // Moves the control and its link to the thread and keeps it there.
  template <class Control>
  Control* adopt(std::unique_ptr<Control> control) {
    Control* c = control.get();
    c->link().setAbort(&abort_);
    c->link().moveToThread(&thread_);
    c->moveToThread(&thread_);
    controls_.push_back(std::move(control));
    return c;
  }

  // Hands `work` over and returns at once.
  void post(std::function<void()> work);
  // Hands `work` over and waits for it to end. While *cancel is set the
  // requests under way end at once, failing.
  void run(const std::function<void()>& work, const std::atomic_bool* cancel = nullptr);

 private:
  QThread thread_;
  QObject* context_ = nullptr;  // lives on thread_
  std::atomic_bool abort_{false};
  std::vector<std::unique_ptr<QObject>> controls_;
};
