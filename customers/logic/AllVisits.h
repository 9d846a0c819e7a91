// The all-visits list without its window: the state filters (visits
// waiting to be picked up, done, all), their counts, the customer facts
// shown beside each visit and the search by customer name or number.
//
// A visit waits until a pick-up date is stored: an empty ANS04 ("    .  .  "
// or blank) sorts below "0000.00.00".
//
// User-interface thread only.
#pragma once

#include <QHash>
#include <QString>

#include "library/data/Dataset.h"

namespace AllVisits {

enum class State { Waiting, Done, All, Range };

// The query of a state ("" for all and for the range, which has no
// condition of its own).
QString FilterOf(State state);

struct StateCounts {
  qint64 waiting = 0;
  qint64 done = 0;
  qint64 all = 0;  // waiting + done
  qint64 range = 0;
};

// Counts the waiting and done visits of `ans`'s table (a second open: the
// dataset's query and position stay).
DbResult CountStates(Dataset& ans, StateCounts* counts);

// The caption of a state button: "대기 ( 12 )".
QString StateCaption(State state, qint64 count);

// What the list shows of a visit's customer.
struct VisitCustomer {
  QString name;     // SLM01
  QString mobile;   // SLM12
  QString consent;  // SLM49
};

// "제외" for a customer who refused text messages (consent "0"), else "".
QString ConsentMark(const QString& consent);

// The customer facts of visits, sought by number on tag SLM05 of an open
// ANM.DBF dataset and kept until clear(). A number no live customer holds
// gives empty facts.
class CustomerFacts {
 public:
  explicit CustomerFacts(Dataset* anm = nullptr) : anm_(anm) {}
  void setTable(Dataset* anm) {
    anm_ = anm;
    clear();
  }
  VisitCustomer of(const QString& customerNo);
  void clear() { cache_.clear(); }

 private:
  Dataset* anm_;
  QHash<QString, VisitCustomer> cache_;
};

// The search text as the list searches with it: trimmed; a text beginning
// with "/" is a customer number (at most 10 characters after the "/",
// right-aligned in 10 with blanks) and *byNumber becomes true.
QString SearchText(const QString& typed, bool* byNumber);

// Walks `ans` from its first record (fromTop) or from the record after the
// current one to its end, and stops on the first visit whose customer's
// name holds the text (case as typed) or, for a "/" text, whose ANS01
// holds the padded number. Not found: `ans` returns to the record it stood
// on and *found is false.
DbResult Find(Dataset& ans, CustomerFacts& customers, const QString& typed, bool fromTop, bool* found);

// The message of a search without a match.
QString NotFoundMessage();

}  // namespace AllVisits
