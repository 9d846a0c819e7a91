#include "customers/logic/RegisterMaintenance.h"

#include "customers/data/CustomerSides.h"
#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerSave.h"
#include "library/data/EventLog.h"
#include "library/dates/AnniversaryDates.h"
#include "library/data/Openers.h"
#include "library/text/TextFill.h"

namespace RegisterMaintenance {

namespace {

// Deletes the records of the current order whose `field` lies between
// `from` and `to`, starting at a soft seek of `from`.
DbResult DeleteKeyRange(Dataset& ds, const QString& field, const QString& from, const QString& to, qint64* count) {
  bool found = false;
  DbResult r = ds.seek(from, &found);
  for (; r && !ds.eof(); r = ds.next()) {
    const QString key = ds.raw(field);
    if (key < from || key > to) break;
    r = ds.deleteRecord();
    if (!r) break;
    if (count) ++*count;
  }
  return r;
}

}  // namespace

QString BirthdayQuestion(int year) { return AnniversaryDates::RecomputeQuestion(year); }

DbResult RecalcBirthdays(Dataset& anm, int year, const Progress& progress) {
  anm.clearQuery();
  DbResult r = anm.first();
  const qint64 count = anm.recordCount();
  qint64 position = 0;
  for (; r && !anm.eof(); r = anm.next()) {
    if (progress) progress(++position, count);
    QString thisYear;
    int age = 0;
    if (!CustomerSave::BirthdayOfYear(anm.text(QStringLiteral("ANM01")), anm.text(QStringLiteral("ANM02")), year,
                                      &thisYear, &age)) {
      thisYear.clear();
      age = 0;
    }
    r = anm.lockRecord();
    if (r) r = anm.setText(QStringLiteral("ANM09"), thisYear);
    if (r) r = anm.setInteger(QStringLiteral("ANM10"), age);
    if (!r) {
      anm.cancel();
      anm.unlockRecord();
      break;
    }
    r = anm.unlockRecord();
    if (r) r = anm.commit();
  }
  return r;
}

DbResult DeleteRange(const QString& dataFolder, Dataset& anm, Dataset& events, const QString& first,
                     const QString& last, qint64* deleted) {
  if (deleted) *deleted = 0;
  DbResult r = xEventLog(EventLog::kCustomer, QStringLiteral("시작"), first, events);
  if (r) r = xEventLog(EventLog::kCustomer, QStringLiteral("종료"), last, events);
  if (!r) return r;

  const QString from = xPadLeft(first.trimmed(), Customers::kNumberWidth);
  const QString to = xPadLeft(last.trimmed(), Customers::kNumberWidth);
  const int savedOrder = anm.order();
  r = anm.setOrder(QStringLiteral("SLM05"));
  if (r) r = DeleteKeyRange(anm, QStringLiteral("SLM05"), from, to, deleted);
  anm.setOrder(savedOrder);
  if (!r) return r;

  // Then everything under the numbers of the range: a stop in between
  // leaves no customer with a part of it, only what the next system check
  // sets aside (and no number under which it lies is handed out).
  SweptNumbers swept;
  return NumberSweep(Customers::Registers(), dataFolder)
      .Remove([&from, &to](const QString& number) { return number >= from && number <= to; }, QString(), &swept);
}

}  // namespace RegisterMaintenance
