/*
 * Searches the company table by text or exact number, within an optional selection given by the
 * caller, and remembers the search for later. Run() sets the sort order and the selection, then
 * either seeks a number or tries the texts from Conditions() one after another until one has hits.
 * Restore() puts a remembered search back, or falls back to the selection alone. query_ and count_
 * describe the last query set and its hits, so they have to change together with the table's
 * query.
 */
#include "companies/register/logic/CorpSeek.h"

#include "library/data/NewNumber.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Ascii.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"

namespace {

const QString kSection = QStringLiteral("CorpSeek");
// Counted in bytes. A number padded to this width can match only a whole SLM05 of the same width,
// even with "$": "12" becomes eight blanks and "12" and does not hit 112.
constexpr int kNumberWidth = 10;

QString WithoutBlanks(QString text) {
  text.remove(QLatin1Char(' '));
  return text;
}

QString WithoutBlanksAndDashes(QString text) {
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('-'));
  return text;
}

QString Contains(const QString& text, const QString& field) {
  return QStringLiteral("%1 $ %2").arg(xQuote(text), field);
}

// A Yes/No box of the string store.
bool Ticked(const QString& key) { return xReadString(kSection, key, QStringLiteral("N")) == QLatin1String("Y"); }
QString YesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

// ---- The chosen company ---------------------------------------------------------------------

CompanyPick CorpSeek::Pick(const Dataset& slc) {
  CompanyPick p;
  // Reads the record the table stands on and does not move it, so the caller must position it
  // first.
  p.recordNo = slc.recNo();
  // Keeps the field's blanks; a right-aligned number such as SLM05 would lose its form if trimmed.
  auto full = [&](const char* field) { return slc.raw(QLatin1String(field)); };
  auto trimmed = [&](const char* field) { return slc.raw(QLatin1String(field)).trimmed(); };
  p.companyNo = full("SLM05");
  p.companyName = trimmed("SLM01");
  p.representative = trimmed("SLC08");
  p.contact = trimmed("SLC18");
  p.mobile1 = full("SLM13");
  p.mobile2 = trimmed("SLM12");
  p.email = full("SLM18");
  // "2" takes zip, address, telephone and fax from the SLM31 to SLM35 fields; any other value,
  // blank included, takes them from SLM21 to SLM28.
  const bool headOffice = slc.text(QStringLiteral("SLM39")).trimmed() == QLatin1String("2");
  p.dmZip = full(headOffice ? "SLM31" : "SLM21");
  p.dmAddress1 = trimmed(headOffice ? "SLM32" : "SLM22");
  p.dmAddress2 = trimmed(headOffice ? "SLM33" : "SLM23");
  p.dmPhone = full(headOffice ? "SLM34" : "SLM27");
  p.phone = p.dmPhone;
  p.dmFax = full(headOffice ? "SLM35" : "SLM28");
  return p;
}

// ---- The kept state ---------------------------------------------------------------------------

CorpSeekState CorpSeekState::Read(int currentOrder) {
  CorpSeekState s;
  s.order = xToInt(xReadString(kSection, QStringLiteral("ORDER"), QString::number(currentOrder)));
  // Read as written: the string store would upper-case them.
  xEnsureLocalSettingsFolder();
  const IniFile store(xLocalSettingsFile(QStringLiteral("SLSTRING.INI")));
  s.query = store.readString(kSection, QStringLiteral("QUERY"), QStringLiteral("_"));
  s.input = store.readString(kSection, QStringLiteral("SDATA"), QStringLiteral("_"));
  s.count = xToInt(xReadString(kSection, QStringLiteral("COUNT"), QStringLiteral("0")));
  const int recNo = xToInt(xReadString(kSection, QStringLiteral("RECNO"), QStringLiteral("1")));
  // Zero and negative values become 1 before the cast; -1 would otherwise turn into 4294967295.
  s.recNo = recNo > 0 ? static_cast<quint32>(recNo) : 1;
  s.byName = Ticked(QStringLiteral("SORT"));
  s.next = Ticked(QStringLiteral("Next"));
  const int item = xReadFound(kSection);
  // kNone passes this test and stays kNone; only values outside the range become -1.
  s.item = item >= CorpSeekItems::kNamesAndPhones && item <= CorpSeekItems::kNone ? item : -1;
  return s;
}

