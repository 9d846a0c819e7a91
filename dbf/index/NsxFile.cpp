#include "dbf/index/NsxFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace dbf::nsx {

namespace {

constexpr size_t kMaxCachedPages = 32768;
// Lock pool of files written with the 64-bit lock scheme ('I' files).
constexpr uint64_t kLargeLockPool = 0x7FFFFFFF00000001ULL;

std::string Errno(const std::string& what, const char* op) {
  return what + ": " + op + " failed: " + std::strerror(errno);
}

bool PreadAll(int fd, uint8_t* buf, size_t n, uint64_t off, size_t* got) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd, buf + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  *got = done;
  return true;
}

bool PwriteAll(int fd, const uint8_t* buf, size_t n, uint64_t off) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd, buf + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

Status OpenFd(const std::string& path, int flags, int* fd) {
  *fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (*fd >= 0) return Status::Ok();
  if (errno == ENOENT) return Status::NotFound(path + ": index file does not exist");
  return Status::IOError(Errno(path, "open"));
}

Status TakeFlock(int fd, bool exclusive, const std::string& path) {
  while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return Status::InUse(path + ": index file is in use by another program");
    return Status::IOError(Errno(path, "flock"));
  }
  return Status::Ok();
}

}  // namespace

NsxFile::~NsxFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status NsxFile::Open(const std::string& path, const FileOptions& options, std::unique_ptr<NsxFile>* out) {
  std::unique_ptr<NsxFile> f(new NsxFile());
  f->path_ = path;
  f->options_ = options;
  Status st = OpenFd(path, options.readOnly ? O_RDONLY : O_RDWR, &f->fd_);
  if (!st.ok()) return st;
  st = TakeFlock(f->fd_, options.exclusive, path);
  if (!st.ok()) return st;
  // The first read loads and checks the headers.
  st = f->BeginRead();
  if (!st.ok()) return st;
  f->EndRead();
  if (f->root_.signature == kSignaturePages) {
    std::random_device rd;
    f->lockOffset_ = kLargeLockPool + rd() % 65536;
  }
  *out = std::move(f);
  return Status::Ok();
}

Status NsxFile::Create(const std::string& path, const FileOptions& options, std::unique_ptr<NsxFile>* out) {
  if (options.readOnly) return Status::InvalidArgument(path + ": cannot create a read-only index");
  std::unique_ptr<NsxFile> f(new NsxFile());
  f->path_ = path;
  f->options_ = options;
  Status st = OpenFd(path, O_RDWR | O_CREAT, &f->fd_);
  if (!st.ok()) return st;
  st = TakeFlock(f->fd_, true, path);
  if (!st.ok()) return st;
  if (::ftruncate(f->fd_, 0) != 0) return Status::IOError(Errno(path, "truncate"));
  RootHeader h;
  h.fileSize = kPageSize;
  std::memset(f->rootImage_, 0, kPageSize);
  EncodeRootHeader(h, true, f->rootImage_);
  if (!PwriteAll(f->fd_, f->rootImage_, kPageSize, 0)) return Status::IOError(Errno(path, "write"));
  if (options.syncWrites && ::fdatasync(f->fd_) != 0) return Status::IOError(Errno(path, "sync"));
  f->root_ = h;
  if (!options.exclusive) {
    st = TakeFlock(f->fd_, false, path);
    if (!st.ok()) return st;
  }
  *out = std::move(f);
  return Status::Ok();
}

Status NsxFile::LockByte(short type) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(lockOffset_);
  fl.l_len = 1;
  while (::fcntl(fd_, F_OFD_SETLKW, &fl) != 0) {
    if (errno == EINTR) continue;
    return Status::IOError(Errno(path_, "index lock"));
  }
  return Status::Ok();
}

void NsxFile::UnlockByte() {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(lockOffset_);
  fl.l_len = 1;
  ::fcntl(fd_, F_OFD_SETLK, &fl);
}

void NsxFile::DropCache() {
  cache_.clear();
  dirty_.clear();
  ++generation_;
}

