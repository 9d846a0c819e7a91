// Inline style runs of report lines.
//
// A run is "#" + kind letter + two size characters, the run text, and
// "#L":   "합계 #B12굵은 글씨#L 끝"
// Kinds: F size only, B bold, U underline, J bold italic, W bold underline.
// The size is two digits forming a number below 90 (points) or "OC" (the
// font "OCR-Bold" at 12 points). A report name such as "ANPRT#F0" in a line
// is never a run. The printer prints runs in their style; the preview and
// the text file show them with blanks in place of the codes, so every
// column of the template keeps its place.
//
// Pure functions, thread-safe.
#pragma once

#include <QList>
#include <QString>

// The kind letter the line's runs are looked for by: "W" when "#W" is
// present; otherwise the first of F, B, U, J whose "#" code is present
// together with "#L" and not preceded by "PRT"; '\0' when none.
QChar StyleRunKind(const QString& text);

// True when the line holds a run of the kind StyleRunKind() names: the
// code, "#L" after it, no "PRT#" + kind anywhere, and a valid size after
// the first code.
bool HasStyleRun(const QString& text);

// The line as the preview and the text file show it: each run's four-
// character code becomes four blanks and its "#L" two blanks.
QString StripStyleRuns(const QString& text);

// One piece of a line on paper: plain text (kind '\0') or a run's text
// with its kind and size.
struct StyledPiece {
  QString text;
  QChar kind;           // '\0', 'F', 'B', 'U', 'J' or 'W'
  int pointSize = 0;    // run size in points (12 for "OC")
  bool ocr = false;     // the run asks for the font "OCR-Bold"
};

// The pieces of a line in order, as the printer draws them: the opener and
// "#L" take no room on paper. A line without runs is one plain piece.
QList<StyledPiece> SplitStyleRuns(const QString& text);
