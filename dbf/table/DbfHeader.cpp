/*
 * Translates between the bytes at the front of a table file and a DbfHeader with its field layout.
 * ParseHeader refuses a header whose parts disagree, so the offsets it returns add up to the
 * stored record length. ComputeLayout derives the same kind of layout from a caller's field list,
 * and BuildHeader writes a header out from it. Both ways to a layout share the name and width
 * rules and leave *out alone on error.
 */
#include "dbf/table/DbfHeader.h"

#include <cstring>
#include <ctime>

namespace dbf::table {

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string Hex(uint8_t v) {
  static const char* d = "0123456789ABCDEF";
  return std::string("0x") + d[v >> 4] + d[v & 15];
}

// A name starts with a letter; digits and underscores may follow, so A_1 passes and _A1 does not.
// Plain ASCII ranges keep the answer independent of the locale.
bool NameChar(char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (first) return false;
  return (c >= '0' && c <= '9') || c == '_';
}

// Checks a field's type and widths; used for parsed and new fields.
Status CheckField(const FieldDesc& f, const std::string& where) {
  switch (f.type) {
    case 'C':
      if (f.length < 1) return Status::Corruption(where + "field " + f.name + " has width 0");
      break;
    case 'N':
      if (f.length < 1 || f.length > 32)
        return Status::Corruption(where + "numeric field " + f.name + " has width " +
                                  std::to_string(f.length));
      // Decimals need two more places, for the point and a digit before it: width 5 can hold 3
      // decimals, width 4 cannot.
      if (f.decimals > 0 && f.decimals + 2 > f.length)
        return Status::Corruption(where + "numeric field " + f.name + " has " +
                                  std::to_string(f.decimals) + " decimals in width " +
                                  std::to_string(f.length));
      break;
    case 'D':
      if (f.length != 8)
        return Status::Corruption(where + "date field " + f.name + " has width " +
                                  std::to_string(f.length));
      break;
    case 'L':
      if (f.length != 1)
        return Status::Corruption(where + "logical field " + f.name + " has width " +
                                  std::to_string(f.length));
      break;
    case 'M':
      if (f.length != 10)
        return Status::NotSupported(where + "memo field " + f.name + " has width " +
                                    std::to_string(f.length) + " (only 10-byte SMT memos)");
      break;
    default: {
      // A type byte outside printable ASCII is shown in hex, so a damaged descriptor cannot put
      // control characters into the message.
      std::string t = (f.type >= 0x20 && f.type < 0x7F) ? std::string("'") + f.type + "'"
                                                         : Hex(static_cast<uint8_t>(f.type));
      return Status::NotSupported(where + "field " + f.name + " has type " + t +
                                  ", which this engine does not handle");
    }
  }
  return Status::Ok();
}

}  // namespace

bool DbfHeader::HasMemoField() const {
  for (const FieldDesc& f : layout.fields)
    if (f.type == 'M') return true;
  return false;
}

// Tells how many bytes ParseHeader will want, as that one refuses data shorter than the declared
// header. 0 means that even the fixed part is incomplete.
size_t DeclaredHeaderLength(const uint8_t* data, size_t size) {
  if (size < kFixedHeaderSize) return 0;
  return Le16(data + 8);
}

