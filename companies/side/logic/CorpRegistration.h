// A company's business-registration record in ASDOC.DBF: ASDOC01 the
// company number, ASDOC35 the kind "C" (tag ASDOC01 on ASDOC01+ASDOC35).
// The paper tax documents list the same records beside their buyers.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/DbResult.h"

namespace CorpRegistration {

struct Data {
  QString regNo;           // ASDOC12 "999-99-99999"
  QString subNo;           // ASDOC34 "999-99-99999"
  QString tradeName;       // ASDOC03
  QString representative;  // ASDOC04
  QString address1;        // ASDOC05
  QString address2;        // ASDOC06
  QString bizType;         // ASDOC07
  QString bizItem;         // ASDOC09
  QString contact;         // ASDOC24
  QString mobile;          // ASDOC25
  QString email;           // ASDOC26
  QString cashKind;        // ASDOC31 "개인" / "사업"
  QString cashId;          // ASDOC32

  bool operator==(const Data&) const = default;
};

// What the company window hands over for a company without a record.
struct Prefill {
  QString companyName;
  QString representative;
  QString address1;
  QString address2;
  QString contact;
  QString mobile;
  QString email;
};

// A new record's data: the caller's texts trimmed, the numbers, business
// type and item and the identity empty, the kind "개인".
Data Prefilled(const Prefill& p);

// The record of owner number + kind. *found false (and *data the prefill)
// when there is none.
DbResult Load(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind, const Prefill& prefill,
              Data* data, bool* found);

// ASDOC65: registration number, representative, trade name and identity
// separated by ",", every blank and "-" removed.
QString SearchText(const Data& d);

struct Outcome {
  bool ok = false;
  QString field;  // "ASDOC12" ... of a text that cannot be stored
  QString message;
};

// Saves into the first record of the number of either kind (a new one when
// there is none), marking it with `ownerKind`.
Outcome Save(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind, const Data& d);

}  // namespace CorpRegistration
