/*
 * Reads and writes the page layouts of an index file: the root header, the tag headers and the
 * packed leaf entries, and checks the key count of a branch page. The root header's signature sets
 * the address mode, which the tag headers need to turn stored page addresses into byte offsets. A
 * leaf is read in two steps, head first and then keys in order, because an entry may borrow its
 * leading bytes from the key before it. Decoders report damage as a Corruption status; the
 * encoders trust their arguments, so callers must pass values that fit.
 */
#include "dbf/index/NsxFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dbf/index/ShortCopy.h"

namespace dbf::nsx {

namespace {

std::string Hex(uint64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%llX", static_cast<unsigned long long>(v));
  return buf;
}

Status Bad(const std::string& what, const std::string& problem) {
  return Status::Corruption(what + ": " + problem);
}

// Text of a NUL-terminated field of at most `size` bytes; false if unterminated.
bool ReadCString(const uint8_t* p, size_t size, std::string* out) {
  for (size_t i = 0; i < size; ++i) {
    if (p[i] == 0) {
      out->assign(reinterpret_cast<const char*>(p), i);
      return true;
    }
  }
  return false;
}

// Whether an entry's bytes hold the mark of a run.
inline bool HasRunMark(const uint8_t* data, int m) {
  for (int j = 0; j < m; ++j)
    if (data[j] == 0xFF) return true;
  return false;
}

// Accepts only the start of a whole page that lies inside the file. The first page is refused too,
// so an address of zero never passes.
bool AddressOk(uint64_t offset, uint64_t fileSize) {
  return offset >= kPageSize && offset % kPageSize == 0 && offset + kPageSize <= fileSize;
}

}  // namespace

std::string PageWhat(const std::string& file, uint64_t offset) {
  return file + ": page " + Hex(offset);
}

// Builds the header in a local and moves it to `out` last, so a failure leaves the caller's header
// as it was.
Status DecodeRootHeader(const uint8_t* page, const std::string& what, RootHeader* out) {
  if (page[0] != kSignatureOffsets && page[0] != kSignaturePages)
    return Bad(what, "not an NSX index (signature " + Hex(page[0]) + ")");
  if (page[1] == kFlagsWriteInProgress)
    return Bad(what, "an update was being written when its writer stopped; the index must be built again");
  if (page[1] != 0) return Bad(what, "unknown index flags " + Hex(page[1]));
  RootHeader h;
  // The signature has to be stored before mode() is asked, as it is the only field read by then.
  h.signature = page[0];
  const AddressMode mode = h.mode();
  const uint16_t tags = Get16(page + 2);
  if (tags > kMaxTags) return Bad(what, "tag count " + std::to_string(tags) + " above 50");
  h.version = Get16(page + 4);
  const uint32_t size = Get32(page + 10);
  // Widened before multiplying, so a page count whose byte size exceeds 32 bits keeps its full
  // value.
  h.fileSize = mode.pageNumbers ? uint64_t(size) * kPageSize : size;
  if (h.fileSize < kPageSize || h.fileSize % kPageSize != 0)
    return Bad(what, "file size field " + std::to_string(size) + " is not a whole number of pages");
  h.freeHead = mode.ToOffset(Get32(page + 6));
  // Zero passes as a list with no free page; any other head must be a page of this file.
  if (h.freeHead != 0 && !AddressOk(h.freeHead, h.fileSize))
    return Bad(what, "free list head " + Hex(h.freeHead) + " outside the file");
  for (int t = 0; t < tags; ++t) {
    // Entries are 16 bytes each, a name in the first 12 and the header address in the last 4. The
    // third tag (t = 2) starts at 14 + 32 = 46 and its address at 58.
    const uint8_t* e = page + 14 + 16 * t;
    TagEntry entry;
    size_t len = 0;
    while (len < 12 && e[len] != 0) ++len;
    if (len == 0 || len > kMaxTagName)
      return Bad(what, "tag " + std::to_string(t + 1) + " has no valid name");
    for (size_t i = 0; i < len; ++i)
      if (e[i] < 0x21 || e[i] > 0x7E) return Bad(what, "tag " + std::to_string(t + 1) + " has no valid name");
    entry.name.assign(reinterpret_cast<const char*>(e), len);
    entry.header = mode.ToOffset(Get32(e + 12));
    if (!AddressOk(entry.header, h.fileSize))
      return Bad(what, "tag " + entry.name + " header " + Hex(entry.header) + " outside the file");
    h.tags.push_back(std::move(entry));
  }
  *out = std::move(h);
  return Status::Ok();
}

// Without `withTags` only the first 14 bytes are written and the tag table already in `page`
// stays. The tag count is written either way, so that table must still match `h.tags`.
void EncodeRootHeader(const RootHeader& h, bool withTags, uint8_t* page) {
  const AddressMode mode = h.mode();
  page[0] = h.signature;
  page[1] = 0;
  Put16(page + 2, static_cast<uint16_t>(h.tags.size()));
  Put16(page + 4, h.version);
  Put32(page + 6, mode.ToStored(h.freeHead));
  Put32(page + 10, static_cast<uint32_t>(mode.pageNumbers ? h.fileSize / kPageSize : h.fileSize));
  if (!withTags) return;
  // Clearing first pads short names with zeros, which is how the decoder finds their end, and
  // wipes entries of tags no longer listed.
  std::memset(page + 14, 0, kPageSize - 14);
  for (size_t t = 0; t < h.tags.size(); ++t) {
    uint8_t* e = page + 14 + 16 * t;
    std::memcpy(e, h.tags[t].name.data(), std::min<size_t>(h.tags[t].name.size(), kMaxTagName));
    Put32(e + 12, mode.ToStored(h.tags[t].header));
  }
}

Status DecodeTagHeader(const uint8_t* page, AddressMode mode, const std::string& what,
                       TagHeader* out) {
  // Tag headers carry this one signature in both address modes, so the mode has to come from the
  // root header through the caller.
  if (page[0] != kSignatureOffsets) return Bad(what, "not a tag header");
  TagHeader h;
  h.updateFlags = page[1];
  h.root = mode.ToOffset(Get32(page + 2));
  // The file size is not passed in, so only zero and misaligned roots are caught here, not a root
  // past the end of the file.
  if (h.root == 0 || h.root % kPageSize != 0) return Bad(what, "tag root " + Hex(h.root) + " is no page");
  uint16_t type = Get16(page + 6);
  // Two stored codes are read as numeric. Encoding the header again writes the kNumeric code,
  // whichever one was read.
  if (type == 0x0002) type = static_cast<uint16_t>(KeyType::kNumeric);
  h.keyLength = Get16(page + 8);
  switch (static_cast<KeyType>(type)) {
    case KeyType::kCharacter:
      if (h.keyLength < 1 || h.keyLength > kMaxKeyLength)
        return Bad(what, "key length " + std::to_string(h.keyLength));
      break;
    case KeyType::kNumeric:
    case KeyType::kDate:
      if (h.keyLength != 8) return Bad(what, "key length " + std::to_string(h.keyLength));
      break;
    case KeyType::kLogical:
      if (h.keyLength != 1) return Bad(what, "key length " + std::to_string(h.keyLength));
      break;
    default:
      return Bad(what, "unknown key type " + Hex(type));
  }
  h.type = static_cast<KeyType>(type);
  const uint16_t unique = Get16(page + 10), descending = Get16(page + 12);
  if (unique > 1 || descending > 1) return Bad(what, "bad unique or descending flag");
  h.unique = unique == 1;
  h.descending = descending == 1;
  // Refuses an empty key expression as well as one that starts with a control character. The FOR
  // expression below may be empty.
  if (page[14] < 0x20) return Bad(what, "no key expression");
  if (!ReadCString(page + 14, 256, &h.keyExpr)) return Bad(what, "key expression not terminated");
  if (!ReadCString(page + 270, 256, &h.forExpr)) return Bad(what, "FOR expression not terminated");
  *out = std::move(h);
  return Status::Ok();
}

void EncodeTagHeader(const TagHeader& h, AddressMode mode, uint8_t* page) {
  // The zeros left behind a shorter expression serve as the terminator that DecodeTagHeader
  // insists on.
  std::memset(page, 0, kPageSize);
  page[0] = kSignatureOffsets;
  page[1] = h.updateFlags;
  Put32(page + 2, mode.ToStored(h.root));
  Put16(page + 6, static_cast<uint16_t>(h.type));
  Put16(page + 8, h.keyLength);
  Put16(page + 10, h.unique ? 1 : 0);
  Put16(page + 12, h.descending ? 1 : 0);
  std::memcpy(page + 14, h.keyExpr.data(), std::min<size_t>(h.keyExpr.size(), kMaxExpression));
  std::memcpy(page + 270, h.forExpr.data(), std::min<size_t>(h.forExpr.size(), kMaxExpression));
}

Status CheckBranch(const uint8_t* page, int keyLength, const std::string& what) {
  const int n = Get16(page + 2);
  if (n > MaxBranchKeys(keyLength))
    return Bad(what, "branch holds " + std::to_string(n) + " keys, more than fit");
  return Status::Ok();
}

// Checks the head and sizes the arrays for every key, but decodes none. It must run before
// DecodeLeafKeys, which takes the width, count, end and key length from `out`.
Status DecodeLeafHead(const uint8_t* page, int keyLength, const std::string& what, LeafKeys* out) {
  const int r = page[1];
  const int n = Get16(page + 2);
  const int end = Get16(page + 4);
  const int L = keyLength;
  // Restarts a reused LeafKeys at its first entry.
  out->decoded = 0;
  if (r < 1 || r > 4) return Bad(what, "record-number width " + std::to_string(r));
  if (end < kLeafHeader || end > static_cast<int>(kPageSize)) return Bad(what, "end offset " + std::to_string(end));
  // An entry takes at least r + 1 bytes, the record number and the size byte. With r = 3, 400
  // bytes after the head hold at most 100 keys, which also bounds the allocations below.
  if (n > (end - kLeafHeader) / (r + 1)) return Bad(what, std::to_string(n) + " keys cannot fit");
  out->r = r;
  out->count = n;
  out->end = static_cast<uint16_t>(end);
  out->keyLength = L;
  out->keys.resize(size_t(n) * L);
  out->recnos.resize(n);
  // One more than the keys, so that entry i always ends at starts[i + 1].
  out->starts.resize(size_t(n) + 1);
  out->starts[0] = kLeafHeader;
  return Status::Ok();
}

// Expands an entry's own bytes behind the `repeated` bytes, which the caller must already have
// copied into `key`. Returns the number of key bytes now set, leaving the trailing fill to the
// caller, or -1 with `problem` set.
int DecodeLeafEntryBytes(const uint8_t* data, int m, int repeated, int keyLength, bool havePrev, uint8_t* key,
                         const char** problem) {
  const int L = keyLength;
  auto fail = [problem](const char* what) {
    *problem = what;
    return -1;
  };
  if (repeated > L) return fail("repeats more bytes than a key has");
  if (repeated > 0 && !havePrev) return fail(kNoKeyBefore);
  int k = repeated;
  // Data that exactly fills the key is raw even if it holds 0xFF. Length alone can decide this
  // because EncodeLeafEntry keeps the run form only when it is shorter than the raw bytes.
  if (k + m == L || !std::memchr(data, 0xFF, m)) {
    // No run: the bytes as they are.
    if (k + m > L) return fail("longer than the key length");
    std::memcpy(key + k, data, m);
    return k + m;
  }
  int j = 0;
  while (j < m) {
    const uint8_t c = data[j++];
    if (c != 0xFF) {
      if (k >= L) return fail("longer than the key length");
      key[k++] = c;
      continue;
    }
    if (j >= m) return fail("ends inside a run");
    const int count = data[j++];
    // FF 01 stands for a single 0xFF byte and has no value byte. Other counts have one: FF 06 41
    // gives six bytes of 0x41.
    if (count == 1) {
      if (k >= L) return fail("longer than the key length");
      key[k++] = 0xFF;
    } else if (count >= 2) {
      if (j >= m) return fail("ends inside a run");
      const uint8_t v = data[j++];
      if (k + count > L) return fail("longer than the key length");
      std::memset(key + k, v, count);
      k += count;
    } else {
      return fail("has an empty run");
    }
  }
  return k;
}

// Decodes entries up to `upTo` and can be called again to go further. `prev` is the key before the
// page's first entry, or null if there is none. `trail` must be the byte the entries were encoded
// with.
Status DecodeLeafKeys(const uint8_t* page, uint8_t trail, const uint8_t* prev, const std::string& what, int upTo,
                      LeafKeys* out) {
  const int r = out->r;
  const int n = out->count;
  const int end = out->end;
  const int L = out->keyLength;
  upTo = std::min(upTo, n);
  int i = out->decoded;
  if (i >= upTo) return Status::Ok();
  // On resuming, the key before is the last one decoded; `prev` matters only for the first entry.
  const uint8_t* p = i > 0 ? out->Key(i - 1) : prev;
  int pos = out->starts[i];
  for (; i < upTo; ++i) {
    if (pos + r + 1 > end) return Bad(what, "key " + std::to_string(i + 1) + " runs past the end offset");
    uint32_t recno = 0;
    // Record numbers are stored low byte first: with r = 2, the bytes 2C 01 give 300.
    for (int b = 0; b < r; ++b) recno |= uint32_t(page[pos + b]) << (8 * b);
    int size = page[pos + r];
    // A size of 256 does not fit its byte and is stored as 0, for example r = 4 with 250 raw key
    // bytes: 4 + 2 + 250.
    if (size == 0) size = 256;
    if (size < r + 1 || pos + size > end)
      return Bad(what, "key " + std::to_string(i + 1) + " runs past the end offset");
    uint8_t* key = out->keys.data() + size_t(i) * L;
    // No repeat count and no data: the key equals the one before it in full.
    if (size == r + 1) {
      if (!p) return Bad(what, kNoKeyBefore);
      CopyShort(key, p, L);
    } else {
      const int d = page[pos + r + 1];
      const uint8_t* data = page + pos + r + 2;
      const int m = size - r - 2;
      if (d + m <= L && (d == 0 || p) && (d + m == L || !HasRunMark(data, m))) {
        // The usual entry: the bytes it repeats of the key before, its own
        // as they stand, the fill.
        if (d > 0) CopyShort(key, p, d);
        CopyShort(key + d, data, m);
        FillShort(key + d + m, trail, L - d - m);
      } else {
        // A repeat count beyond the key length is not copied, only passed on for
        // DecodeLeafEntryBytes to refuse.
        if (d > 0 && d <= L && p) std::memcpy(key, p, d);
        const char* problem = nullptr;
        const int k = DecodeLeafEntryBytes(data, m, d, L, p != nullptr, key, &problem);
        if (k < 0) return Bad(what, LeafEntryProblem(problem, i));
        std::memset(key + k, trail, L - k);
      }
    }
    out->recnos[i] = recno;
    out->starts[i] = static_cast<uint16_t>(pos);
    pos += size;
    out->starts[i + 1] = static_cast<uint16_t>(pos);
    p = key;
  }
  // The end offset can be compared only once the last entry has been read; a partial decode skips
  // this.
  if (i == n && pos != end) return Bad(what, "end offset disagrees with the keys");
  // Moves forward only on success, so a call after a failure starts from the same entry again.
  out->decoded = i;
  return Status::Ok();
}

Status DecodeLeaf(const uint8_t* page, int keyLength, uint8_t trail, const uint8_t* prev,
                  const std::string& what, LeafKeys* out) {
  Status st = DecodeLeafHead(page, keyLength, what, out);
  if (!st.ok()) return st;
  return DecodeLeafKeys(page, trail, prev, what, out->count, out);
}

// Writes one entry and returns its size. With r = 2, key length 10 and blanks as trail, SMYTHE
// after SMITH shares 2 bytes, drops 4 blanks and stores YTHE: 2 + 2 + 4 = 8 bytes. `out` needs
// room for r + 2 + keyLength bytes, and `recno` must fit in r bytes.
size_t EncodeLeafEntry(uint32_t recno, int r, const uint8_t* key, const uint8_t* prev,
                       int keyLength, uint8_t trail, uint8_t* out) {
  const int L = keyLength;
  for (int b = 0; b < r; ++b) out[b] = static_cast<uint8_t>(recno >> (8 * b));
  int d = 0;
  if (prev) {
    // Eight bytes at a time, then the first differing byte.
    while (d + 8 <= L) {
      uint64_t x, y;
      std::memcpy(&x, key + d, 8);
      std::memcpy(&y, prev + d, 8);
      if (x != y) {
        // On a little-endian machine the lowest set bit lies in the first differing byte, so a
        // lowest bit at 19 means two more bytes match.
        d += __builtin_ctzll(x ^ y) / 8;
        break;
      }
      d += 8;
    }
    if (d + 8 > L)
      while (d < L && key[d] == prev[d]) ++d;
  }
  if (d == L) {
    out[r] = static_cast<uint8_t>(r + 1);
    return r + 1;
  }
  int e = L;
  const uint64_t trails = 0x0101010101010101ULL * trail;
  // Trimming stops at d, so trail bytes already shared with the key before are not counted twice.
  while (e - 8 >= d) {
    uint64_t x;
    std::memcpy(&x, key + e - 8, 8);
    if (x != trails) break;
    e -= 8;
  }
  while (e > d && key[e - 1] == trail) --e;
  out[r + 1] = static_cast<uint8_t>(d);
  if (e == d) {
    out[r] = static_cast<uint8_t>(r + 2);
    return r + 2;
  }
  uint8_t* c = out + r + 2;
  const int limit = L - d;  // compressed data must be shorter than this
  int n = 0;
  bool fits = true;
  for (int i = d; i < e && fits;) {
    const uint8_t b = key[i];
    int run = 1;
    while (i + run < e && key[i + run] == b) ++run;
    // 0xFF must always be escaped, even alone, or the decoder would take it for the mark of a run.
    if (b == 0xFF) {
      if (n + 3 > limit) { fits = false; break; }
      c[n++] = 0xFF;
      if (run == 1) {
        c[n++] = 0x01;
      } else {
        c[n++] = static_cast<uint8_t>(run);
        c[n++] = 0xFF;
      }
    } else if (run >= 4) {
      if (n + 3 > limit) { fits = false; break; }
      c[n++] = 0xFF;
      c[n++] = static_cast<uint8_t>(run);
      c[n++] = b;
    } else {
      if (n + run > limit) { fits = false; break; }
      for (int k = 0; k < run; ++k) c[n++] = b;
    }
    i += run;
  }
  // Data as long as the limit would be read back as raw, so only strictly shorter data is kept.
  // Otherwise the whole rest of the key is stored, trailing fill included.
  if (fits && n < limit) {
    const int size = r + 2 + n;
    out[r] = static_cast<uint8_t>(size);
    return size;
  }
  const int size = r + 2 + (L - d);
  out[r] = static_cast<uint8_t>(size == 256 ? 0 : size);
  std::memcpy(out + r + 2, key + d, L - d);
  return size;
}

}  // namespace dbf::nsx
