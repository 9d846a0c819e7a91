// The values of one visit as the visit entry shows and saves them, apart
// from any window: loading them from a visit record, the values of a new
// visit, the balance rule, the visit's share of the customer's totals, the
// checks before a save and writing them into a visit record.
//
// Field names of ANS.DBF:
//   ANS02 order date, ANS03 promised pick-up date, ANS04 pick-up date,
//   ANS11 product, ANS12 total, ANS13 discount, ANS14 advance, ANS15
//   balance, ANS16 payment method, ANS17 "완납"/"미납", ANS21 points earned,
//   ANS22 points used, ANS23 member of staff, ANS24 note, the 22
//   prescription fields (PrescriptionFields()), ANS_A_R / ANS_A_L the eye
//   mark "Y" or blank.
//
// Plain values; the Dataset functions run on the user-interface thread.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "customers/logic/VisitTotals.h"
#include "library/data/Dataset.h"

struct VisitValues {
  QString orderDate;     // ANS02, "YYYY.MM.DD" or the empty date
  QString promisedDate;  // ANS03
  QString pickupDate;    // ANS04
  QString product;       // ANS11
  qint64 total = 0;      // ANS12
  qint64 discount = 0;   // ANS13
  qint64 advance = 0;    // ANS14
  qint64 balance = 0;    // ANS15
  QString payment;       // ANS16
  bool paid = false;     // ANS17 "완납" (true) or "미납"
  qint64 earned = 0;     // ANS21
  qint64 used = 0;       // ANS22
  QString staff;         // ANS23
  QString note;          // ANS24
  QMap<QString, QString> prescription;  // field name -> text
  bool rightEye = false;  // ANS_A_R "Y" (mark "O.D")
  bool leftEye = false;   // ANS_A_L "Y" (mark "O.S")

  bool operator==(const VisitValues&) const = default;
};

namespace VisitRules {

// The payment methods offered by the entry, "현금" first.
QStringList PaymentMethods();

// The 22 prescription fields: right eye before left of each column,
// spectacle SP, CY, AX, PR, BA, AD, PD, then contact-lens SP, CY, AX, BA.
const QStringList& PrescriptionFields();
// The stored width of a prescription field (5 for contact-lens BASE, else 6).
int PrescriptionWidth(const QString& field);

// A new visit: order date today (Clock), payment "현금", everything else
// empty or 0, unpaid.
VisitValues NewVisit();

// The visit on which `ans` stands: texts trimmed, dates as stored, paid
// exactly when ANS17 is "완납", the eye marks when they hold "Y".
VisitValues ReadVisit(const Dataset& ans);

// "잔금": total - discount - advance (may be negative).
qint64 Balance(qint64 total, qint64 discount, qint64 advance);

// The visit's share of its customer's totals (the balance only counts
// while the visit is unpaid).
VisitContribution ContributionOf(const VisitValues& visit);

// Whether a date text counts as empty: blank, the empty mask "    .  .  "
// or "0000.00.00".
bool IsEmptyDate(const QString& date);
// Whether the pick-up box "수령" is ticked for a pick-up date (the date is
// greater than "0000.00.00" in plain text order).
bool PickedUp(const QString& pickupDate);

// The first value that cannot be stored, or ok: a date that is neither
// empty nor a real day ("2024.02.30"), a character CP949 cannot hold, an
// amount or number of points below -9,999,999,999 or above 9,999,999,999.
// *field (optional) gets the field name of the refused value.
DbResult Check(const VisitValues& visit, QString* field = nullptr);

// Writes every field of the entry into the current record of `ans`
// (REQUIRES it locked): texts, amounts and points as integers, ANS17, the
// eye marks. ANS01 and ANS60 are not touched. On failure the record keeps
// unwritten assignments; the caller cancels.
DbResult Write(Dataset& ans, const VisitValues& visit);

}  // namespace VisitRules
