// One open DBF table (dBASE III layout) with its SMT memo file.
//
// The files stay readable and writable by the other dBASE programs of an
// installation: same header, record and memo layout, same lock ranges.
//
// Sharing. One Table object is used by one thread at a time. Processes (and
// several Table objects on one file) coordinate through locks:
//   - open: a share-mode lock (shared, or exclusive with opts.exclusive);
//     opening fails with kInUse when it conflicts with another open;
//   - record locks and the file lock, tried until the environment's lock
//     time-out (kLocked after it, with nothing changed);
//   - appends take the header lock, so two processes never get the same
//     record number.
// In shared mode the record count is computed from the file size whenever
// it is needed, and every move re-reads the record from the file (steps on
// local file systems through a shared mapping of it, which shows others'
// writes as a read does), so the commits of others are seen after the next
// navigation (or Refresh()).
//
// Writing. The protocol is: position on a record (or AppendBlank, which
// leaves the new record locked), Lock() it, Set*() the fields, Unlock() it,
// Commit(). Set*() changes the record buffer only; the buffer is written in
// one pwrite (after its memo texts) by Commit(), by Unlock() of the record,
// by moving to another record and by Close(): the bytes that changed, or the
// whole record where an index journal holds the write. A crash never leaves a
// record half written: changed bytes that span sectors go through the record
// journal "<base>.DBJ" (see RecordJournal.h), which every open and every lock
// taken settles when a stopped writer left an entry in it. In shared mode the
// record (or the file) must be locked to assign a field; in exclusive mode no
// lock is needed. With CommitLevel::kFull every write reaches the disk before
// the call returns (a blank append with the record's first write). A failed
// write leaves the table refusing further writes until it is reopened.
//
// Position. As in xBase: at end of file RecNo() is RecCount() + 1 and the
// buffer is a blank record; Bof() is set when a backward move found no
// record (the table then stays on the first visible record). GoTo() goes to
// any record, even a deleted one or one outside the query.
//
// Queries. SetQuery() evaluates an expression over every record once; the
// hits are fixed at that moment (later writes, also to the tested fields,
// do not add or drop hits; hidden deleted records are still skipped when
// walked). Navigation then walks the hits only, in the current order, until
// ClearQuery().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/Field.h"
#include "dbf/IndexHooks.h"
#include "dbf/Options.h"
#include "dbf/Status.h"
#include "dbf/io/Sectors.h"
#include "dbf/io/PosixFile.h"
#include "dbf/memo/MemoFile.h"
#include "dbf/table/Cipher.h"
#include "dbf/table/DbfHeader.h"
#include "dbf/table/RecordJournal.h"

namespace dbf {

class Expression;
class RecordScanner;

// What an open did about an update a stopped writer (a killed program, a
// PC switched off) had left half done in the journal of the table's index.
enum class StoppedUpdate {
  kNone,       // there was none
  kTakenBack,  // it was rolled back: every file as before it
  kKept,       // it had reached the disk whole: the journal let go of it
  kSetAside,   // the journal's entry was not this table's and index's: set
               // aside, nothing of it applied (see Table::JournalNotices)
};

// Settles such an update before an open of the table at tablePath (with
// opts) reads anything; installed by the index module
// (dbf/index/StoppedUpdate.h), none without it. *notices receives a line
// for each journal entry it set aside.
using StoppedUpdateSettler = Status (*)(const std::string& tablePath, const OpenOptions& opts, StoppedUpdate* how,
                                        std::vector<std::string>* notices);
// Whether the index beside the table at tablePath is marked busy now (see
// table/RecordJournal.h: the settle of a write made with the mark reads
// it); installed by the index module, none without it.
using IndexMarkProbe = bool (*)(const std::string& tablePath);

class Table {
 public:
  // Opens a table. path is found whatever the letter case of its
  // components; the memo file "<base>.SMT" likewise. The caller owns *out;
  // on error *out stays null and nothing was written to any file.
  // Errors: kNotFound (no such file), kInUse (share-mode conflict),
  // kCorruption (header, descriptors, count or length disagree with the
  // file; memo header damaged for writable opens; bytes past the header's
  // count that are no records, for writable opens without repair), kNotSupported (unknown field type, other
  // memo formats), kEncrypted (encrypted table and no password).
  // Every open first settles an update a stopped writer left in the
  // index's journal (StoppedUpdateSettler); a read-only open fails as that
  // does.
  static Status Open(const std::string& path, const OpenOptions& opts,
                     std::unique_ptr<Table>* out);
  // The settler every open calls first (see above).
  static void SetStoppedUpdateSettler(StoppedUpdateSettler settler);
  // The probe of the index's busy mark (see above).
  static void SetIndexMarkProbe(IndexMarkProbe probe);

