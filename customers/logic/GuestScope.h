// The customer condition filter (multiple selection of the customer
// register) without its window: the twelve criteria, their memory in the
// per-PC ANSCOPE.INI (section ANGuestScope) and the xBase condition built
// from the ticked ones.
//
// Stored form of the values: numbers right-aligned to 10 with blanks,
// name and address trimmed, visit count, sales, and age as their digits
// (a leading "-" kept, "0" when there are none), everything else as typed.
// Birthdays are stored as "MM.DD" and compared with the current year put
// in front.
//
// The condition: ".T." when nothing is ticked, otherwise the clauses of the
// ticked criteria joined by " .and. ", led by one blank, e.g.
//    ( SLM05 >= "         1" ) .and. ( SLM05 <= "       100") .and. ( "김" $ SLM01 ) .and. ( ANM05 >= 3 )
// Text values enter the condition through xQuote (so a typed quote never
// ends the literal); number values as whole numbers; an upper number of 0
// means no upper limit.
//
// Plain functions; the INI functions run on the user-interface thread.
#pragma once

#include <QString>

#include <array>

namespace GuestScope {

enum Criterion {
  kNumber,      // 관리번호      SLM05  from, to
  kRegDate,     // 등록일자      SLM07  from, to
  kName,        // 고객성명%     SLM01  part of the name
  kLastVisit,   // 최근거래일    ANM08  from, to
  kSex,         // 성별*         SLM03
  kClass,       // 고객분류*     SLM04
  kZip,         // 우편번호      SLM31  from, to
  kAddress,     // 고객주소%     SLM32  part of the address
  kVisitCount,  // 판매횟수      ANM05  from, to (number)
  kSales,       // 총판매금액    ANM06  from, to (number)
  kBirthday,    // 올해생일      ANM09  from, to ("MM.DD")
  kAge,         // 나이          ANM10  from, to (number)
  kCount
};

struct Criteria {
  std::array<bool, kCount> ticked{};
  std::array<QString, kCount> from;
  std::array<QString, kCount> to;  // unused for single-value criteria
};

// The field a criterion tests ("SLM05" ...), its check box caption
// ("관리번호" ...), and whether it has a "to" value.
QString FieldOf(Criterion c);
QString CaptionOf(Criterion c);
bool HasRange(Criterion c);
bool IsNumeric(Criterion c);  // visit count, sales, age

// The INI keys: "C" + field (tick), "F" + field, "T" + field.
QString TickKey(Criterion c);
QString FromKey(Criterion c);
QString ToKey(Criterion c);

// ANSCOPE.INI in the per-PC settings folder.
QString SettingsFile();

// Reads every key (tick "Y" is ticked; a missing value reads "_"); the
// numbers come back right-aligned to 10.
Criteria Load();
// Writes the 32 keys in order (tick then values, criterion by criterion),
// creating the per-PC settings folder. False with *error on failure.
bool Save(const Criteria& stored, QString* error = nullptr);

// The values as they are stored, from what the edits show.
Criteria Stored(const Criteria& typed);
// A number edit's text right-aligned to 10 with blanks (after trimming).
QString PaddedNumber(const QString& text);
// The digits of a number edit ("0" when none), a leading "-" kept.
QString NumberDigits(const QString& text);

// The condition for `stored` values; birthdays take `year` in front.
QString Filter(const Criteria& stored, int year);

}  // namespace GuestScope
