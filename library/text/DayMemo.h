// The memo of a schedule day (MEMO1 of the year tables SL<YYYY>.DBF) as
// lines: one line per event, lines joined by CR LF, and STR1 the summary of
// the memo. Lines compare trimmed, ASCII letters in any case; a line
// stands once per day.
//
// Pure functions, thread-safe.
#pragma once

#include <QString>

namespace DayMemo {

// The memo with `line` appended, unchanged when it shows the line already.
QString AddLine(const QString& memo, const QString& line);
// The memo without every line equal to `line` (whole lines only; blank
// lines left at the end go too), unchanged when it holds no such line.
QString RemoveLine(const QString& memo, const QString& line);
// STR1 of a memo: its trimmed non-empty lines joined by ",".
QString SummaryOf(const QString& memo);

}  // namespace DayMemo