  // Creates an empty table (and, with memo fields, its memo file) from
  // field definitions; offsets are computed here. Fails when the table
  // file exists already (in any letter case). Nothing is left behind on
  // error.
  static Status Create(const std::string& path, const std::vector<FieldDesc>& fields,
                       const CreateOptions& opts);

  ~Table();  // Close(), errors ignored
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Writes pending changes, rewrites the header after changes and closes.
  // The object is unusable afterwards.
  Status Close();

  // ---- Structure --------------------------------------------------------
  const RecordLayout& layout() const { return header_.layout; }
  int FieldCount() const { return static_cast<int>(header_.layout.fields.size()); }
  // Index of a field by name (any case), or -1.
  int FieldIndex(std::string_view name) const { return header_.layout.Find(name); }
  const FieldDesc& field(int i) const { return header_.layout.fields[static_cast<size_t>(i)]; }
  const std::string& path() const { return path_; }
  const std::string& memoPath() const { return memoPath_; }
  bool exclusive() const { return opts_.exclusive; }
  bool journal() const { return opts_.journal; }
  bool readOnly() const { return opts_.readOnly; }
  // Header byte 0 marks the table as encrypted.
  bool encrypted() const { return header_.EncryptedMark(); }
  bool hasStructuralIndexFlag() const { return header_.tableFlags & table::kFlagStructuralIndex; }
  // Sets or clears the structural-index mark (header byte 28 bit 0).
  // REQUIRES: opened exclusively, not read-only.
  Status SetStructuralIndexFlag(bool on);
  // Creates an empty table with this table's fields at path.
  Status CopyStructure(const std::string& path, const CreateOptions& opts) const;
  const EngineOptions& engine() const { return opts_.engine; }

