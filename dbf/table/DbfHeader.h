// The header and field descriptors of a DBF file: parsing with full
// validation, and building the bytes of a new header.
//
// Pure functions over memory buffers (no I/O), so they can be fuzzed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/Field.h"
#include "dbf/Status.h"

namespace dbf::table {

constexpr uint8_t kVersionPlain = 0x03;
constexpr uint8_t kVersionSmtMemo = 0xE5;
constexpr uint8_t kFlagStructuralIndex = 0x01;
constexpr size_t kFixedHeaderSize = 32;
constexpr size_t kDescriptorSize = 32;
constexpr uint8_t kFieldTerminator = 0x0D;
constexpr uint8_t kEndOfFile = 0x1A;

struct DbfHeader {
  uint8_t version = kVersionPlain;
  uint8_t year = 0;   // year - 1900
  uint8_t month = 1;
  uint8_t day = 1;
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint8_t tableFlags = 0;   // byte 28
  uint8_t language = 0;     // byte 29, kept as found
  RecordLayout layout;

  // Header byte 0 marks a table password (low four bits 6).
  bool EncryptedMark() const { return (version & 0x0F) == 0x06; }
  bool HasMemoField() const;
};

// Parses a header. data holds the first bytes of the file (at least the
// header length when the file is that long); fileSize is the whole file's
// size. name is used in error details. Checks: known table type, a
// descriptor terminator inside the header, field names, types (C N D L M)
// and widths, the record length against the fields, and the header length
// against the file size. The record count is not checked here.
Status ParseHeader(const uint8_t* data, size_t size, uint64_t fileSize,
                   const std::string& name, DbfHeader* out);

// The header length a file needs before ParseHeader can run: bytes 8-9,
// or 0 when fewer than 32 bytes are given.
size_t DeclaredHeaderLength(const uint8_t* data, size_t size);

// The complete header of a new or rewritten table: 32 fixed bytes, one
// descriptor per field, 0x0D 0x00. headerLength and the field offsets are
// taken from the layout (the caller runs ComputeLayout first).
std::vector<uint8_t> BuildHeader(const DbfHeader& h);

// Fills offsets and the record length of fields; checks names, types,
// widths and decimals the way a new table needs them. On error nothing
// useful is left in *out.
Status ComputeLayout(const std::vector<FieldDesc>& fields, RecordLayout* out);

// Encodes bytes 1-7 (date and record count) for a header rewrite.
void EncodeDateAndCount(const DbfHeader& h, uint8_t out[7]);

// Sets the date bytes to today's local date.
void StampToday(DbfHeader* h);

}  // namespace dbf::table
