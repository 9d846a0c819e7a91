/*
 * Converts between UTF-8 and CP949 through iconv. ToCp949 validates its input, converts it in one
 * piece and, if that fails, repeats the work character by character to name the culprit. ToLine
 * and ToUtf8 share Decode, which walks the bytes one character at a time so that a bad byte turns
 * into \xHH and does not end the conversion.
 */
#include "Text.h"

#include <iconv.h>

#include <cstdint>
#include <stdexcept>

namespace dbfutil {

namespace {

// One iconv descriptor for the life of a call.
class Iconv {
 public:
  // Throws when the system has no such conversion, so an object that exists holds a usable
  // descriptor for the destructor to close.
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("this system's iconv cannot convert ") + from + " to " + to);
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts all of in; false when iconv refuses some character.
  bool Convert(std::string_view in, std::string* out) {
    // Puts the descriptor back in its initial state, since an earlier call may have stopped
    // part-way through its input.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Two CP949 bytes become at most three UTF-8 bytes and the other direction does not grow, so
    // the room suffices and a -1 below means refused input. A 2-byte syllable gets 14 bytes; 3 are
    // used, dstLeft is 11, and the resize leaves 3.
    out->assign(in.size() * 3 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out->data();
    size_t dstLeft = out->size();
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    out->resize(out->size() - dstLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

// Length of the UTF-8 sequence at s[i], or 0 when it is not valid UTF-8.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = static_cast<uint8_t>(s[i]);
  size_t n = 0;
  uint32_t cp = 0;
  if (b < 0x80) return 1;
  // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past 0x10FFFF. EA B0 80 gives 0xA, then 0x2B0,
  // then 0xAC00 and passes; E0 80 80 gives 0 and fails.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

void AppendHex(uint8_t b, std::string* out) {
  static const char* digits = "0123456789ABCDEF";
  *out += "\\x";
  *out += digits[b >> 4];
  *out += digits[b & 15];
}

std::string Decode(std::string_view cp949, bool escape) {
  // A descriptor carries conversion state, so each thread has its own and keeps it between calls.
  thread_local Iconv cv("UTF-8", "CP949");
  std::string out;
  out.reserve(cp949.size() * 3 / 2);
  std::string one;
  for (size_t i = 0; i < cp949.size(); ++i) {
    const auto b = static_cast<uint8_t>(cp949[i]);
    if (b < 0x80) {
      if (!escape) {
        out += static_cast<char>(b);
      } else if (b == '\\') {
        out += "\\\\";
      } else if (b == '\t') {
        out += "\\t";
      } else if (b == '\r') {
        out += "\\r";
      } else if (b == '\n') {
        out += "\\n";
      } else if (b < 0x20 || b == 0x7F) {
        AppendHex(b, &out);
      } else {
        out += static_cast<char>(b);
      }
      continue;
    }
    // When the pair is refused, just the lead byte is written as hex and the next byte is looked
    // at afresh, so a line feed after a stray 0x81 is still escaped.
    if (b >= 0x81 && b <= 0xFE && i + 1 < cp949.size() && cv.Convert(cp949.substr(i, 2), &one)) {
      out += one;
      ++i;
      continue;
    }
    AppendHex(b, &out);
  }
  return out;
}

}  // namespace

bool ToCp949(std::string_view utf8, std::string* out, std::string* error) {
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = Utf8Length(utf8, i);
    // Zero has to end the loop, because i would not advance any more.
    if (n == 0) {
      *error = "the text is not valid UTF-8 (byte " + std::to_string(i + 1) + ")";
      return false;
    }
    i += n;
  }
  Iconv cv("CP949", "UTF-8");
  std::string result;
  // The conversion goes into a local string, which keeps *out untouched on failure.
  if (cv.Convert(utf8, &result)) {
    *out = std::move(result);
    return true;
  }
  // Find the character CP949 has no form for, to name it.
  std::string one;
  // The first loop has proved the text valid, so n is at least 1 here and the loop moves on.
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = Utf8Length(utf8, i);
    if (!cv.Convert(utf8.substr(i, n), &one)) {
      *error = "'" + std::string(utf8.substr(i, n)) + "' cannot be stored in CP949";
      return false;
    }
    i += n;
  }
  *error = "the text cannot be stored in CP949";
  return false;
}

std::string ToLine(std::string_view cp949) { return Decode(cp949, true); }

std::string ToUtf8(std::string_view cp949) { return Decode(cp949, false); }

}  // namespace dbfutil
