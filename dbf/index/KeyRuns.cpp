/*
 * Gathers the keys of several tags in memory, writes them to a temporary file as sorted runs when
 * a tag's list is full, and hands each tag's keys back in order. A spill empties all lists at
 * once: SpillAll gives every tag its own stretch of the file, and up to two threads fill the
 * stretches through SpillTag. The first call of Sorted ends the gathering. If no file was opened,
 * keys come straight from the lists; otherwise the rest is spilled too and a heap merges the runs.
 * Sources borrow shared buffers, so one must be finished before the next is made.
 */
#include "dbf/index/KeyRuns.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "dbf/io/Leftovers.h"
#include "dbf/io/PosixFile.h"
#include "dbf/io/ReadBuffer.h"

namespace dbf::nsx {

namespace {

constexpr size_t kWriteBuffer = 1u << 20;
// However small the budget, each tag keeps at least this many keys, so that a spill is not made
// for every key or two.
constexpr size_t kMinCapacity = 16;
// Spills of fewer keys than this are sorted by the caller's thread alone.
constexpr size_t kHelpFrom = 1024;

// Reads errno, so it has to run before another library call can change it.
std::string RunFileErrno(const std::string& what, const char* op) {
  return what + ": " + op + " failed: " + std::strerror(errno);
}

// A write may take fewer bytes than asked, so the loop goes on from where it stopped. The offset
// goes with each call instead of using the file position, which lets two threads share one
// descriptor.
bool WriteAll(int fd, const uint8_t* p, size_t n, uint64_t off) {
  while (n > 0) {
    const ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(off));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
    off += static_cast<uint64_t>(w);
  }
  return true;
}

bool ReadAll(int fd, uint8_t* p, size_t n, uint64_t off) {
  while (n > 0) {
    const ssize_t r = ::pread(fd, p, n, static_cast<off_t>(off));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The file ended before n bytes came; without this test the loop would never finish.
    if (r == 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
    off += static_cast<uint64_t>(r);
  }
  return true;
}

// How many leading bytes two keys share.
size_t SharedPrefix(const uint8_t* a, const uint8_t* b, size_t L) {
  size_t i = 0;
  for (; i + 8 <= L; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    // On a little-endian machine the first byte in memory is the lowest one of the word, so the
    // lowest differing bit tells the first differing byte. If the third byte differs first, that
    // bit is one of 16 to 23, and dividing by 8 gives 2. The count is undefined for zero, which x
    // != y rules out.
    if (x != y) return i + static_cast<size_t>(__builtin_ctzll(x ^ y) / 8);
  }
  while (i < L && a[i] == b[i]) ++i;
  return i;
}

// How many blanks a key ends in.
size_t TrailingBlanks(const uint8_t* k, size_t L) {
  size_t n = L;
  constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  // Whole words of blanks go first, then single bytes. For "AB" and nine blanks, n falls from 11
  // to 3 here and to 2 in the byte loop, which gives 9. A key of blanks alone gives L.
  while (n >= 8) {
    uint64_t x;
    std::memcpy(&x, k + n - 8, 8);
    if (x != kBlanks) break;
    n -= 8;
  }
  while (n > 0 && k[n - 1] == ' ') --n;
  return L - n;
}

}  // namespace

// ---- Sources -----------------------------------------------------------------

// The keys still in memory, in sorted order.
class KeyRuns::MemorySource final : public KeySource {
 public:
  MemorySource(const KeyList& list, std::vector<uint32_t>& order, io::ReadBuffer& scratch, bool unique)
      : list_(list), order_(order), unique_(unique) {
    list_.SortedOrder(&order_, &scratch);
  }
  uint16_t keyLength() const override { return list_.keyLength(); }
  bool Next(const uint8_t** key, uint32_t* recno) override {
    const size_t L = list_.keyLength();
    while (i_ < order_.size()) {
      const uint32_t o = order_[i_++];
      const uint8_t* k = list_.Key(o);
      // Equal keys come in record order, so the one let through has the lowest record number.
      // Keeping a bare pointer works because the list must not change while the source is read.
      if (unique_ && last_ && std::memcmp(last_, k, L) == 0) continue;
      last_ = k;
      *key = k;
      *recno = list_.Recno(o);
      return true;
    }
    return false;
  }