bool CorpSeekState::Write(QString* error) const {
  // The chain stops at the first failure, so *error keeps that message. Entries written before it
  // stay written.
  bool ok = xWriteString(kSection, QStringLiteral("ORDER"), QString::number(order), error);
  ok = ok && xWriteString(kSection, QStringLiteral("QUERY"), query, error);
  ok = ok && xWriteString(kSection, QStringLiteral("COUNT"), QString::number(count), error);
  ok = ok && xWriteString(kSection, QStringLiteral("SDATA"), input, error);
  ok = ok && xWriteString(kSection, QStringLiteral("RECNO"), QString::number(recNo), error);
  ok = ok && xWriteFound(kSection, item < 0 ? CorpSeekItems::kNone : item, error);
  ok = ok && xWriteString(kSection, QStringLiteral("SORT"), YesNo(byName), error);
  ok = ok && xWriteString(kSection, QStringLiteral("NEXT"), YesNo(next), error);
  return ok;
}

// ---- The search ----------------------------------------------------------------------------------

CorpSeek::CorpSeek(Dataset& slc, int filterCount, const QString& filterText)
    : slc_(slc), filtered_(filterCount > 0 && !filterText.trimmed().isEmpty()), filter_(filterText.trimmed()) {}

// Empty without a selection, so the condition then runs alone. The constructor demands both a
// positive filter count and a text that is not blank.
QString CorpSeek::Suffix() const {
  // In brackets: a selection joined by .or. must not swallow the search.
  return filtered_ ? QStringLiteral("  .and. (%1)").arg(filter_) : QString();
}

DbResult CorpSeek::SetSortOrder(bool byName) {
  const QString tag = byName ? QStringLiteral("SLM01") : QStringLiteral("SLM05");
  return slc_.orderName() == tag ? DbResult::Ok() : slc_.setOrder(tag);
}

DbResult CorpSeek::QuerySelection() {
  // Reset first, so a failed or absent selection leaves an empty query_ and count 0. Count 0
  // without a selection therefore does not mean an empty table.
  query_.clear();
  count_ = 0;
  slc_.clearQuery();
  if (!filtered_) return DbResult::Ok();
  const DbResult r = slc_.setQuery(filter_);
  if (r) {
    query_ = filter_;
    count_ = slc_.queryCount();
  }
  return r;
}

DbResult CorpSeek::Restore(const CorpSeekState& state, bool byName) {
  DbResult r = SetSortOrder(byName);
  if (!r) return r;
  const QString stored = state.query.trimmed();
  // "_" is what Read() returns for a query never stored. A count of 0 also skips the stored text,
  // and the caller's selection is used.
  if (state.count > 0 && !stored.isEmpty() && stored != QLatin1String("_")) {
    if (state.order >= 1 && state.order <= slc_.tagCount()) r = slc_.setOrder(state.order);
    if (r) r = slc_.setQuery(stored);
    if (r) {
      query_ = stored;
      count_ = slc_.queryCount();
      // The remembered record may be gone or deleted by now; the first hit is shown instead.
      if (!slc_.go(state.recNo) || slc_.eof() || slc_.deleted()) slc_.first();
      return r;
    }
    // The stored search cannot run again: the caller's selection instead.
    const DbResult selection = QuerySelection();
    slc_.last();
    // The stored search's failure is returned even when the selection worked; a failure of the
    // selection itself takes precedence.
    return selection ? r : selection;
  }
  r = QuerySelection();
  slc_.last();
  return r;
}

