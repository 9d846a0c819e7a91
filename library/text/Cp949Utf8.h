// CP949 bytes straight to UTF-8, for writers of files that hold UTF-8 (the
// spreadsheet export), without a QString between. Thread-safe.
#pragma once

#include <QByteArrayView>

namespace Cp949 {

// Decode(bytes) as UTF-8, written at `out`, which has room for three bytes
// per byte of `bytes`; returns the bytes written. The same bytes as
// Decode(bytes).toUtf8(): a sequence that is not CP949 becomes U+FFFD, a
// NUL byte stays a NUL byte.
qsizetype DecodeToUtf8(QByteArrayView bytes, char* out);

}  // namespace Cp949
