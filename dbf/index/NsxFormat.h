// Byte layout of NSX compound index files: pages, headers and leaf keys.
//
// Engine notes. An NSX file is a sequence of 1024-byte pages. Page 0 is the
// root header (signature, tag table, version counter, free list head, file
// size); every tag owns one tag header page and a B-tree whose keys live in
// branch pages (stored in full) and leaf pages (compressed against the key
// before them). 'i' files address pages by byte offset, 'I' files by page
// number; inside the engine every address is a byte offset and 0 means
// "no page" (page 0 is never a tree or free page).
//
// Everything here is pure: functions read or write caller-owned buffers and
// may be called from any thread. Decoders never trust the bytes: every count,
// offset and length is checked and a violation is reported as kCorruption.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dbf/Status.h"

namespace dbf::nsx {

inline constexpr size_t kPageSize = 1024;
inline constexpr int kMaxTags = 50;
inline constexpr int kMaxKeyLength = 250;
inline constexpr int kMaxTagName = 11;
inline constexpr int kMaxExpression = 255;
inline constexpr uint64_t kLockOffset = 1000000000ULL;
inline constexpr uint32_t kEndOfList = 0xFFFFFFFFu;
// Depth beyond which a tree is taken to loop on itself.
inline constexpr int kMaxDepth = 48;
// Root header byte 1 while an update's pages are being written: readers
// refuse flags other than 0, so an index whose writer stopped part-way is
// never used until it is built again.
inline constexpr uint8_t kFlagsWriteInProgress = 0x01;

inline constexpr uint8_t kSignatureOffsets = 'i';  // addresses are byte offsets
inline constexpr uint8_t kSignaturePages = 'I';    // addresses are page numbers
inline constexpr uint8_t kNodeBranch = 0x00;
inline constexpr uint8_t kNodeRootBranch = 0x01;
inline constexpr uint8_t kNodeLeaf = 0x02;
inline constexpr uint8_t kNodeRootLeaf = 0x03;
inline constexpr uint8_t kNodeFree = 'f';
inline constexpr uint16_t kLeafHeader = 6;
inline constexpr uint16_t kBranchHeader = 8;

enum class KeyType : uint16_t {
  kCharacter = 0x0400,
  kNumeric = 0x0008,
  kDate = 0x0020,
  kLogical = 0x0080,
};

// Byte that fills a key after its value: blank for text, zero otherwise.
inline uint8_t TrailByte(KeyType t) { return t == KeyType::kCharacter ? 0x20 : 0x00; }

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void Put16(uint8_t* p, uint16_t v) { p[0] = v & 0xFF; p[1] = v >> 8; }
inline void Put32(uint8_t* p, uint32_t v) {
  p[0] = v & 0xFF; p[1] = (v >> 8) & 0xFF; p[2] = (v >> 16) & 0xFF; p[3] = v >> 24;
}

// How a file stores page references.
struct AddressMode {
  bool pageNumbers = false;  // true for 'I' files
  // Byte offset of a stored reference; 0 for "none" (0 or 0xFFFFFFFF).
  uint64_t ToOffset(uint32_t stored) const {
    if (stored == kEndOfList || stored == 0) return 0;
    return pageNumbers ? uint64_t(stored) * kPageSize : stored;
  }
  // Stored form of an offset; `none` is what "no page" is written as.
  uint32_t ToStored(uint64_t offset, uint32_t none = kEndOfList) const {
    if (offset == 0) return none;
    return static_cast<uint32_t>(pageNumbers ? offset / kPageSize : offset);
  }
};

struct TagEntry {
  std::string name;     // upper case, at most 11 characters
  uint64_t header = 0;  // byte offset of the tag header page
};

// Page 0. Sizes and addresses are in bytes whatever the file's signature.
struct RootHeader {
  uint8_t signature = kSignatureOffsets;
  uint16_t version = 0;
  uint64_t freeHead = 0;  // 0 = no free page
  uint64_t fileSize = 0;
  std::vector<TagEntry> tags;

