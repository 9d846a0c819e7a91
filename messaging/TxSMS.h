// One text-message request (SMS, LMS, MMS): the caller creates it, fills the
// fields, calls Send() and frees it right after (the send window keeps its
// own copy of everything).
//
// Send() reads which message service this PC uses (SLUSER.INI [SMS] of the
// program folder's LOG folder), hands the request to that service's send
// window and shows it. The batch itself never talks to a service: it only
// selects, numbers and de-duplicates recipients.
//
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "messaging/sms/SmsBatch.h"
#include "messaging/sms/SmsRecipients.h"

class Dataset;
class SmsSendTarget;

class TxSMS {
 public:
  // An open table whose records are the recipients (mode "A"); not owned.
  Dataset* SourceTable = nullptr;
  // "A": every record of the table's current query (or of the whole table);
  // "P": one person (Name and Phone hold the person); "N": an empty list.
  QString Mode;
  // Mode "A": field name; a record whose consent field reads "0" is left out
  // ("" no test).
  QString ConsentField;
  // Mode "A": field name whose value is kept with each recipient (optional).
  QString KeyField;
  // Mode "A": the name field; mode "P": the person's name.
  QString Name;
  // Mode "P": the names that go with SecondPhoneField and Phone3.
  QString Name2;
  QString Name3;
  // Mode "A": the telephone field; mode "P": the person's telephone as stored.
  QString Phone;
  // Mode "A": field used when the first telephone, trimmed, has fewer than
  // 10 characters; mode "P": a second telephone.
  QString SecondPhoneField;
  // Mode "P": a third telephone; when given, the SureM window receives the
  // person's telephones as a small group.
  QString Phone3;
  // The text preset in the sending window ("" none).
  QString MessageText;
  // The sender number ("" the number configured for this PC).
  QString SenderNumber;
  // Send at once after showing the window, without any message.
  bool SendNow = false;
  // Mode "A", Namoonet only: the text of each recipient from its key and the
  // typed message.
  std::function<QString(const QString& key, const QString& message)> OnRecipientText;
  // Mode "P": a second recipient shown in the window's right-hand panel with
  // its own message and sender (used when RPhone, trimmed, is longer than
  // 10 characters).
  QString RName;
  QString RPhone;
  QString RMessage;
  QString RSender;
  // Mode "A": reads a field of the source record the table stands on. Set
  // by lists whose name, telephone or consent are looked up rather than
  // stored in the source table (the all-visits list takes them from the
  // visit's customer); unset: the table's own field.
  std::function<QString(const Dataset& record, const QString& field)> ReadField;

  // Hands the request to the send window of this PC's service and shows it.
  // True when a window was filled and shown; false when this PC uses no
  // service (no LOG folder, an unknown code) or its window does not exist.
  bool Send();
  // Brings this PC's send window to the front again (its contents unchanged).
  void ShowProviderForm();
  // Mode "A" over `source`, sent inside `select` (a list's selection
  // wrapper: it narrows the table to the chosen records for the call and
  // puts it back); then the send window comes to the front again when one
  // was filled.
  void SendSelection(Dataset* source, const std::function<void(const std::function<void()>& send)>& select);

  // This PC's service code: "0" when the program folder has no LOG folder,
  // else SMS of SLUSER.INI [SMS], default "5".
  static QString ReadProvider();

  // Mode "A": the recipients of SourceTable's selection, walked under a
  // cancellable progress window (a cancel keeps what was gathered). More
  // than 69,999 people: the first 69,999 are kept and a message says so.
  SmsBatchResult BuildBatch();
  // Mode "P" with Phone3: Phone/Name, SecondPhoneField/Name2 and Phone3/Name3,
  // each when its trimmed telephone is longer than 10 characters.
  SmsRecipients AddPersonPhones() const;

  // The notice shown when this PC's service has no send window.
  static QString NotAvailableText();
  // The notice of a walk that found more people than a request holds.
  static QString OverflowText();

 private:
  void Fill(SmsSendTarget& window, const QString& defaultSender, const QString& code);
};