Status NsxFile::Refresh(bool force) {
  uint8_t page[kPageSize];
  size_t got = 0;
  if (!PreadAll(fd_, page, kPageSize, 0, &got)) return Status::IOError(Errno(path_, "read"));
  if (got < kPageSize) {
    if (got >= 14 && force) {
      // Short files still get a clear reason when the signature is foreign.
      std::memset(page + got, 0, kPageSize - got);
      RootHeader h;
      Status st = DecodeRootHeader(page, path_, &h);
      if (!st.ok()) return st;
    }
    return Status::Corruption(path_ + ": file is shorter than one index page");
  }
  if (!force && std::memcmp(page, rootImage_, kPageSize) == 0) return Status::Ok();
  DropCache();
  return LoadRoot(page);
}

Status NsxFile::LoadRoot(const uint8_t* page) {
  RootHeader h;
  Status st = DecodeRootHeader(page, path_, &h);
  if (!st.ok()) return st;
  struct stat sb;
  if (::fstat(fd_, &sb) != 0) return Status::IOError(Errno(path_, "stat"));
  if (static_cast<uint64_t>(sb.st_size) != h.fileSize)
    return Status::Corruption(path_ + ": file length " + std::to_string(sb.st_size) +
                              " disagrees with the header's " + std::to_string(h.fileSize));
  root_ = std::move(h);
  std::memcpy(rootImage_, page, kPageSize);
  tags_.clear();
  for (const TagEntry& e : root_.tags) {
    CachedPage* p = nullptr;
    st = Read(e.header, &p);
    if (!st.ok()) return st;
    TagHeader th;
    st = DecodeTagHeader(p->bytes, mode(), What(e.header) + " (tag " + e.name + ")", &th);
    if (!st.ok()) return st;
    CachedPage* r = nullptr;
    st = Read(th.root, &r);
    if (!st.ok()) return st;
    if (r->bytes[0] != kNodeRootBranch && r->bytes[0] != kNodeRootLeaf)
      return Status::Corruption(What(th.root) + ": root of tag " + e.name + " is not a root page");
    tags_.push_back(std::move(th));
  }
  return Status::Ok();
}

Status NsxFile::BeginRead() {
  if (failed_) return Status::IOError(path_ + ": an earlier write failed; reopen the index");
  if (readDepth_ > 0 || writeDepth_ > 0) {
    ++readDepth_;
    return Status::Ok();
  }
  const bool first = root_.fileSize == 0;
  if (!options_.exclusive) {
    Status st = LockByte(F_RDLCK);
    if (!st.ok()) return st;
  }
  if (first || !options_.exclusive) {
    Status st = Refresh(first);
    if (!st.ok()) {
      if (!options_.exclusive) UnlockByte();
      if (first) root_.fileSize = 0;
      return st;
    }
  }
  ++readDepth_;
  return Status::Ok();
}

void NsxFile::EndRead() {
  if (readDepth_ == 0) return;
  if (--readDepth_ > 0 || writeDepth_ > 0) return;
  if (!options_.exclusive) UnlockByte();
  if (cache_.size() > kMaxCachedPages) cache_.clear();
}

Status NsxFile::BeginWrite() {
  if (failed_) return Status::IOError(path_ + ": an earlier write failed; reopen the index");
  if (root_.signature == kSignaturePages)
    return Status::NotSupported(path_ + ": index files addressed by page number are read only");
  if (options_.readOnly) return Status::InvalidArgument(path_ + ": index opened read only");
  if (writeDepth_ > 0) {
    ++writeDepth_;
    return Status::Ok();
  }
  if (readDepth_ > 0) return Status::InvalidArgument(path_ + ": update started inside a read");
  if (!options_.exclusive) {
    Status st = LockByte(F_WRLCK);
    if (!st.ok()) return st;
    st = Refresh(false);
    if (!st.ok()) {
      UnlockByte();
      return st;
    }
  }
  writeDepth_ = 1;
  committedSize_ = root_.fileSize;
  behind_.clear();
  wroteBehind_ = false;
  allocatedOrFreed_ = false;
  tagTableChanged_ = false;
  aborted_ = false;
  return Status::Ok();
}