  // ---- Position ---------------------------------------------------------
  // Moves commit pending changes first; if that fails the move does not
  // happen. Deleted records are skipped unless shown; a query limits the
  // walk to its hits.
  Status GoTop();
  Status GoBottom();
  Status Skip(int64_t n = 1);
  Status GoTo(uint32_t recno);
  // Re-reads the current record from the file (pending changes are kept
  // only when refresh would lose them: then nothing is re-read).
  Status Refresh();
  uint32_t RecNo() const { return recno_; }
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // Records in the file, deleted ones included: the whole records the file
  // holds (shared: counted again from the file size when asked).
  uint32_t RecCount();
  // The record count the header held when the table was opened (a
  // writing open makes it the records' count when no append is under way).
  uint32_t HeaderRecordCount() const { return headerCount_; }
  // Bytes after the last whole record at open, other than the end-of-file
  // mark: a record cut off part-way. Writing opens cut such a record off
  // when no other user is appending (see CutTornTail), so it is 0 for them
  // unless someone was in the middle of an append.
  uint32_t TornTailBytes() const { return tailBytes_; }
  // Read-only opens: the first record past the header's count that is no
  // record (its deleted flag neither blank nor '*'), which the table stops
  // before; 0 when there is none. Writable opens refuse such a table.
  uint32_t ForeignTailFrom() const { return foreignFrom_; }
  // The first record of an append a power cut tore (see FindTornAppend),
  // which this open stops before; 0 when there is none. Writing opens cut
  // it off, so it is 0 for them unless someone was appending meanwhile.
  uint32_t TornAppendFrom() const { return tornAppendFrom_; }
  // What the open did about an update a stopped writer had left half done
  // (see StoppedUpdate.h).
  StoppedUpdate StoppedUpdateAtOpen() const { return stoppedUpdate_; }
  // A line for each journal entry beside the table (the record journal's,
  // the index's) that the open or a later lock found not to be this
  // table's and set aside, nothing of it applied (see TableIdentity.h);
  // each is also told to EngineOptions::journalNotice as it is added.
  const std::vector<std::string>& JournalNotices() const { return journalNotices_; }
  void AddJournalNotices(std::vector<std::string> lines);
  // What the journals beside the table name it by (see TableIdentity.h).
  const table::TableIdentity& identity() const { return identity_; }
  // What a stopped writer left in the record journal, and what the next
  // writing open would do with it, one line each (see
  // RecordJournal::Describe). Reads only.
  std::vector<std::string> DescribeRecordJournal() const;
  // Read-only opens of a table whose memo header is damaged: what is wrong
  // with it (reads go on; writes need a repair first).
  Status MemoHeaderProblem() const { return hasMemo_ ? memo_.headerProblem() : Status::Ok(); }

  void SetShowDeleted(bool show) { showDeleted_ = show; }
  bool showDeleted() const { return showDeleted_; }

  // ---- Reading the current record ---------------------------------------
  bool Deleted() const;
  // The stored bytes of a field (memo: the 10-byte pointer).
  std::string_view Raw(int field) const;
  // The value as text bytes: C right-trimmed; N, D, L trimmed both sides;
  // M gives "" (use Memo()).
  std::string Text(int field) const;
  // N fields (and C fields holding a number). Blank is 0. kInvalidArgument
  // when the bytes are not a number, or (Int) hold a fraction.
  Status Int(int field, int64_t* out) const;
  Status Double(int field, double* out) const;
  // L fields: T t Y y are true.
  bool Logical(int field) const;
  // Memo text (CP949 bytes); both empty forms give "". Pending (not yet
  // written) memo values are returned as assigned.
  Status Memo(int field, std::string* out) const;
  // The whole plain record, byte 0 the deleted flag.
  std::string_view RecordBytes() const {
    return {reinterpret_cast<const char*>(buf_.data()), buf_.size()};
  }

  // ---- Writing ------------------------------------------------------------
  // Adds a blank record at the end, makes it current and locks it. Its
  // index keys are added when the record is first written or left (Commit,
  // Unlock, a move, Close), while it is still locked: until then the orders
  // do not hold it, and a new record costs one index update, not two.
  // When that first write fails, the append is taken back: the record is
  // removed again (the files as before the append; when another user has
  // appended after it meanwhile, it stays, marked deleted), its pending
  // values are dropped and the table stands at end of file.
  Status AppendBlank();
  // Record locks (tried until the lock time-out). Locking the current record
  // re-reads it: kNotFound (no lock held, at end of file) when another user
  // took back the append that added it meanwhile. Unlock writes the
  // record's pending changes first.
  Status Lock(uint32_t recno);
  Status Unlock(uint32_t recno);
  Status UnlockAll();
  bool IsLocked(uint32_t recno) const { return fileLocked_ || locks_.count(recno) > 0; }
  // The whole table: excludes every record lock of others.
  Status LockFile();
  Status UnlockFile();

