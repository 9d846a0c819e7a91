// The record journal "<base>.DBJ" beside a table: the bytes of the table
// file a write is about to change, kept on the disk before the write, for
// the writes no index journal covers.
//
// A write of one sector (512 bytes) reaches the disk whole or not at all,
// and a killed process never stops inside one. A write whose changed bytes
// span sectors (a record across a sector or page boundary) can be left
// half old, half new by a power cut, or by a kill between the pages the
// kernel copies. Such a write holds the journal: an entry with its record
// as it was and as the write leaves it goes to the journal (synced with
// full commit) before the changed bytes are written, and is wiped (synced
// too) once they are on the disk. An entry found afterwards, by an open of
// the table or by a record lock taken (with the journal's lock free: its
// writer is gone), is judged field by field (RecordSettle.h): a field the
// write left torn goes back as it was; every whole field stays, as the
// write left it or as another program wrote it since (the files cannot
// tell the two apart), so a stopped write may stay partly applied. Where
// another program wrote the record since, byte for byte our record as it
// was in some sectors and as our write left it in the others (a field it
// set to a value that is ours up to a sector boundary and the old one
// after it), the files cannot tell that from our write cut short: on a
// table without an index such a field goes back as it was.
//
// On a table with an index the files can tell. A write there (Hold with a
// mark) holds the index (its update lock) and marks it busy before its
// entry is written, and wipes its entry before the mark goes, each step on
// the disk before the next with full commit: an entry of such a write is
// never found without its mark. Whoever of ours takes a mark away (a mend
// of the index, NsxFile::MendBusyIndex) settles such an entry first
// (SettleBeforeMarkGoes), and another program meets the mark at the index
// with any write it makes (and fails, its record written but the write
// not reported done). So the settle of such an entry reads the mark:
//   - marked: nobody else wrote the record since our writer stopped (what
//     another program wrote there failed): it is judged as above;
//   - not marked: the mark was taken away before the entry was settled
//     (an index made anew, by another program or by hand; or a power cut
//     under normal commit, which keeps nothing against one), and another
//     program may have written the record since: nothing of it is put
//     back (a field it left torn stays so), and the entry is wiped.
//
// Every entry names the table it was written for (TableIdentity.h): an
// entry that names another table or another layout, has a region outside
// the records, or finds neither of its images in the table, is set aside
// (copied to a file of its own, then wiped), never applied, and said in a
// notice (TakeNotices); so is an entry of an earlier version, which named
// no table. Each region is checked to lie inside one record of those the
// table holds when the entry is read, and again before it is written.
//
// A batch on a table without an index (Table::BeginBatch) holds the
// journal from its start to its end: the records it will write go to the
// journal as they are before the first of them is written, and each write
// of the batch, with the record as it leaves it (and as it stood, when no
// entry holds it yet), before that write (on the disk first with full
// commit, its memo texts with it). A batch found unfinished is taken back
// record by record: a record that holds what one of the batch's writes
// left goes back as it was; of any other only the fields left torn; a
// record the batch never wrote is not touched.
//
// The journal's lock is an open-file-description lock on its byte 0: one
// writer of the table at a time holds it while an entry of its own is on
// the disk. The other dBASE programs of a shop ignore the file. An empty
// journal keeps its length and is removed by the last user that closes the
// table (under its lock; writers that find it removed make it again).
//
// One object per open table; one thread at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dbf/Status.h"
#include "dbf/io/PosixFile.h"
#include "dbf/table/RecordSettle.h"
#include "dbf/table/TableIdentity.h"

namespace dbf::table {

class RecordJournal {
 public:
  // Takes (take true) or gives back the lock of the record holding the
  // table file's byte at `offset` for a settling's write; false when it is
  // held by another user (the region is left, and the entry with it).
  using RegionLock = std::function<bool(uint64_t offset, bool take)>;

  RecordJournal() = default;
  ~RecordJournal();
  RecordJournal(const RecordJournal&) = delete;
  RecordJournal& operator=(const RecordJournal&) = delete;

  // The journal of the table file at tablePath.
  static std::string PathFor(const std::string& tablePath);
  void SetPath(std::string path) { path_ = std::move(path); }
  // Where the table's records and their fields lie: a stopped write is
  // judged field by field (RecordSettle.h). Unset, a region is one part.
  void SetShape(RecordShape shape) { shape_ = std::move(shape); }
  // The table whose journal this is (its name and layout): the entries
  // written name it, and only entries that name it are applied.
  void SetOwner(const TableIdentity& owner) { owner_ = owner; }
  // Whether the table's index is marked busy now (see above); unset: no.
  void SetIndexMarked(std::function<bool()> marked) { indexMarked_ = std::move(marked); }
  const TableIdentity& owner() const { return owner_; }
  const std::string& path() const { return path_; }
  // Whether this object holds the journal (an entry of its own or a batch).
  bool held() const { return held_; }
  bool inBatch() const { return batch_; }
  // The open journal's descriptor, -1 when none.
  int fd() const { return fd_; }

