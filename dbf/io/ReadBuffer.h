// A buffer for large reads (windows of a table, runs of an index build).
//
// Its bytes are not zero-filled: a read fills them. A std::vector would
// write zeros over every byte first, and on a fresh allocation of a few
// megabytes the kernel's zeroing of each new small page on that first
// touch costs more than the read that follows. Buffers of two megabytes
// and more are aligned to and advised onto huge pages, so the first touch
// costs a few faults instead of one a page.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace dbf::io {

class ReadBuffer {
 public:
  ReadBuffer() = default;
  explicit ReadBuffer(size_t n) { Reserve(n); }

  uint8_t* data() const { return p_.get(); }
  size_t capacity() const { return capacity_; }

  // Room for at least n bytes; the contents are not kept when it grows.
  void Reserve(size_t n) {
    if (n <= capacity_) return;
    constexpr size_t kHuge = size_t{2} << 20;
    const size_t align = n >= kHuge ? kHuge : 64;
    const size_t bytes = (n + align - 1) / align * align;
    p_.reset();
    capacity_ = 0;
    void* q = std::aligned_alloc(align, bytes);
    if (!q) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Only advice: where it is refused, the pages stay small.
    if (align == kHuge) (void)::madvise(q, bytes, MADV_HUGEPAGE);
#endif
    p_.reset(static_cast<uint8_t*>(q));
    capacity_ = bytes;
  }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> p_;
  size_t capacity_ = 0;
};

}  // namespace dbf::io
