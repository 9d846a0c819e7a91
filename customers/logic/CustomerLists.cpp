/*
 * Counts visits and balances for the customer lists and builds the filter texts that select from
 * them. CountPeriod first gathers the visits of the period into a hash table in one pass, then
 * walks the customers and stores each one's figures in ANM14 and, on request, ANM15. GoodFilter
 * and DormantFilter test those stored fields, so their results fit a period only after CountPeriod
 * has run for it. ApplyFilter puts such a text on the dataset, and an empty text removes the
 * query.
 */
#include "customers/logic/CustomerLists.h"

#include <cmath>
#include <string>
#include <unordered_map>

#include "dbf/Number.h"
#include "dbf/Table.h"
#include "library/text/Cp949.h"

#include "library/text/TextMask.h"

namespace CustomerLists {

DbResult ShowUnpaid(Dataset& anm, qint64* hits, qint64* total) {
  *hits = 0;
  *total = 0;
  DbResult r = anm.setQuery(kUnpaidFilter);
  if (!r) return r;
  *hits = anm.queryCount();
  r = anm.first();
  quint32 last = 0;
  // Each balance is rounded before it is added: 10.5 and 10.5 give 22, not 21.
  for (; r && !anm.eof(); r = anm.next()) {
    *total += qint64(std::llround(anm.number(QStringLiteral("ANM07"))));
    last = anm.recNo();
  }
  if (!r) return r;
  // The walk ends past the last record, so the dataset is moved back onto it; `last` stays 0 when
  // nothing matched.
  if (last) anm.go(last);
  return DbResult::Ok();
}

QString UnpaidLabel(qint64 total) {
  return QStringLiteral("미수총액: ") + xFormatNumberMask(QString::number(total), QStringLiteral("9,999,999,999")).trimmed();
}

namespace {

struct PeriodVisits {
  qint64 visits = 0;
  qint64 amount = 0;
};

// The live visits of the period [from, to] by customer number (ANS01 as
// stored), read in one pass over the visit file: the same visits a soft
// seek on number + from date and a walk up to the to date finds on tag
// ANS01, where a seek per customer would read a million keys and records.
DbResult VisitsInPeriod(Dataset& ans, const QString& from, const QString& to,
                        std::unordered_map<std::string, PeriodVisits>* out) {
  dbf::Table* table = ans.table();
  const int number = ans.fieldIndex(QStringLiteral("ANS01"));
  const int date = ans.fieldIndex(QStringLiteral("ANS02"));
  const int total = ans.fieldIndex(QStringLiteral("ANS12"));
  if (!table || number < 0 || date < 0 || total < 0)
    return DbResult::Fail(QStringLiteral("%1 파일에 접수 자료의 항목이 없습니다.").arg(ans.displayName()));
  const dbf::FieldDesc& n = table->field(number);
  const dbf::FieldDesc& d = table->field(date);
  const dbf::FieldDesc& t = table->field(total);
  const std::string first = Cp949::Encode(from).toStdString();
  const std::string last = Cp949::Encode(to).toStdString();
  const dbf::Status s = table->ScanRecords([&](uint32_t, const uint8_t* record) {
    if (record[0] == '*') return true;  // deleted
    // Compares bytes, which puts YYYY.MM.DD dates in calendar order. Both ends must be full dates:
    // with "2024.03" as the end, "2024.03.05" is longer, sorts after it and is left out.
    const std::string_view day(reinterpret_cast<const char*>(record + d.offset), d.length);
    if (day < first || day > last) return true;
    // The key is the field's full stored width, blanks included, because CountPeriod looks it up
    // with the raw bytes of SLM05.
    PeriodVisits& v = (*out)[std::string(reinterpret_cast<const char*>(record + n.offset), n.length)];
    ++v.visits;
    double amount = 0;
    // A visit whose amount cannot be parsed still counts as a visit.
    if (dbf::ParseNumber(std::string_view(reinterpret_cast<const char*>(record + t.offset), t.length), &amount))
      v.amount += qint64(std::llround(amount));
    return true;
  });
  return xDbResult(s, ans.displayName());
}

}  // namespace

DbResult CountPeriod(Dataset& anm, Dataset& ans, const QString& from, const QString& to, bool amounts,
                     const CountProgress& progress) {
  const int number = anm.fieldIndex(QStringLiteral("SLM05"));
  const int savedOrder = anm.order();
  std::unordered_map<std::string, PeriodVisits> period;
  DbResult r = VisitsInPeriod(ans, from, to, &period);
  if (!r) return r;
  // Record order keeps the walk independent of any index that the writes to ANM14 and ANM15 may
  // change.
  r = anm.setOrder(0);
  if (!r) return r;
  anm.clearQuery();
  r = anm.first();
  const qint64 count = anm.recordCount();
  for (; r && !anm.eof(); r = anm.next()) {
    if (progress) progress(anm.recNo(), count);
    PeriodVisits v;
    if (number >= 0) {
      const auto hit = period.find(std::string(anm.table()->Raw(number)));
      if (hit != period.end()) v = hit->second;
    }
    // A customer whose stored figures are the counted ones is left as it
    // is: no lock, no write, no index change.
    if (anm.integer(QStringLiteral("ANM14")) == v.visits &&
        (!amounts || anm.integer(QStringLiteral("ANM15")) == v.amount) &&
        !anm.raw(QStringLiteral("ANM14")).trimmed().isEmpty() &&
        (!amounts || !anm.raw(QStringLiteral("ANM15")).trimmed().isEmpty()))
      continue;
    // A blank ANM14 leads here even for a count of 0, so that a real 0 gets stored.
    r = anm.lockRecord();
    if (r && amounts) r = anm.setInteger(QStringLiteral("ANM15"), v.amount);
    if (r) r = anm.setInteger(QStringLiteral("ANM14"), v.visits);
    if (!r) {
      anm.cancel();
      anm.unlockRecord();
      break;
    }
    r = anm.unlockRecord();
  }
  // Runs after a failure as well: customers already counted keep their new figures, and `r` keeps
  // the first error.
  const DbResult committed = anm.commit();
  if (r) r = committed;
  const DbResult back = anm.setOrder(savedOrder);
  if (r) r = back;
  anm.first();
  return r;
}

QString PeriodTitle(const QString& from, const QString& to) { return QStringLiteral(" ( %1 ~ %2 )").arg(from, to); }

QString NoPeriodTitle() { return QStringLiteral("[ 범위설정:F11 ]을 눌러 범위설정을 하셔야 합니다."); }

QString GoodFilter(int option, qint64 amount, qint64 count, qint64 countFrom, qint64 countTo) {
  switch (option) {
    case 2:
      return QStringLiteral("( ANM15 > %1 .and. ANM14 > %2 )").arg(amount).arg(count);
    case 3:
      // Strict comparisons on widened bounds include both ends: 2 to 5 becomes ANM14 > 1 .and.
      // ANM14 < 6.
      return QStringLiteral("( ANM14 > %1 .and. ANM14 < %2 )").arg(countFrom - 1).arg(countTo + 1);
    default:
      return QString();
  }
}

QString DormantFilter(const QString& to) { return QStringLiteral("ANM14 = 0 .and. SLM07 <= %1").arg(xQuote(to)); }

DbResult ApplyFilter(Dataset& anm, const QString& filter, qint64* hits) {
  *hits = 0;
  if (filter.isEmpty()) {
    anm.clearQuery();
    return anm.first();
  }
  DbResult r = anm.setQuery(filter);
  if (!r) return r;
  *hits = anm.queryCount();
  return anm.first();
}

QString RegistrationFilter(int mode, const QString& from, const QString& to) {
  switch (mode) {
    case 1:
      return QStringLiteral("SLM07 = %1").arg(xQuote(from));
    case 2:
      // The first seven characters of "2024.03.05" are "2024.03", so `from` must come without a
      // day.
      return QStringLiteral("substr(SLM07,1,7) = %1").arg(xQuote(from));
    default:
      return QStringLiteral("SLM07 >= %1 .and. SLM07 <= %2").arg(xQuote(from), xQuote(to));
  }
}

}  // namespace CustomerLists
