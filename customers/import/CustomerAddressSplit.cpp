/*
 * Picks the first pattern whose suffixes all occur in the address, then cuts behind each suffix in
 * turn.
 */
#include "customers/import/CustomerAddressSplit.h"

#include "library/text/TextWrap.h"

#include <QStringList>

namespace {

const QList<QStringList>& Patterns() {
  static const QList<QStringList> patterns = {
      {"시 ", "구 ", "동 "}, {"구 ", "동 "},        {"시 ", "구 ", "가 "}, {"구 ", "가 "},
      {"도 ", "시 ", "읍 "}, {"시 ", "읍 "},        {"도 ", "시 ", "군 "}, {"시 ", "군 "},
      {"시 ", "동 "},        {"시 ", "면 "},        {"군 ", "읍 ", "리 "}, {"군 ", "면 ", "리 "},
  };
  return patterns;
}

}  // namespace

AddressLines SplitAddressLines(const QString& address) {
  const QStringList* chosen = nullptr;
  for (const QStringList& pattern : Patterns()) {
    bool all = true;
    for (const QString& entry : pattern) all = all && address.contains(entry);
    if (all) {
      chosen = &pattern;
      break;
    }
  }
  if (!chosen) {
    const SplitText split = xSplitAtWidth(address, 1, 40);
    return {split.head.trimmed(), split.rest.trimmed()};
  }
  QString left = address;
  QString head;
  for (int i = 0; i < 3; ++i) {
    const qsizetype at = i < chosen->size() ? left.indexOf((*chosen)[i]) : -1;
    // Takes the suffix but leaves its blank: "서울시 강남구 역삼동 12-3" gives "서울시 강남구 역삼동" and "12-3". A
    // two-part pattern has no third suffix, so the last round moves one character, normally that
    // blank, which trimming removes.
    const qsizetype take = at < 0 ? std::min<qsizetype>(1, left.size()) : at + 1;
    head += left.left(take);
    left = left.mid(take);
  }
  return {head.trimmed(), left.trimmed()};
}
