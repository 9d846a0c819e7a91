// Selection marks: how list windows remember the records a user picked for
// a bulk action (text messages, mail, labels, cards, reports, export).
//
// A pick is stored in the record itself: its mark field (field number 99 of
// the table: SLM99, ANS99, SLTAX99, SLEC99, SLDM99) receives the window's
// current mark, a text of four digits "0000" to "9998". Forgetting every
// pick writes nothing: the window draws a new mark, which no record carries.
// A bulk action narrows the table to the records carrying the current mark
// and afterwards puts the window's own filter back.
//
// A new mark is never one that a record of the table still carries (marks
// of earlier selections stay in the records forever): xDrawMark reads the
// mark field of every record, deleted ones too, and draws again until it
// finds a free one. Two windows that draw at the very same moment may still
// get the same fresh mark (one chance in about 10,000).
//
// Selection state of a window, handed to the routines below:
//   mark            the current mark
//   marked count    how many records the window believes carry it
//   condition       the expression of the last multiple selection (xMarkAll),
//                   which is also the window's filter while it is in force
//   condition count the records marked by that selection; non-zero means the
//                   condition is in force
//
// Calling pattern: on showing, xDrawMark (marked count 0); Space on the grid
// calls xToggleMark; a multiple selection calls xMarkAll; "show all" calls
// xClearMarks; a bulk action calls xShowMarked, works on the narrowed table
// and calls xRestoreFilter with the window's condition, its condition count
// and the record number xShowMarked saved.
//
// Every routine fails with a message (and does nothing) when the dataset is
// not open. Marks are written under record locks and committed at once.
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "library/data/Dataset.h"

// Draws a mark that no record of the dataset's table (deleted ones
// included) holds in `markField`. On failure *mark is left alone.
DbResult xDrawMark(Dataset& dataset, const QString& markField, QString* mark);

// The multiple selection: draws a new mark, queries the dataset with
// `condition` and writes the mark into every hit (each under its lock).
// Afterwards the query stays in force (the window shows the selection),
// savedCondition = condition and markedCount = conditionCount = the
// records marked. Shows "전체 <n>개중에 ... <m>개의 자료가 선택되었습니다."
// (xMessage). A record another user keeps locked is left out and named in
// the message; a condition the engine refuses gives its message and changes
// nothing.
DbResult xMarkAll(Dataset& dataset, const QString& markField, const QString& condition, QString& mark,
                  qint64& markedCount, QString& savedCondition, qint64& conditionCount);

// Forgets every pick: draws a new mark, marked count 0, clears the query,
// condition count 0 and goes to the last record. Writes nothing.
DbResult xClearMarks(Dataset& dataset, const QString& markField, QString& mark, qint64& markedCount,
                     qint64& conditionCount);

// Marks the current record with `mark` (marked count + 1), or unmarks it
// when it carries the mark already (blank, marked count - 1); the decision
// is taken on the record as read under its lock. Then goes to the next
// record, so that holding Space marks a run. At the end of the dataset
// nothing happens.
DbResult xToggleMark(Dataset& dataset, const QString& markField, const QString& mark, qint64& markedCount);

// Before a bulk action: saves the current record number and, when
// markedCount > 0, narrows the dataset to the records carrying the mark
// (and meeting `extraCondition` when it is not empty). When no record
// carries it any more, the dataset is queried with the extra condition
// alone (or the query cleared) and returns to the saved record. With
// markedCount 0 nothing is narrowed. *narrowedTo (optional): the records
// the dataset was narrowed to, 0 when it was not (the action then works as
// if nothing were marked).
DbResult xShowMarked(Dataset& dataset, const QString& markField, const QString& mark, qint64 markedCount,
                     const QString& extraCondition, quint32& savedRecNo, qint64* narrowedTo = nullptr);

// After a bulk action: the window's condition again when conditionInForce
// is not 0, otherwise no query; then the saved record.
DbResult xRestoreFilter(Dataset& dataset, const QString& condition, qint64 conditionInForce, quint32 recNo);

// The condition that selects the records carrying `mark`:
//   ANS99 = "0042"            or, with an extra condition,
//   ANS99 = "0042" .and. <extra>
QString xMarkedCondition(const QString& markField, const QString& mark, const QString& extraCondition);

// The text xMarkAll shows ("\r" starts a line).
QString xMarkAllMessage(qint64 recordCount, qint64 marked, qint64 leftOut = 0);

// Tests: replaces the random draw (a number 0..9998); an empty function
// restores the random generator.
void xSetMarkDrawForTesting(std::function<int()> draw);
