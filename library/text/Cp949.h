// Conversion between Unicode text (QString) and the CP949 bytes that every
// table, INI file, template and text export of an installation holds.
//
// CP949 is Windows' Korean code page (KS X 1001 plus the UHC extension):
// ASCII bytes stand for themselves, every other character takes two bytes,
// a lead byte 0x81-0xFE and a trail byte. All functions are thread-safe.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace Cp949 {

// The CP949 bytes of `text`. A character CP949 cannot hold becomes '?', and
// *ok (when given) is set false; callers that store text must test it first
// with Unmappable() and refuse such input with a message.
QByteArray Encode(const QString& text, bool* ok = nullptr);

// The text of CP949 `bytes`. A byte sequence that is not CP949 becomes
// U+FFFD; a NUL byte ends nothing (it is kept as U+0000).
QString Decode(QByteArrayView bytes);

// Index in `text` of the first character CP949 cannot hold, or -1.
qsizetype Unmappable(const QString& text);

// Index in `text` of the first character EUC-KR cannot hold, or -1.
// EUC-KR is the KS X 1001 part of CP949 (both bytes 0xA1-0xFE): the 8,822
// Hangul syllables of the extension ("똠", "햏") are CP949 only.
qsizetype NotEucKr(const QString& text);

// Length of `text` in CP949 bytes: one per ASCII character, two for every
// other character (its CP949 width; text CP949 cannot hold is refused before
// it is stored, see Unmappable()).
qsizetype ByteLength(const QString& text);

// True when `b` starts a two-byte character.
inline bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Length of the longest prefix of `bytes` that is at most `maxBytes` long and
// does not end in the middle of a two-byte character.
qsizetype SafeCut(QByteArrayView bytes, qsizetype maxBytes);

// The characters of `text` that fill at most `maxBytes` CP949 bytes, never
// splitting a two-byte character.
QString LeftBytes(const QString& text, qsizetype maxBytes);

}  // namespace Cp949
