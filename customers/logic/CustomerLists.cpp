#include "customers/logic/CustomerLists.h"

#include <cmath>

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
  for (; r && !anm.eof(); r = anm.next()) {
    *total += qint64(std::llround(anm.number(QStringLiteral("ANM07"))));
    last = anm.recNo();
  }
  if (!r) return r;
  if (last) anm.go(last);
  return DbResult::Ok();
}

QString UnpaidLabel(qint64 total) {
  return QStringLiteral("미수총액: ") + xFormatNumberMask(QString::number(total), QStringLiteral("9,999,999,999")).trimmed();
}

DbResult CountPeriod(Dataset& anm, Dataset& ans, const QString& from, const QString& to, bool amounts,
                     const CountProgress& progress) {
  const QString number = QStringLiteral("SLM05");
  const int savedOrder = anm.order();
  DbResult r = anm.setOrder(0);
  if (!r) return r;
  anm.clearQuery();
  r = ans.setOrder(QStringLiteral("ANS01"));
  if (r) r = anm.first();
  const qint64 count = anm.recordCount();
  for (; r && !anm.eof(); r = anm.next()) {
    if (progress) progress(anm.recNo(), count);
    const QString customer = anm.raw(number);
    qint64 visits = 0;
    qint64 amount = 0;
    bool found = false;
    r = ans.seek(customer + from, &found);
    for (; r && !ans.eof(); r = ans.next()) {
      const QString date = ans.raw(QStringLiteral("ANS02"));
      if (ans.raw(QStringLiteral("ANS01")) != customer || date < from || date > to) break;
      ++visits;
      amount += qint64(std::llround(ans.number(QStringLiteral("ANS12"))));
    }
    if (!r) break;
    r = anm.lockRecord();
    if (r && amounts) r = anm.setInteger(QStringLiteral("ANM15"), amount);
    if (r) r = anm.setInteger(QStringLiteral("ANM14"), visits);
    if (!r) {
      anm.cancel();
      anm.unlockRecord();
      break;
    }
    r = anm.unlockRecord();
  }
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
      return QStringLiteral("substr(SLM07,1,7) = %1").arg(xQuote(from));
    default:
      return QStringLiteral("SLM07 >= %1 .and. SLM07 <= %2").arg(xQuote(from), xQuote(to));
  }
}

}  // namespace CustomerLists