Status NsxFile::EndWrite(bool commit) {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": no update in progress");
  if (!commit) aborted_ = true;
  if (--writeDepth_ > 0) return Status::Ok();
  Status st;
  if (!aborted_) {
    st = WriteOut();
  } else {
    DropCache();
    behind_.clear();
    // Pages written ahead of a dropped update lie past the committed end.
    if (wroteBehind_ && ::ftruncate(fd_, static_cast<off_t>(committedSize_)) != 0) failed_ = true;
    Status rs = Refresh(true);
    if (!rs.ok()) failed_ = true;
  }
  if (!options_.exclusive) UnlockByte();
  if (cache_.size() > kMaxCachedPages) cache_.clear();
  return st;
}

Status NsxFile::WriteOut() {
  if (!FlushBehind().ok()) {
    failed_ = true;
    DropCache();
    return Status::IOError(Errno(path_, "write"));
  }
  std::vector<CachedPage*> pages;
  pages.reserve(dirty_.size());
  for (uint64_t off : dirty_) {
    CachedPage* p = cache_.find(off);
    if (p && p->dirty) pages.push_back(p);
  }
  std::sort(pages.begin(), pages.end(),
            [](const CachedPage* a, const CachedPage* b) { return a->offset < b->offset; });
  std::vector<uint8_t> run;
  uint64_t runStart = 0;
  // Pages of one update are written one run after the other: a writer
  // stopped between them leaves a tree no one may use, so the root header
  // says so until the last page is out.
  const bool marked = !pages.empty();
  bool ok = true;
  if (marked) {
    const uint8_t busy = kFlagsWriteInProgress;
    ok = PwriteAll(fd_, &busy, 1, 1);
  }
  auto flush = [&]() {
    if (run.empty()) return true;
    bool ok = PwriteAll(fd_, run.data(), run.size(), runStart);
    run.clear();
    return ok;
  };
  for (CachedPage* p : pages) {
    if (!run.empty() && (p->offset != runStart + run.size() || run.size() >= (1u << 20))) ok = ok && flush();
    if (run.empty()) runStart = p->offset;
    run.insert(run.end(), p->bytes, p->bytes + kPageSize);
    p->dirty = false;
  }
  ok = ok && flush();
  const bool header = allocatedOrFreed_ || tagTableChanged_ || (!options_.exclusive && !pages.empty());
  dirty_.clear();
  if (ok && header) {
    ++root_.version;
    EncodeRootHeader(root_, tagTableChanged_, rootImage_);
    ok = PwriteAll(fd_, rootImage_, tagTableChanged_ ? kPageSize : 14, 0);
  } else if (ok && marked) {
    ok = PwriteAll(fd_, rootImage_ + 1, 1, 1);
  }
  if (ok && options_.syncWrites && ::fdatasync(fd_) != 0) ok = false;
  allocatedOrFreed_ = tagTableChanged_ = false;
  if (!ok) {
    Status st = Status::IOError(Errno(path_, "write"));
    failed_ = true;
    DropCache();
    return st;
  }
  return Status::Ok();
}

Status NsxFile::Read(uint64_t offset, CachedPage** out) {
  if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > root_.fileSize)
    return Status::Corruption(What(offset) + ": address outside the file");
  if (CachedPage* cached = cache_.find(offset)) {
    *out = cached;
    return Status::Ok();
  }
  if (!behind_.empty() && offset >= behindStart_ && offset < behindStart_ + behind_.size()) {
    Status st = FlushBehind();
    if (!st.ok()) return st;
  }
  auto p = std::make_unique<CachedPage>();
  p->offset = offset;
  size_t got = 0;
  if (!PreadAll(fd_, p->bytes, kPageSize, offset, &got)) return Status::IOError(Errno(path_, "read"));
  if (got != kPageSize) return Status::Corruption(What(offset) + ": beyond the end of the file");
  *out = cache_.put(offset, std::move(p));
  return Status::Ok();
}

void NsxFile::MarkDirty(CachedPage* p) {
  if (!p->dirty) {
    p->dirty = true;
    dirty_.push_back(p->offset);
  }
  p->Touched();
  ++generation_;
}

