// Settings of the table engine: the program-wide environment (one per
// program, fixed at start-up) and the options of one open or create call.
//
// Plain value types; copy freely.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace dbf {

// The engine environment every table of a program shares.
struct EngineOptions {
  // Records marked deleted are skipped by navigation, seeks and queries.
  // A table may show them anyway (Table::SetShowDeleted).
  bool hideDeleted = true;
  // Two-digit years yy read as the year in [epoch, epoch + 99].
  int epoch = 1910;
  // How long record and file locks are tried before kLocked.
  std::chrono::milliseconds lockTimeout{60000};
  // A seek that finds no equal key stays on the next greater key.
  bool softSeek = true;
  // Memory for the keys of an index build, all tags together. Keys beyond
  // it are sorted through temporary files beside the index.
  size_t indexBuildMemory = size_t{64} << 20;
  // Told each line a table adds to its JournalNotices (an entry of a
  // journal that does not belong to the table as it stands, set aside),
  // as it is added: on the thread that uses the table, inside the call
  // that found it, so it must not use the table. Empty: nobody is told
  // but the table's opener, through JournalNotices.
  std::function<void(const std::string& line)> journalNotice;

  // The four-digit year of a two-digit year under the epoch.
  int ExpandYear(int yy) const {
    int century = epoch / 100 * 100;
    int y = century + yy;
    return y < epoch ? y + 100 : y;
  }
};

// When a written record reaches the disk.
enum class CommitLevel {
  // Written to the file; the system may keep it in memory a while. Kept
  // whole when the program is killed; a power cut may lose it or leave it
  // half on the disk, and the index out of step with the table.
  kNormal,
  kFull,    // on the disk (data sync) before the write returns
};

struct OpenOptions {
  // Exclusive: no other open of the table anywhere; needed by pack and zap.
  bool exclusive = false;
  bool readOnly = false;
  CommitLevel commit = CommitLevel::kNormal;
  // Table password (bytes as stored). Empty: none; an encrypted table then
  // refuses to open with kEncrypted.
  std::string password;
  EngineOptions engine;
  // Exclusive, writable opens only: mend what can be mended from the files
  // themselves before the table is used. A memo header whose next free
  // block lies outside the memo file is set from the file's size (without
  // it such a table refuses to open). Bytes past the header's record count
  // that are no records (a deleted flag neither blank nor '*') are cut off
  // from the first such record on (without it a writable open refuses such
  // a table).
  bool repair = false;
  // Off: the index keeps no journal, as the other dBASE programs of a shop
  // keep none (a foreign writer beside ours, in tests).
  bool journal = true;
  // Read-only opens: off leaves what stopped writers left in the journals
  // beside the table as it is (nothing is written anywhere), and the table
  // is read as the files hold it; RecordJournal::Describe and
  // nsx::NsxFile::DescribeJournal tell what is there. For a check that
  // changes nothing.
  bool settleStoppedWrites = true;
};

struct CreateOptions {
  // Block size of a new SMT memo file (tables with memo fields).
  uint32_t memoBlockSize = 64;
  // Mark the table as having a structural index (header byte 28 bit 0).
  bool structuralIndex = false;
  // Non-empty: the table is marked encrypted and records are written with
  // this password.
  std::string password;
};

}  // namespace dbf
