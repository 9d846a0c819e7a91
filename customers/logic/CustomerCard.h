// The customer card as the customer window shows and edits it: the customer
// record of ANM.DBF as texts the way the edits hold them, plus the check of
// what the user typed before anything is stored. The latest visit under it
// is a VisitValues (customers/logic/VisitValues.h).
//
// Plain values and functions; the Dataset readers run on the user-interface
// thread.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Dataset;

// The customer part (ANM.DBF).
struct CustomerCard {
  QString number;     // SLM05, as stored (10 characters, right-aligned)
  QString name;       // SLM01
  QString referrer;   // SLM02
  QString sex;        // SLM03
  QString kind;       // SLM04, customer class
  QString regDate;    // SLM07
  QString mobile1;    // SLM12
  QString mobile2;    // SLM13
  QString email;      // SLM18
  QString phone1;     // SLM27
  QString phone2;     // SLM28
  QString zip;        // SLM31
  QString address1;   // SLM32
  QString address2;   // SLM33
  QString birth;      // ANM01
  QString calendar;   // ANM02: "양", "음" or blank
  bool roadName = false;  // SLM80 == "Y"
  bool mail = true;       // SLM39 != "0"
  bool sms = true;        // SLM49 != "0"
  // Read-only values.
  qint64 earned = 0, left = 0, count = 0, sales = 0, unpaid = 0;  // ANM03-ANM07
  QString lastVisit;  // ANM08
  qint64 age = 0;     // ANM10
};

namespace CustomerCards {

// The current record of ANM.DBF, as the window shows it (texts trimmed on
// the right; SLM05 as stored).
CustomerCard ReadCustomer(const Dataset& anm);

// A problem with what the user typed: the field concerned and one Korean
// sentence.
struct Problem {
  QString field;  // field name ("ANM01", "ANS12", "MEMO" for the memo box)
  QString message;
};

// Checks what the card would store in `anm` (its field widths): every text
// CP949 can hold and within its field, dates that exist (or are empty).
// `memo` is the memo box's text. Returns the first problem, or an empty
// field when everything can be stored.
Problem Check(const CustomerCard& card, const QString& memo, const Dataset& anm);

// An amount or number of points as an edit shows it ("1,250,000"); *ok
// false when it is too large for a whole number.
qint64 Amount(const QString& text, bool* ok = nullptr);

// The name of a field for messages ("생년월일").
QString FieldCaption(const QString& field);

// True when a date text is empty ("", blanks or "    .  .  ") or a real
// date "YYYY.MM.DD".
bool IsStorableDate(const QString& date);

}  // namespace CustomerCards