  // A write of n bytes at `offset` of the table file from `before` to
  // `after`: takes the journal's lock (waiting up to `timeout`; an entry a
  // stopped writer left is settled into `table` first) and writes the
  // entry; with sync it reaches the disk, together with the files of
  // `alsoSync` (one wait), before this returns. `mark` (a table with an
  // index, held by the caller): called once an entry a stopped writer left
  // is settled and before the entry is written, it marks the index busy
  // (on the disk with sync), and the entry says so (see above).
  Status Hold(uint64_t offset, const uint8_t* before, const uint8_t* after, size_t n, bool sync,
              const std::vector<int>& alsoSync, std::chrono::milliseconds timeout, io::PosixFile& table,
              const RegionLock& lock, const std::function<Status()>& mark = nullptr);
  // The write is on the disk: the entry is wiped (synced when asked) and
  // the lock let go.
  Status Release(bool sync);

  // Batches: the lock from BeginBatch to EndBatch. AddToBatch puts regions
  // as they are into the batch's entries (synced when asked); the first
  // call writes the first entry, later ones further entries chained to it.
  // AddWriteToBatch puts a write of the batch into them before it is
  // written: the region as it stands (`before`, used when no earlier entry
  // holds the region) and as the write leaves it; with sync it reaches the
  // disk, together with the files of `alsoSync` (one wait), before this
  // returns.
  Status BeginBatch(std::chrono::milliseconds timeout, io::PosixFile& table, const RegionLock& lock);
  Status AddToBatch(const std::vector<std::pair<uint64_t, std::vector<uint8_t>>>& regions, bool sync);
  Status AddWriteToBatch(uint64_t offset, const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                         bool sync, const std::vector<int>& alsoSync);
  // Whether the batch's entries hold the region at offset.
  bool BatchHolds(uint64_t offset) const;
  // commit: the entries are wiped (not synced: the caller syncs fd()).
  // Else the batch is taken back from them into `table` (synced), then
  // wiped and synced. Either way the lock is let go.
  Status EndBatch(bool commit, io::PosixFile& table, const RegionLock& lock);

  // Settles an entry a stopped writer left: `table` (the table file,
  // writable) is judged and mended as described above, and the journal is
  // wiped. Nothing while another user holds the journal, nor while this
  // object does. *found: there was such an entry. kLocked when a record it
  // would write is another user's now: the entry stays.
  Status SettleStopped(io::PosixFile& table, bool* found, const RegionLock& lock);
  // The same when the index's busy mark is about to be taken away (see
  // above): a journal another user holds answers kLocked (its entry may
  // rely on the mark); a region whose record another user holds (`lock`
  // false) is left as it stands, and the entry is wiped all the same. An
  // entry of this object's own that stayed (its write failed and could not
  // be put back) is settled too.
  Status SettleBeforeMarkGoes(io::PosixFile& table, bool* found, const RegionLock& lock);
  // Whether the journal file holds an entry (any writer's); reads its
  // first bytes only.
  static bool HoldsEntry(const std::string& journalPath);
  // What the journal at journalPath holds for the table `owner` (its file
  // `table`, its index marked busy or not), and what the next writing open
  // would do with it, one line each; nothing when it holds no entry.
  // Changes nothing.
  static std::vector<std::string> Describe(const std::string& journalPath, const TableIdentity& owner,
                                           const RecordShape& shape, const io::PosixFile& table, bool indexMarked);
  // What was set aside since the last call, one line each.
  std::vector<std::string> TakeNotices();

  // Removes the journal when it is empty and nobody holds it; closes it.
  // An entry of this object's still there (a write or a batch that did
  // not end) stays for the next user to settle.
  void Close();

 private:
  Status OpenForWrite(bool syncName);
  Status Lock(std::chrono::milliseconds timeout);
  void Unlock();
  Status Wipe(bool sync);
  Status AppendBatchEntry(std::vector<uint8_t>& entry, bool sync, const std::vector<int>& alsoSync);
  Status WriteAt(uint64_t at, const std::vector<uint8_t>& bytes);
  // SettleStopped (markGoes false) or SettleBeforeMarkGoes.
  Status Settle(io::PosixFile& table, bool* found, const RegionLock& lock, bool markGoes);
  // Settles the entries the open file holds (under the lock).
  Status SettleHeld(io::PosixFile& table, bool* found, const RegionLock& lock);
  // Sets the entry the journal holds aside (it is not this table's), then
  // wipes it; when it cannot be, it stays and stuck_ says why.
  Status SetAside(const std::string& why);
  // The records the table file holds now.
  uint64_t RecordsOf(const io::PosixFile& table) const;
  // What the entry written now says of the journal file and the moment.
  EntryStamp Stamp();
  // Opens the journal for writing and takes its lock, settling an entry a
  // stopped writer left first; the lock is let go again on failure.
  Status TakeOver(bool syncName, std::chrono::milliseconds timeout, io::PosixFile& table, const RegionLock& lock);

  std::string path_;
  RecordShape shape_;
  TableIdentity owner_;
  std::function<bool()> indexMarked_;
  bool goAround_ = false;  // a settle leaves other users' records as they stand
  std::vector<std::string> notices_;
  Status stuck_;  // an entry not this table's that could not be set aside
  int fd_ = -1;
  io::LockTurns turns_;  // at the journal's lock, among the table's users
  bool held_ = false;
  bool holds_ = false;  // the file holds an entry of ours
  bool batch_ = false;
  uint64_t batchNext_ = 0;
  uint64_t batchLink_ = 0;
  const io::PosixFile* batchTable_ = nullptr;  // the table file of the batch
  io::FileIdentity journalId_;  // the journal file open at journalIdFd_
  int journalIdFd_ = -1;
  std::vector<uint64_t> batchOffsets_;
};

}  // namespace dbf::table
