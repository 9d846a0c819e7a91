// The rules behind the company window's entry aids, kept apart from the
// window so that they can be tried directly.
//
// User-interface thread only.
#pragma once

#include <QString>

namespace CorpEntryAids {

// A telephone edit's text ("02  -5551234") with its area code replaced by
// `ddd`: ddd + "-" + the text from its sixth character on ("031-5551234").
QString WithAreaCode(const QString& phone, const QString& ddd);

// The DUP key ("01", "13", "12", "27", "28", "34", "35") whose setting
// governs the duplicate test of an edit ("xEditSLM29" -> "27"); "" for
// edits without one.
QString DupeKeyOf(const QString& editName);

// The three address edits (post code, line 1, line 2).
struct AddressLines {
  QString zip;
  QString line1;
  QString line2;
  bool operator==(const AddressLines&) const = default;
};

// What a click on a road-name box does to the three address edits.
struct RoadSwitch {
  bool change = false;    // the edits take `lines`
  AddressLines lines;
  bool lookUp = false;    // look the parcel address up (xZipFromAddress)
};

// `state` the window's state word ("조회", "입력", "수정"); `ticked` the
// box after the click; `storedFlag` the record's SLM80 (SLM90);
// `stored` its SLM21-SLM23 (SLM31-SLM33), `other` its SLM81-SLM83
// (SLM91-SLM93); `shown` the edits now. The lookup's result, when
// `lookUp` is set and it succeeds, replaces the edits; when it fails the
// edits of a change take `stored` again (what `lines` then holds).
RoadSwitch OnRoadBox(const QString& state, bool ticked, const QString& storedFlag, const AddressLines& stored,
                     const AddressLines& other, const AddressLines& shown);

}  // namespace CorpEntryAids