  // Field assignments on the current record (kInvalidArgument at EOF, on a
  // read-only table or a wrong field; kLocked when shared and not locked).
  // C: bytes cut (never inside a double-byte character) or padded with
  // blanks to the width. N: the number laid out right-aligned (blank text
  // leaves the field blank, which reads as 0); a value too wide gives
  // kValueTooWide and nothing changes. D: "YYYYMMDD" or blank.
  // L: 'T'/'F'. M: through SetMemo.
  Status SetText(int field, std::string_view bytes);
  Status SetInt(int field, int64_t value);
  Status SetDouble(int field, double value);
  Status SetLogical(int field, bool value);
  Status SetMemo(int field, std::string_view bytes);
  // Writes the current record's pending changes (after its memos).
  Status Commit();
  bool HasPendingChanges() const { return dirty_; }
  // Throws away pending changes of the current record.
  void DiscardChanges();
  // Full commit held back: while on, writes reach the files (and every
  // other user) as with normal commit, without syncs of their own, index
  // included. For work that writes many records and syncs them together
  // at its end (SyncFiles, or io::SyncDataOfAll over FileDescriptors of
  // several tables), after its own journal on the disk says how to finish
  // it. Turning it off syncs nothing by itself.
  void DeferSyncs(bool on);
  // Writes pending changes and syncs the table's files (table, memo,
  // index) all at once.
  Status SyncFiles();
  // The descriptors of the table's open files: table, memo, index.
  std::vector<int> FileDescriptors() const;

  // Batches: many writes to several tables that reach the disk together and
  // that a power cut at any moment leaves whole or not at all, table by
  // table, for the next open to find without any check. From BeginBatch to
  // EndBatch each table's index is held for this writer (other users' reads
  // of it wait; this writer's reads take no lock) and takes in the keys of
  // every write, writing nothing to its file; the records are written as they
  // are committed, without syncs. JournalBatch puts on the disk, in one wait,
  // each index's journal entry holding the `records` of its table (the ones
  // the batch will write) as they are; a record not named is added to it (one
  // sync) when first written, an appended one as it stands then, deleted and
  // blank (a batch taken back leaves it so). EndBatch puts the journal
  // entries with the index pages' former contents on the disk, then the
  // pages, the records and the memo texts, then empties the journals: one
  // wait for all the tables at each of the three steps. A table without an
  // index keeps its batch in the record journal the same way (its records as
  // they were, no pages). When a step fails, or a write of the batch failed,
  // every table of the batch is taken back as it was. Tables are held in an
  // order of their own (no two batches wait for one another). No other handle
  // of these tables may be used meanwhile in this process.
  struct BatchTable {
    Table* table;
    std::vector<uint32_t> records;
  };
  static Status BeginBatch(std::vector<Table*> tables);
  static Status JournalBatch(const std::vector<BatchTable>& tables);
  static Status EndBatch(const std::vector<Table*>& tables);
  bool inBatch() const { return inBatch_; }

  // Marks or unmarks the current record deleted and writes it at once.
  // Keys and memo stay.
  Status Delete();
  Status Recall();
  // REQUIRES exclusive open. Removes deleted records (rewriting the table
  // through a temporary file and a rename) and frees their memo blocks.
  Status Pack();
  // REQUIRES exclusive open. Removes every record and empties the memo.
  Status Zap();

