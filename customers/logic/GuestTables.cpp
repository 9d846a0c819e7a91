/*
 * Opens and closes the customer window's five tables as one unit and gives its sort orders their
 * Korean names. Open runs as a chain in which each step needs the success of the one before, and a
 * failure anywhere closes everything again. ScopeVisits works on the ANS01 order that Open sets,
 * so Open must come first.
 */
#include "customers/logic/GuestTables.h"

#include "library/data/Openers.h"

namespace CustomerOrders {

QString PickerCaption(int order) {
  static const char* const captions[] = {"1.고객번호순", "2.등록일자순", "3.고객분류순", "4.고객성명순",
                                         "5.실적금액순(우수고객명단에서만 유효)", "6.실적갯수순(우수고객명단에서만 유효)"};
  return order >= 1 && order <= kCount ? QString::fromUtf8(captions[order - 1]) : QString();
}

QString StatusName(int order) {
  static const char* const names[] = {"고객번호순", "등록일자순", "고객분류순", "고객성명순"};
  return order >= 1 && order <= 4 ? QString::fromUtf8(names[order - 1]) : QString();
}

}  // namespace CustomerOrders

DbResult GuestTables::Open(const QString& folder, int sortOrder) {
  Close();
  dataFolder = folder;
  DbResult r = OpenSLDOCTable(folder, documents, false, false);
  if (r) r = documents.setOrder(QStringLiteral("SLDOC01"));
  if (r) r = OpenSLEVENTTable(folder, events, true, false);
  if (r) r = OpenSLMSTable(folder, anniversaries, true, false);
  if (r) r = anniversaries.setOrder(QStringLiteral("SLMS01"));
  if (r) r = OpenCustomerTable(folder, customers, true, false);
  if (r) r = customers.setOrder(sortOrder >= 1 && sortOrder <= CustomerOrders::kCount ? sortOrder : 1);
  if (r) r = customers.last();
  if (r) r = OpenVisitTable(folder, visits, false, false);
  if (r) r = visits.setOrder(QStringLiteral("ANS01"));
  // r still holds the first failure, and since all tables close with it, isOpen() can look at the
  // customer table alone.
  if (!r) Close();
  return r;
}

void GuestTables::Close() {
  customers.close();
  visits.close();
  events.close();
  anniversaries.close();
  documents.close();
}

DbResult GuestTables::ScopeVisits(const QString& number) {
  DbResult r = visits.setScope(number, number);
  if (r) r = visits.last();
  return r;
}
