/*
 * Builds customers, visits, family and memorial days in a temporary data folder, then deletes and
 * recalls customers through the real logic. Each helper opens its own tables, so no record
 * position carries over from one call to the next. A customer must be added before its visits,
 * because a visit is also booked into the customer's totals. The moment that deleteCustomer hands
 * back is what recall needs to find the entry. The live... readers then show what is left.
 */
#include "RecallFixture.h"

#include "customers/logic/CustomerDeletion.h"
#include "library/data/Openers.h"
#include "platform/Clock.h"

namespace {

void Set(Dataset& ds, const char* field, const QString& value) {
  const DbResult r = ds.setText(QLatin1String(field), value);
  EXPECT_TRUE(r.ok) << field << " " << r.message.toStdString();
}

void Finish(Dataset& ds) {
  EXPECT_TRUE(ds.unlockRecord().ok);
  EXPECT_TRUE(ds.commit().ok);
}

}  // namespace

// Hands over a null moment so that a fixed time does not carry into the next test. GoogleTest
// calls this after a failed ASSERT as well.
void RecallFixture::TearDown() { Clock::SetFixedForTesting(QDateTime()); }

void RecallFixture::At(const char* moment) {
  // Text that does not fit the pattern gives an invalid QDateTime, like the one TearDown passes,
  // so no moment would be fixed.
  Clock::SetFixedForTesting(QDateTime::fromString(QString::fromLatin1(moment), QStringLiteral("yyyy.MM.dd HH:mm")));
}

QString RecallFixture::Number(int no) { return QString::number(no).rightJustified(10, QLatin1Char(' ')); }

quint32 RecallFixture::addCustomer(int no, const QString& name) {
  Dataset anm;
  EXPECT_TRUE(OpenCustomerTable(data.data(), anm, true, false).ok);
  EXPECT_TRUE(anm.appendBlank().ok);
  Set(anm, "SLM05", Number(no));
  Set(anm, "SLM01", name);
  Finish(anm);
  return anm.recNo();
}

quint32 RecallFixture::addVisit(int no, const QString& date, qint64 total, bool paid, const QString& receipt) {
  Dataset ans;
  EXPECT_TRUE(OpenVisitTable(data.data(), ans, true, false).ok);
  EXPECT_TRUE(ans.appendBlank().ok);
  Set(ans, "ANS01", Number(no));
  Set(ans, "ANS02", date);
  EXPECT_TRUE(ans.setInteger("ANS12", total).ok);
  EXPECT_TRUE(ans.setInteger("ANS15", paid ? 0 : total).ok);
  // Whole-number division drops the rest: a total of 12,345 gives 123.
  EXPECT_TRUE(ans.setInteger("ANS21", total / 100).ok);
  Set(ans, "ANS17", paid ? VisitTotals::kPaid : VisitTotals::kUnpaid);
  Set(ans, "ANS60", receipt);
  Finish(ans);
  const quint32 recNo = ans.recNo();
  // Read back from the stored record, so the totals receive what the table holds and not the
  // arguments.
  const VisitContribution visit = VisitTotals::ReadVisit(ans);
  Dataset anm;
  EXPECT_TRUE(OpenCustomerTable(data.data(), anm, true, false).ok);
  bool found = false;
  EXPECT_TRUE(anm.seekExact(Number(no), &found).ok && found);
  EXPECT_TRUE(VisitTotals::UpdateCustomerTotals(anm, [&](CustomerTotals& t) { t = VisitTotals::Added(t, visit); }).ok);
  return recNo;
}

void RecallFixture::cancelVisit(int no, quint32 recNo) {
  Dataset ans;
  ASSERT_TRUE(OpenVisitTable(data.data(), ans, true, false).ok);
  ASSERT_TRUE(ans.go(recNo).ok);
  // The amounts are taken before the record is marked deleted, as they are needed to reduce the
  // totals afterwards. `no` has to be the visit's owner, for its totals are the ones reduced.
  const VisitContribution visit = VisitTotals::ReadVisit(ans);
  ASSERT_TRUE(ans.deleteRecord().ok);
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(data.data(), anm, true, false).ok);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(Number(no), &found).ok && found);
  ASSERT_TRUE(VisitTotals::UpdateCustomerTotals(anm, [&](CustomerTotals& t) { t = VisitTotals::Removed(t, visit); }).ok);
}

