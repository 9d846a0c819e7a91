// The multi-condition selection of the company register without its
// window: seven conditions on SLC.DBF, their memory in the per-PC
// SLSCOPE.INI (section CORPSCOPE, 16 keys) and the xBase expression built
// from the ticked ones.
//
// The expression: ".T." when nothing is ticked, otherwise the clauses of
// the ticked conditions in the fixed order number, name, class, code, date,
// business address, head-office address, joined by " .and. " and led by
// one blank:
//    ( SLM05 >= "         1" ) .and. ( SLM05 <= "        20") .and. ( "상사" $ SLM01 )
// The range clauses end with the quote and ")" without a blank between
// them, the others with a blank before ")". Every value enters through
// xQuote, so a quote typed into a name or an address is matched literally
// and never ends the literal.
//
// Stored form: the number limits right-aligned to 10 with blanks (also when
// the dialog closes with the cursor still in a number edit), name and
// address parts trimmed, class, code and dates as typed.
//
// Plain functions; the INI functions run on the user-interface thread.
#pragma once

#include <QString>

#include <array>

namespace CorpScope {

enum Condition {
  kNumber,        // 관리번호    SLM05  from, to
  kName,          // 업체명%     SLM01  part of the name
  kClass,         // 고객분류*   SLM04
  kCode,          // 구분코드    SLC06
  kDate,          // 구분일자    SLM07  from, to
  kAddress,       // 사업부주소% SLM22  part of the address
  kHeadAddress,   // 본사주소%   SLM32  part of the address
  kCount
};

struct Conditions {
  std::array<bool, kCount> ticked{};
  std::array<QString, kCount> from;
  std::array<QString, kCount> to;  // number and date only
};

QString FieldOf(Condition c);
bool HasRange(Condition c);

// SLSCOPE.INI in the per-PC settings folder.
QString SettingsFile();

// Reads the 16 keys (a condition is ticked only when its key reads "Y"; a
// missing value reads "_"); the number limits come back right-aligned.
Conditions Load();
// Writes all 16 keys in one rewrite, creating the folder. False with
// *error on failure.
bool Save(const Conditions& stored, QString* error = nullptr);

// What the dialog stores from what its edits show.
Conditions Stored(const Conditions& typed);
// A number limit right-aligned to 10 with blanks, after trimming.
QString PaddedNumber(const QString& text);

// The expression for stored values.
QString Expression(const Conditions& stored);

}  // namespace CorpScope
