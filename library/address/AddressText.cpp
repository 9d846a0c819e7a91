#include "library/address/AddressText.h"

#include <QStringList>

#include <algorithm>

#include "library/text/TextWrap.h"

namespace {

const QList<QStringList>& Patterns() {
  static const QList<QStringList> patterns = {
      {"시 ", "구 ", "동 "}, {"구 ", "동 "},        {"시 ", "구 ", "가 "}, {"구 ", "가 "},
      {"도 ", "시 ", "읍 "}, {"시 ", "읍 "},        {"도 ", "시 ", "군 "}, {"시 ", "군 "},
      {"시 ", "동 "},        {"시 ", "면 "},        {"군 ", "읍 ", "리 "}, {"군 ", "면 ", "리 "},
  };
  return patterns;
}

const QStringList* FirstMatchingPattern(const QString& address) {
  for (const QStringList& pattern : Patterns()) {
    if (std::all_of(pattern.begin(), pattern.end(), [&](const QString& entry) { return address.contains(entry); }))
      return &pattern;
  }
  return nullptr;
}

}  // namespace

AddressLines xSplitAddressLines(const QString& address) {
  const QStringList* pattern = FirstMatchingPattern(address);
  if (!pattern) {
    const SplitText split = xSplitAtWidth(address, 1, 40);
    return {split.head, split.rest};
  }
  QString left = address;
  QString head;
  for (int i = 0; i < 3; ++i) {
    const qsizetype at = i < pattern->size() ? left.indexOf((*pattern)[i]) : -1;
    const qsizetype take = at < 0 ? std::min<qsizetype>(1, left.size()) : at + 1;
    head += left.left(take);
    left = left.mid(take);
  }
  return {head.trimmed(), left.trimmed()};
}

QString xSplitAddress(const QString& address, int part) {
  const AddressLines lines = xSplitAddressLines(address);
  return part == 1 ? lines.district : lines.rest;
}
