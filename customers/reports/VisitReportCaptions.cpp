/*
 * Gives report columns the user's own captions, matched by placeholder name.
 */
#include "customers/reports/VisitReportCaptions.h"

#include <algorithm>

void SetVisitReportCaptions(PrintTriples& triples, int count) {
  SetVisitReportCaptions(triples, count, VisitCaptions::ReadVisitCaptions());
}

void SetVisitReportCaptions(PrintTriples& triples, int count, const THeader2ANS& captions) {
  const int last = std::min(count, int(triples.size()));
  // With count 12 but 9 triples, last is 9 and indexes 1 to 8 are looked at.
  for (int i = 1; i < last; ++i) {
    PrintTriple& t = triples[i];
    if (t.Placeholder.trimmed().isEmpty()) break;
    for (const auto& pair : captions.pairs) {
      if (QLatin1Char('.') + pair.first == t.Placeholder) {
        t.Caption = pair.second;
        break;
      }
    }
  }
}
