/*
 * Keeps a customer's running totals in step with the visits by plain arithmetic on copies, apart
 * from the record access. ReadVisit and ReadTotals fill the values, Added, Removed, Changed and
 * Recounted compute new ones, and WriteTotals assigns them. These take no lock, so a caller must
 * hold the record lock from read to write; UpdateCustomerTotals does that itself.
 */
#include "customers/logic/VisitTotals.h"

namespace VisitTotals {

CustomerTotals Added(CustomerTotals t, const VisitContribution& v) {
  t.earned += v.earned;
  t.left += v.earned - v.used;
  t.count += 1;
  t.sales += v.total;
  if (v.unpaid) t.unpaid += v.balance;
  // Dates compare as text and only move forward, so a visit entered late with an older date leaves
  // the last date alone.
  if (t.lastDate < v.date) t.lastDate = v.date;
  return t;
}

// lastDate stays, since the share taken back does not tell which other visit would now be the
// last.
CustomerTotals Removed(CustomerTotals t, const VisitContribution& v) {
  t.earned -= v.earned;
  t.left -= v.earned - v.used;
  t.count -= 1;
  t.sales -= v.total;
  if (v.unpaid) t.unpaid -= v.balance;
  return t;
}

CustomerTotals Changed(const CustomerTotals& totals, const VisitContribution& before, const VisitContribution& after) {
  // With sales of 1000, a visit total going from 100 to 150 gives 900, then 1050.
  return Added(Removed(totals, before), after);
}

CustomerTotals Recounted(const QList<VisitContribution>& visits, const QString& lastDate) {
  CustomerTotals t;
  for (const VisitContribution& v : visits) {
    t.earned += v.earned;
    t.left += v.earned - v.used;
    t.count += 1;
    t.sales += v.total;
    if (v.unpaid) t.unpaid += v.balance;
  }
  t.lastDate = lastDate;
  return t;
}

VisitContribution ReadVisit(const Dataset& ans) {
  VisitContribution v;
  v.earned = ans.integer(QStringLiteral("ANS21"));
  v.used = ans.integer(QStringLiteral("ANS22"));
  v.total = ans.integer(QStringLiteral("ANS12"));
  v.balance = ans.integer(QStringLiteral("ANS15"));
  v.unpaid = ans.text(QStringLiteral("ANS17")).trimmed() == kUnpaid;
  v.date = ans.raw(QStringLiteral("ANS02"));
  return v;
}

CustomerTotals ReadTotals(const Dataset& anm) {
  CustomerTotals t;
  t.earned = anm.integer(QStringLiteral("ANM03"));
  t.left = anm.integer(QStringLiteral("ANM04"));
  t.count = anm.integer(QStringLiteral("ANM05"));
  t.sales = anm.integer(QStringLiteral("ANM06"));
  t.unpaid = anm.integer(QStringLiteral("ANM07"));
  t.lastDate = anm.raw(QStringLiteral("ANM08"));
  return t;
}

DbResult WriteTotals(Dataset& anm, const CustomerTotals& t) {
  const struct {
    const char* field;
    qint64 value;
  } numbers[] = {{"ANM03", t.earned}, {"ANM04", t.left}, {"ANM05", t.count}, {"ANM06", t.sales}, {"ANM07", t.unpaid}};
  for (const auto& n : numbers) {
    DbResult r = anm.setInteger(QLatin1String(n.field), n.value);
    // Fields before the failing one are already assigned, so the caller has to cancel or roll
    // back.
    if (!r) return r;
  }
  return anm.setText(QStringLiteral("ANM08"), t.lastDate);
}

DbResult UpdateCustomerTotals(Dataset& anm, const std::function<void(CustomerTotals&)>& change) {
  DbResult r = anm.lockRecord();
  if (!r) return r;
  CustomerTotals t = ReadTotals(anm);
  change(t);
  r = WriteTotals(anm, t);
  if (!r) {
    anm.cancel();
    anm.unlockRecord();
    return r;
  }
  r = anm.unlockRecord();
  if (!r) {
    anm.cancel();
    return r;
  }
  return anm.commit();
}

}  // namespace VisitTotals