  // ---- Queries --------------------------------------------------------------
  // Compiles and runs a logical expression (see Expression.h) over all
  // records. kSyntax names the problem; the previous query stays then.
  // Moves to the first hit.
  Status SetQuery(std::string_view expression);
  void ClearQuery();
  bool HasQuery() const { return queryActive_; }
  // Hits found when the query was set.
  uint32_t QueryCount() const { return static_cast<uint32_t>(hits_.size()); }
  // Walks every record in record order, deleted ones included, with the
  // plain bytes; fast (mapped file, large reads). Pending changes are
  // written first.
  Status ScanRecords(const RecordVisitor& visit);
  // Memo blocks that are both on the memo file's free list and in a
  // record's memo (the next text written there would overwrite that
  // record's): each free run found so, with the first record that reads
  // from it. A repairing open (OpenOptions::repair, exclusive, writable)
  // takes such runs off the free list.
  struct SharedMemoRun {
    memo::FreeRun run;
    uint32_t recno = 0;
    uint32_t block = 0;  // the record's first block in the run
  };
  Status MemoRunsFreeAndUsed(std::vector<SharedMemoRun>* out);
  // The record numbers navigation would visit from the first record of the
  // current order to its last (scope, query and hidden deleted records
  // applied), without moving the table: the order's keys are walked and of
  // each record only its deleted flag is read, in place. For lists that
  // show every record of an order.
  Status VisibleRecNos(std::vector<uint32_t>* out);
  // The records marked deleted, for counters of the records a user can
  // reach (the keys of an order, or the record count, less these): a job
  // that reads the deleted flags of the records the table holds now (its
  // pending changes written first) through a descriptor of its own, in
  // large reads, and puts their record numbers in record order into *out.
  // The job may run on any thread, also after the table is closed; it sees
  // the file as it is when it runs.
  using DeletedRecNosJob = std::function<Status(std::vector<uint32_t>* out)>;
  Status DeletedRecNos(DeletedRecNosJob* job);
  // A piece of the current order for lists that show its records as they
  // are looked at: the record numbers of the keys at 1-based places `from`,
  // from + 1, ... (at most `count`, fewer at the order's end) into *keys,
  // and those of them navigation would visit (query and hidden deleted
  // records applied) into *shown. Reads the keys and the deleted flags of
  // these records only; the table does not move. REQUIRES: an order.
  Status OrderSlice(uint64_t from, uint32_t count, std::vector<uint32_t>* keys, std::vector<uint32_t>* shown);