 private:
  const KeyList& list_;
  std::vector<uint32_t>& order_;
  const bool unique_;
  size_t i_ = 0;
  const uint8_t* last_ = nullptr;
};

// The runs of one tag merged: each run is read in blocks and decoded into
// its current key; the smallest current key comes out of a heap.
class KeyRuns::MergeSource final : public KeySource {
 public:
  // `buffers`: the read buffers of the runs, kept by the KeyRuns for the
  // next tag's merge (one merge at a time uses them).
  MergeSource(int fd, uint16_t L, const std::vector<Run>& runs, size_t budget, bool unique,
              std::vector<io::ReadBuffer>* buffers)
      : fd_(fd), L_(L), unique_(unique), last_(L) {
    // The longest entry: two length bytes, the whole key and the record number.
    const size_t maxEntry = 2u + L + 4u;
    // The budget is split among the runs within fixed bounds. With 64 MiB, 100 runs get 671088
    // bytes each; 2000 runs would get 33554, which is raised to 64 KiB so that reads do not become
    // tiny.
    const size_t perRun =
        std::clamp<size_t>(budget / std::max<size_t>(1, runs.size()), 64 * 1024, 1u << 20);
    // Grown before any cursor takes the address of a buffer, since a later resize could move them
    // all.
    if (buffers->size() < runs.size()) buffers->resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      const Run& r = runs[i];
      // A spill writes a run for every tag, also for one whose list was empty.
      if (r.count == 0) continue;
      Cursor c;
      c.next = r.offset;
      c.leftBytes = r.bytes;
      c.leftEntries = r.count;
      c.buffer = &(*buffers)[i];
      // A short run needs no more than its own bytes, but there must be room for one longest
      // entry, or Advance could not complete it.
      c.size = std::max<size_t>(maxEntry, std::min<uint64_t>(r.bytes, perRun));
      c.buffer->Reserve(c.size);
      c.key.assign(L, ' ');
      cursors_.push_back(std::move(c));
    }
    for (size_t i = 0; i < cursors_.size(); ++i)
      if (Advance(cursors_[i])) heap_.push_back(static_cast<uint32_t>(i));
    // The heap holds cursor numbers, not keys. A read that fails while the cursors are first
    // filled leaves its error in status_, and Next then gives no key.
    std::make_heap(heap_.begin(), heap_.end(), GreaterFn());
  }
  uint16_t keyLength() const override { return L_; }
  Status status() const override { return status_; }

  bool Next(const uint8_t** key, uint32_t* recno) override {
    while (!heap_.empty()) {
      // Moves the smallest cursor's number to the back, outside the heap, so its key can change
      // without breaking the heap order. It is then either pushed back in place or dropped when
      // its run is used up.
      std::pop_heap(heap_.begin(), heap_.end(), GreaterFn());
      const uint32_t i = heap_.back();
      Cursor& c = cursors_[i];
      // Copied out first, because Advance decodes the next key over this one.
      std::memcpy(out_, c.key.data(), L_);
      const uint32_t r = c.recno;
      if (Advance(c))
        std::push_heap(heap_.begin(), heap_.end(), GreaterFn());
      else
        heap_.pop_back();
      // Checked before the key is given out: a run that failed is no longer in the heap, and going
      // on would skip its remaining keys unnoticed.
      if (!status_.ok()) return false;
      if (unique_ && any_ && std::memcmp(last_.data(), out_, L_) == 0) continue;
      if (unique_) std::memcpy(last_.data(), out_, L_);
      any_ = true;
      *key = out_;
      *recno = r;
      return true;
    }
    return false;
  }

