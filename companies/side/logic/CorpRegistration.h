// A company's business-registration record in ASDOC.DBF: ASDOC01 the
// company number, ASDOC35 the kind "C" (tag ASDOC01 on ASDOC01+ASDOC35).
// The paper tax documents list the same records beside their buyers.
//
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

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

// The record a change began from: which one, and its values then.
struct Read {
  quint32 recNo = 0;  // 0: there was none
  RecordMerge record;
};

// The record of owner number + kind. *found false (and *data the prefill)
// when there is none. *read (optional) remembers the record for Save.
DbResult Load(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind, const Prefill& prefill,
              Data* data, bool* found, Read* read = nullptr);

// ASDOC65: registration number, representative, trade name and identity
// separated by ",", every blank and "-" removed.
QString SearchText(const Data& d);

struct Outcome {
  bool ok = false;
  QString field;  // "ASDOC12" ... of a text that cannot be stored
  QString message;
};

// Whether the party of a buyer's record is another than the one of `d`: the
// registration numbers differ (digits compared) where both give one, else
// the trade names differ (blanks left out) where both give one.
bool AnotherParty(const QString& regNo, const QString& tradeName, const Data& d);

// The question asked when a paper-document buyer of another party carries
// the number: names both, "yes" makes the buyer this company's record.
QString SamePartyQuestion(const QString& number, const QString& buyerName, const QString& buyerRegNo,
                          const Data& d);

// Saves into the record of owner number + kind, a new one when there is
// none. A paper-document buyer that carries the number without a kind
// becomes the record (marked with `ownerKind`) when it is the same party;
// of another party only when `sameParty` (asked with SamePartyQuestion)
// says yes, its data then copied first into a set-aside folder of the
// data folder's BackUp folder. Otherwise the buyer stays as it is, with its
// item lines, and the record is saved beside it. So nothing is ever lost.
//
// With `read` of a record Load found, that record is saved over what other
// PCs saved since: the fields this PC left alone keep their values, fields
// both changed are decided by `ask` (none: this PC's values), and a record
// deleted meanwhile is refused (DeletedElsewhereText()).
Outcome Save(const QString& dataFolder, const QString& ownerNo, const QString& ownerKind, const Data& d,
             Read* read = nullptr, const MergeAsk& ask = {},
             const std::function<bool(const QString& question)>& sameParty = {});
// The sentence for a record another PC deleted meanwhile.
QString DeletedElsewhereText();

}  // namespace CorpRegistration
