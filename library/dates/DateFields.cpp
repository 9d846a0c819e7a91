#include "library/dates/DateFields.h"

#include "library/text/Cp949.h"

#include <limits>

namespace DateFields {

QByteArray Bytes(const QString& text) { return Cp949::Encode(text); }

QByteArray Mid(const QByteArray& bytes, int pos, int count) {
  if (pos < 1 || count <= 0 || pos > bytes.size()) return {};
  return bytes.mid(pos - 1, count);
}

int Lenient(QByteArrayView field) {
  QByteArray text = field.toByteArray().trimmed();
  const qsizetype dot = text.indexOf('.');
  if (dot >= 0) text.truncate(dot);
  bool negative = false;
  long long value = 0;
  bool any = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 0 && c == '-') {
      negative = true;
      continue;
    }
    if (c < '0' || c > '9') continue;
    any = true;
    if (value < std::numeric_limits<int>::max()) value = value * 10 + (c - '0');
  }
  if (!any) return 0;
  if (value > std::numeric_limits<int>::max()) value = std::numeric_limits<int>::max();
  return static_cast<int>(negative ? -value : value);
}

}  // namespace DateFields