QStringList CorpSeek::Conditions(int item, const QString& input, bool next) {
  const QString trimmed = input.trimmed();
  const QString squeezed = WithoutBlanks(trimmed);
  switch (item) {
    case CorpSeekItems::kNamesAndPhones: {
      // Only SLM65 is searched without dashes: "02-123 45" becomes "0212345" here, while squeezed
      // keeps "02-12345" for SLM66 and SLM64.
      const QString text = WithoutBlanksAndDashes(trimmed);
      if (text.isEmpty()) return {};
      QStringList conditions{Contains(text, QStringLiteral("SLM65"))};
      // Without next only the first condition is tried; with it the others follow in this order,
      // and Run() stops at the first that hits.
      if (!next) return conditions;
      // The address search text keeps the case of its letters.
      conditions << QStringLiteral("%1 $ UPPER(SLM66)").arg(xQuote(Ascii::Upper(squeezed)));
      conditions << Contains(squeezed, QStringLiteral("SLM64"));
      // A number typed without "/" (one longer than the field is none).
      if (Cp949::ByteLength(trimmed) <= kNumberWidth)
        conditions << Contains(xPadLeft(trimmed, kNumberWidth), QStringLiteral("SLM05"));
      return conditions;
    }
    case CorpSeekItems::kAddresses:
      if (squeezed.isEmpty()) return {};
      return {QStringLiteral("%1 $ UPPER(SLM66)").arg(xQuote(Ascii::Upper(squeezed)))};
    case CorpSeekItems::kOthers:
      if (squeezed.isEmpty()) return {};
      return {Contains(squeezed, QStringLiteral("SLM64"))};
    default:
      return {};
  }
}

CorpSeek::Result CorpSeek::Run(int item, const QString& input, bool next, bool byName, DbResult* error) {
  using Kind = Result::Kind;
  *error = SetSortOrder(byName);
  if (*error) *error = QuerySelection();
  if (!*error) return {Kind::None, 0};

  const QString squeezed = WithoutBlanks(input.trimmed());
  if (item == CorpSeekItems::kNamesAndPhones && squeezed.startsWith(QLatin1Char('/'))) {
    // The exact number, inside the caller's selection; no hit count is kept.
    count_ = 0;
    // Stays false when the text after "/" is no number; the seek is then skipped and the answer is
    // NumberMissing.
    bool ok = false;
    const QString number = xNumberForm(squeezed.mid(1), &ok, kNumberWidth);
    // The seek needs the SLM05 order, which stays in force afterwards even when byName was asked.
    bool found = false;
    *error = slc_.setOrder(QStringLiteral("SLM05"));
    if (*error && ok) *error = slc_.seekExact(number, &found);
    if (!*error) return {Kind::None, 0};
    found = found && !slc_.eof();
    return {found ? Kind::NumberFound : Kind::NumberMissing, found ? 1 : 0};
  }

  const QStringList conditions = Conditions(item, input, next);
  for (const QString& condition : conditions) {
    // The selection is joined to each condition, so a company outside it never counts as a hit.
    const QString expression = condition + Suffix();
    *error = slc_.setQuery(expression);
    if (!*error) {
      // Puts the caller's selection back after the failed query; *error still holds the query's
      // failure.
      QuerySelection();
      return {Kind::None, 0};
    }
    query_ = expression;
    count_ = slc_.queryCount();
    if (count_ > 0) break;
  }
  // Nothing to look for: nothing typed, or only dashes under the first item.
  const bool itemChosen = item >= CorpSeekItems::kNamesAndPhones && item <= CorpSeekItems::kOthers;
  const bool blank = squeezed.isEmpty() || (itemChosen && conditions.isEmpty());
  if (count_ > 0) slc_.first();
  // Blank is reported only with no hits. With no condition to run, count_ still holds the
  // selection's count, so a selection of 12 companies and empty input gives Many with 12.
  if (count_ == 0) return {blank ? Kind::Blank : Kind::None, 0};
  return {count_ == 1 ? Kind::One : Kind::Many, count_};
}

QString CorpSeek::Hint(const Result& r) { return xRegisterSeekHint(r, QStringLiteral("관리번호")); }

QString CorpSeek::ReadyHint() { return xRegisterSeekReadyHint(); }
