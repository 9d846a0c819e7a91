/* The log the file-call recorder (FileCallRecorder.c, an LD_PRELOAD
 * library) writes: every file-system call a process makes on files under
 * one folder, with the bytes it wrote, in the order the calls returned.
 * Only calls that succeeded are logged.
 *
 * The recorder is switched on by two environment variables:
 *   ORVANE_FILE_CALL_LOG     the log file to write (appended to)
 *   ORVANE_FILE_CALL_FOLDER  the folder whose files are watched (absolute)
 *
 * A process under the recorder marks the moments it reports an operation
 * done with orvane_file_call_mark(text) (found with dlsym, so that the same
 * program also runs without the recorder).
 *
 * Each entry: an FclHeader, then pathLength bytes of path (relative to the
 * watched folder), then dataLength bytes of data. Shared by C and C++. */
#ifndef ORVANE_FILE_CALL_LOG_H
#define ORVANE_FILE_CALL_LOG_H

#include <stdint.h>

enum FclKind {
  /* A file opened (fd, a = open flags, b = inode). `created` in c when
   * the open made the file; O_TRUNC in a emptied it. */
  kFclOpen = 1,
  /* A folder opened (fd); a later kFclSync of it is a folder sync. */
  kFclOpenFolder = 2,
  kFclClose = 3,
  /* Bytes written at offset a (data: the bytes). */
  kFclWrite = 4,
  /* Size set to a. */
  kFclTruncate = 5,
  /* Space reserved: [a, a + b) with size growing to a + b when mode c is 0. */
  kFclAllocate = 6,
  /* fsync or fdatasync of fd (a file or a folder) returned. */
  kFclSync = 7,
  /* path renamed to data. */
  kFclRename = 8,
  /* path linked as data too. */
  kFclLink = 9,
  kFclUnlink = 10,
  kFclMkdir = 11,
  /* The process reported an operation done (data: its text). */
  kFclMark = 12,
};

struct FclHeader {
  uint32_t kind;
  int32_t fd;
  int64_t a;
  int64_t b;
  int64_t c;
  uint32_t pathLength;
  uint32_t dataLength;
};

#endif
