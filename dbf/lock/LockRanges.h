// Byte ranges of the locks that dBASE programs sharing a folder take on
// tables and memo files. Other programs must use the very same ranges, or
// they do not exclude each other. The locked bytes need not exist.
#pragma once

#include <cstdint>

namespace dbf::lock {

constexpr uint64_t kLockBase = 1000000000ULL;

// Header and append lock of a table (exclusive, held briefly).
constexpr uint64_t kHeaderLockOffset = kLockBase;
// Record n: one byte at kLockBase + n (exclusive).
constexpr uint64_t RecordLockOffset(uint32_t recno) { return kLockBase + recno; }
// Whole-table lock: covers every record lock.
constexpr uint64_t kFileLockOffset = kLockBase + 1;
constexpr uint64_t kFileLockLength = kLockBase;

// Memo file: byte 0; shared to read the header at open, exclusive to write.
constexpr uint64_t kMemoLockOffset = 0;

// Ours alone, on every file: the lines in which our users wait for a lock
// (see io::LockTurns). No other program locks there: every scheme of the
// other dBASE programs keeps its table, index and memo locks below 2^32 or
// from 0x7F00000000000000 on. One line of 128 bytes for each lock offset
// (offsets 2^20 apart, as records a million apart, share one).
constexpr uint64_t kWaitLinesOffset = 1ULL << 34;
constexpr uint64_t kWaitLineLength = 128;
constexpr uint64_t kWaitLines = 1ULL << 20;
constexpr uint64_t WaitLineOffset(uint64_t lockOffset) {
  return kWaitLinesOffset + (lockOffset % kWaitLines) * kWaitLineLength;
}

}  // namespace dbf::lock