  // The heap keeps the smallest current key on top.
  bool HeadGreater(uint32_t a, uint32_t b) const {
    const Cursor& x = cursors_[a];
    const Cursor& y = cursors_[b];
    // Comparing the heads as numbers settles most cases without touching the key bytes. Equal
    // heads fall through to the bytes after the eighth, then to the record number, which keeps
    // equal keys from different runs in record order.
    if (x.head != y.head) return y.head < x.head;
    const int c = L_ > 8 ? std::memcmp(y.key.data() + 8, x.key.data() + 8, L_ - 8) : 0;
    return c != 0 ? c < 0 : y.recno < x.recno;
  }

 private:
  struct Cursor {
    io::ReadBuffer* buffer = nullptr;
    size_t size = 0;  // of the buffer, used
    size_t pos = 0;
    size_t fill = 0;
    uint64_t next = 0;         // file offset of the bytes not read yet
    uint64_t leftBytes = 0;    // run bytes not read yet
    uint64_t leftEntries = 0;  // entries not decoded yet
    std::vector<uint8_t> key;  // the current key
    uint64_t head = 0;         // its first eight bytes, big-endian (zeros past the key)
    uint32_t recno = 0;
  };
  struct Greater {
    const MergeSource* self = nullptr;
    bool operator()(uint32_t a, uint32_t b) const;
  };
  Greater GreaterFn() const { return Greater{this}; }

  // Decodes the next entry of a run into its current key.
  bool Advance(Cursor& c) {
    if (c.leftEntries == 0) return false;
    const size_t maxEntry = 2u + L_ + 4u;
    // Refills as soon as a longest entry might not fit in what is left, so that an entry is never
    // decoded across a block end. The unread tail moves to the front; it is shorter than maxEntry
    // and the buffer is at least that long, so there is room to read more.
    if (c.fill - c.pos < maxEntry && c.leftBytes > 0) {
      const size_t keep = c.fill - c.pos;
      std::memmove(c.buffer->data(), c.buffer->data() + c.pos, keep);
      const size_t n = static_cast<size_t>(std::min<uint64_t>(c.leftBytes, c.size - keep));
      if (!ReadAll(fd_, c.buffer->data() + keep, n, c.next)) {
        status_ = Status::IOError(RunFileErrno("index build temporary file", "read"));
        return false;
      }
      c.next += n;
      c.leftBytes -= n;
      c.pos = 0;
      c.fill = keep + n;
    }
    // The shortest entry has no key bytes of its own: two lengths and four bytes of record number.
    if (c.fill - c.pos < 6) {
      status_ = Status::Corruption("index build temporary file: damaged run");
      return false;
    }
    const uint8_t* p = c.buffer->data() + c.pos;
    const size_t shared = p[0];
    const size_t rest = p[1];
    // Both lengths come from the file and steer the copies below, so they must stay within the key
    // and within the bytes read.
    if (shared + rest > L_ || c.fill - c.pos < 2 + rest + 4) {
      status_ = Status::Corruption("index build temporary file: damaged run");
      return false;
    }
    std::memcpy(c.key.data() + shared, p + 2, rest);
    // Blanks cut off when writing are put back here; they must also cover what a longer key before
    // left behind.
    std::memset(c.key.data() + shared + rest, ' ', L_ - shared - rest);
    std::memcpy(&c.recno, p + 2 + rest, 4);
    // With eight or more bytes shared, the head cannot have changed. The first entry of a run
    // shares nothing, so the head is set from the start.
    if (shared < 8) {
      uint8_t h[8] = {};
      std::memcpy(h, c.key.data(), std::min<size_t>(8, L_));
      uint64_t v;
      std::memcpy(&v, h, 8);
      // Turned to big-endian order so that comparing two heads as numbers gives the same result as
      // comparing their bytes.
      c.head = __builtin_bswap64(v);
    }
    c.pos += 2 + rest + 4;
    --c.leftEntries;
    return true;
  }

  int fd_;
  uint16_t L_;
  bool unique_;
  std::vector<Cursor> cursors_;
  std::vector<uint32_t> heap_;
  uint8_t out_[kMaxKeyLength];
  std::vector<uint8_t> last_;
  bool any_ = false;
  Status status_;
};

