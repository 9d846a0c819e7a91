// One text-message batch (SMS, LMS, MMS): the caller creates it, fills the
// fields, calls Send() and frees it right after (the send copies what it
// needs).
//
// This version has no message provider: Send() and ShowProviderForm() show
// that sending text messages is not available yet and send nothing.
//
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

class Dataset;

class TxSMS {
 public:
  // An open table whose records are the recipients (mode "A"); not owned.
  Dataset* SourceTable = nullptr;
  // "A": every record of the table's current query (or of the whole table);
  // "P": one person (Name and Phone hold the person); "N": an empty list.
  QString Mode;
  // Field name; a record whose consent field reads "0" is left out ("" no test).
  QString ConsentField;
  // Field name whose value is kept with each recipient (optional).
  QString KeyField;
  // Mode "A": the name field; mode "P": the person's name.
  QString Name;
  // Mode "A": the telephone field; mode "P": the person's telephone as stored.
  QString Phone;
  // Field used when the first telephone, trimmed, has fewer than 10 characters.
  QString SecondPhoneField;
  // The text preset in the sending window ("" none).
  QString MessageText;
  // The sender number ("" the number configured for this PC).
  QString SenderNumber;
  // Mode "A": reads a field of the source record the table stands on. Set
  // by lists whose name, telephone or consent are looked up rather than
  // stored in the source table (the all-visits list takes them from the
  // visit's customer); unset: the table's own field.
  std::function<QString(const Dataset& record, const QString& field)> ReadField;

  // Hands the batch to the provider's sending window. Not available in this
  // version: shows so and returns false (nothing sent, nothing shown).
  bool Send();
  // Brings the provider's sending window to the front again. Not available
  // in this version: shows so.
  void ShowProviderForm();

  // The notice both show.
  static QString NotAvailableText();
};
