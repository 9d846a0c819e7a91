// Line wrapping that never splits a double-byte Korean character.
//
// Widths and positions count CP949 bytes. The byte rules below test byte
// values the way stored texts were always cut (above "z" for xSplitAtWidth,
// above 126 for xWrapPlain); a cut they would still place inside a
// double-byte character is moved before it. Line breaks in results are
// "\r\n". Pure functions, thread-safe.
#pragma once

#include <QString>
#include <QStringList>

struct SplitText {
  QString head;
  QString rest;
};

// Cuts `width` bytes (0: the text's length) from byte `start` (1-based):
// when an odd number of those bytes lie above "z" (0x7A) the cut moves one
// byte back; carriage returns and line feeds in them do not count towards
// the width. Rest: everything after the head, without one leading CR or LF.
SplitText xSplitAtWidth(const QString& text, int start, int width);

// Breaks a text into lines of `width` bytes: xWrapBr when it contains "<br>"
// or "<BR>", otherwise xWrapPlain.
QString xWrapText(const QString& text, int width);

// Lines of `width` bytes joined by "\r\n"; a window holding an odd number of
// bytes above 126 leaves its last byte for the next line. The last piece
// (shorter than width) ends the text without a break; a text whose last line
// has exactly `width` bytes ends with one; a remainder of blanks is dropped.
// A character wider than `width` still takes a line of its own.
QString xWrapPlain(const QString& text, int width);

// Every "<br>" marker (any letter case) ends a line; a segment longer than
// `width` keeps only the head xSplitAtWidth cuts (the rest of that segment
// is dropped). The segment after the last marker is appended unchanged.
QString xWrapBr(const QString& text, int width);

// The lines of a memo, each trimmed, joined without separator, then
// xWrapText at `width` (the SMS windows use 16).
QString xReflowMemo(const QStringList& lines, int width);

// The lines of a memo as one text: with width > 0, each non-empty line padded
// with blanks to a multiple of `width` bytes and followed by "\n"; with width
// 0, the trimmed non-empty lines joined with ","; trailing blanks and line
// ends of the whole result are removed.
QString xMemoToText(const QStringList& lines, int width);

// An SMS text from an edit control's text: trailing blanks removed, and a
// leading blank turned into ".".
QString xSmsText(const QString& text);

// The length of the text in CP949 bytes.
int xByteCount(const QString& text);
