// What the text-message batch asks of a send window when it hands a request
// over. Each send window is one target and registers itself for its service
// while it exists; the batch finds it with xSmsSendTarget.
//
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "messaging/sms/SmsProvider.h"
#include "messaging/sms/SmsRecipients.h"

class SmsSendTarget {
 public:
  virtual ~SmsSendTarget() = default;

  virtual SmsService Service() const = 0;

  // Starts a fill: the recipient list is cleared (the recipient block stays).
  virtual void BeginFill() = 0;
  virtual void SetMessageText(const QString& text) = 0;
  virtual void SetSenderText(const QString& text) = 0;
  virtual void SetRecipientText(const QString& text) = 0;
  virtual void AddListLine(const QString& line) = 0;
  // The right-hand panel with a second recipient, its message and sender;
  // the window widens to show it.
  virtual void OpenRightPanel(const QString& name, const QString& phone, const QString& message,
                              const QString& sender) = 0;
  // Replaces the recipient block and the list by `block` (taken, not copied).
  virtual void TakeRecipients(SmsRecipients&& block) = 0;
  // SureM: the account ("1" or "2") the window logs in with.
  virtual void SetAccount(const QString& account) { (void)account; }
  // Namoonet: the per-recipient text (key, typed message) -> message.
  virtual void SetRecipientTextMaker(std::function<QString(const QString& key, const QString& message)> maker) {
    (void)maker;
  }
  // Namoonet: the sender of side 1 or 2 counts as set by the caller.
  virtual void MarkSenderFromCaller(int side) { (void)side; }

  // Shows the window (modeless, on top); pending window messages run when the
  // service's window lets them.
  virtual void ShowFilled() = 0;
  // Sends at once without any message until the window is shown again.
  virtual void SendAtOnce() = 0;
  // Brings the window to the front again without touching its contents.
  virtual void BringToFront() = 0;
};

// The send window of `service`, made first when the program offered a
// maker for it (xOfferSmsSendTarget); null when none exists.
SmsSendTarget* xSmsSendTarget(SmsService service);
// Offers the code that makes the send window of `service` when it is first
// needed (an empty function withdraws the offer).
void xOfferSmsSendTarget(SmsService service, std::function<void()> make);
// Called by the windows themselves on creation and destruction.
void xRegisterSmsSendTarget(SmsService service, SmsSendTarget* target);
void xForgetSmsSendTarget(SmsSendTarget* target);
