// What a register's quick search found (the customer and company
// registers): a text over its search fields, or "/" and a record number,
// inside the caller's selection when there is one; and the hint line the
// search windows show for it.
#pragma once

#include <QString>

struct RegisterSeekResult {
  enum class Kind {
    Blank,          // nothing typed: the caller's selection (or nothing) stands
    NumberFound,    // "/number": the dataset stands on the record
    NumberMissing,  // "/number" that no record in the selection has
    None,           // no hit
    One,            // exactly one hit: the dataset stands on it
    Many,           // several hits: the dataset stands on the first
  };
  Kind kind = Kind::None;
  qint64 count = 0;
};

// The hint line after a search; `numberName` names the record number in
// the message of a missing one ("고객번호", "관리번호").
QString xRegisterSeekHint(const RegisterSeekResult& result, const QString& numberName);
// The hint line before a search, and after one that stands on its record.
QString xRegisterSeekReadyHint();
