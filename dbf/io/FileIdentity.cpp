/*
 * Reads, compares and stores file identities: Of asks statx about the descriptor itself, so no
 * path is looked up again, and AppendTo and Read carry the result through 16 little-endian bytes,
 * inode first.
 */
#include "dbf/io/FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "dbf/io/LittleEndian.h"

namespace dbf::io {

FileIdentity FileIdentity::Of(int fd) {
  FileIdentity id;
  struct statx sx;
  if (fd < 0 || ::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) return id;
  if (sx.stx_mask & STATX_INO) id.inode = sx.stx_ino;
  if (sx.stx_mask & STATX_BTIME)
    id.birthNs = static_cast<int64_t>(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
  return id;
}

FileIdentity::Same FileIdentity::Compare(const FileIdentity& a, const FileIdentity& b) {
  if (!a.known() || !b.known()) return Same::kUnknown;
  // Whole hundreds of nanoseconds are compared: 1234567890 and 1234567800 both give 12345678 and
  // agree. The inode numbers are then not looked at.
  if (a.birthNs >= 0 && b.birthNs >= 0) return a.birthNs / 100 == b.birthNs / 100 ? Same::kYes : Same::kNo;
  return a.inode == b.inode ? Same::kYes : Same::kNo;
}

void FileIdentity::AppendTo(std::vector<uint8_t>& out) const {
  PutLe(out, inode, 8);
  PutLe(out, static_cast<uint64_t>(birthNs), 8);
}

FileIdentity FileIdentity::Read(const uint8_t* p) {
  FileIdentity id;
  id.inode = GetLe(p, 8);
  id.birthNs = static_cast<int64_t>(GetLe(p + 8, 8));
  // An unknown time, -1, is stored as eight 0xFF bytes and comes back as -1 here.
  if (id.birthNs < -1) id.birthNs = -1;
  return id;
}

int64_t NowNs() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

}  // namespace dbf::io
