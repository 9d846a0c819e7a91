// The saves the crash-state test of rows and their totals makes, shared by
// the writer it records (TotalsCrashDriver.cpp) and the test that judges
// the states a crash leaves (SaveCrashStateTest.cpp): visits saved, changed
// and cancelled with their customers' running totals, ledger entries saved,
// moved to a later day and deleted with the balances after them, cash-book
// entries saved, moved and deleted with the month's balances.
#pragma once

#include <QString>
#include <QStringList>

#include "companies/ledger/logic/LedgerBook.h"
#include "customers/logic/VisitStore.h"
#include "library/data/Openers.h"
#include "library/data/PeriodTables.h"
#include "tools/coin/CoinBook.h"

namespace totalsscript {

// Picks one of three unrelated scripts. A new kind needs a case in Name and Step, a place in the
// list KindOf walks, and a branch in Look, which handles whatever is neither visits nor ledger as
// cash-book entries.
enum class Kind { kVisits, kLedger, kCoin };

inline const char* Name(Kind k) {
  switch (k) {
    case Kind::kVisits: return "visits";
    case Kind::kLedger: return "ledger";
    case Kind::kCoin: return "coin";
  }
  return "";
}

// Compares the word with Name of each kind, so the accepted words are the ones Name returns. When
// none matches, *k is left untouched, and the caller must not read it.
inline bool KindOf(const QString& name, Kind* k) {
  for (Kind c : {Kind::kVisits, Kind::kLedger, Kind::kCoin})
    if (name == QLatin1String(Name(c))) return *k = c, true;
  return false;
}

// The three step functions each have cases 0 to 4. Raising this without adding a case to each
// makes the writer stop on "no such step".
constexpr int kSteps = 5;
inline const CoinBook::Month kMonth{2024, 3};

// Customer numbers are ten characters wide, filled with blanks on the left: 1 becomes nine blanks
// and "1". FindVisit compares raw field text with this, so the blanks count.
inline QString Number(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

namespace detail {

// Starts from NewVisit, so fields not named here keep its values. The balance comes from
// VisitRules::Balance instead of the script, which keeps the row in line with the rule the program
// uses.
inline VisitValues Visit(const char* date, qint64 total, qint64 advance, bool paid, qint64 earned, qint64 used) {
  VisitValues v = VisitRules::NewVisit();
  v.orderDate = QLatin1String(date);
  v.total = total;
  v.advance = advance;
  v.balance = VisitRules::Balance(total, 0, advance);
  v.paid = paid;
  v.earned = earned;
  v.used = used;
  return v;
}

// Stands `ans` on the live visit of customer n on `date`.
inline DbResult FindVisit(Dataset& ans, int n, const char* date) {
  // Returning from inside the loop leaves the table on the matching record, which is what the
  // change or cancel that follows works on.
  for (DbResult r = ans.first(); r && !ans.eof(); r = ans.next())
    if (ans.raw(QStringLiteral("ANS01")) == Number(n) && ans.text(QStringLiteral("ANS02")) == QLatin1String(date))
      return DbResult::Ok();
  return DbResult::Fail(QStringLiteral("no visit of %1 on %2").arg(n).arg(QLatin1String(date)));
}

// Opens the table anew for each step, so a step builds on what the earlier ones stored. The steps
// must run in order: step 2 changes the visit of step 0, step 3 cancels that of step 1, and step 4
// gives customer 1 a second visit.
inline DbResult VisitStep(int i, const QString& folder) {
  Dataset ans;
  DbResult r = OpenVisitTable(folder, ans, true, false);
  if (!r) return r;
  switch (i) {
    case 0: return VisitStore::AddVisit(ans, folder, Number(1), Visit("2024.03.01", 50000, 10000, false, 500, 0));
    case 1: return VisitStore::AddVisit(ans, folder, Number(2), Visit("2024.03.02", 929, 0, false, 0, 0));
    case 2:
      r = FindVisit(ans, 1, "2024.03.01");
      return r ? VisitStore::ChangeVisit(ans, folder, Number(1), Visit("2024.03.01", 70000, 10000, true, 700, 0)) : r;
    case 3:
      r = FindVisit(ans, 2, "2024.03.02");
      return r ? VisitStore::CancelVisit(ans, folder, Number(2)) : r;
    case 4: return VisitStore::AddVisit(ans, folder, Number(1), Visit("2024.03.04", 30000, 0, true, 300, 100));
  }
  // Reached when i lies outside 0 to 4, as the switch has no default.
  return DbResult::Fail(QStringLiteral("no such step"));
}

// Amounts are passed as text, and a field may be left empty, as the receivable is in step 2.
inline Ledger::EntryForm Entry(const char* date, const char* amount, const char* received, const char* receivable) {
  Ledger::EntryForm f;
  f.date = QLatin1String(date);
  f.content = QStringLiteral("안경테");
  f.amount = QLatin1String(amount);
  f.received = QLatin1String(received);
  f.receivable = QLatin1String(receivable);
  return f;
}

// Works on the account of number 1 with the letter C, the same pair Look builds its scope key
// from. Change one and the other must follow.
inline DbResult LedgerStep(int i, const QString& folder) {
  Ledger::Book book;
  DbResult r = book.Open(folder, Number(1), QStringLiteral("C"));
  if (!r) return r;
  Dataset& t = book.table();
  // Moves the book's own table through the reference, so the entry found is the current one for
  // Save or DeleteCurrent. The date is enough to find it because no two entries of the script
  // share one.
  auto standOn = [&t](const char* date) {
    for (DbResult r = t.first(); r && !t.eof(); r = t.next())
      if (t.text(QStringLiteral("SLLST02")) == QLatin1String(date)) return DbResult::Ok();
    return DbResult::Fail(QStringLiteral("no entry on %1").arg(QLatin1String(date)));
  };
  switch (i) {
    case 0: return book.Save(Entry("2024.03.01", "100", "0", "100"), true);
    case 1: return book.Save(Entry("2024.03.02", "50", "0", "50"), true);
    case 2: return book.Save(Entry("2024.03.03", "0", "40", ""), true);
    // The entry passes those of March 2 and 3, so the balances of the entries it jumps over must
    // change as well as its own.
    case 3:  // the first entry moved to a later day
      r = standOn("2024.03.01");
      return r ? book.Save(Entry("2024.03.05", "100", "0", "100"), false) : r;
    case 4:
      r = standOn("2024.03.02");
      return r ? book.DeleteCurrent() : r;
  }
  return DbResult::Fail(QStringLiteral("no such step"));
}

// The day is two digits without month or year; those come from the month table the entry is saved
// in.
inline CoinBook::Entry CoinEntry(const char* day, const char* description, qint64 income, qint64 expense) {
  CoinBook::Entry e;
  e.day = QLatin1String(day);
  e.description = QLatin1String(description);
  e.income = income;
  e.expense = expense;
  return e;
}

inline DbResult CoinStep(int i, const QString& folder) {
  Dataset t;
  DbResult r = CoinBook::OpenMonth(folder, t, kMonth);
  if (!r) return r;
  // Searches by description because the day is what step 2 changes: Rent goes from 02 to 09.
  auto standOn = [&t](const char* description) {
    for (DbResult r = t.first(); r && !t.eof(); r = t.next())
      if (t.text(QStringLiteral("SLB02")) == QLatin1String(description)) return DbResult::Ok();
    return DbResult::Fail(QStringLiteral("no entry %1").arg(QLatin1String(description)));
  };
  // Balances in day order after each step: 1000; then -300, 700; then 1000, 700; then -300 once
  // Sales is gone; and 50, -250 with Tips placed first.
  switch (i) {
    case 0: return CoinBook::SaveEntry(t, true, CoinEntry("05", "Sales", 1000, 0));
    case 1: return CoinBook::SaveEntry(t, true, CoinEntry("02", "Rent", 0, 300));
    case 2:  // moved to a later day
      r = standOn("Rent");
      return r ? CoinBook::SaveEntry(t, false, CoinEntry("09", "Rent", 0, 300)) : r;
    case 3:
      r = standOn("Sales");
      return r ? CoinBook::DeleteEntry(t) : r;
    case 4: return CoinBook::SaveEntry(t, true, CoinEntry("01", "Tips", 50, 0));
  }
  return DbResult::Fail(QStringLiteral("no such step"));
}

}  // namespace detail

// Step i (0-based) of the script of `kind`.
inline bool Step(Kind kind, int i, const QString& folder, QString* error) {
  DbResult r;
  switch (kind) {
    case Kind::kVisits: r = detail::VisitStep(i, folder); break;
    case Kind::kLedger: r = detail::LedgerStep(i, folder); break;
    case Kind::kCoin: r = detail::CoinStep(i, folder); break;
  }
  // The message is written on failure only, so *error keeps its former content after a step that
  // succeeded.
  if (!r) *error = r.message;
  return r.ok;
}

// What the next start finds: the rows without what is kept from them
// (visits: customer, date, amounts, payment, points; ledger entries in
// ledger order; cash-book entries in day order), and each stored total
// or balance that is not what the rows give.
struct Found {
  QStringList rows;
  // Empty when each stored total or balance agrees with the rows.
  QStringList apart;
  // Set when a table could not be opened or read, or a customer is missing; rows and apart then
  // hold just what was gathered before that.
  QString failure;
};

inline Found Look(Kind kind, const QString& folder) {
  Found f;
  auto fail = [&f](const DbResult& r) {
    f.failure = r.message;
    return f;
  };
  if (kind == Kind::kVisits) {
    Dataset ans, anm;
    DbResult r = OpenVisitTable(folder, ans, false, false);
    if (r) r = ans.setOrder(0);
    if (r) r = OpenCustomerTable(folder, anm, false, false);
    if (!r) return fail(r);
    for (r = ans.first(); r && !ans.eof(); r = ans.next()) {
      QStringList cells;
      for (const char* field : {"ANS01", "ANS02", "ANS12", "ANS15", "ANS17", "ANS21", "ANS22"})
        cells << ans.text(QLatin1String(field)).trimmed();
      f.rows << cells.join(QLatin1Char('|'));
    }
    // The two customers the visit script uses. No step adds them, so they must already be in the
    // folder.
    for (int n : {1, 2}) {
      QList<VisitContribution> visits;
      bool found = false;
      r = VisitStore::SumVisits(folder, Number(n), &visits);
      if (r) r = anm.seekExact(Number(n), &found);
      if (!r || !found) return fail(r ? DbResult::Fail(QStringLiteral("customer %1 gone").arg(n)) : r);
      CustomerTotals stored = VisitTotals::ReadTotals(anm);
      const CustomerTotals counted = VisitTotals::Recounted(visits, stored.lastDate);
      // Compares the totals as a whole, while the text prints three fields; a difference in
      // another one could show equal numbers.
      if (!(stored == counted))
        f.apart << QStringLiteral("customer %1: stored %2 visits %3 sold %4 unpaid, rows give %5 %6 %7")
                       .arg(n)
                       .arg(stored.count)
                       .arg(stored.sales)
                       .arg(stored.unpaid)
                       .arg(counted.count)
                       .arg(counted.sales)
                       .arg(counted.unpaid);
    }
    return f;
  }
  Dataset t;
  DbResult r = kind == Kind::kLedger ? OpenSLLSTTable(folder, t, false, false)
                                     : OpenCoinMonthTable(folder, t, false, CoinBook::Period(kMonth), false);
  if (r && kind == Kind::kLedger) {
    r = t.setOrder(QStringLiteral("SLLST01"));
    // Top and bottom of the scope are the same key, nine blanks, "1" and "C", which keeps other
    // accounts out of the running balance.
    const QString key = Number(1) + QLatin1Char('C');
    if (r) r = t.setScope(key, key);
  }
  if (!r) return fail(r);
  // Counting starts at nothing, so an amount carried in from before the first entry would be
  // reported as a difference.
  qint64 running = 0;
  for (r = t.first(); r && !t.eof(); r = t.next()) {
    QStringList cells;
    qint64 stored = 0;
    if (kind == Kind::kLedger) {
      for (const char* field : {"SLLST02", "SLLST03", "SLLST04", "SLLST05", "SLLST06"})
        cells << t.text(QLatin1String(field)).trimmed();
      running = Ledger::NextBalance(running, t.integer(QStringLiteral("SLLST04")), t.integer(QStringLiteral("SLLST05")),
                                    t.integer(QStringLiteral("SLLST06")));
      stored = t.integer(QStringLiteral("SLLST07"));
    } else {
      for (const char* field : {"SLB01", "SLB02", "SLB11", "SLB12"}) cells << t.text(QLatin1String(field)).trimmed();
      running += t.integer(QStringLiteral("SLB11")) - t.integer(QStringLiteral("SLB12"));
      stored = t.integer(QStringLiteral("SLB13"));
    }
    f.rows << cells.join(QLatin1Char('|'));
    // The count goes on from the worked-out balance, not the stored one, so one wrong row does not
    // make the correct rows after it look wrong.
    if (stored != running)
      f.apart << QStringLiteral("%1: balance %2, the entries give %3").arg(f.rows.last()).arg(stored).arg(running);
  }
  // A failed read ends the loop just as the end of the table does; this check tells them apart.
  if (!r) return fail(r);
  return f;
}

}  // namespace totalsscript