bool KeyRuns::MergeSource::Greater::operator()(uint32_t a, uint32_t b) const { return self->HeadGreater(a, b); }

// ---- KeyRuns ------------------------------------------------------------------

KeyRuns::KeyRuns(std::vector<uint16_t> keyLengths, uint32_t expected, size_t budget, std::string folder)
    : lengths_(std::move(keyLengths)), budget_(budget), folder_(std::move(folder)) {
  // Every record may give a key to every tag: its bytes and record number
  // in each list, and one sort item in each lane while lists are sorted.
  size_t perRecord = kLanes * (sizeof(uint32_t) + KeyList::ScratchBytesPerKey());
  for (uint16_t L : lengths_) perRecord += L + 4u;
  // Counted in records, as each may put a key in every list. For tags of 10 and 20 bytes, a record
  // costs 14 + 24 bytes plus the sort room of both lanes.
  capacity_ = std::max(kMinCapacity, budget_ / perRecord);
  const size_t room = std::min<size_t>(capacity_, std::max<size_t>(expected, 1));
  runs_.resize(lengths_.size());
  for (uint16_t L : lengths_) {
    lists_.emplace_back(L);
    lists_.back().Reserve(room);
  }
}

KeyRuns::~KeyRuns() {
  if (fd_ >= 0) ::close(fd_);
  if (!namedFile_.empty()) ::unlink(namedFile_.c_str());
}

Status KeyRuns::OpenFile() {
  const std::string folder = folder_.empty() ? std::string(".") : folder_;
#ifdef O_TMPFILE
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return Status::Ok();
#endif
  // File systems without unnamed files (network shares): a named file,
  // locked while it lives so that a later cleanup leaves it alone.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Each attempt draws a new number, so a taken name is not tried again.
    const std::string path = NewBuildFileName(folder);
    bool taken = false;
    Status s = io::CreateLockedFile(path, O_CREAT | O_EXCL | O_RDWR, &fd_, &taken);
    if (taken) continue;
    if (!s.ok()) return s;
    namedFile_ = path;
    return Status::Ok();
  }
  return Status::IOError(folder + ": no name left for an index build file");
}

Status KeyRuns::SpillAll() {
  if (fd_ < 0) {
    Status st = OpenFile();
    if (!st.ok()) return st;
  }
  // Each run's room: its keys at their longest coding.
  const size_t tags = lists_.size();
  std::vector<uint64_t> starts(tags);
  size_t keys = 0;
  for (size_t t = 0; t < tags; ++t) {
    starts[t] = fileEnd_;
    // An entry takes at most L + 6 bytes. 1000 keys of 10 bytes reserve 16000, and the next tag
    // starts right after; what front coding saves stays as an unused gap.
    fileEnd_ += static_cast<uint64_t>(lists_[t].size()) * (lists_[t].keyLength() + 6u);
    keys += lists_[t].size();
  }
  std::atomic<size_t> next{0};
  Status failed[kLanes];
  const auto work = [&](size_t lane) {
    // Each thread claims the next tag by raising the counter, so no tag is done twice and a thread
    // with short lists takes more of them. A lane stops at its first failure and keeps it in its
    // own slot.
    for (size_t t; (t = next.fetch_add(1)) < tags;) {
      failed[lane] = SpillTag(t, starts[t], lanes_[lane]);
      if (!failed[lane].ok()) return;
    }
  };
  std::thread helper;
  if (tags > 1 && keys >= kHelpFrom) helper = std::thread(work, 1);
  work(0);
  // The join must come before failed is read and before the locals that work refers to go away.
  if (helper.joinable()) helper.join();
  for (const Status& st : failed)
    if (!st.ok()) return st;
  ++runCount_;
  return Status::Ok();
}

