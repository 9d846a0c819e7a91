// The table password of SIx-style encrypted tables: an 8-byte key derived
// from the password, and a byte stream cipher that restarts at byte 1 of
// every record. Record byte 0 (the flag) is never encrypted: 'E' marks a
// live and 'D' a deleted encrypted record.
//
// Plain value type; safe to copy and use from any thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dbf::table {

constexpr uint8_t kFlagLive = 0x20;
constexpr uint8_t kFlagDeleted = 0x2A;
constexpr uint8_t kFlagEncryptedLive = 0x45;     // 'E'
constexpr uint8_t kFlagEncryptedDeleted = 0x44;  // 'D'

// A record (plain bytes) whose fields are all blank, as an append leaves it
// before its first write; its flag live or deleted as `flag` asks (0:
// either).
inline bool BlankRecord(const uint8_t* record, size_t length, uint8_t flag = 0) {
  if (length == 0 || (flag != 0 ? record[0] != flag : record[0] != kFlagLive && record[0] != kFlagDeleted))
    return false;
  for (size_t i = 1; i < length; ++i)
    if (record[i] != ' ') return false;
  return true;
}

class TableCipher {
 public:
  using Key = std::array<uint8_t, 8>;

  // Derives the key of a password (its first 8 bytes, padded with zeros,
  // encrypted with themselves). REQUIRES: password not empty.
  static Key DeriveKey(std::string_view password);

  // Prepares the keystream for runs of up to maxLength bytes.
  TableCipher(const Key& key, size_t maxLength);

  const Key& key() const { return key_; }
  // Encrypts or decrypts n bytes in place, keystream position 0 at data[0].
  // REQUIRES: n <= the maxLength given to the constructor.
  void Encrypt(uint8_t* data, size_t n) const;
  void Decrypt(uint8_t* data, size_t n) const;

  // The first n keystream bytes of a key (no caching).
  static void Keystream(const Key& key, uint8_t* out, size_t n);

 private:
  Key key_;
  std::vector<uint8_t> stream_;
};

}  // namespace dbf::table