  // ---- Index seam -------------------------------------------------------------
  // Attaches the table's index set (ownership passes to the table). Record
  // order stays selected.
  void AttachIndex(std::unique_ptr<IndexSet> index);
  IndexSet* index() const { return index_.get(); }
  // Mends what a writer stopped part-way (killed, power lost) left at the
  // end of the table: a record without its keys gets them, and a blank
  // record without keys (appended, never filled) is marked deleted too.
  // Records another writer still holds locked are theirs and left alone.
  // The index names the records to look at (every record without keys
  // where it can tell, else the last kRecoveryWindow). Run by the index
  // module when it attaches (once while the process has the table open
  // with its index); nothing is done on a read-only open, nor by an open
  // without the journal (as another program would leave them).
  static constexpr uint32_t kRecoveryWindow = 64;
  Status CompleteInterruptedAppends();
  // Writes a record's plain bytes back as an interrupted update found them
  // (the index journal's rollback), synced. Records past the end are left.
  Status RestoreRecord(uint32_t recno, const uint8_t* plain);
  // A write of record recno from plain bytes `before` to `after` that its
  // writer may not have finished (the index journal's): what the file
  // holds of it now, sector by sector (see io::Held).
  // `memos` (MemoChecks of the write) tell, for a record as written, whether
  // the memo texts it points at are whole too.
  Status JudgeRecordWrite(uint32_t recno, const uint8_t* before, const uint8_t* after, const uint8_t* memos,
                          size_t memoBytes, io::Held* held);
  // For each memo field a write from `before` to `after` points elsewhere:
  // its place in the record and a checksum of the text it points at now.
  Status MemoChecks(const uint8_t* before, const uint8_t* after, std::vector<uint8_t>* out);
  // Puts `before` back where the file still holds the write's bytes (all
  // or some of them), under the record's lock (waited for up to the lock
  // timeout), synced; a record someone changed since stays as it is.
  Status TakeBackRecordWrite(uint32_t recno, const uint8_t* before, const uint8_t* after);
  // Takes (take) or lets go of record recno's lock while a stopped write on
  // it is settled, without waiting: *got false when another user holds it
  // (a live writer that may have read the record as the stopped write left
  // it, and may wait for the index meanwhile), this handle included. A lock
  // this handle is taking (see lockTaking_) is the settle's already, and
  // stays held after it.
  Status HoldForSettle(uint32_t recno, bool take, bool* got);
  // The plain bytes of record recno as the file holds them now.
  Status ReadStoredRecord(uint32_t recno, std::vector<uint8_t>* plain);
  // Walks every record as the file holds it (ScanRecords without writing
  // this handle's pending changes first): for work inside another.
  Status ScanStoredRecords(const RecordVisitor& visit);
  // The record this handle appended whose keys its first write gives (it
  // holds none yet), or 0.
  uint32_t AppendAwaitingKeys() const { return keysPending_ ? recno_ : 0; }
  // Takes (take) or lets go of every record lock of the table this handle
  // does not hold yet, each tried once, while an index marked busy is
  // mended from the records (see NsxFile::MendBusyIndex): the records other
  // users hold are left to them (*othersHold: their numbers); kLocked,
  // nothing held, when another user holds the whole table. Letting go
  // keeps the locks this handle held before.
  Status HoldRecordsForMend(bool take, std::vector<uint32_t>* othersHold = nullptr);
  // While HoldRecordsForMend holds the records, before the mend takes the
  // index's busy mark away: settles a write a stopped writer left in the
  // record journal with the mark (RecordJournal::SettleBeforeMarkGoes),
  // the records in othersHold left as they stand. kLocked while another
  // user holds the record journal.
  Status SettleRecordJournalBeforeMend(const std::vector<uint32_t>& othersHold);
  // 0 = record order; 1..TagCount = a tag. Keeps the current record.
  Status SetOrder(int tag);
  int order() const { return orderTag_; }
  // Seeks key bytes in the current order (soft as the environment says):
  // a text shorter than the key finds the first key beginning with it.
  // Hidden records (deleted, outside the query) are passed over; *found
  // tells whether the record the table stands on afterwards has a key that
  // begins with the sought bytes. When it has not, the table stays on the
  // next greater key (soft) or at end of file.
  Status Seek(std::string_view key, bool* found);
  // Identity seek: key is a whole key (blank-filled to the key length), and
  // *found only when the record reached has a key equal to it over the full
  // width ("12" does not find "123"). Positions as Seek does.
  Status SeekExact(std::string_view key, bool* found);
  Status SetScope(std::string_view top, std::string_view bottom);
  Status ClearScope();
  // The first live record whose key in `tag` equals the whole key `key`
  // (character keys: blanks after it), without moving the table or its
  // order; *recno 0 when there is none.
  Status KeyHolder(int tag, std::string_view key, uint32_t* recno);

 private:
  friend class RecordScanner;
  Table() = default;

  uint64_t RecordOffset(uint32_t recno) const {
    return header_.headerLength + static_cast<uint64_t>(recno - 1) * header_.layout.recordLength;
  }
  uint32_t recordLength() const { return header_.layout.recordLength; }

