#include "customers/logic/CustomerSeek.h"

#include "customers/logic/CustomerLookup.h"
#include "library/text/Ascii.h"

CustomerSeek::CustomerSeek(Dataset& anm, int useFilter, const QString& outerFilter)
    : anm_(anm), filtered_(useFilter > 0 && !outerFilter.trimmed().isEmpty()), outer_(outerFilter) {}

QString CustomerSeek::Tail() const {
  return filtered_ ? QStringLiteral(" .and. !deleted() .and. (%1)").arg(outer_) : QStringLiteral(" .and. !deleted()");
}

DbResult CustomerSeek::Reset() {
  anm_.clearQuery();
  if (!filtered_) return DbResult::Ok();
  DbResult r = InRecordOrder();
  if (r) r = anm_.setQuery(outer_);
  return r;
}

DbResult CustomerSeek::InRecordOrder() {
  // A query walks its hits directly in record order; in a tag's order the
  // engine steps over every key to find them.
  return anm_.order() == 0 ? DbResult::Ok() : anm_.setOrder(0);
}

CustomerSeek::Result CustomerSeek::Run(Mode mode, const QString& input, bool continued, DbResult* error) {
  using Kind = Result::Kind;
  *error = Reset();
  if (!*error) return {Kind::None, 0};
  Result result;
  QString text = input;
  text.remove(QLatin1Char(' '));
  if (text.trimmed().isEmpty()) return {Kind::Blank, 0};

  if (mode == Mode::NameAndPhone && text.startsWith(QLatin1Char('/'))) {
    const QString number = text.mid(1).right(10).rightJustified(10, QLatin1Char(' '));
    bool found = false;
    *error = filtered_ ? InRecordOrder() : anm_.setOrder(QStringLiteral("SLM05"));
    if (*error && filtered_) {
      // Inside the caller's selection only.
      *error = anm_.setQuery(QStringLiteral("( SLM05 = %1 )").arg(xQuote(number)) + Tail());
      found = *error && anm_.queryCount() > 0 && !anm_.eof();
    } else if (*error) {
      *error = anm_.seekExact(number, &found);
    }
    if (!*error) return {Kind::None, 0};
    return {found ? Kind::NumberFound : Kind::NumberMissing, found ? 1 : 0};
  }

  *error = InRecordOrder();
  if (!*error) return {Kind::None, 0};
  if (mode == Mode::NameAndPhone) {
    const QString squeezed = Ascii::Upper(CustomerLookup::Squeezed(text));
    *error = anm_.setQuery(CustomerLookup::Contains(squeezed, QStringLiteral("SLM65")) + Tail());
    if (*error && continued && anm_.queryCount() == 0)
      *error = anm_.setQuery(CustomerLookup::Contains(squeezed, QStringLiteral("SLM66")) + Tail());
  } else {
    *error = anm_.setQuery(CustomerLookup::Contains(Ascii::Upper(text), QStringLiteral("SLM66")) + Tail());
  }
  if (!*error) return {Kind::None, 0};
  result.count = anm_.queryCount();
  result.kind = result.count == 0 ? Kind::None : result.count == 1 ? Kind::One : Kind::Many;
  if (result.count > 0) anm_.first();
  return result;
}

QString CustomerSeek::Hint(const Result& r) { return xRegisterSeekHint(r, QStringLiteral("고객번호")); }

QString CustomerSeek::ReadyHint() { return xRegisterSeekReadyHint(); }
