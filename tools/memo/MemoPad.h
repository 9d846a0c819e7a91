// The memo pad of a customer or company as plain logic: the text file's
// lines prepared for editing and the edited text saved back.
//
// A memo pad is a CP949 text file with CR LF line ends (for a customer
// <data folder>/MEMO/ANM-<trimmed number>.TXT). Opening it adds one blank
// line for the new note: at the top when the caret starts at the top (and
// the first line is not blank already), else at the bottom (when the last
// line is not blank already); the caret goes to that line.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "library/data/RecordMerge.h"

struct MemoPadText {
  QStringList lines;
  int caretLine = 0;  // 0-based line the caret starts on
  bool fileExisted = false;
};

// Reads the file (no file: an empty memo) and adds the blank line.
MemoPadText xOpenMemoPad(const QString& fileName, bool cursorAtTop);

// The lines with the blank line for a new note added (see above).
MemoPadText xPrepareMemoLines(const QStringList& lines, bool cursorAtTop);

// Saves the edited text (lines separated by "\n") to the file as a whole,
// creating the MEMO folder when missing. A memo left entirely blank creates
// no file; an existing file is then emptied. False, with *error set to one
// Korean sentence, when a character cannot be stored in CP949 or the file
// cannot be written; the file is left as it was.
bool xSaveMemoPad(const QString& text, const QString& fileName, QString* error);

// The pad's text as a window's memo box shows it: the file's lines joined
// by "\n"; "" without a file.
QString xMemoPadText(const QString& fileName);

// Whether a memo box changed from `base` (its text when the change began)
// to `mine` is to be written over the pad as the file holds it now: a pad
// left as it was keeps what is stored now (another PC's note included); a
// pad only this PC changed is written; one both changed is asked about
// (`ask`, showing both; none: this PC's text). Blank lines at the start and
// the end of a text are no change.
bool xMemoPadChangeWrites(const QString& base, const QString& mine, const QString& fileName, const TextMergeAsk& ask);
