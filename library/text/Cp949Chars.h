// Walking CP949 bytes character by character as Cp949::Decode() reads them.
#pragma once

#include <QByteArrayView>

namespace Cp949 {

// Bytes of the character that starts at bytes[i] as Decode() reads it: two
// for a lead byte with a trail byte that together make a CP949 character,
// else one (an ASCII byte, or a byte Decode() turns into U+FFFD).
qsizetype CharBytesAt(QByteArrayView bytes, qsizetype i);

}  // namespace Cp949
