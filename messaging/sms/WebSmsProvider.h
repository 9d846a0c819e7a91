// What the services that take their sends as web form posts and keep their
// MMS picture on their own host share: always available, no balance at
// login, and the opening of a group send (the kind of its first message,
// the balance paying for every message, the picture stored once).
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "messaging/sms/SmsProvider.h"
#include "messaging/sms/SmsWebForm.h"

class WebSmsProvider : public SmsProvider {
 public:
  bool Available() const override { return true; }
  bool BalanceAtLogin() const override { return false; }
  // The service's web host (WEBHOST of its section of SLSERVICE.INI).
  QString MissingAddressText() const override;

  // Stores the picture; the server's name of it, or "" (why in *error).
  virtual QString UploadPicture(const QString& path, QString* error) = 0;

 protected:
  // How many messages of a kind the balance pays for, and that count as the
  // service shows it.
  struct Payable {
    double count;
    QString text;
  };

  // Opens a group: *kind that of the first message and, for an MMS, *file
  // its picture as stored (failing with `pictureFailedCode`). False, with
  // out->last the refusal when there was one, when nothing may go.
  bool OpenGroup(const std::vector<SmsMessage>& messages, const std::function<Payable(SmsKind kind)>& payable,
                 int pictureFailedCode, SmsKind* kind, QString* file, SmsGroupOutcome* out);
};