Status NsxFile::Modify(uint64_t offset, CachedPage** out) {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": change outside an update");
  Status st = Read(offset, out);
  if (!st.ok()) return st;
  MarkDirty(*out);
  return Status::Ok();
}

Status NsxFile::Allocate(bool reuse, CachedPage** out) {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": change outside an update");
  uint64_t offset = 0;
  if (reuse && root_.freeHead != 0) {
    CachedPage* p = nullptr;
    Status st = Read(root_.freeHead, &p);
    if (!st.ok()) return st;
    if (p->bytes[0] != kNodeFree) return Status::Corruption(What(root_.freeHead) + ": free list holds a used page");
    const uint64_t next = mode().ToOffset(Get32(p->bytes + 6));
    if (next != 0 && (next % kPageSize != 0 || next + kPageSize > root_.fileSize || next == root_.freeHead))
      return Status::Corruption(What(root_.freeHead) + ": free list link outside the file");
    offset = root_.freeHead;
    root_.freeHead = next;
  } else {
    if (root_.fileSize + kPageSize > 0xFFFFFC00ULL)
      return Status::NotSupported(path_ + ": index file would grow past 4 GiB");
    offset = root_.fileSize;
    root_.fileSize += kPageSize;
    auto p = std::make_unique<CachedPage>();
    p->offset = offset;
    cache_.put(offset, std::move(p));
  }
  CachedPage* p = cache_.find(offset);
  std::memset(p->bytes, 0, kPageSize);
  MarkDirty(p);
  allocatedOrFreed_ = true;
  *out = p;
  return Status::Ok();
}

Status NsxFile::Free(uint64_t offset) {
  CachedPage* p = nullptr;
  Status st = Modify(offset, &p);
  if (!st.ok()) return st;
  p->bytes[0] = kNodeFree;
  Put32(p->bytes + 6, mode().ToStored(root_.freeHead));
  root_.freeHead = offset;
  allocatedOrFreed_ = true;
  return Status::Ok();
}

Status NsxFile::WriteBehind(uint64_t offset) {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": change outside an update");
  if (offset < committedSize_) return Status::Ok();
  CachedPage* page = cache_.find(offset);
  if (!page || !page->dirty) return Status::Ok();
  constexpr size_t kBehindBytes = 1u << 20;
  if (!behind_.empty() && (offset != behindStart_ + behind_.size() || behind_.size() >= kBehindBytes)) {
    Status st = FlushBehind();
    if (!st.ok()) return st;
  }
  if (behind_.empty()) {
    behind_.reserve(kBehindBytes);
    behindStart_ = offset;
  }
  behind_.insert(behind_.end(), page->bytes, page->bytes + kPageSize);
  cache_.erase(offset);
  return Status::Ok();
}

Status NsxFile::FlushBehind() {
  if (behind_.empty()) return Status::Ok();
  wroteBehind_ = true;
  const bool ok = PwriteAll(fd_, behind_.data(), behind_.size(), behindStart_);
  behind_.clear();
  if (!ok) return Status::IOError(Errno(path_, "write"));
  return Status::Ok();
}

Status NsxFile::SetTagRoot(int tag, uint64_t root) {
  CachedPage* p = nullptr;
  Status st = Modify(root_.tags[tag].header, &p);
  if (!st.ok()) return st;
  Put32(p->bytes + 2, mode().ToStored(root));
  tags_[tag].root = root;
  return Status::Ok();
}

Status NsxFile::PutTag(int tag, const std::string& name, uint64_t headerPage, const TagHeader& header) {
  CachedPage* p = nullptr;
  Status st = Modify(headerPage, &p);
  if (!st.ok()) return st;
  EncodeTagHeader(header, mode(), p->bytes);
  if (tag == static_cast<int>(tags_.size())) {
    tags_.push_back(header);
    root_.tags.push_back(TagEntry{name, headerPage});
  } else {
    tags_[tag] = header;
    root_.tags[tag] = TagEntry{name, headerPage};
  }
  tagTableChanged_ = true;
  return Status::Ok();
}

}  // namespace dbf::nsx
