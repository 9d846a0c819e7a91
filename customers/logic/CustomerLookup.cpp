/*
 * Searches the customer table with as little disturbance as possible to the dataset a window
 * shows. NameExists and FindPhone work on a private second open of the same table, while
 * GoToNumber uses the caller's dataset, puts its order back and moves it only to a customer it
 * found. Contains and Squeezed build the condition and the text form that the telephone search
 * compares.
 */
#include "customers/logic/CustomerLookup.h"

#include "library/text/Ascii.h"
#include "library/text/KoreanText.h"
#include "library/text/TextConvert.h"

namespace CustomerLookup {

namespace {

bool HasAsciiLetter(const QString& text) {
  for (QChar c : text)
    if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
      return true;
  return false;
}

}  // namespace

QString Contains(const QString& text, const QString& field) {
  // Typing "kim" for SLM01 compares "KIM" with UPPER(SLM01).
  if (HasAsciiLetter(text)) return QStringLiteral("%1 $ UPPER(%2)").arg(xQuote(Ascii::Upper(text)), field);
  return QStringLiteral("%1 $ %2").arg(xQuote(text), field);
}

QString Squeezed(const QString& text) {
  QString s = text;
  s.remove(QLatin1Char(' '));
  s.remove(QLatin1Char('-'));
  return s;
}

DbResult NameExists(Dataset& anm, const QString& name, bool* exists) {
  *exists = false;
  QString key = name;
  key.remove(QLatin1Char(' '));
  // A name made of blanks is answered without a seek.
  if (key.isEmpty()) return DbResult::Ok();
  Dataset probe;
  DbResult r = probe.openSameTable(anm);
  if (r) r = probe.setOrder(QStringLiteral("SLM01"));
  if (r) r = probe.seek(key, exists);
  return r;
}

// "02-1234" shrinks to 6 characters and is not checked; "02-12345" leaves 7 and is.
bool PhoneWorthChecking(const QString& phone) { return Squeezed(phone).size() > 6; }

DbResult FindPhone(Dataset& anm, const QString& phone, bool* found, CustomerCard* card) {
  *found = false;
  Dataset probe;
  DbResult r = probe.openSameTable(anm);
  if (r) r = probe.setQuery(Contains(Squeezed(phone), QStringLiteral("SLM65")) + QStringLiteral(" .and. !deleted()"));
  if (!r) return r;
  if (probe.queryCount() > 0 && !probe.eof()) {
    *found = true;
    if (card) *card = CustomerCards::ReadCustomer(probe);
  }
  return DbResult::Ok();
}

QString PhoneTakenMessage(const CustomerCard& c) {
  return QStringLiteral("이미 존재하는 전화번호/휴대폰번호입니다.\r\r") + QStringLiteral("고객번호: ") + c.number.trimmed() +
         QStringLiteral("\r") + QStringLiteral("고객성명: ") + c.name.trimmed() + QStringLiteral("\r") +
         QStringLiteral("전화번호: ") + c.phone1.trimmed() + QStringLiteral("\r") + QStringLiteral("전화번호: ") +
         c.phone2.trimmed() + QStringLiteral("\r") + QStringLiteral("휴.대.폰: ") + c.mobile1.trimmed() +
         QStringLiteral("\r") + QStringLiteral("휴.대.폰: ") + c.mobile2.trimmed() + QStringLiteral("\r") +
         QStringLiteral("\r");
}

DbResult GoToNumber(Dataset& anm, const QString& number, bool* found) {
  *found = false;
  const int order = anm.order();
  const quint32 before = anm.recNo();
  const bool wasEof = anm.eof();
  QString key = number.trimmed();
  // Returns before the order is touched; a longer number could not fit the key's 10 characters.
  if (key.size() > 10 || key.isEmpty()) return DbResult::Ok();
  key = key.rightJustified(10, QLatin1Char(' '));
  DbResult r = anm.setOrder(QStringLiteral("SLM05"));
  if (r) r = anm.seekExact(key, found);
  // The record number is kept because it stays valid when the order changes back below.
  const quint32 at = *found ? anm.recNo() : before;
  DbResult back = anm.setOrder(order);
  if (r) r = back;
  // A dataset that stood past its end has no record to return to, so it goes to the last one.
  if (!*found && wasEof) {
    anm.last();
    return r;
  }
  anm.go(at);
  return r;
}

int MatchingPhone(const QString& phone, const QStringList& shown) { return xPhoneIndex(phone, shown); }

}  // namespace CustomerLookup
