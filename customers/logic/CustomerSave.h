// Saving and deleting a customer from the customer window, without any
// widget: the customer record, its latest visit with the running totals,
// its own birthday row in SLMS.DBF and the event-log entry.
//
// One save is one action: everything is checked first; then either every
// record it writes is written, or the records already written are put back
// (EditScope) and the outcome carries one Korean sentence. The customer
// record is written under its lock after it was read afresh, so another PC
// saving the same customer waits and then writes a whole record of its
// own; a PC that waits longer than the lock time-out gets the message and
// writes nothing. The visit and the running totals are written together
// by VisitStore, the same routine as the visit entry's.
//
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "customers/logic/CustomerCard.h"
#include "customers/logic/GuestTables.h"
#include "customers/logic/VisitValues.h"
#include "library/data/RecordMerge.h"

// The customer window's states, kept in the caption of its basic-data
// group box.
enum class EntryState { Browse, New, Change };

namespace CustomerSave {

inline const QString kBrowseWord = QStringLiteral("조회");
inline const QString kNewWord = QStringLiteral("입력");
inline const QString kChangeWord = QStringLiteral("수정");
QString StateWord(EntryState state);
EntryState StateOf(const QString& word);  // any other word: Browse

// ANM09 and ANM10 of a birth date, for saves in `year`: this year's
// birthday as a solar date and the Korean age. False when the birth date is
// not after "1900.01.01" (the fields then keep their values).
bool BirthdayOfYear(const QString& birth, const QString& calendar, int year, QString* thisYear, int* age);

// The question asked when a live customer holds a new customer's number
// ("yes": take the next free number).
QString NumberTakenQuestion();
// The question asked when only a deleted customer holds it (`name`: the
// deleted customer's name, "" when it has none).
QString DeletedNumberQuestion(const QString& name);

// Asks one of the questions above; true for "yes".
using AskNextNumber = std::function<bool(const QString& question)>;

struct Outcome {
  bool ok = false;
  bool cancelled = false;  // the user said no; nothing was written
  QString message;         // why it failed; with ok, a warning to show
  QString field;           // the field to fix ("" none)
  QString number;          // the number saved under
};

// What F3 read: the customer and the visit shown under it. A change saves
// only the fields the user changed over what other PCs saved meanwhile
// (RecordMerge); fields both changed are decided through the save's `ask`.
struct ChangeRead {
  RecordMerge customer;
  RecordMerge visit;
};

// Saves the card. `state` New appends a customer under card.number (asking
// `askNextNumber` while a customer, live or deleted, holds it: yes takes
// the next free number, no cancels); Change writes the record on which tables.customers
// stands. The visit part is written to the visit `visitRecNo` (state
// Change), or appended as a new visit when it is 0 or the state is New.
// On success tables.customers stands on the saved customer. A change with
// `read` (ReadForChange) merges as ChangeRead says; without it the card is
// written whole.
Outcome Save(GuestTables& tables, EntryState state, CustomerCard card, const VisitValues& visit, quint32 visitRecNo,
             const QString& memo, const AskNextNumber& askNextNumber, ChangeRead* read = nullptr,
             const MergeAsk& ask = {});

// The sentence for a customer that another PC deleted meanwhile.
QString DeletedElsewhereText();

// Re-reads the customer on which `customers` stands before a change of it
// begins. When another PC has deleted it meanwhile, the result fails with
// DeletedElsewhereText() and the table lands on the next customer, or the
// last one (as after a deletion here).
DbResult ReadForChange(Dataset& customers);
// After ReadForChange: remembers in *read the customer on which
// tables.customers stands and the visit `visitRecNo` (0: none) as stored.
void Remember(GuestTables& tables, quint32 visitRecNo, ChangeRead* read);

// Deletes the customer on which tables.customers stands, with everything
// that hangs on it (CustomerDeletion: the event-log entry, the visits, the
// family with every memorial day of the owner and its schedule lines, and
// the deletion note the recall needs). On success the table lands on the
// next customer, or the last one. The outcome's message may carry a
// warning with ok (the schedule could not be updated).
Outcome Delete(GuestTables& tables);
// The same on datasets a window holds open: ANM.DBF standing on the
// customer and SLEVENT.DBF of `dataFolder`.
Outcome Delete(Dataset& customers, Dataset& events, const QString& dataFolder);

}  // namespace CustomerSave