Status KeyRuns::SpillTag(size_t tag, uint64_t start, Lane& lane) {
  KeyList& list = lists_[tag];
  const size_t L = list.keyLength();
  list.SortedOrder(&lane.order, &lane.scratch);
  std::vector<uint8_t>& buffer = lane.buffer;
  if (buffer.capacity() < kWriteBuffer) buffer.reserve(kWriteBuffer);
  buffer.clear();
  uint64_t at = start;
  const auto flush = [&]() {
    if (!WriteAll(fd_, buffer.data(), buffer.size(), at))
      return Status::IOError(
          RunFileErrno(namedFile_.empty() ? folder_ + ": index build temporary file" : namedFile_, "write"));
    at += buffer.size();
    buffer.clear();
    return Status::Ok();
  };
  const uint8_t* prev = nullptr;
  const std::vector<uint32_t>& order = lane.order;
  const size_t n = order.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t o = order[i];
    // The keys are read in key order, far apart in memory.
    constexpr size_t kAhead = 16;
    if (i + kAhead < n) __builtin_prefetch(list.Key(order[i + kAhead]));
    // Flushing ahead of an entry that might not fit keeps the buffer within its reserved size.
    // prev points into the list, not the buffer, so front coding carries on across blocks.
    if (buffer.size() + L + 6 > kWriteBuffer) {
      Status st = flush();
      if (!st.ok()) return st;
    }
    const uint8_t* k = list.Key(o);
    const size_t shared = prev ? SharedPrefix(prev, k, L) : 0;
    // The shared part may reach into the trailing blanks, so end must not fall below it. After
    // "SMITH     ", "SMYTHE    " shares 2 bytes and ends at 6: four bytes are stored, ten with
    // lengths and record number. A repeated key shares all 10 and stores none.
    const size_t end = std::max(shared, L - TrailingBlanks(k, L));
    const size_t w0 = buffer.size();
    buffer.resize(w0 + 2 + (end - shared) + 4);
    uint8_t* w = buffer.data() + w0;
    w[0] = static_cast<uint8_t>(shared);
    w[1] = static_cast<uint8_t>(end - shared);
    std::memcpy(w + 2, k + shared, end - shared);
    const uint32_t recno = list.Recno(o);
    std::memcpy(w + 2 + (end - shared), &recno, 4);
    prev = k;
  }
  Status st = flush();
  if (!st.ok()) return st;
  runs_[tag].push_back(Run{start, at - start, n});
  // Cleared only once the run is written, as order and prev refer to the list until then.
  list.Clear();
  return Status::Ok();
}

Status KeyRuns::Sorted(size_t tag, bool unique, std::unique_ptr<KeySource>* out) {
  if (!finished_) {
    finished_ = true;
    if (fd_ >= 0) {
      // The last keys join the runs, and memory goes to the merge.
      Status st = SpillAll();
      if (!st.ok()) return st;
      for (KeyList& l : lists_) l.Release();
      for (Lane& lane : lanes_) lane = Lane();
    }
  }
  if (fd_ < 0)
    *out = std::make_unique<MemorySource>(lists_[tag], lanes_[0].order, lanes_[0].scratch, unique);
  else
    *out = std::make_unique<MergeSource>(fd_, lengths_[tag], runs_[tag], budget_, unique, &mergeBuffers_);
  return Status::Ok();
}

// ---- Build files ---------------------------------------------------------------

bool IsBuildFileName(const std::string& name) {
  // Below eight characters the four-letter start and the four-letter ending would overlap.
  if (name.size() < 8) return false;
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  std::string n;
  for (char c : name) n.push_back(lower(c));
  return n.compare(0, 4, "~nsx") == 0 && n.compare(n.size() - 4, 4, ".tmp") == 0;
}

std::string NewBuildFileName(const std::string& folder) {
  static std::atomic<uint32_t> counter{0};
  // The process id keeps processes apart and the atomic counter keeps builds within one process
  // apart, as in "~nsx4711_0.tmp".
  return folder + "/~nsx" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1)) + ".tmp";
}

void RemoveStaleBuildFiles(const std::string& folder) {
  // A build that still runs holds its file locked (see NewBuildFileName).
  io::RemoveUnlockedFiles(folder, [](const std::string& name) { return IsBuildFileName(name); });
}


}  // namespace dbf::nsx