  // Opening steps.
  Status OpenFiles(const std::string& path);
  Status CheckCount(uint64_t fileSize);
  Status SettleHeaderCount();
  // *bytes: the bytes after the last whole record of a file of fileSize,
  // other than the end-of-file mark.
  Status TornTail(uint64_t fileSize, uint32_t* bytes);
  // A deleted flag a record of this table can have.
  bool IsRecordFlag(uint8_t flag) const;
  Status CutTornTail();
  // *from: the first of the last records whose start is what a power cut
  // leaves of a write that never reached the disk (see Table.cpp); 0 when
  // there is none.
  Status FindTornAppend(uint32_t* from);
  // Cuts the file before record `from` (a torn append) while no append is
  // under way, synced; else leaves it for this open to stop before.
  Status CutTornAppend(uint32_t from);
  // Cuts the file at `offset` and puts the end-of-file mark there.
  Status EndFileAt(uint64_t offset);
  // Removes the temporary files stopped packs of this table left beside
  // it, each once proven a stopped pack's (see TableMaint.cpp).
  void RemoveStoppedPackFiles() const;
  // Record I/O.
  Status DecodeRecord(uint32_t recno, uint8_t* rec) const;
  // A record's plain bytes, from the file. Walking (steps through an order)
  // reads through the table's mapping where the file is mapped: each page
  // is mapped once and serves every later step. Single reads (go to, seek,
  // lock) use one read call, which costs less than mapping a page for one
  // record.
  Status ReadRecord(uint32_t recno, uint8_t* rec, bool walking);
  std::vector<uint8_t> StoredForm(const uint8_t* plain) const;
  bool MemosHold(const uint8_t* after, const uint8_t* checks, size_t n);
  Status LoadRecord(uint32_t recno, bool walking = false);
  void LoadPhantom();
  // The whole records the file holds (and its length, when asked).
  Status CountFromFile(uint32_t* count, uint64_t* fileSize = nullptr) const;
  Status WriteRecord(uint32_t recno, const uint8_t* plain);
  // The first write of a record appended to a table without an index (no
  // journal covers it). The kernel copies a write page by page and a killed
  // process stops between two pages, so a record that spans two pages could
  // be left half filled and live. Such a record is written deleted first
  // (synced, with full commit) and then shown by its flag alone, one byte
  // that no stop can cut: a stop in the middle leaves it deleted.
  Status WriteAppendedRecord(uint32_t recno, const uint8_t* plain);
  // Writes the bytes of record recno that differ between `before` and
  // `after` (plain): where they lie in one sector, in place, a write no
  // crash can leave half done; where they span sectors, under the record
  // journal (see RecordJournal.h), the memo files of `alsoSync` synced
  // with its entry, and with the index (when attached) held and marked busy
  // meanwhile. Synced with full commit.
  Status WriteChangedBytes(uint32_t recno, const uint8_t* before, const uint8_t* after, bool full,
                           const std::vector<int>& alsoSync);
  // Settles what a stopped writer left in the record journal (shared
  // opens, when a lock is taken: of record `locked`, or of the file, 0).
  Status SettleRecordJournal(uint32_t locked);
  // The record locks a settling of the record journal takes through `file`
  // (waited for up to the lock time-out, or tried once).
  table::RecordJournal::RegionLock RecordLockFor(io::PosixFile& file, bool wait);
  Status WriteHeaderCount(uint32_t count);
  Status Sync();
  Status FlushPending();
  Status AddAppendedKeys();
  // Takes back the record AppendBlank added when its first write failed.
  void UndoAppend();
  Status RollBackInterrupted();
  // Gives up the file lock's range but the record locks held in it.
  Status ReleaseFileRange();
  Status CheckWritable(int field);
  Status CheckFieldIndex(int field) const;
  Status Fail(Status s);

  // Navigation helpers: the next candidate in the current order.
  Status Step(bool forward, uint32_t from, uint32_t* to);
  // Up to `max` such steps from `from` at once, the candidates to out, *n
  // of them: fewer than max only where the order ends.
  Status Steps(bool forward, uint32_t from, uint32_t* out, size_t max, size_t* n);
  Status FirstInOrder(bool top, uint32_t* to);
  // GoTop (top) or GoBottom: the visible record nearest that end.
  Status GoEnd(bool top);
  Status SkipNonHits(bool forward, uint32_t* to);
  Status SettleVisible(bool forward, uint32_t start, bool walking = false);
  bool Visible();
  bool InQuery(uint32_t recno) const;
  // Whether navigation shows record `recno` as far as its deleted flag
  // goes: the flag is read from the mapping or the file, or taken from
  // `known` when given.
  Status LiveFlag(uint32_t recno, const uint8_t* known, bool* live);
  // Puts the order's cursor on the current record (done when a step needs
  // it: orderSynced_ false says it may stand elsewhere).
  Status SyncOrder();
  Status SeekIn(std::string_view key, bool exact, bool* found);

