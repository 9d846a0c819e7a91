#include "library/text/Cp949.h"
#include "library/text/Cp949Chars.h"
#include "library/text/Cp949Utf8.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace Cp949 {
namespace {

// One pair of conversion descriptors per thread, opened on first use.
class Converter {
 public:
  Converter() {
    toCp949_ = iconv_open("CP949", "UTF-16LE");
    fromCp949_ = iconv_open("UTF-16LE", "CP949");
    if (toCp949_ == reinterpret_cast<iconv_t>(-1) || fromCp949_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("this system's iconv has no CP949 conversion");
  }
  ~Converter() {
    iconv_close(toCp949_);
    iconv_close(fromCp949_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts one UTF-16 code point (one or two units); false when CP949 has no form for it.
  bool EncodeOne(const char16_t* units, int count, char out[4], size_t* outLen) {
    iconv(toCp949_, nullptr, nullptr, nullptr, nullptr);
    char* in = reinterpret_cast<char*>(const_cast<char16_t*>(units));
    size_t inLeft = static_cast<size_t>(count) * 2;
    char* o = out;
    size_t oLeft = 4;
    if (iconv(toCp949_, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) return false;
    *outLen = 4 - oLeft;
    return *outLen > 0;
  }

  // Decodes one or two bytes; false when they are not a CP949 character.
  bool DecodeOne(const char* bytes, size_t count, char16_t* out) {
    iconv(fromCp949_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = count;
    char* o = reinterpret_cast<char*>(out);
    size_t oLeft = 4;
    if (iconv(fromCp949_, &in, &inLeft, &o, &oLeft) == static_cast<size_t>(-1)) return false;
    return inLeft == 0 && oLeft == 2;
  }

 private:
  iconv_t toCp949_;
  iconv_t fromCp949_;
};

Converter& converter() {
  thread_local Converter c;
  return c;
}

// Decoding table for two-byte characters, built once: 126 lead bytes x 190 trail bytes.
struct DecodeTable {
  char16_t cell[126][190];  // 0 = not a character
  DecodeTable() {
    Converter c;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
      for (int trail = 0x41; trail <= 0xFE; ++trail) {
        const char b[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char16_t u = 0;
        cell[lead - 0x81][trail - 0x41] = c.DecodeOne(b, 2, &u) ? u : 0;
      }
  }
};

const DecodeTable& decodeTable() {
  static const DecodeTable table;
  return table;
}

// Encodes the code point at text[i] (advancing i); false when unmappable.
bool EncodeAt(const QString& text, qsizetype& i, char out[4], size_t* len) {
  const char16_t u = text.at(i).unicode();
  if (u < 0x80) {
    out[0] = static_cast<char>(u);
    *len = 1;
    ++i;
    return true;
  }
  int units = 1;
  if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) units = 2;
  const bool ok = converter().EncodeOne(reinterpret_cast<const char16_t*>(text.constData()) + i, units, out, len);
  i += units;
  return ok;
}

}  // namespace

QByteArray Encode(const QString& text, bool* ok) {
  QByteArray out;
  out.reserve(text.size() * 2);
  bool all = true;
  char buf[4];
  size_t len = 0;
  for (qsizetype i = 0; i < text.size();) {
    if (EncodeAt(text, i, buf, &len)) {
      out.append(buf, static_cast<qsizetype>(len));
    } else {
      out.append('?');
      all = false;
    }
  }
  if (ok) *ok = all;
  return out;
}

qsizetype CharBytesAt(QByteArrayView bytes, qsizetype i) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char b = p[i];
  if (b < 0x80) return 1;
  if (IsLeadByte(b) && i + 1 < bytes.size() && p[i + 1] >= 0x41 && p[i + 1] <= 0xFE &&
      decodeTable().cell[b - 0x81][p[i + 1] - 0x41] != 0)
    return 2;
  return 1;
}

namespace {

// Hands each character of `bytes` to `put`: a byte the code page cannot
// read as a character becomes U+FFFD. The table of two-byte characters is
// made when one is met: a process that decodes plain ASCII only (a query
// of digits) never makes it.
template <typename Put>
void DecodeEach(QByteArrayView bytes, Put put) {
  const DecodeTable* t = nullptr;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      put(char16_t(b));
      ++i;
      continue;
    }
    if (IsLeadByte(b) && i + 1 < n && p[i + 1] >= 0x41 && p[i + 1] <= 0xFE) {
      if (!t) t = &decodeTable();
      const char16_t u = t->cell[b - 0x81][p[i + 1] - 0x41];
      if (u != 0) {
        put(u);
        i += 2;
        continue;
      }
    }
    put(char16_t(0xFFFD));
    ++i;
  }
}

}  // namespace

QString Decode(QByteArrayView bytes) {
  const qsizetype n = bytes.size();
  if (n == 0) {
    QString none;
    none.reserve(0);  // as any decoded text: empty, not null
    return none;
  }
  // Never more characters than bytes: written in place, then cut.
  QString out(n, Qt::Uninitialized);
  char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
  char16_t* o = begin;
  DecodeEach(bytes, [&o](char16_t u) { *o++ = u; });
  out.truncate(o - begin);
  return out;
}

qsizetype DecodeToUtf8(QByteArrayView bytes, char* out) {
  auto* o = reinterpret_cast<unsigned char*>(out);
  DecodeEach(bytes, [&o](char16_t u) {
    if (u < 0x80) {
      *o++ = static_cast<unsigned char>(u);
      return;
    }
    // Every character of the code page lies in the basic plane.
    if (u < 0x800) {
      *o++ = static_cast<unsigned char>(0xC0 | (u >> 6));
    } else {
      *o++ = static_cast<unsigned char>(0xE0 | (u >> 12));
      *o++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
    }
    *o++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
  });
  return reinterpret_cast<char*>(o) - out;
}

namespace {

// Index of the first character CP949 (or, with `eucKr`, its KS X 1001 part)
// cannot hold, or -1.
qsizetype FirstRefused(const QString& text, bool eucKr) {
  char buf[4];
  size_t len = 0;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype at = i;
    if (!EncodeAt(text, i, buf, &len)) return at;
    if (eucKr && len == 2 && (static_cast<unsigned char>(buf[0]) < 0xA1 || static_cast<unsigned char>(buf[1]) < 0xA1))
      return at;
  }
  return -1;
}

}  // namespace

qsizetype Unmappable(const QString& text) { return FirstRefused(text, false); }

qsizetype NotEucKr(const QString& text) { return FirstRefused(text, true); }

qsizetype ByteLength(const QString& text) {
  qsizetype n = 0;
  for (const QChar c : text) {
    if (c.unicode() < 0x80) ++n;
    else if (c.isLowSurrogate()) continue;
    else n += 2;
  }
  return n;
}

qsizetype SafeCut(QByteArrayView bytes, qsizetype maxBytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const qsizetype n = std::min(bytes.size(), maxBytes);
  qsizetype i = 0;
  while (i < n) {
    const qsizetype step = (IsLeadByte(p[i]) && i + 1 < bytes.size()) ? 2 : 1;
    if (i + step > n) break;
    i += step;
  }
  return i;
}

QString LeftBytes(const QString& text, qsizetype maxBytes) {
  qsizetype bytes = 0;
  qsizetype i = 0;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const int w = c.unicode() < 0x80 ? 1 : (c.isLowSurrogate() ? 0 : 2);
    if (bytes + w > maxBytes) break;
    bytes += w;
  }
  return text.left(i);
}

}  // namespace Cp949
