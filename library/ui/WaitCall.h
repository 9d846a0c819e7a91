// Work that waits on an outside peer (a text-message service, the mail
// server, the e-tax service, the approval server, the backup server) runs
// off the window's thread while a wait window stands over the window: it
// says what is waited for, counts the seconds (so it visibly repaints) and
// has a "취소" button. Cancelling sets the work's cancel flag: every
// request of the network layer then ends within about a second as
// cancelled (net::Result::cancelled) and no further one starts; the caller
// records nothing of that request as sent, and one that had gone out as
// unknown (net::Result::unknown), never as failed.
//
//   SmsReply reply;
//   if (!xWaitCall(this, QStringLiteral("문자메시지를 보내는 중입니다."),
//                  [&](WaitProgress&) { reply = provider->SendOne(m); }))
//     reply = cancelled;            // the work has ended; nothing was counted
//
// The work must not touch widgets: read what it needs before, show what it
// found after. Called off the user-interface thread (or without a
// QApplication), the work simply runs on the caller's thread.
#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

class QWidget;

// What the work may tell the wait window, from its own thread.
class WaitProgress {
 public:
  // A second line under what is waited for ("3 / 120").
  void say(const QString& text);
  // Whether the user cancelled (the network requests end by themselves).
  bool cancelled() const { return cancel_.load(); }

  // Internal to the wait window.
  QString said();
  std::atomic_bool cancel_{false};

 private:
  std::mutex mutex_;
  QString text_;
  bool changed_ = false;
};

// Runs `work` on a thread of its own under a modal wait window over
// `parent` that shows `what`. True when the work ran to its end without a
// cancel; false when the user cancelled (the work has ended by then).
bool xWaitCall(QWidget* parent, const QString& what, const std::function<void(WaitProgress&)>& work);

// The object name of the wait window ("WaitCallWindow"), its text label
// ("LabelWaitWhat"), the seconds ("LabelWaitTime") and its button
// ("ButtonWaitCancel"), for tests.
