/*
 * Pure rules for phone, duplicate-test and road-name edits: they take texts and return a result,
 * touching neither window nor table.
 */
#include "companies/register/logic/CorpEntryAids.h"

#include "companies/register/logic/CorpMainModel.h"
#include "companies/register/logic/CorpSettings.h"
#include "library/text/TextFill.h"

namespace CorpEntryAids {

QString WithAreaCode(const QString& phone, const QString& ddd) {
  return ddd + QLatin1Char('-') + xCopyPadded(phone, 6, 0);
}

QString DupeKeyOf(const QString& editName) {
  for (const CorpSettings::DupeTest& t : CorpSettings::DupeTests())
    if (t.edits.contains(editName)) return t.no;
  return QString();
}

RoadSwitch OnRoadBox(const QString& state, bool ticked, const QString& storedFlag, const AddressLines& stored,
                     const AddressLines& other, const AddressLines& shown) {
  RoadSwitch s;
  if (state == CorpWords::kBrowse) return s;
  auto trimmed = [](const AddressLines& a) { return AddressLines{a.zip.trimmed(), a.line1.trimmed(), a.line2.trimmed()}; };
  const bool change = state == CorpWords::kChange;
  // The record already holds both forms, so a click swaps them without a lookup: ticked shows
  // `stored`, unticked `other`.
  if (change && storedFlag.trimmed() == QLatin1String("Y")) {
    s.change = true;
    s.lines = trimmed(ticked ? stored : other);
    return s;
  }
  // There is nothing to look up without a first line. For a new company the edits stay unless the
  // lookup succeeds.
  if (ticked && !shown.line1.trimmed().isEmpty()) s.lookUp = true;
  if (change) {
    s.change = true;
    s.lines = trimmed(stored);
  }
  return s;
}

}  // namespace CorpEntryAids
