// Another dBASE program of a shop writing the same table as ours, as the
// independent DBFNSX engine of an installation does: a handle (in a process
// of its own, or in a test beside handles of ours) that takes the same
// locks and keeps the same files, and knows nothing of ours:
//   - it keeps no journal, reads none and never settles what a writer of
//     ours left;
//   - it never waits on our busy mark: an index whose root header has a
//     non-zero byte 1 is corruption to it, and the operation that meets
//     one fails with "DBFNSX/1012 Corruption detected" (Status::Corruption
//     with that detail): the open, every read of keys and every write;
//   - a write puts its memo texts (freeing the old text's blocks first, so
//     that the new one may land there) and then its whole record into the
//     files, and only then takes the index lock for its keys: a write that
//     meets the mark has written its record, whose keys stay as they were;
//   - an append takes the header lock, counts the records from the file's
//     length, locks and writes the new record at the end with the new
//     count in the header, lets go of the header lock, and then gives the
//     record its keys (or fails as above, the record counted and live);
//   - it does none of our open's mending: no cut of a torn record, no
//     count put right, no keys given to a stopped append.
// Record and file locks are tried once (the program tries again); the
// header, memo and index locks are waited for, knowing nothing of the turns
// our users take at them. Writes are not synced.
//
// The tree work of its key updates is our index engine's with its journal
// off (see dbf/index/NsxFile.h); what it does around them is its own.
// One thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbf/Field.h"
#include "dbf/Status.h"

namespace dbf {
class NsxIndex;
namespace io {
class PosixFile;
}
}  // namespace dbf

namespace foreign {

// What the other program says when it meets an index marked busy.
inline constexpr const char* kCorruptionDetected = "DBFNSX/1012 Corruption detected";

// Whether a status is that failure.
bool MetTheMark(const dbf::Status& s);

// Field values of a write, by field name: text bytes for C fields (padded
// or cut to the width), N, D and L fields (right-aligned, as written), the
// text of a memo field.
using Values = std::vector<std::pair<std::string, std::string>>;

class ForeignTable {
 public:
  // Opens the table (its memo file and its structural index when there
  // are) shared. Fails as the other program does on an index marked busy.
  static dbf::Status Open(const std::string& path, std::unique_ptr<ForeignTable>* out);
  ~ForeignTable();
  ForeignTable(const ForeignTable&) = delete;
  ForeignTable& operator=(const ForeignTable&) = delete;

  const dbf::RecordLayout& layout() const { return layout_; }
  // Records the file holds: (length - header) / record length.
  uint32_t RecCount() const;
  // A record's bytes as the file holds them.
  dbf::Status Read(uint32_t recno, std::vector<uint8_t>* record) const;
  // The text of a memo field of a record.
  dbf::Status ReadMemo(uint32_t recno, const std::string& field, std::string* text) const;

  // Record locks: one try (kLocked when another user holds it). Locking a
  // record reads it: the keys a write moves are those of what it read.
  dbf::Status Lock(uint32_t recno);
  dbf::Status Unlock(uint32_t recno);
  // The whole table (every record lock), one try.
  dbf::Status LockFile();
  dbf::Status UnlockFile();

  // Writes values over a record this handle holds (see above).
  dbf::Status Write(uint32_t recno, const Values& values);
  // Marks a record this handle holds deleted (or not): its keys stay.
  dbf::Status SetDeleted(uint32_t recno, bool deleted);
  // Appends a record with these values (see above); it stays locked.
  // *recno is its number once it is written, whatever its keys did.
  dbf::Status Append(const Values& values, uint32_t* recno);

  // A seek of a whole key in a tag (by name): the record holding it, 0
  // when none. Reads the index as any read does (the mark fails it).
  dbf::Status Seek(const std::string& tag, const std::string& key, uint32_t* recno);

  // A program slow to come to the index (a busy PC): each write and append
  // waits this long between its record and its keys.
  void SetPauseBeforeKeys(std::chrono::milliseconds pause) { pauseBeforeKeys_ = pause; }

 private:
  ForeignTable() = default;
  dbf::Status Fill(std::vector<uint8_t>* record, const Values& values);
  dbf::Status PutMemo(uint8_t* field, const std::string& text);
  dbf::Status Keys(uint32_t recno, const uint8_t* before, const uint8_t* after);
  uint64_t Offset(uint32_t recno) const {
    return headerLength_ + static_cast<uint64_t>(recno - 1) * layout_.recordLength;
  }

  std::string path_;
  std::unique_ptr<dbf::io::PosixFile> dbf_, memo_;
  std::unique_ptr<dbf::NsxIndex> index_;
  dbf::RecordLayout layout_;
  uint32_t headerLength_ = 0;
  // The records this handle holds and what they held when it took them.
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> held_;
  bool fileLocked_ = false;
  std::chrono::milliseconds pauseBeforeKeys_{0};
};

}  // namespace foreign
