/*
 * Cuts fields out of CP949 bytes by 1-based position and reads them through xToInt, so positions
 * count bytes and not characters.
 */
#include "library/dates/DateFields.h"

#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"

namespace DateFields {

QByteArray Bytes(const QString& text) { return Cp949::Encode(text); }

QByteArray Mid(const QByteArray& bytes, int pos, int count) {
  if (pos < 1 || count <= 0 || pos > bytes.size()) return {};
  return bytes.mid(pos - 1, count);
}

int Lenient(QByteArrayView field) { return xToInt(Cp949::Decode(field)); }

}  // namespace DateFields
