// The tables the customer window works on, opened together when the window
// is shown and closed when it closes:
//
//   customers      ANM.DBF   full commit, the remembered sort order
//   visits         ANS.DBF   tag ANS01, scoped to the shown customer
//   events         SLEVENT.DBF  full commit
//   anniversaries  SLMS.DBF  full commit, tag SLMS01
//   documents      SLDOC.DBF tag SLDOC01
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"

// The customer window's sort orders (tags 1 to 6 of ANM.DBF).
namespace CustomerOrders {
inline constexpr int kCount = 6;
// "1.고객번호순" ... as the sort picker lists them.
QString PickerCaption(int order);
// The status text's name: "고객번호순" ... for orders 1 to 4, "" otherwise.
QString StatusName(int order);
}  // namespace CustomerOrders

struct GuestTables {
  QString dataFolder;
  Dataset customers;
  Dataset visits;
  Dataset events;
  Dataset anniversaries;
  Dataset documents;

  // Opens every table of `folder`; the customer table in `sortOrder` (1 to
  // 6, others read as 1) on its last record. On failure the message names
  // the table and nothing stays open.
  DbResult Open(const QString& folder, int sortOrder);
  void Close();
  bool isOpen() const { return customers.isOpen(); }

  // Scopes the visits to one customer number (as SLM05 holds it) and goes
  // to the last of them (the latest visit). An empty scope key such as
  // "NULL" shows no visit.
  DbResult ScopeVisits(const QString& number);
};
