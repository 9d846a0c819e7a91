/*
 * Builds the body of a form post as CP949 bytes. Fields are collected in order, each with a mark
 * whether its value is to be percent-encoded, and are turned into bytes only in bytes(), so
 * skipEmpty may be set before or after adding them.
 */
#include "library/net/FormBody.h"

#include "library/text/Cp949.h"

namespace net {

QByteArray PercentEncode(const QString& text) {
  static const char kHex[] = "0123456789abcdef";
  const QByteArray bytes = Cp949::Encode(text);
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Judged byte by byte, so the second byte of a CP949 pair stays plain when it falls on a
    // letter: "똠" is 8C 63 and gives "%8cc".
    const bool keep = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                      QByteArrayView("!$'()*-.@_").contains(ch);
    if (keep) {
      out.append(ch);
    } else if (b == ' ') {
      out.append('+');
    } else {
      out.append('%');
      out.append(kHex[b >> 4]);
      out.append(kHex[b & 0x0F]);
    }
  }
  return out;
}

FormBody& FormBody::skipEmpty(bool on) {
  skipEmpty_ = on;
  return *this;
}

FormBody& FormBody::plain(const QString& name, const QString& value) {
  fields_.append({name, value, false});
  return *this;
}

FormBody& FormBody::encoded(const QString& name, const QString& value) {
  fields_.append({name, value, true});
  return *this;
}

QByteArray FormBody::bytes() const {
  QByteArray out;
  for (const Field& f : fields_) {
    if (skipEmpty_ && f.value.isEmpty()) continue;
    // Tests the output and not the index, so a skipped first field leaves no leading "&".
    if (!out.isEmpty()) out += '&';
    out += Cp949::Encode(f.name) + '=' + (f.encoded ? PercentEncode(f.value) : Cp949::Encode(f.value));
  }
  return out;
}

QString UnmappableIn(const QString& text) {
  const qsizetype at = Cp949::Unmappable(text);
  if (at < 0) return QString();
  // A surrogate pair is returned as both halves, so that a message shows the whole character.
  return text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1);
}

QString FormBody::unmappable() const {
  for (const Field& f : fields_) {
    for (const QString* s : {&f.name, &f.value}) {
      const QString c = UnmappableIn(*s);
      if (!c.isEmpty()) return c;
    }
  }
  return QString();
}

}  // namespace net
