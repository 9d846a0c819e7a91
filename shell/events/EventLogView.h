// The change-event log SLEVENT.DBF as its viewer shows it: the entries in
// the table's current order, the condition of an export range, and the
// recall of a logged customer deletion through the main window's callback.
//
// Plain logic over an open dataset (OpenSLEVENTTable); the window
// TFormSLEvent only shows what this gives. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class Dataset;

struct EventEntry {
  quint32 recNo = 0;
  QString date;    // SLEVENT01 "YYYY.MM.DD"
  QString time;    // SLEVENT02 "HH:MM"
  QString kind;    // SLEVENT03
  QString work;    // SLEVENT04
  QString before;  // SLEVENT05
  QString after;   // SLEVENT06
  QString user;    // SLEVENT07
};

// Every visible entry in the dataset's current order (and query); the
// dataset is left on the record it was on.
QList<EventEntry> xReadEventEntries(Dataset& events);

// The export range as a condition on SLEVENT01: scope 1 the day `from`;
// scope 2 every day of the month `from` ("YYYY.MM": above "YYYY.MM.00" and
// below "YYYY.MM.32", compared as text); scope 3 the days from `from` to
// `to`, both included. "" for any other scope.
QString xEventRangeCondition(int scope, const QString& from, const QString& to);

// Only deletion entries ("삭제") can be recalled.
bool xEventRecallable(const EventEntry& entry);

// The main window's undelete: (number before the change, kind) -> whether
// the record came back.
using EventRecallCallback = std::function<bool(const QString& number, const QString& kind)>;

enum class EventRecall {
  kRecalled,  // the callback answered true; "복구성공" written
  kFailed,    // the callback answered false; "복구실패" written
  kRefused,   // not attempted (see message); the entry is unchanged
};

// Recalls the deletion logged in entry `recNo`: customer deletions (kind
// "ANM") go to the callback and the answer is written into SLEVENT06.
// Entries of the parking program ("CRD") and company deletions ("SLC", which
// the customer undelete would wrongly apply to a customer of the same
// number) are refused, as is any entry while no callback is set; *message
// then holds the sentence to show (also when the result cannot be written).
EventRecall xRecallEvent(Dataset& events, quint32 recNo, const EventRecallCallback& recall, QString* message);

// The entry whose recall is running: while xRecallEvent calls the recall
// callback, the entry it hands over (the undelete tells one deletion of a
// number from another by the entry's date and time); an entry with recNo 0
// at any other time.
EventEntry xRecallingEntry();

// The refusal texts.
QString xRecallParkingText();
QString xRecallCompanyText();
QString xRecallUnavailableText();
