// The change-event log SLEVENT.DBF: one entry per change to the identity of
// a record (number changes, deletions of customers and companies, range
// deletions, the system check's delete-all, saves of customers and
// companies), with date, time, kind, work, the numbers concerned and the
// logged-in user. Entries are only appended, and a recall completes the
// deletion entry's "number after" field.
//
// Fields (all character): SLEVENT01 date "YYYY.MM.DD" (10), SLEVENT02 time
// "HH:MM" (5), SLEVENT03 kind (3), SLEVENT04 work (4), SLEVENT05 number
// before (10), SLEVENT06 number after (10), SLEVENT07 user ID (14). Texts
// longer than their field are cut to its width, never inside a double-byte
// character. Tags SLEVENT01 and SLEVENT05 (OpenSLEVENTTable).
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"

// Kinds and works the system writes.
namespace EventLog {
inline const QString kNumberChange = QStringLiteral("ONE");   // with work "변경"
inline const QString kAll = QStringLiteral("ALL");            // "자동" renumbering, "정리" delete-all
inline const QString kCustomer = QStringLiteral("ANM");       // "삭제", "시작", "종료", "입력", "수정"
inline const QString kCompany = QStringLiteral("SLC");        // "삭제", "입력", "수정"
inline const QString kRecallSucceeded = QStringLiteral("복구성공");
inline const QString kRecallFailed = QStringLiteral("복구실패");
}  // namespace EventLog

// Appends one entry to the open SLEVENT.DBF dataset: append, write the
// seven fields (today and now from the system clock, the user from
// xUserID unless `user` is given, for work that logs many entries), unlock,
// commit. A text the file cannot hold is refused before anything is
// appended; a write that fails afterwards leaves no half entry (the
// appended record is marked deleted). The dataset ends on the entry.
DbResult xEventLog(const QString& kind, const QString& work, const QString& numberBefore, Dataset& eventTable,
                   const QString& numberAfter = QString(), const QString& user = QString());

// Completes the current entry after a recall: SLEVENT06 := result
// (EventLog::kRecallSucceeded or kRecallFailed), under a record lock.
DbResult xEventLogRecallResult(Dataset& eventTable, const QString& result);
