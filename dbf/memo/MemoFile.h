// An open SMT memo file: reading memo texts by their 10-byte field value
// and writing new values with the block allocator of SmtHeader.
//
// Writes take the memo lock (byte 0, exclusive) for the whole allocation,
// re-reading the header under it, so several processes may write memos of
// one table at once. Reads take no lock: the record lock of the owning
// table protects a field. One thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "dbf/Status.h"
#include "dbf/io/PosixFile.h"
#include "dbf/memo/SmtHeader.h"

namespace dbf::memo {

constexpr size_t kMemoFieldSize = 10;

// The decoded 10-byte memo field of a record.
struct MemoPointer {
  bool empty = true;       // ten blanks, or a text of length 0
  uint16_t type = 1;       // 1 = text
  uint32_t length = 0;     // bytes
  uint32_t block = 0;      // first block

  static MemoPointer Decode(const uint8_t* field);
  // Type 1 (text) pointer bytes; an empty text gives type 1, length 0, block 0.
  static void EncodeText(uint32_t length, uint32_t block, uint8_t* field);
};

class MemoFile {
 public:
  // Writes a new, empty memo file (header only). Fails when the file exists.
  static Status Create(const std::string& path, uint32_t blockSize);

  // Opens the file, takes its share-mode lock and reads the header under
  // the shared memo lock. A header whose next free block lies outside the
  // file (or whose free list leaves the used area) is rebuilt from the file
  // size and written by a writable open; a read-only open takes it as
  // rebuilt without writing it (headerProblem). Damage no rebuild mends
  // (signature, block size) is Corruption with cause kMemoHeader.
  Status Open(const std::string& path, bool writable, bool exclusive,
              std::chrono::milliseconds lockTimeout);
  void Close() { file_.Close(); }
  bool is_open() const { return file_.is_open(); }
  const std::string& path() const { return file_.path(); }
  uint32_t blockSize() const { return header_.blockSize; }
  // A read-only open takes a damaged header (next free block or free list
  // out of range) as a repair would set it; this tells what was wrong.
  const Status& headerProblem() const { return headerProblem_; }

  // Reads the text a field points to. Both empty forms give "". A pointer
  // outside the file gives Corruption; a non-text item NotSupported.
  Status Read(const uint8_t* field, std::string* out) const;

  // Places text in blocks of its own (the blocks the field points at now
  // stay as they are: the caller frees them with Release once nothing
  // points at them, so a write stopped half-way leaks blocks and never
  // hands out one that a record still reads) and writes its pointer to
  // *field. On error the field and the file are left as they were. sync:
  // text and header reach the disk.
  Status Place(uint8_t* field, std::string_view text, bool sync);

  // Frees the blocks of a field nothing points at any more (an old text
  // replaced, a record packed away). Bad pointers are ignored.
  Status Release(const uint8_t* field, bool sync);

  // Whether the blocks a field points at are allocated in the header as
  // the file holds it now (inside the used area, on no free run).
  bool Allocated(const uint8_t* field);

  // The free runs of the header as the file holds it now.
  Status FreeRuns(std::vector<FreeRun>* out);
  // Takes runs off the free list (their blocks leak: a repair of a list
  // that hands out blocks a record reads), synced.
  Status DropFreeRuns(const std::vector<FreeRun>& runs);

  Status Sync() { return file_.SyncData(); }
  // The open file's descriptor (for syncs grouped with other files).
  int fd() const { return file_.fd(); }

  // Empties the file (zap): header only, same block size.
  Status Reset(bool sync);

 private:
  // The file's length too, when asked (one look at it serves both). A
  // header that holds the very bytes this handle last read or wrote under
  // the lock was written by nobody since, and the length then serves
  // without a look at the file (see known_).
  Status ReadHeaderLocked(SmtHeader* h, uint64_t* fileSize = nullptr) const;
  // Rebuilds a header whose next free block lies outside the file.
  Status RepairHeader();
  Status WriteHeader(const SmtHeader& h, uint32_t oldNextFree, bool sync);
  // Checks that a pointer's blocks lie inside the used area.
  Status CheckRun(const MemoPointer& p, const SmtHeader& h) const;

  io::PosixFile file_;
  SmtHeader header_;
  // The header as this handle last read or wrote it under the memo lock,
  // and the file's length as it then stood or as this handle's own writes
  // left it. Every allocation and every free writes the header, so the
  // same bytes under the lock tell that no other writer placed or freed
  // anything since; what a writer stopped between its text and its header
  // added past that length is a leaked text no record points at.
  mutable bool known_ = false;
  mutable uint8_t knownHeader_[kSmtHeaderSize] = {};
  mutable uint64_t knownSize_ = 0;
  Status headerProblem_;
  std::chrono::milliseconds lockTimeout_{60000};
};

}  // namespace dbf::memo
