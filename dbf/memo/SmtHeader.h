// The 512-byte header of an SMT memo file and its block allocator.
//
// Allocation follows the rules other dBASE programs of an installation use,
// so that files written here and there stay alike: freed runs join the end
// of the used area or a neighbouring free run, at most 82 runs are kept,
// sorted by length, and a new memo takes the smallest run that fits (best
// fit) or the end of the used area. Pure value type, no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/Status.h"

namespace dbf::memo {

constexpr size_t kSmtHeaderSize = 512;
constexpr size_t kMaxFreeRuns = 82;
constexpr uint32_t kMaxRunBlocks = 0xFFFF;

struct FreeRun {
  uint32_t blocks = 0;  // stored as 16 bits
  uint32_t start = 0;
  bool operator==(const FreeRun&) const = default;
};

struct SmtHeader {
  uint32_t nextFree = 0;   // first block past the used area
  uint32_t blockSize = 64;
  std::vector<FreeRun> freeList;  // smallest first

  // Blocks taken by the header: ceil(512 / block size).
  uint32_t FirstDataBlock() const;
  // Blocks a memo of n bytes occupies: ceil(n / block size).
  uint32_t BlocksFor(uint64_t bytes) const;

  // Returns the run [start, start+blocks) to the allocator.
  void Free(uint32_t start, uint32_t blocks);
  // Takes blocks for a new memo: *first is the first one. False (nothing
  // changed) when the used area would grow past the last block number a
  // header can hold: block numbers never wrap.
  bool Allocate(uint32_t blocks, uint32_t* first);

  // A fresh header (empty file) for a block size.
  static SmtHeader Fresh(uint32_t blockSize);
  // Parses and checks a header: signature, block size, free list inside
  // the used area. fileSize is only used in error details.
  static Status Parse(const uint8_t* data, size_t size, const std::string& name,
                      SmtHeader* out);
  // Checks the next free block against the memo file's size: the used area
  // ends inside the file (its last block may be cut short), never beyond it.
  Status CheckFileSize(uint64_t fileSize, const std::string& name) const;
  // A header rebuilt from damaged bytes whose signature and block size are
  // sound: the next free block from the file size when it lies outside the
  // file or inside the header, free runs kept only where they lie inside
  // the used area without overlapping. *changed tells whether anything was
  // mended. Fails when the signature or block size is damaged.
  static Status Repaired(const uint8_t* data, size_t size, uint64_t fileSize, const std::string& name,
                         SmtHeader* out, bool* changed);
  // The 512 header bytes.
  std::vector<uint8_t> Serialize() const;
};

}  // namespace dbf::memo
