/*
 * Joins fields into one line and splits it again, using the same three escapes both ways. Both
 * work on UTF-8 bytes, where tab, LF and backslash never occur inside a longer character.
 */
#include "platform/telephony/TelephonyWire.h"

#include <QStringDecoder>

namespace Telephony {

QByteArray EncodeLine(const QStringList& fields) {
  QByteArray out;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) out += '\t';
    for (const char c : fields[i].toUtf8()) {
      switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
      }
    }
  }
  return out;
}

bool DecodeLine(const QByteArray& line, QStringList* fields) {
  // On false, fields may hold those decoded so far.
  fields->clear();
  QByteArray field;
  QList<QByteArray> raw;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Only a raw tab separates; an escaped one becomes part of the field.
    if (c == '\t') {
      raw.append(field);
      field.clear();
    } else if (c == '\\') {
      if (++i >= line.size()) return false;
      switch (line[i]) {
        case 't': field += '\t'; break;
        case 'n': field += '\n'; break;
        case '\\': field += '\\'; break;
        default: return false;
      }
    } else {
      field += c;
    }
  }
  // The last field has no tab after it, so two tabs give three fields and an empty line gives one
  // empty field.
  raw.append(field);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  for (const QByteArray& f : raw) {
    const QString text = utf8.decode(f);
    if (utf8.hasError()) return false;
    fields->append(text);
  }
  return true;
}

}  // namespace Telephony