  AddressMode mode() const { return AddressMode{signature == kSignaturePages}; }
};

// Checks and decodes page 0. `what` names the file in error details.
Status DecodeRootHeader(const uint8_t* page, const std::string& what, RootHeader* out);
// Writes the first 14 bytes; with `withTags` also the tag table and zeros up to
// the end of the page.
void EncodeRootHeader(const RootHeader& h, bool withTags, uint8_t* page);

struct TagHeader {
  uint8_t updateFlags = 0;
  uint64_t root = 0;
  KeyType type = KeyType::kCharacter;
  uint16_t keyLength = 0;
  bool unique = false;
  bool descending = false;
  std::string keyExpr;  // as written by the user
  std::string forExpr;  // empty when the tag has no condition
};

Status DecodeTagHeader(const uint8_t* page, AddressMode mode, const std::string& what,
                       TagHeader* out);
// Writes a whole tag header page.
void EncodeTagHeader(const TagHeader& h, AddressMode mode, uint8_t* page);

// Keys a branch page holds at most for a key length.
inline int MaxBranchKeys(int keyLength) { return static_cast<int>((kPageSize - 8) / (keyLength + 8)); }
inline size_t BranchSlotSize(int keyLength) { return static_cast<size_t>(keyLength) + 8; }
inline uint8_t* BranchSlot(uint8_t* page, int keyLength, int i) {
  return page + kBranchHeader + BranchSlotSize(keyLength) * i;
}
inline const uint8_t* BranchSlot(const uint8_t* page, int keyLength, int i) {
  return page + kBranchHeader + BranchSlotSize(keyLength) * i;
}

// Bytes a leaf needs per record number.
inline int RecnoBytes(uint32_t recno) {
  return recno < 0x100u ? 1 : recno < 0x10000u ? 2 : recno < 0x1000000u ? 3 : 4;
}
// Record-number width a bulk build uses for a table of that many records.
inline int BulkRecnoBytes(uint32_t recordCount) {
  return recordCount < 0x10000u ? 2 : recordCount < 0x1000000u ? 3 : 4;
}

// Checks a branch page's count for a key length (not its children).
Status CheckBranch(const uint8_t* page, int keyLength, const std::string& what);

// The keys of one leaf page, decoded.
struct LeafKeys {
  int r = 2;                       // record-number width of the page
  int count = 0;
  uint16_t end = kLeafHeader;      // first byte after the last entry
  int keyLength = 0;
  int decoded = 0;                 // entries decoded so far (the first ones)
  std::vector<uint8_t> keys;       // count * keyLength bytes
  std::vector<uint32_t> recnos;
  // Entry offsets, count + 1 values (the last = end); starts[decoded] is
  // where the first entry not decoded yet begins.
  std::vector<uint16_t> starts;

  const uint8_t* Key(int i) const { return keys.data() + size_t(i) * keyLength; }
};

// Decodes a leaf page. `prev` is the key before the leaf's first key (the
// branch key preceding the leaf), or null for the leftmost leaf.
Status DecodeLeaf(const uint8_t* page, int keyLength, uint8_t trail, const uint8_t* prev,
                  const std::string& what, LeafKeys* out);
// The same in steps, for readers that need only the first keys of a leaf:
// the head (checked; no key decoded yet), then the entries from
// out->decoded up to (not including) `upTo`, at most the count. The step
// that decodes the last entry checks the end offset.
Status DecodeLeafHead(const uint8_t* page, int keyLength, const std::string& what, LeafKeys* out);
// The key bytes of a leaf entry that does not repeat the whole key before
// it: `m` bytes at `data` (runs of 0xFF count value expanded), written into
// `key` from `repeated` on (the bytes before are the caller's: those of the
// key before). `havePrev` says whether there is a key before. Returns where
// the entry's bytes end (the key length when whole; the fill after them is
// the caller's), or -1 with *problem naming what is wrong: after "key N",
// except kNoKeyBefore, which stands alone.
inline constexpr const char* kNoKeyBefore = "first key repeats a key that does not exist";
int DecodeLeafEntryBytes(const uint8_t* data, int m, int repeated, int keyLength, bool havePrev, uint8_t* key,
                         const char** problem);
// The message for what DecodeLeafEntryBytes found wrong with key `i` (0-based).
inline std::string LeafEntryProblem(const char* problem, int i) {
  return problem == kNoKeyBefore ? std::string(problem) : "key " + std::to_string(i + 1) + " " + problem;
}
Status DecodeLeafKeys(const uint8_t* page, uint8_t trail, const uint8_t* prev, const std::string& what, int upTo,
                      LeafKeys* out);

// Largest leaf entry: 4-byte record number, size, dup count, 250 raw bytes.
inline constexpr size_t kMaxLeafEntry = 256;

// Encodes one leaf entry the way the reference writer does (shortest of the
// compressed and the raw form, trailing fill bytes dropped) into `out`
// (kMaxLeafEntry bytes) and returns its size.
size_t EncodeLeafEntry(uint32_t recno, int r, const uint8_t* key, const uint8_t* prev,
                       int keyLength, uint8_t trail, uint8_t* out);

// "<file>: page 0x1400: <problem>" for error details.
std::string PageWhat(const std::string& file, uint64_t offset);

}  // namespace dbf::nsx
