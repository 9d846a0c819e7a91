// Byte-level reading of date and time texts (internal to library/dates).
//
// Dates and times are stored as CP949 texts and their fields are addressed by
// byte position ("YYYY.MM.DD": year bytes 1-4, month 6-7, day 9-10), so the
// routines here work on the CP949 bytes of a text. Thread-safe.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace DateFields {

// The CP949 bytes of `text`.
QByteArray Bytes(const QString& text);

// The `count` bytes of `bytes` from the 1-based position `pos`; fewer (or
// none) when the text ends before.
QByteArray Mid(const QByteArray& bytes, int pos, int count);

// The lenient integer of a field (xToInt of library/text/TextConvert.h):
// "12.7" gives 12, "a12" 12, a blank field or "-" 0.
int Lenient(QByteArrayView field);

// Reads bytes `pos`..`pos`+`count`-1 of `bytes` leniently.
inline int FieldAt(const QByteArray& bytes, int pos, int count) {
  return Lenient(Mid(bytes, pos, count));
}

}  // namespace DateFields
