// A buffer for large reads (windows of a table, runs of an index build),
// and an allocator for the large working arrays of a read.
//
// Its bytes are not zero-filled: a read fills them. A std::vector would
// write zeros over every byte first, and on a fresh allocation of a few
// megabytes the kernel's zeroing of each new small page on that first
// touch costs more than the read that follows. Blocks of 64 KiB and more
// are aligned to and advised onto huge pages (rounded up to whole ones),
// so the first touch costs a fault per two megabytes instead of one a
// page: on a virtual machine a small page's first fault can cost tens of
// microseconds, which at a megabyte is more than reading it.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace dbf::io {

// A block of at least n bytes for reads (free it with std::free): from
// 64 KiB on, whole huge pages advised as such; *bytes says how many.
inline void* AllocateForReads(size_t n, size_t* bytes) {
  constexpr size_t kHuge = size_t{2} << 20;
  constexpr size_t kLarge = size_t{64} << 10;
  const size_t align = n >= kLarge ? kHuge : 64;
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
  void Reserve(size_t n) {
    if (n <= capacity_) return;
    p_.reset();
    capacity_ = 0;
    size_t bytes = 0;
    p_.reset(static_cast<uint8_t*>(AllocateForReads(n, &bytes)));
    capacity_ = bytes;
  }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> p_;
  size_t capacity_ = 0;
};

// For std::vector: the blocks of AllocateForReads (a vector grown to a
// few megabytes touches a few huge pages, not a thousand small ones).
template <class T>
struct ReadsAllocator {
  using value_type = T;
  ReadsAllocator() = default;
  template <class U>
  ReadsAllocator(const ReadsAllocator<U>&) {}
  T* allocate(size_t n) {
    size_t bytes = 0;
    return static_cast<T*>(AllocateForReads(n * sizeof(T), &bytes));
  }
  void deallocate(T* p, size_t) { std::free(p); }
  template <class U>
  bool operator==(const ReadsAllocator<U>&) const { return true; }
};

}  // namespace dbf::io