Status ParseHeader(const uint8_t* data, size_t size, uint64_t fileSize,
                   const std::string& name, DbfHeader* out) {
  const std::string where = name + ": ";
  if (size < kFixedHeaderSize || fileSize < kFixedHeaderSize)
    return Status::Corruption(where + "file is shorter than a table header (" +
                              std::to_string(fileSize) + " bytes)");
  DbfHeader h;
  h.version = data[0];
  // Types recognised but not handled give NotSupported and unknown ones Corruption, so a caller
  // can tell a foreign table from a damaged file.
  switch (h.version) {
    case 0x03: case 0xE5: case 0x06: case 0xE6:
      break;
    case 0x83: case 0x86:
      return Status::NotSupported(where + "table uses a DBT memo file (type " + Hex(h.version) + ")");
    case 0xF5: case 0xF6:
      return Status::NotSupported(where + "table uses an FPT memo file (type " + Hex(h.version) + ")");
    case 0x30: case 0x31: case 0x32:
      return Status::NotSupported(where + "Visual FoxPro table (type " + Hex(h.version) + ")");
    default:
      return Status::Corruption(where + "not a dBASE table (type byte " + Hex(h.version) + ")");
  }
  h.year = data[1];
  h.month = data[2];
  h.day = data[3];
  h.recordCount = Le32(data + 4);
  h.headerLength = Le16(data + 8);
  const uint16_t recordLength = Le16(data + 10);
  h.tableFlags = data[28];
  h.language = data[29];

  // The smallest header holds the fixed part, one descriptor and the terminator byte.
  if (h.headerLength < kFixedHeaderSize + kDescriptorSize + 1)
    return Status::Corruption(where + "header length " + std::to_string(h.headerLength) +
                              " is too small for one field");
  if (h.headerLength > fileSize)
    return Status::Corruption(where + "header length " + std::to_string(h.headerLength) +
                              " exceeds file size " + std::to_string(fileSize));
  if (size < h.headerLength)
    return Status::Corruption(where + "header is cut short");

  // Record byte 0 is the flag, so fields start at 1: widths 10 and 5 get offsets 1 and 11 and a
  // record length of 16.
  uint32_t offset = 1;
  size_t pos = kFixedHeaderSize;
  bool terminated = false;
  while (pos < h.headerLength) {
    if (data[pos] == kFieldTerminator) {
      terminated = true;
      break;
    }
    // A partial descriptor ends the loop with terminated still false, which is reported below as a
    // missing terminator. Bytes between a terminator and the header length are not looked at.
    if (pos + kDescriptorSize > h.headerLength) break;
    const uint8_t* d = data + pos;
    FieldDesc f;
    // The name area has 11 bytes and must contain a zero, so n reaches 11 only for an unterminated
    // name, which is refused like an empty one.
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    if (n == 0 || n > 10)
      return Status::Corruption(where + "field descriptor " +
                                std::to_string((pos - kFixedHeaderSize) / kDescriptorSize + 1) +
                                " has no valid name");
    for (size_t i = 0; i < n; ++i) {
      char c = static_cast<char>(d[i]);
      if (!NameChar(c, i == 0))
        return Status::Corruption(where + "field descriptor " +
                                  std::to_string((pos - kFixedHeaderSize) / kDescriptorSize + 1) +
                                  " has an invalid name");
      // Upper-casing before the Find below makes names that differ only in case count as
      // duplicates.
      f.name.push_back((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c);
    }
    f.type = static_cast<char>(d[11]);
    // Character fields use the decimals byte as the high byte of their width: bytes 0x2C and 0x01
    // mean 300. Other types have a one-byte width.
    if (f.type == 'C') {
      f.length = static_cast<uint16_t>(d[16] | (d[17] << 8));
      f.decimals = 0;
    } else {
      f.length = d[16];
      f.decimals = d[17];
    }
    Status s = CheckField(f, where);
    if (!s.ok()) return s;
    if (h.layout.Find(f.name) >= 0)
      return Status::Corruption(where + "field " + f.name + " appears twice");
    f.offset = offset;
    offset += f.length;
    // The record length is stored in 16 bits. Testing after each field also keeps the 32-bit sum
    // from ever wrapping.
    if (offset > 0xFFFF)
      return Status::Corruption(where + "fields are longer than a record can be");
    h.layout.fields.push_back(std::move(f));
    pos += kDescriptorSize;
  }
  if (!terminated)
    return Status::Corruption(where + "field descriptors have no terminator inside the header");
  if (h.layout.fields.empty()) return Status::Corruption(where + "table has no fields");
  // Offsets come from the widths alone, so a stored length that differs would put every record
  // after the first in the wrong place.
  if (offset != recordLength)
    return Status::Corruption(where + "record length " + std::to_string(recordLength) +
                              " disagrees with the fields (" + std::to_string(offset) + ")");
  h.layout.recordLength = offset;
  *out = std::move(h);
  return Status::Ok();
}

Status ComputeLayout(const std::vector<FieldDesc>& fields, RecordLayout* out) {
  RecordLayout l;
  if (fields.empty()) return Status::InvalidArgument("a table needs at least one field");
  if (fields.size() > 2000) return Status::InvalidArgument("too many fields");
  uint32_t offset = 1;
  for (const FieldDesc& in : fields) {
    // Works on a copy, since name, type and widths are normalised below while the caller's list
    // stays as it was.
    FieldDesc f = in;
    if (f.name.empty() || f.name.size() > 10)
      return Status::InvalidArgument("field name '" + f.name + "' must have 1 to 10 characters");
    for (size_t i = 0; i < f.name.size(); ++i) {
      if (!NameChar(f.name[i], i == 0))
        return Status::InvalidArgument("field name '" + f.name + "' has an invalid character");
      if (f.name[i] >= 'a' && f.name[i] <= 'z') f.name[i] = static_cast<char>(f.name[i] - 32);
    }
    if (f.type >= 'a' && f.type <= 'z') f.type = static_cast<char>(f.type - 32);
    // These types have one valid width, so whatever the caller gave is replaced before CheckField
    // would refuse it.
    if (f.type == 'D') f.length = 8;
    if (f.type == 'L') f.length = 1;
    if (f.type == 'M') f.length = 10;
    if (f.type != 'N') f.decimals = 0;
    if (l.Find(f.name) >= 0)
      return Status::InvalidArgument("field name " + f.name + " is used twice");
    Status s = CheckField(f, "");
    // CheckField reports Corruption or NotSupported, which suits bytes from a file; here the
    // caller's field list is at fault, so only the text is kept.
    if (!s.ok()) return Status::InvalidArgument(s.detail());
    f.offset = offset;
    offset += f.length;
    if (offset > 0xFFFF) return Status::InvalidArgument("record longer than 65535 bytes");
    l.fields.push_back(std::move(f));
  }
  l.recordLength = offset;
  *out = std::move(l);
  return Status::Ok();
}

std::vector<uint8_t> BuildHeader(const DbfHeader& h) {
  const size_t n = h.layout.fields.size();
  // The two extra bytes are the terminator and a zero after it. Both count in the header length
  // stored at byte 8.
  std::vector<uint8_t> b(kFixedHeaderSize + kDescriptorSize * n + 2, 0);
  b[0] = h.version;
  b[1] = h.year;
  b[2] = h.month;
  b[3] = h.day;
  Put32(&b[4], h.recordCount);
  Put16(&b[8], static_cast<uint16_t>(b.size()));
  Put16(&b[10], static_cast<uint16_t>(h.layout.recordLength));
  b[28] = h.tableFlags;
  b[29] = h.language;
  for (size_t i = 0; i < n; ++i) {
    const FieldDesc& f = h.layout.fields[i];
    uint8_t* d = &b[kFixedHeaderSize + kDescriptorSize * i];
    // At most 10 bytes are copied into the zeroed buffer, so the eleventh stays 0 and ends the
    // name for ParseHeader.
    std::memcpy(d, f.name.data(), std::min<size_t>(f.name.size(), 10));
    d[11] = static_cast<uint8_t>(f.type);
    if (f.type == 'C') {
      d[16] = static_cast<uint8_t>(f.length & 0xFF);
      d[17] = static_cast<uint8_t>(f.length >> 8);
    } else {
      d[16] = static_cast<uint8_t>(f.length);
      d[17] = f.decimals;
    }
  }
  b[kFixedHeaderSize + kDescriptorSize * n] = kFieldTerminator;
  return b;
}

// Gives bytes 1 to 7 of the header exactly as BuildHeader lays them out, so date and record count
// can be rewritten without touching the descriptors.
void EncodeDateAndCount(const DbfHeader& h, uint8_t out[7]) {
  out[0] = h.year;
  out[1] = h.month;
  out[2] = h.day;
  Put32(out + 3, h.recordCount);
}

// tm_year counts from 1900 and is stored that way, so 2030 becomes 130; tm_mon counts from 0,
// hence the + 1. Only the struct changes, so stamp before encoding.
void StampToday(DbfHeader* h) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  h->year = static_cast<uint8_t>(tm.tm_year);
  h->month = static_cast<uint8_t>(tm.tm_mon + 1);
  h->day = static_cast<uint8_t>(tm.tm_mday);
}

}  // namespace dbf::table
