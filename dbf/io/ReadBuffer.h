// A buffer for large reads (windows of a table, runs of an index build),
// and an allocator for the large working arrays of a read.
//
// Its bytes are not zero-filled: a read fills them. A std::vector would
// write zeros over every byte first, and on a fresh allocation of a few
// megabytes the kernel's zeroing of each new small page on that first
// touch costs more than the read that follows. Buffers of two megabytes
// and more (from 64 KiB for the only buffer of an operation) are aligned
// to and advised onto huge pages, so the first touch costs a few faults
// instead of one a page (on a virtual machine a small page's first fault
// can cost tens of microseconds).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace dbf::io {

constexpr size_t kHugePageBytes = size_t{2} << 20;

// A block of at least n bytes (free it with std::free): from `hugeFrom`
// bytes on, whole huge pages advised as such; *bytes says how many.
inline void* AllocateForReads(size_t n, size_t hugeFrom, size_t* bytes) {
  constexpr size_t kHuge = kHugePageBytes;
  const size_t align = n >= hugeFrom ? kHuge : 64;
  *bytes = (n + align - 1) / align * align;
  void* q = std::aligned_alloc(align, *bytes);
  if (!q) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Only advice: where it is refused, the pages stay small.
  if (align == kHuge) (void)::madvise(q, *bytes, MADV_HUGEPAGE);
#endif
  return q;
}

class ReadBuffer {
 public:
  ReadBuffer() = default;
  explicit ReadBuffer(size_t n) { Reserve(n); }

  uint8_t* data() const { return p_.get(); }
  size_t capacity() const { return capacity_; }

  // Room for at least n bytes; the contents are not kept when it grows.
  // From `hugeFrom` bytes on the buffer is whole huge pages: a buffer that
  // is the only one of its operation may ask for that from 64 KiB on
  // (kOneOfAKind); one of many at once (a run's of a merge) would take
  // two megabytes each.
  static constexpr size_t kOneOfAKind = size_t{64} << 10;
  void Reserve(size_t n, size_t hugeFrom = kHugePageBytes) {
    if (n <= capacity_) return;
    p_.reset();
    capacity_ = 0;
    size_t bytes = 0;
    p_.reset(static_cast<uint8_t*>(AllocateForReads(n, hugeFrom, &bytes)));
    capacity_ = bytes;
  }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> p_;
  size_t capacity_ = 0;
};

// For the std::vector of a working array that may grow to megabytes for
// a moment (a scan's level of pages): from 64 KiB on its blocks are whole
// huge pages, so it touches a few of them, not a thousand small ones. Not
// for arrays many of which live at once: each takes two megabytes.
template <class T>
struct HugePageAllocator {
  using value_type = T;
  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}
  T* allocate(size_t n) {
    size_t bytes = 0;
    return static_cast<T*>(AllocateForReads(n * sizeof(T), size_t{64} << 10, &bytes));
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <class U>
  bool operator==(const HugePageAllocator<U>&) const { return true; }
};

}  // namespace dbf::io
