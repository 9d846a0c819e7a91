// One open NSX file: its pages, a page cache, the free list and the locks
// that let several processes share it.
//
// Lock protocol (the same byte ranges as the other engines on the shop's
// network): at open a whole-file flock, shared or exclusive, non-blocking;
// then every reading operation runs under a shared byte lock and every update
// under an exclusive byte lock at offset 1,000,000,000 (open-file-description
// locks, so closing another descriptor of the file never drops them). On
// taking a lock the root header is read again; when it differs from the one
// seen last, every cached page is dropped. A writer writes its changed pages,
// then the root header with version + 1, then (if asked) syncs, and only then
// releases the lock: a reader never sees half an update.
//
// In exclusive use no byte locks are taken and the cache is never dropped.
// An NsxFile is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "dbf/Status.h"
#include "dbf/index/NsxFormat.h"
#include "dbf/index/PageTable.h"

namespace dbf::nsx {

struct FileOptions {
  bool exclusive = false;   // flock LOCK_EX: nobody else may have the file open
  bool readOnly = false;    // no update is allowed
  bool syncWrites = false;  // fdatasync at the end of every update
};

struct CachedPage {
  uint64_t offset = 0;
  uint8_t bytes[kPageSize];
  bool dirty = false;
  // Decoded leaf keys, valid for the previous key they were decoded against.
  bool leafValid = false;
  bool leafHasPrev = false;
  std::vector<uint8_t> leafPrev;
  LeafKeys leaf;
  // Keys in the subtree under this page, valid while countEpoch = generation.
  uint64_t subtreeCount = 0;
  uint64_t countEpoch = 0;

  void Touched() {
    leafValid = false;
    countEpoch = 0;
  }
};

class NsxFile {
 public:
  // Opens an existing file; checks its root header and tag headers.
  // kNotFound if missing, kInUse if another process holds a conflicting
  // flock, kCorruption if it is no sound NSX file. On error *out stays null.
  static Status Open(const std::string& path, const FileOptions& options, std::unique_ptr<NsxFile>* out);
  // Creates (or empties) a file holding only a root header with no tags.
  // The existing file is left untouched if it is in use elsewhere.
  static Status Create(const std::string& path, const FileOptions& options, std::unique_ptr<NsxFile>* out);
  ~NsxFile();
  NsxFile(const NsxFile&) = delete;
  NsxFile& operator=(const NsxFile&) = delete;

  const std::string& path() const { return path_; }
  bool exclusive() const { return options_.exclusive; }
  bool readOnly() const { return options_.readOnly || root_.signature == kSignaturePages; }

  // Brackets of every operation; calls nest. A read inside an update takes no
  // further lock. EndWrite(true) writes the update; EndWrite(false) drops it
  // and leaves the file as it was.
  Status BeginRead();
  void EndRead();
  Status BeginWrite();
  Status EndWrite(bool commit);
  bool writing() const { return writeDepth_ > 0; }

  const RootHeader& root() const { return root_; }
  const std::vector<TagHeader>& tags() const { return tags_; }
  AddressMode mode() const { return root_.mode(); }

  // Changes a tag's root page (rewrites the address in its header page).
  // REQUIRES: writing().
  Status SetTagRoot(int tag, uint64_t root);
  // Writes a new or replaced tag: header page contents and tag table entry.
  // `tag` == tags().size() appends. REQUIRES: writing().
  Status PutTag(int tag, const std::string& name, uint64_t headerPage, const TagHeader& header);

  // A page by byte offset, read through the cache. The pointer stays valid
  // until the outermost EndRead/EndWrite.
  Status Read(uint64_t offset, CachedPage** out);
  // The same, for changing it. REQUIRES: writing().
  Status Modify(uint64_t offset, CachedPage** out);
  // A new zeroed page: the head of the free list when `reuse` and there is
  // one, else a page added at the end of the file. REQUIRES: writing().
  Status Allocate(bool reuse, CachedPage** out);
  // Puts a page on the free list (stale bytes stay). REQUIRES: writing().
  Status Free(uint64_t offset);
  // Tells that a page added at the end of the file during this update is
  // final: it is written out now (gathered with its neighbours) and leaves
  // the cache, so a build of a large tag keeps few pages in memory. Pages
  // taken from the free list stay cached until the update ends, because a
  // dropped update must leave them as they were. The page must not be read
  // or changed again in this update.
  Status WriteBehind(uint64_t offset);

  // Changes whenever cached contents may have changed (own updates, or
  // another process's seen at a lock). Cursors re-find their place then.
  uint64_t generation() const { return generation_; }

  std::string What(uint64_t offset) const { return PageWhat(path_, offset); }

 private:
  NsxFile() = default;
  Status LockByte(short type);
  void UnlockByte();
  Status Refresh(bool force);
  Status LoadRoot(const uint8_t* page);
  void DropCache();
  void MarkDirty(CachedPage* p);
  Status WriteOut();
  Status FlushBehind();

  std::string path_;
  FileOptions options_;
  int fd_ = -1;
  bool failed_ = false;
  int readDepth_ = 0;
  int writeDepth_ = 0;
  bool lockedShared_ = false;
  uint64_t lockOffset_ = kLockOffset;

  uint8_t rootImage_[kPageSize] = {};  // page 0 as last read or written
  RootHeader root_;
  std::vector<TagHeader> tags_;
  uint64_t generation_ = 1;

  PageTable<CachedPage> cache_;
  std::vector<uint64_t> dirty_;       // offsets of changed cached pages
  uint64_t committedSize_ = 0;        // file length when the update began
  std::vector<uint8_t> behind_;       // final new pages not yet written
  uint64_t behindStart_ = 0;
  bool wroteBehind_ = false;
  bool allocatedOrFreed_ = false;
  bool tagTableChanged_ = false;
  bool aborted_ = false;
};

// RAII bracket for reading operations.
class ReadScope {
 public:
  explicit ReadScope(NsxFile& f) : f_(f), status_(f.BeginRead()) {}
  ~ReadScope() {
    if (status_.ok()) f_.EndRead();
  }
  const Status& status() const { return status_; }

 private:
  NsxFile& f_;
  Status status_;
};

}  // namespace dbf::nsx
