// Korean specifics: amounts in numeral words, telephone layout, the business
// registration number test, the VAT part of an amount and the mobile number
// in a caller's text. Pure functions, thread-safe.
#pragma once

#include <QString>
#include <QStringList>

// The amount in Korean numeral words as printed on tax documents:
// 15 -> "십오", 11000 -> "일만천", 1000000000 -> "일십억", 0 -> "영",
// -5000 -> "-오천". A 1 takes its place word alone in the tens, hundreds and
// thousands of the units and of the 만 group ("십일만"); from the 억 group up
// every digit is written ("일십억", "일백억"). Works for the whole 64-bit range
// (groups 만, 억, 조, 경).
QString xNumberToHangul(qint64 number);

// A telephone number laid out from its digits d (n of them):
//   n <= 8                 the text unchanged
//   n = 9, "01..."         ddd-ddd-ddd
//   "02...", n <= 9        dd  -ddd-dddd
//   "02...", n >= 10       dd  -dddd-dddd (further digits dropped)
//   "01...", n = 10        ddd-ddd-dddd
//   "01...", n >= 11       ddd-dddd-dddd (further digits dropped)
//   other, n <= 10         ddd -ddd-d...
//   other, n = 11          ddd -dddd-d...
//   other, n >= 12         dddd -dddd-d...
// (the blanks belong to the layout: with a two- or three-digit area code the
// first dash stands in the fifth column). A whole mobile number typed after
// the preset "01" of a mobile edit ("010-1098765432": twelve or thirteen
// digits, the preset followed by "01...") is laid out as the number typed
// (010-9876-5432).
QString xPhoneFormat(const QString& text);

// A telephone edit's text as it is stored: blank when the edit holds no
// digit, or none but the "01" a mobile edit starts with (what is left of an
// empty mask, "   -" or "01 -"); a whole number typed after that preset laid
// out as the number typed (xPhoneFormat); otherwise the text unchanged.
QString xPhoneStored(const QString& text);

// Index in `shown` (telephone edits as a window shows them) of the first
// text with the same digits as `phone`; -1 when there is none or `phone`
// holds no digit (an empty edit never matches).
int xPhoneIndex(const QString& phone, const QStringList& shown);

// The Korean business registration number test. "000-00-00000" (the empty
// input mask) and a number that is empty without its dashes pass; any other
// length than 10 bytes fails; otherwise the weighted check digit decides
// (a non-digit counts as 0).
bool xBizNoCheck(const QString& number);

// The VAT contained in a VAT-inclusive amount: the amount divided by 11,
// taken down to the next integer (100 -> 9, 110 -> 10, -100 -> -10).
qint64 xVatOf(qint64 gross);

// The VAT of one item line of a tax invoice or transaction statement, the
// one rule of the paper and the electronic documents:
//   VAT not used (vatUsed false)  0;
//   amount includes VAT           xVatOf(amount), whatever the rate;
//   otherwise                     amount × ratePercent ÷ 100 to the nearest
//                                 whole number, halves to the even one
//                                 (1,005 at 10 gives 100; 1,015 gives 102).
// Exact for every amount whose VAT fits 64 bits.
qint64 xLineVat(qint64 amount, bool vatIncluded, bool vatUsed, int ratePercent);

struct MobileInText {
  QString rest;    // the text without the number, from its first digit, trimmed
  QString number;  // "010-..." as found (up to 15 characters), or empty
};

// Finds a mobile number in a caller's text: of the prefixes "010-", "011-",
// "016-", "017-", "018-", "019-" the last in this list that occurs starts it
// (at its first occurrence); the number runs on over digits, blanks and "-"
// up to 15 bytes. Rest: the text with every occurrence of the number removed,
// cut to start at its first digit and trimmed; empty when it has no digit.
// No prefix: rest is the text and the number is empty.
MobileInText xExtractMobileNumber(const QString& text);