  std::string path_;
  std::string memoPath_;
  std::string name_;  // file name for error details
  io::PosixFile file_;
  memo::MemoFile memo_;
  bool hasMemo_ = false;
  table::DbfHeader header_;
  OpenOptions opts_;
  std::optional<table::TableCipher> cipher_;

  uint32_t count_ = 0;  // record count last seen
  uint32_t headerCount_ = 0;
  uint32_t tailBytes_ = 0;
  // Records from this one on (past the header's count) are no records: a
  // read-only open stops before them. 0: none.
  uint32_t foreignFrom_ = 0;
  // Records from this one on are a torn append this open stops before. 0: none.
  uint32_t tornAppendFrom_ = 0;
  StoppedUpdate stoppedUpdate_ = StoppedUpdate::kNone;
  std::vector<std::string> journalNotices_;
  table::TableIdentity identity_;
  uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  std::vector<uint8_t> buf_;   // current record, plain
  std::vector<uint8_t> disk_;  // the same record as last read or written
  bool dirty_ = false;
  // The current record was appended and its keys are not in the index yet.
  bool keysPending_ = false;
  // The record this open appended to a table without an index, not yet
  // written (WriteAppendedRecord); 0 when there is none.
  uint32_t blankAppend_ = 0;
  std::map<int, std::string> pendingMemos_;
  // While a write is under way: the memo pointers it placed (the field's
  // bytes) and the texts they point at, so that its checks need not read
  // back what it has just written.
  std::vector<std::pair<std::vector<uint8_t>, const std::string*>> placedTexts_;
  // What AppendBlank found at the end of the file, so that an append whose
  // first write fails can be taken back: the file's length and the bytes
  // the new record went over, and the header's date and count.
  struct AppendUndo {
    uint32_t recno = 0;
    uint64_t size = 0;
    std::vector<uint8_t> tail;
    uint8_t header[7] = {};
    table::DbfHeader fields;
    bool changed = false;  // changed_ before the append
  };
  AppendUndo appendUndo_;
  std::set<uint32_t> locks_;
  uint32_t heldForSettle_ = 0;  // HoldForSettle's record, 0: none
  // The lock ranges HoldRecordsForMend took, [from, to).
  std::vector<std::pair<uint64_t, uint64_t>> mendRanges_;
  // The lock this handle is taking while it settles what a stopped writer
  // left, before it reads the record: a record's number, kTakingFileLock
  // for the whole table, 0: none. Held already, it is never let go by the
  // settle (another user would take the record while this one writes it).
  static constexpr uint32_t kTakingFileLock = 0xFFFFFFFFu;
  uint32_t lockTaking_ = 0;
  bool TakingLockOf(uint32_t recno) const {
    return lockTaking_ != 0 && (lockTaking_ == recno || lockTaking_ == kTakingFileLock);
  }
  // RollBackInterrupted under the lock being taken (see lockTaking_).
  Status RollBackInterruptedTaking(uint32_t lock);
  bool fileLocked_ = false;
  bool changed_ = false;       // something written since open
  bool syncsDeferred_ = false;  // DeferSyncs
  bool inBatch_ = false;
  std::vector<std::vector<uint8_t>> batchReleases_;  // memo pointers freed when the batch is whole
  Status failed_;              // first write failure; sticks
  bool showDeleted_ = false;
  bool closed_ = false;

  // Query.
  bool queryActive_ = false;
  std::vector<uint32_t> hits_;       // sorted record numbers
  std::vector<bool> hitSet_;         // by record number

  // Index.
  std::unique_ptr<IndexSet> index_;
  std::unique_ptr<OrderCursor> cursor_;
  int orderTag_ = 0;
  bool orderSynced_ = true;  // cursor_ stands on the current record

  // The record journal (writes no index journal covers; batches of a
  // table without an index).
  table::RecordJournal recordJournal_;

  // Mapped file for scans (see RecordScanner).
  std::unique_ptr<RecordScanner> scanner_;
};

}  // namespace dbf
