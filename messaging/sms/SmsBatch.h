// The recipients of a group text message gathered from a table: every record
// of the table's current selection whose telephone, reduced to its digits
// and laid out, is a mobile number (at least 10 characters, beginning "01")
// and whose consent field does not read "0".
//
// Repeated numbers: the first occurrence stays unmarked, each later one is
// marked "*" and counted in DupeCount; the test is a hash look-up, so a walk
// over many repeats stays linear.
//
// User-interface thread (the table is the caller's).
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <unordered_set>

#include "messaging/sms/SmsRecipients.h"

class Dataset;

struct SmsBatchFields {
  QString ConsentField;  // "" no consent test
  QString KeyField;      // "" the key stays blank
  QString NameField;
  QString PhoneField;
  QString SecondPhoneField;  // used when the first, trimmed, is shorter than 10
  // How a field of the current record is read; unset: the table's own field.
  std::function<QString(const Dataset& record, const QString& field)> ReadField;
  // The most recipients kept (tests lower it to reach the limit quickly).
  int Capacity = kSmsCapacity;
};

struct SmsBatchResult {
  SmsRecipients Recipients;
  bool Cancelled = false;  // the step callback stopped the walk
  bool Overflow = false;   // more than 69,999 people qualified; the first 69,999 were kept
};

// The records the walk visits: the hit count of the table's query when it
// has one and it is not zero, else the table's record count.
qint64 xSmsWalkSize(Dataset& table);

// Mobile telephone text of a raw field value ("" when it is not one).
QString xSmsMobileText(const QString& value);

// Walks the table from its first record to its end (it stays at the end).
// `step` is called with each record's ordinal (1-based) before it is read and
// returns false to stop the walk; the recipients gathered so far stay.
SmsBatchResult xBuildSmsBatch(Dataset& table, const SmsBatchFields& fields,
                              const std::function<bool(qint64 ordinal)>& step = {});

// Marks recipient `index` (0-based) "*" when its telephone is already in
// `seen`, else adds the telephone; counts the duplicate.
class SmsDuplicateMarker {
 public:
  void Mark(SmsRecipients& block, int index);

 private:
  struct Hash {
    size_t operator()(const QString& s) const noexcept { return qHash(s); }
  };
  std::unordered_set<QString, Hash> seen_;
};
