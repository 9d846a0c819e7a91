// Which file an open descriptor is, as far as the file system tells: its
// inode number and, where the file system keeps one, its birth time.
//
// Neither is enough alone (see dbf/table/TableIdentity.h): an inode number
// is handed out again once a file is removed, and PCs that share a folder
// over the network may each see numbers of their own; a birth time is kept
// by some file systems only. Two identities are the same file when both
// know a birth time and the times agree (to the 100 ns a network share
// carries them in), else when the inode numbers agree; unknown when either
// could not be read.
//
// Plain values; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dbf::io {

struct FileIdentity {
  uint64_t inode = 0;     // 0: not known
  int64_t birthNs = -1;   // nanoseconds since 1970; -1: not known

  static FileIdentity Of(int fd);
  bool known() const { return inode != 0; }

  enum class Same { kUnknown, kYes, kNo };
  static Same Compare(const FileIdentity& a, const FileIdentity& b);

  static constexpr size_t kEncodedSize = 16;
  void AppendTo(std::vector<uint8_t>& out) const;
  static FileIdentity Read(const uint8_t* p);  // kEncodedSize bytes
};

// The wall clock in nanoseconds since 1970.
int64_t NowNs();

}  // namespace dbf::io
