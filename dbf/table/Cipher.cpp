/*
 * Derives a key from a password and transforms record bytes in place with a keystream computed
 * once per TableCipher. The stream depends on key and position alone, so a shorter run uses the
 * front of the same stream.
 */
#include "dbf/table/Cipher.h"

namespace dbf::table {

namespace {

uint32_t Swap16(uint32_t x) { return (x << 16) | (x >> 16); }
uint8_t Rotr(uint8_t x, unsigned s) {
  s &= 7;
  return s == 0 ? x : static_cast<uint8_t>(((x >> s) | (x << (8 - s))) & 0xFF);
}
uint8_t Rotl(uint8_t x, unsigned s) {
  s &= 7;
  return s == 0 ? x : static_cast<uint8_t>(((x << s) | (x >> (8 - s))) & 0xFF);
}

}  // namespace

void TableCipher::Keystream(const Key& key, uint8_t* out, size_t n) {
  if (n == 0) return;
  uint32_t seed = 0;
  for (int j = 0; j < 7; ++j) {
    uint32_t w = static_cast<uint32_t>(key[j]) | (static_cast<uint32_t>(key[j + 1]) << 8);
    seed = Swap16(seed) * 17u + w;
  }
  seed |= 1u;
  out[0] = static_cast<uint8_t>(seed & 0xFF);
  uint32_t state = Swap16(seed);
  // The added key byte cycles through key[0] to key[6]; key[7] enters through the seed only.
  for (size_t i = 1; i < n; ++i) {
    state *= 0x278DDE6Du;
    uint8_t h = static_cast<uint8_t>((state >> 16) & 0xFF);
    out[i] = static_cast<uint8_t>((h | 1u) + key[(i - 1) % 7]);
  }
}

TableCipher::Key TableCipher::DeriveKey(std::string_view password) {
  Key p{};
  // Password bytes after the eighth have no influence on the key.
  for (size_t i = 0; i < 8 && i < password.size(); ++i) p[i] = static_cast<uint8_t>(password[i]);
  uint8_t ks[8];
  Keystream(p, ks, 8);
  Key k;
  for (size_t i = 0; i < 8; ++i) k[i] = static_cast<uint8_t>(Rotr(p[i], ks[i]) + ks[i]);
  return k;
}

TableCipher::TableCipher(const Key& key, size_t maxLength) : key_(key), stream_(maxLength) {
  Keystream(key_, stream_.data(), stream_.size());
}

void TableCipher::Encrypt(uint8_t* data, size_t n) const {
  for (size_t i = 0; i < n; ++i)
    data[i] = static_cast<uint8_t>(Rotr(data[i], stream_[i]) + stream_[i]);
}

// Undoes Encrypt in reverse order, subtracting before rotating back. With stream byte 1, 0x81
// encrypts to 0xC0 + 1 = 0xC1 and returns through 0xC0 to 0x81.
void TableCipher::Decrypt(uint8_t* data, size_t n) const {
  for (size_t i = 0; i < n; ++i)
    data[i] = Rotl(static_cast<uint8_t>(data[i] - stream_[i]), stream_[i]);
}

}  // namespace dbf::table
