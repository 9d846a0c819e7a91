// Filling and repetition for fixed-width print lines and fields.
//
// Widths, lengths and positions count CP949 bytes (a Korean syllable is two).
// A cut that would fall inside a double-byte character is made before it and
// the byte it frees is filled like the rest, so results keep their width and
// never hold half a character. A null fill character means a blank.
// Pure functions, thread-safe.
#pragma once

#include <QChar>
#include <QString>

// Right-aligned in `width` bytes: the text's first `width` bytes when it is
// longer, otherwise fill characters in front of it up to `width`.
QString xPadLeft(const QString& text, int width, QChar fill = QChar());

// Left-aligned: the first `width` bytes, or the text followed by fill
// characters up to `width`.
QString xPadRight(const QString& text, int width, QChar fill = QChar());

// d = (width - length) / 2 towards zero; when d > 0: d blanks, the text, d
// blanks (one byte short of `width` when the difference is odd); otherwise
// the text unchanged.
QString xCenterText(const QString& text, int width);

// `count` blanks (none for count <= 0).
QString xSpaces(int count);

// The text repeated `count` times.
QString xRepeatStr(const QString& text, int count);

// The integer in decimal, then xPadLeft.
QString xIntToStrPad(qint64 number, int width, QChar fill = QChar());

// The number in its shortest general decimal form (up to 15 significant
// digits, no thousands separators, "." as decimal point), then xPadLeft.
QString xFloatToStrPad(int width, QChar fill, double number);

// The `count` bytes from byte `start` (1-based; count 0: from start to the
// end). When the text is shorter than start + count - 1, `count` blanks (the
// text's length when count is 0) are first appended.
QString xCopyPadded(const QString& text, int start, int count);