void RecallFixture::addFamily(int no, const FamilyRows& rows) {
  FamilyRows loaded;
  // Save wants the rows as they were loaded next to the new ones, hence the Load first. The owner
  // key is "M" and the padded number, "M         7" for customer 7.
  ASSERT_TRUE(FamilyStore::Load(data.data(), "M" + Number(no), &loaded).ok);
  ASSERT_TRUE(FamilyStore::Save(data.data(), "M" + Number(no), QStringLiteral("고객%1").arg(no), rows, loaded,
                                Clock::Today().year())
                  .ok);
}

void RecallFixture::addAnniversary(int no, const QString& date, const QString& content) {
  Dataset slms;
  ASSERT_TRUE(OpenSLMSTable(data.data(), slms, true, false).ok);
  ASSERT_TRUE(slms.appendBlank().ok);
  Set(slms, "SLMS01", "M" + Number(no));
  Set(slms, "SLMS02", date);
  Set(slms, "SLMS03", QStringLiteral("양"));
  Set(slms, "SLMS04", content);
  Set(slms, "SLMS06", QStringLiteral("고객%1").arg(no));
  Finish(slms);
}

DbResult RecallFixture::deleteCustomer(int no, QString* date, QString* time, DeletionNote* note) {
  Dataset anm, events;
  EXPECT_TRUE(OpenCustomerTable(data.data(), anm, true, false).ok);
  EXPECT_TRUE(OpenSLEVENTTable(data.data(), events, true, false).ok);
  bool found = false;
  EXPECT_TRUE(anm.seekExact(Number(no), &found).ok);
  EXPECT_TRUE(found);
  const DbResult r = CustomerDeletion::Delete(anm, events, data.data(), Clock::Today().year(), note);
  // Delete works on this same `events` table, and the moment is read from the record it leaves
  // current. Use it only when the returned result is ok.
  if (date) *date = events.text("SLEVENT01");
  if (time) *time = events.text("SLEVENT02");
  return r;
}

CustomerRecall::Outcome RecallFixture::recall(int no, const QString& date, const QString& time, const QString& kind,
                                              const QString& work) {
  // The request takes the kind before date and time, unlike this helper's own parameters.
  return CustomerRecall::Recall(data.data(), {Number(no), kind, date, time, work}, Clock::Today().year());
}

QStringList RecallFixture::liveVisits(int no) {
  Dataset ans;
  EXPECT_TRUE(OpenVisitTable(data.data(), ans, false, false).ok);
  QStringList receipts;
  bool found = false;
  // The seek finds the first visit of the number and next() walks on while the key stays the same.
  // The loop also ends at the end of the table or on a failed read. The key is compared with its
  // leading blanks.
  for (DbResult r = ans.seek(Number(no), &found); r && found && !ans.eof() && ans.raw("ANS01") == Number(no);
       r = ans.next())
    receipts << ans.text("ANS60");
  // Sorted so that tests do not depend on the order of records sharing one key.
  receipts.sort();
  return receipts;
}

QStringList RecallFixture::liveFamily(int no) {
  FamilyRows rows;
  EXPECT_TRUE(FamilyStore::Load(data.data(), "M" + Number(no), &rows).ok);
  QStringList names;
  // Rows without a name are empty places and are left out; the others keep the order of the store.
  for (const FamilyRow& row : rows)
    if (!row.name.isEmpty()) names << row.name;
  return names;
}

QStringList RecallFixture::liveAnniversaries(int no) {
  Dataset slms;
  EXPECT_TRUE(OpenSLMSTable(data.data(), slms, false, false).ok);
  // The walk below relies on records of one owner standing together, so the order by owner key is
  // set before the seek.
  EXPECT_TRUE(slms.setOrder("SLMS01").ok);
  QStringList days;
  const QString key = "M" + Number(no);
  bool found = false;
  for (DbResult r = slms.seek(key, &found); r && found && !slms.eof() && slms.text("SLMS01") == key; r = slms.next())
    days << slms.text("SLMS02") + " " + slms.text("SLMS04");
  days.sort();
  return days;
}

QList<quint32> RecallFixture::liveCustomers(int no) {
  Dataset anm;
  EXPECT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  // A list rather than one number, so that a recall leaving two live records of the same customer
  // shows up.
  QList<quint32> records;
  bool found = false;
  for (DbResult r = anm.seek(Number(no), &found); r && found && !anm.eof() && anm.raw("SLM05") == Number(no);
       r = anm.next())
    records << anm.recNo();
  return records;
}

CustomerTotals RecallFixture::totals(int no) {
  Dataset anm;
  EXPECT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  bool found = false;
  EXPECT_TRUE(anm.seekExact(Number(no), &found).ok);
  // Expects a live customer; use liveCustomers to check for one that is gone.
  EXPECT_TRUE(found);
  return VisitTotals::ReadTotals(anm);
}
