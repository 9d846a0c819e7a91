/*
 * Runs one search step for the yearly-event find dialog: Find passes the text and options to
 * YearlyEvents::FindNext on Table, which the owner must set first, and fills the shown text only
 * on a hit.
 */
#include "tools/schedule/TFormYearFound.h"

#include "library/data/Dataset.h"
#include "library/ui/Message.h"
#include "tools/schedule/YearlyEvents.h"

TFormYearFound::TFormYearFound(QWidget* parent)
    : FindDialog(QStringLiteral("FormYearFound"),
                 QStringLiteral("행사일자,기념내용,비고,참고사항중 한가지로 검색할 수 있습니다"),
                 QStringLiteral("YearFound"), 350, 290, parent) {}

bool TFormYearFound::Find(const QString& text, const Options& options, QString* shown) {
  // Without a table the search just counts as not found.
  if (!Table) return false;
  bool found = false;
  const DbResult r = YearlyEvents::FindNext(*Table, text, {options.caseSensitive, options.substring, options.fromStart},
                                            &found);
  if (!r) xMessage(r.message);
  if (found) *shown = YearlyEvents::FoundText(*Table);
  return found;
}
