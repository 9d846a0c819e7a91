#include "customers/logic/AllVisits.h"

namespace AllVisits {

QString FilterOf(State state) {
  switch (state) {
    case State::Waiting:
      return QStringLiteral("( ANS04 < \"0000.00.00\" ) .and. !deleted()");
    case State::Done:
      return QStringLiteral("( ANS04 > \"0000.00.00\" ) .and. !deleted()");
    case State::All:
    case State::Range:
      break;
  }
  return QString();
}

DbResult CountStates(Dataset& ans, StateCounts* counts) {
  *counts = StateCounts{};
  Dataset look;
  DbResult r = look.openSameTable(ans);
  if (r) r = look.setQuery(FilterOf(State::Waiting));
  if (!r) return r;
  counts->waiting = look.queryCount();
  r = look.setQuery(FilterOf(State::Done));
  if (!r) return r;
  counts->done = look.queryCount();
  counts->all = counts->waiting + counts->done;
  counts->range = 0;
  return DbResult::Ok();
}

QString StateCaption(State state, qint64 count) {
  static const char* const words[] = {"대기", "완료", "전체", "범위"};
  return QStringLiteral("%1 ( %2 )").arg(QString::fromUtf8(words[static_cast<int>(state)])).arg(count);
}

QString ConsentMark(const QString& consent) {
  return consent.trimmed() == QLatin1String("0") ? QStringLiteral("제외") : QString();
}

VisitCustomer CustomerFacts::of(const QString& customerNo) {
  const auto it = cache_.constFind(customerNo);
  if (it != cache_.constEnd()) return it.value();
  VisitCustomer c;
  if (anm_ && anm_->isOpen() && !customerNo.trimmed().isEmpty()) {
    bool found = false;
    if (anm_->seekExact(customerNo, &found).ok && found) {
      c.name = anm_->text(QStringLiteral("SLM01"));
      c.mobile = anm_->text(QStringLiteral("SLM12"));
      c.consent = anm_->text(QStringLiteral("SLM49"));
    }
  }
  cache_.insert(customerNo, c);
  return c;
}

QString SearchText(const QString& typed, bool* byNumber) {
  const QString t = typed.trimmed();
  *byNumber = t.startsWith(QLatin1Char('/'));
  if (!*byNumber) return t;
  return t.mid(1, 10).trimmed().rightJustified(10, QLatin1Char(' '));
}

DbResult Find(Dataset& ans, CustomerFacts& customers, const QString& typed, bool fromTop, bool* found) {
  *found = false;
  bool byNumber = false;
  const QString text = SearchText(typed, &byNumber);
  const quint32 start = ans.recNo();
  const bool startEof = ans.eof();
  DbResult r = fromTop ? ans.first() : ans.next();
  for (; r && !ans.eof(); r = ans.next()) {
    const QString no = ans.raw(QStringLiteral("ANS01"));
    const bool match = byNumber ? no.contains(text) : customers.of(no).name.contains(text);
    if (match) {
      *found = true;
      return DbResult::Ok();
    }
  }
  if (startEof) {
    ans.last();
    return ans.next();
  }
  DbResult back = ans.go(start);
  return r ? back : r;
}

QString NotFoundMessage() { return QStringLiteral("해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다."); }

}  // namespace AllVisits
