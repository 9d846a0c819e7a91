// Tests and lenient conversions of typed text.
//
// "Blank" means empty or only blanks (and control characters). Pure
// functions, thread-safe.
#pragma once

#include <QString>
#include <QStringList>

#include <type_traits>
#include <utility>

// The empty date text an unfilled "9999.99.99" field holds.
inline const QString kEmptyDateText = QStringLiteral("    .  .  ");

// True when the text is blank or exactly the empty date text "    .  .  ".
bool xIsEmpty(const QString& text);

// True when every character is 0 to 9 (true for an empty text).
bool xIsDigits(const QString& text);

// The digits of the text in order, "0" when there are none; with keepSign,
// "-" in front when the trimmed text begins with "-".
QString xDigitsOnly(const QString& text, bool keepSign = false);

// Lenient whole number: a blank text gives 0; the text is trimmed and cut at
// its first "."; a leading "-" or digit is kept, of the rest only the digits;
// nothing (or only "-") gives 0. Examples: "12.7" -> 12, "2,500" -> 2500,
// "--5" -> -5, "a12" -> 12, "12-3" -> 123.
// A value outside the result's range gives 0 with *ok false (never a wrapped
// number); *ok is true otherwise. xNumberRangeMessage() words the refusal.
int xToInt(const QString& text, bool* ok = nullptr);
qint64 xToInt64(const QString& text, bool* ok = nullptr);

// One Korean sentence for a number too large for its field.
QString xNumberRangeMessage(const QString& text);

// The text without any "," read as a decimal number with "." as decimal
// point (blanks around it allowed); 0 with *ok false when it is no number.
double xToFloat(const QString& text, bool* ok = nullptr);

// The larger value.
template <typename T>
constexpr T xMax(T a, T b) {
  return a < b ? b : a;
}

// `a` when the flag is true, otherwise `b` (values of any type).
template <typename A, typename B>
auto xIif(bool flag, A&& a, B&& b) -> std::common_type_t<std::decay_t<A>, std::decay_t<B>> {
  using R = std::common_type_t<std::decay_t<A>, std::decay_t<B>>;
  return flag ? R(std::forward<A>(a)) : R(std::forward<B>(b));
}

// The number of leading non-empty entries of a name list: counting stops at
// the first empty one and at 99.
int xCountNames(const QStringList& names);

// Every occurrence of `oldText` replaced by `newText`, found without regard
// to the case of ASCII letters, left to right without overlaps and without
// rescanning what was inserted. An empty `oldText` leaves the text unchanged.
QString xReplaceAll(const QString& text, const QString& oldText, const QString& newText);
