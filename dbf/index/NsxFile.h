// One open NSX file: its pages, a page cache, the free list and the locks
// that let several processes share it.
//
// Lock protocol (the same byte ranges as the other engines on the shop's
// network): at open a whole-file flock, shared or exclusive, non-blocking;
// then every reading operation runs under a shared byte lock and every update
// under an exclusive byte lock at offset 1,000,000,000 (open-file-description
// locks, so closing another descriptor of the file never drops them),
// each waited for up to the lock time-out (FileOptions::lockTimeout),
// our users taking turns (io::LockTurns): a writer stopped while it holds
// the lock (a suspended program, a frozen PC) makes the others' opens
// answer "in use" and their reads and writes "locked" after it, never
// hang. On taking a lock the root header is read again; when it differs
// from the one seen last, every cached page is dropped. A writer writes its
// changed pages, then the root header with version + 1, then (if asked)
// syncs, and only then releases the lock: a reader never sees half an
// update.
//
// In exclusive use no byte locks are taken and the cache is never dropped.
// An NsxFile is used by one thread at a time.
//
// Journal. A writer stopped inside an update (killed, power lost) must not
// leave the file half written. Before the first byte of an update reaches
// any file, an entry is written (and, with syncWrites, synced) to the
// rollback journal "<base>.NSJ" beside the file: the file's length before
// and after, the root page and every page the update overwrites as they
// were, checksums of every 512-byte sector of each page (root included) as
// the update leaves it, and the companion bytes of the update (the table
// record as it was and as it will be written). Then the root header's
// busy flag is set (MarkBusy), so that nobody, this engine or another
// program, builds on the record and the keys until both are whole. The
// companion's own writes (the record, its memo texts) are synced with the
// index file at the end of the update, all files at once (SyncWith), so a
// full-commit write costs two waits for the disk: the journal, then every
// file together. The journal is emptied by wiping its first bytes (its
// length stays, so the next entry's sync changes no file size), and
// removed when the last user closes the index with it empty: while the
// index is open the journal stays, and a look into it (at every record
// lock) is one read of its first bytes.
//
// An entry that must be settled is only ever left on an index marked busy:
// an update's entry is written before its mark and wiped after its last
// page clears it, a batch marks the index before its first record, a
// take-back keeps the mark until its record is back, and an entry waiting
// for its record's keys keeps it too. An entry on an index not marked busy
// was left by a writer stopped before its mark or after its last page, and
// nothing of it needs putting back: an update (whose root page is read
// anyway under the update lock) looks into the journal only when the
// index is marked busy, and otherwise writes its own entry over it.
//
// The wipe is not synced, and nothing relies on it: an entry found by the
// next open of the file, or by the next update of any process (both under
// the update lock, so its writer is gone), is judged by what the files
// hold now, part by part (each page, the root page, the companion record):
// as before the update, as after it, a mix of the two sector by sector (a
// write a power cut stopped), or other bytes (a later write, ours or
// another program's, that knew nothing of the entry).
//   - Not marked busy, the index whole as before the update or as after
//     it: the update had not begun (its mark goes to the disk with its
//     entry, before any page or record byte) or was whole; the entry is
//     only wiped. The record stays as it is, whatever it holds: a record
//     that is the update's in some sectors and as it was in others is
//     then another program's write, never one this update left torn.
//   - No index part left as before or mixed: the update was whole; the
//     entry is only wiped (whatever the record holds now came later).
//   - Nothing other anywhere: the update was stopped; pages, root page and
//     length go back, and the record (FileOptions::restoreCompanion).
//   - Other bytes in the record only: the index goes back and the record's
//     keys are made those of what it holds now (FileOptions::repairKeys).
//     So too when another user holds the record's lock (a writer that knows
//     nothing of the journal may have read the record as the update left
//     it and be about to write it): such a record is never put back.
//   - Other bytes in the index: nothing of it can be put back safely; the
//     record goes back where it still holds the update's bytes, and the
//     busy flag stays, so that the index is built again from the records.
// An entry found on an index marked busy is settled so too, but the mark
// stays and the tags are then built again from the records as they stand
// (MendBusyIndex): from the moment the writer stopped, another program
// (which keeps no journal and takes the mark for damage) may have met the
// mark and failed, having written its record first, whose keys no entry
// holds. So are an index marked busy whose journal holds no entry (lost,
// or set aside as not this table's) and one whose entry is damaged: the
// records keep what they hold, and the keys follow them. A write of the
// table that changes no key, held by the table's record journal instead,
// marks the index busy too (BeginRecordWrite), with no entry here: one
// stopped so leaves the index to be mended as well, and the mend settles
// the record journal's entry first, while the mark still tells it that
// nobody else wrote the record (FileOptions::rebuildTags; see
// table/RecordJournal.h).
// A take-back leaves the index marked busy until its record is back too
// (or has its keys), so that nobody writes over an index it has yet to
// finish. So does an open that settles before its records are bound to the
// index: the entry then waits for the record's keys (given when the open
// binds them, or by the next update of any of ours), and users that keep
// the journal read the index meanwhile; another program waits. A settle that gives a record its keys writes an entry of its own,
// holding the record too, past the settled one, and then a link to it at
// the start: stopped anywhere, it leaves one whole entry that is judged as
// any other.
// Every entry names the table and the index it was written for (the
// table's name and layout, the index's tag table, the version counter the
// update found; see TableIdentity.h). An entry that names another, whose
// index has been written since (its version counter moved on by more than
// the update's own step), or whose pages or record lie outside the index
// and the records, is set aside (copied to a file of its own, then wiped),
// never applied, and told (TakeNotices); so is an entry of an earlier
// version, which named neither. What the stopped writer left on the index
// is then settled without the journal (SettleWithoutJournal), as for an
// entry cut short.
// A take-back never touches the memo file: the texts a write places go to
// blocks of their own, and the blocks it replaces are freed only after it
// (a taken-back write leaks blocks, never hands them out twice).
// With FileOptions::journal off the file keeps no journal, as the other
// dBASE programs of a shop do; it still honours the busy flag.
//
// Batches. Work that changes many records of several tables at once (and
// syncs them together) keeps one update open across all its changes: the
// update lock is held from BeginBatch to EndBatch, the changed pages stay
// in the cache, and nothing reaches the index file before the end. The
// first journal entry (ExtendBatch without a sync) holds the companion
// bytes the caller gives (the records the batch will write, as they are),
// and is on the disk (the caller syncs JournalFd()) before the first of
// them is written; a record the entry lacks is added by ExtendBatch, whose
// longer entry is synced before it returns. At the end WriteBatchJournal adds the pages'
// former contents in a further entry, FinishBatchWrites writes the pages,
// and EndBatch empties the journal: the caller syncs the journals, the
// files, then the journals again, between these steps. The entries of a
// batch follow one another in the journal, each chained to the first, and
// the last whole one is the one rolled back: a power cut at any moment of a
// batch leaves an index as it was before it, or as it is after it, with
// every record its journal holds taken back with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dbf/Status.h"
#include "dbf/index/NsxFormat.h"
#include "dbf/index/PageTable.h"
#include "dbf/io/FileIdentity.h"
#include "dbf/io/PosixFile.h"
#include "dbf/io/Sectors.h"
#include "dbf/table/TableIdentity.h"

namespace dbf::nsx {

// The companion bytes of an update (what the update gave SetCompanion):
// puts back what it wrote outside the index file where the files still
// hold it; tells what its files hold now; syncs them; makes the keys of
// its record those of what the record holds now.
using CompanionRestore = std::function<Status(const uint8_t* bytes, size_t n)>;
using CompanionJudge = std::function<Status(const uint8_t* bytes, size_t n, io::Held* held)>;
using CompanionSync = std::function<Status(const uint8_t* bytes, size_t n)>;
using CompanionKeys = std::function<Status(const uint8_t* bytes, size_t n)>;
// Why the companion bytes of an entry cannot be the table's (a record
// number that names no record, a length the table's records do not
// have), or empty when they can.
using CompanionFits = std::function<std::string(const uint8_t* bytes, size_t n)>;
// Takes (take) or lets go of the lock another writer needs for the
// companion's bytes (its record's), without waiting: *got false when a
// live user holds it, who may have read what the stopped update left.
using CompanionHold = std::function<Status(const uint8_t* bytes, size_t n, bool take, bool* got)>;
// A tag of an index mended from its table's records: its name and header.
struct MendTag {
  std::string name;
  TagHeader header;
};
// What other users hold while an index is mended: each a record (its
// number) and a sum of its bytes as they stand.
using MendHolders = std::vector<std::pair<uint64_t, uint64_t>>;
// Builds a new index file with these tags (in this order) from the table's
// records as they stand, and hands its path to `install` while nobody else
// can write a record: every record lock of the table is held but those
// other users hold now, whose records go in as they stand, once
// `mayGoAround` agrees to them (else kLocked, nothing done). A write a
// stopped writer left in the table's record journal with the mark is
// settled before the build (kLocked while another user holds that
// journal). kLocked too when another user holds the table, or a record it
// holds changed while the build read the records.
using TagsRebuild = std::function<Status(const std::vector<MendTag>& tags,
                                         const std::function<bool(const MendHolders&)>& mayGoAround,
                                         const std::function<Status(const std::string& built)>& install)>;

struct FileOptions {
  bool exclusive = false;   // flock LOCK_EX: nobody else may have the file open
  bool readOnly = false;    // no update is allowed
  bool syncWrites = false;  // fdatasync at the end of every update
  bool journal = true;      // off: no journal (another program's way)
  // Off: lock waits know nothing of our users' turns (another program's
  // way; see io::LockTurns).
  bool takeTurns = true;
  // How long the byte locks are waited for (another user's update, a
  // writer stopped while it held the lock): kLocked after it, or kInUse
  // at the open. Also how long MendBusyIndex gives other users to let go
  // of their records.
  std::chrono::milliseconds lockTimeout{60000};
  // The companion of a stopped update (see the journal above). Without
  // them an update with a companion is left for an open that has them.
  CompanionRestore restoreCompanion;
  CompanionJudge judgeCompanion;
  CompanionSync syncCompanion;
  CompanionKeys repairKeys;
  CompanionHold holdCompanion;  // optional
  // Mends an index marked busy (see MendBusyIndex); without it such an
  // index is left for a user that has the table's records.
  TagsRebuild rebuildTags;
  // The table the index belongs to, which every entry names; without it
  // an entry that names a table is left for an open that knows it.
  std::function<table::TableIdentity()> owner;
  CompanionFits companionFits;  // optional
  // "record 20", "records 20, 40": what companion bytes name (optional).
  std::function<std::string(const uint8_t* bytes, size_t n)> describeCompanion;
  // Told each entry set aside (one line); without it they wait for
  // NsxFile::TakeNotices.
  std::function<void(std::string)> notice;
};

struct CachedPage;

// The keys of a cached leaf page, decoded. Kept for the leaves used last
// only (a few dozen), apart from the pages, so that the cache can hold
// many pages at the size of their bytes.
struct DecodedLeaf {
  // Valid for the previous key they were decoded against.
  bool valid = false;
  bool hasPrev = false;
  std::vector<uint8_t> prev;
  LeafKeys keys;
  CachedPage* page = nullptr;  // whose keys these are
  // Neighbours in the order of use (see PageOrder).
  DecodedLeaf* older = nullptr;
  DecodedLeaf* newer = nullptr;
};

// A page in the cache: what the cache keeps of it on its first cache line,
// its bytes on the sixteen after it, then on two more, for a branch page,
// where its children were last found in the cache; a page is asked of
// memory in these nineteen whole lines.
struct alignas(64) CachedPage {
  // Children of a branch page (the lower page, then the page after each
  // key) with a place remembered.
  static constexpr int kChildPlaces = 64;
  uint64_t offset = 0;
  // Used since the cache's hand last passed (see PageClock), and its place
  // there.
  bool used = false;
  bool dirty = false;
  uint32_t slot = 0;
  uint32_t place = 0;  // in the cache's arena (see PageTable)
  // Decoded keys (see NsxFile::LeafOf), or null.
  std::unique_ptr<DecodedLeaf> leaf;
  // Keys in the subtree under this page, valid while countEpoch = generation.
  uint64_t subtreeCount = 0;
  uint64_t countEpoch = 0;
  alignas(64) uint8_t bytes[kPageSize];
  // For a branch page, child c (-1 the lower page) was last found at
  // place childPlaces[c + 1] - 1 of the cache (0: not yet): a hint, which
  // NsxFile::Read checks against the child's offset the page holds now.
  alignas(64) uint16_t childPlaces[kChildPlaces];

  void Touched() {
    if (leaf) leaf->valid = false;
    countEpoch = 0;
  }
};

class NsxFile {
 public:
  // Opens an existing file; checks its root header and tag headers.
  // kNotFound if missing, kInUse if another process holds a conflicting
  // flock, kCorruption if it is no sound NSX file. On error *out stays null.
  static Status Open(const std::string& path, const FileOptions& options, std::unique_ptr<NsxFile>* out);
  // Creates (or empties) a file holding only a root header with no tags.
  // The existing file is left untouched if it is in use elsewhere.
  static Status Create(const std::string& path, const FileOptions& options, std::unique_ptr<NsxFile>* out);
  ~NsxFile();
  NsxFile(const NsxFile&) = delete;
  NsxFile& operator=(const NsxFile&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // Turns the sync at the end of every update off and on again.
  void SetSyncWrites(bool on) { options_.syncWrites = on; }
  bool exclusive() const { return options_.exclusive; }
  bool readOnly() const { return options_.readOnly || root_.signature == kSignaturePages; }

  // Brackets of every operation; calls nest. A read inside an update takes no
  // further lock. EndWrite(true) writes the update; EndWrite(false) drops it
  // and leaves the file as it was.
  Status BeginRead();
  void EndRead();
  Status BeginWrite();
  Status EndWrite(bool commit);
  bool writing() const { return writeDepth_ > 0; }

  const RootHeader& root() const { return root_; }
  const std::vector<TagHeader>& tags() const { return tags_; }
  AddressMode mode() const { return root_.mode(); }

  // Changes a tag's root page (rewrites the address in its header page).
  // REQUIRES: writing().
  Status SetTagRoot(int tag, uint64_t root);
  // Writes a new or replaced tag: header page contents and tag table entry.
  // `tag` == tags().size() appends. REQUIRES: writing().
  Status PutTag(int tag, const std::string& name, uint64_t headerPage, const TagHeader& header);

  // A page by byte offset, read through the cache. The pointer stays valid
  // until the outermost EndRead/EndWrite. whole: the caller will search the
  // page, reading lines of it here and there one after the other; a page
  // not in the processor's cache is asked of memory whole at once, and
  // arrives in about the time of one line. place: where the page was last
  // found in the cache (its place + 1, 0 for none; see
  // CachedPage::childPlaces): when the page is still there, it is read
  // without a lookup.
  Status Read(uint64_t offset, CachedPage** out, bool whole = false, uint32_t place = 0);
  // The first kPageHead bytes (kind, record-number width, key count) of
  // several pages at once, without caching them: cached pages give their
  // own bytes, the others are read from the file in a few large reads of
  // neighbouring pages. heads[i] receives the head of offsets[i]. For
  // walks that need no more of a page than its head, such as counting
  // the keys of a tag's leaves.
  static constexpr size_t kPageHead = 4;
  Status ReadPageHeads(const std::vector<uint64_t>& offsets, std::vector<uint8_t>* heads);
  // Brings the pages at `offsets` into the cache, those not there yet read
  // in a few large reads of neighbouring pages, for a walk that will read
  // them next (the leaves under a branch page it steps through). Read
  // under the same lock as a Read would read them; nothing is checked here
  // (Read's callers check each page as they come to it), and a page that
  // cannot be read is left for its own Read to report. Nothing inside an
  // update.
  void ReadAhead(const std::vector<uint64_t>& offsets);
  // Reads the pages at offsetAt(0) < offsetAt(1) < ... (n of them) in runs
  // of neighbours, one read a run, and hands take(k, bytes) each page's
  // bytes; stops at the first run that cannot be read.
  template <typename OffsetAt, typename Take>
  Status ReadRuns(size_t n, OffsetAt offsetAt, Take take);
  // The decoded keys kept for a cached page, made the most recently used
  // (not valid when new: the caller decodes them). Kept until the outermost
  // EndRead/EndWrite at least, as the page.
  DecodedLeaf* LeafOf(CachedPage* page);
  // The same, for changing it. REQUIRES: writing().
  Status Modify(uint64_t offset, CachedPage** out);
  // A new zeroed page: the head of the free list when `reuse` and there is
  // one, else a page added at the end of the file. REQUIRES: writing().
  Status Allocate(bool reuse, CachedPage** out);
  // Puts a page on the free list (stale bytes stay). REQUIRES: writing().
  Status Free(uint64_t offset);
  // Tells that a page added at the end of the file during this update is
  // final: it is written out now (gathered with its neighbours) and leaves
  // the cache, so a build of a large tag keeps few pages in memory. Pages
  // taken from the free list stay cached until the update ends, because a
  // dropped update must leave them as they were. The page must not be read
  // or changed again in this update.
  Status WriteBehind(uint64_t offset);
  // Gives the file the length this update needs now, before anything of
  // the update is written, so that a full disk (or a file size limit)
  // refuses the update while the file is still as it was: on failure the
  // file is cut back and left unchanged, and the update must be dropped.
  // Called by the end of every update that grows the file; callers that
  // must know before writing elsewhere call it first. REQUIRES: writing().
  Status Reserve();
  // The same, but only when the file must grow: the journal entry is
  // written then (it explains the length), and else waits for MarkBusy.
  Status ReserveGrowth();
  // Bytes the journal keeps with this update, handed back to
  // FileOptions::restoreCompanion when the update is rolled back.
  // REQUIRES: writing(), before Reserve.
  void SetCompanion(std::vector<uint8_t> bytes) {
    companion_ = std::move(bytes);
    journaled_ = false;  // written again (before the pages) when it was
  }
  const std::vector<uint8_t>& companion() const { return companion_; }
  // Sets the root header's busy flag on the disk once the journal holds
  // the update (writing the journal first when it does not yet), before
  // the companion's write: until the update is whole, nobody reads keys or
  // record as done. REQUIRES: writing(), after Reserve.
  Status MarkBusy();
  // Files the update's companion write changed without syncing them (the
  // table file, the memo file). With syncWrites they are synced together
  // with the index file, all at once, before the journal lets go of the
  // update: a power cut before that finds the journal holding the update,
  // which takes them back with the index. False (and nothing taken) unless
  // the update's journal entry, companion included, is on the disk already
  // (syncWrites, after Reserve): the caller syncs its files itself then.
  bool SyncWith(std::vector<int> fds);
  // The journal of an index file.
  static std::string JournalPathFor(const std::string& indexPath);
  // Whether the index's journal holds an update a writer did not finish
  // (a stopped program's), which the next open settles. Reads the
  // journal's first bytes only; false when there is no journal.
  static bool JournalHoldsUpdate(const std::string& indexPath);
  // The same, looked at under the update lock (shared), which a live
  // writer holds until its update is whole and its journal empty: *waits
  // only for an update whose writer stopped. Needs only read access.
  // kInUse when the lock is not granted within `timeout` (a writer at
  // work, or one stopped while it held the lock: a frozen PC).
  static Status StoppedUpdateWaits(const std::string& indexPath, std::chrono::milliseconds timeout, bool* waits);
  // What the journal of the index at indexPath holds, and what the next
  // writing open would do with it, one line each; nothing when it holds no
  // entry. `options` name the table (owner, companionFits,
  // describeCompanion). Reads only.
  static std::vector<std::string> DescribeJournal(const std::string& indexPath, const FileOptions& options);
  // Settles an update its writer left in the journal (taking the update
  // lock only when the journal holds something). Outside reads and updates;
  // nothing on read-only opens.
  Status RecoverPending();
  // An index marked busy that no entry of its journal settles any more
  // (there is none, or it is damaged or set aside, or it has been settled
  // while another program may have met the mark meanwhile and failed
  // having written its record): its tags are built again from the
  // table's records as they stand (FileOptions::rebuildTags) and put in
  // place of the file's pages, and only then is the mark cleared. Stopped
  // anywhere, it leaves the index marked busy and its tags' definitions
  // in the journal, for the next user to mend it again. Other users'
  // record locks are waited for (the index lock let go meanwhile, so that
  // a writer of another program that waits for it meets the mark and
  // gives its record up): a record is left to its holder once held with
  // the same bytes for a moment (a writer that writes its record comes
  // to the index, and meets the mark, within that moment; one that reads
  // or edits it may hold it for long), and a build that finds a held
  // record changed under it is not put in place. Up to
  // FileOptions::lockTimeout in all. Nothing without rebuildTags, or on an
  // index not marked busy.
  // REQUIRES: the update lock (or exclusive use), outside an update.
  Status MendBusyIndex();
  // Whether the root header of the index file at `path` is marked busy
  // (one look, without a lock).
  static bool MarkedBusy(const std::string& path);
  // A write of the table that changes no key and that the table's record
  // journal holds (see table/RecordJournal.h): BeginRecordWrite holds the
  // index for it as an update does (the update lock; what a stopped writer
  // left settled first), MarkRecordWrite marks it busy on the disk (synced
  // when asked) and EndRecordWrite puts the busy flag back as it found it
  // (not synced; kept when keepMark) and lets go. Nothing else of the file
  // changes, and nothing cached is dropped.
  // REQUIRES: no read or update under way.
  Status BeginRecordWrite();
  Status MarkRecordWrite(bool sync);
  Status EndRecordWrite(bool keepMark);
  // What this file's user did with updates stopped writers left.
  enum class Settled { kNone, kTakenBack, kKept, kSetAside };
  Settled settled() const { return settled_; }
  // What was set aside since the last call, one line each (without
  // FileOptions::notice).
  std::vector<std::string> TakeNotices();

  // ---- Batches (see above) ----
  // Begins the update of a batch. REQUIRES: no update under way.
  Status BeginBatch();
  bool inBatch() const { return batch_; }
  // The companion grown (the first time: given): a further entry holding
  // it, synced when asked.
  Status ExtendBatch(std::vector<uint8_t> companion, bool sync = true);
  const std::vector<uint8_t>& batchCompanion() const { return companion_; }
  // Marks the index busy before the batch's first record is written (its
  // entry on the disk by then): the records are written while the entries
  // wait, and the mark goes with the batch's last page (WriteOut), when
  // every record is written.
  Status MarkBatchBusy();
  // The entry with the former contents of every page the batch changed
  // (written, not synced).
  Status WriteBatchJournal();
  // Writes the batch's pages and root header (not synced); the journal
  // still holds the batch.
  Status FinishBatchWrites();
  // Ends the batch and lets go of the update lock. commit: empties the
  // journal (not synced); else, or when the batch failed, the batch is
  // rolled back from the journal now (its records taken back too).
  Status EndBatch(bool commit);
  int JournalFd() const { return journalFd_; }

  // Changes whenever cached contents may have changed (own updates, or
  // another process's seen at a lock). Cursors re-find their place then.
  uint64_t generation() const { return generation_; }

  std::string What(uint64_t offset) const { return PageWhat(path_, offset); }

 private:
  NsxFile() = default;
  Status LockByte(short type);
  void UnlockByte();
  Status Refresh(bool force);
  // Refresh with the root page read already (`got` bytes of it).
  Status TakeRoot(uint8_t* page, size_t got, bool force);
  // Under the update lock: settles what a stopped writer left in the
  // journal, then reads the root page again (Refresh).
  Status SettleAndRefresh();
  Status LoadRoot(const uint8_t* page);
  // Whether the journal's entry only waits for its record's keys (the
  // index, marked busy meanwhile, whole): read from its start, at a busy
  // root only.
  bool OnlyKeysWait();
  void DropCache();
  // A page object for `offset`, a spare one when there is one.
  CachedPage* NewPage(uint64_t offset);
  // Gives pages up, those unused longest first (see PageClock), until the
  // cache is back to its size; they become spare page objects. At the end
  // of an operation.
  void TrimCache();
  // Makes a page out of the cache a spare object.
  void Spare(CachedPage* p);
  // Takes a page's decoded keys away from it, for reuse.
  void DropLeaf(CachedPage* p);
  CachedPage* Keep(CachedPage* p);
  void MarkDirty(CachedPage* p);
  Status WriteOut();
  Status FlushBehind();
  Status ReserveNow();
  // Writes the journal entry of the update under way (once per update).
  Status WriteJournal();
  // The entry of the update under way: pages as they were, companion.
  std::vector<uint8_t> JournalEntry() const;
  Status OpenJournalForWrite(bool syncName);
  // Writes an entry of the batch (the first at the start of the journal,
  // the others after it, chained to it); synced when asked.
  Status WriteBatchEntry(bool sync);
  // A step of the end of a batch; a failed one fails the batch.
  Status BatchStep(const std::function<Status()>& step);
  // Settles an update its writer left in the journal (see above). judge
  // false: this writer's own failed update, taken back whole. REQUIRES:
  // the update lock (or exclusive use).
  Status RecoverJournal(bool judge = true);
  // What RecoverJournal settles of the journal's entry (see there).
  Status SettleJournal(bool judge);
  // Drops an entry settled (or found garbled) by RecoverJournal.
  Status DropSettledEntry();
  // An update's entry (see above), judged part by part.
  Status SettleEntry(const std::vector<uint8_t>& j, bool judge);
  // What a stopped writer left cannot be settled from the journal (its
  // entry cut short, or not this table's and index's): the index is made
  // usable as the files hold it. The entry is dealt with by the caller.
  Status SettleWithoutJournal();
  // Sets the journal's entry aside (it is not this table's and index's,
  // `why`): copied to a file of its own and wiped, never applied; then
  // SettleWithoutJournal.
  Status SetEntryAside(const std::string& why);
  // Appends what an entry of the update under way names (see above).
  void AppendOwnerTo(std::vector<uint8_t>& out) const;
  void Notice(std::string line);
  // Pages, root page and length as the entry's before-images say; the
  // index stays marked busy (see ClearBusy).
  Status PutBackPages(const uint8_t* rootBefore, const uint8_t* pages, uint64_t count, uint64_t oldSize);
  // Clears the busy mark a take-back left (PutBackPages), once its records
  // are back or have their keys, and waits until that is on the disk.
  Status ClearBusy();
  // Loads the root page as a take-back left it, its busy mark aside.
  Status LoadRootOfTakeBack();
  // Writes an entry that takes the place of the one the journal holds,
  // past it, and then the link to it at the start: a writer stopped on
  // the way leaves the old one whole. Synced.
  Status WriteLinkedEntry(const std::vector<uint8_t>& entry);
  // Wipes the journal and waits until the wipe is on the disk.
  Status WipeJournalSynced();
  // The root page and tag header pages of the tags MendBusyIndex builds
  // again (from a mend that was stopped, or from the file), decoded.
  Status MendDefinitions(std::vector<uint8_t>* pages, std::vector<MendTag>* tags);
  // Puts the index file built at `built` in place of this file's pages,
  // the definitions `pages` in the journal first; clears the mark.
  Status InstallBuilt(const std::string& built, const std::vector<uint8_t>& pages);
  // The root page on the disk is marked busy.
  bool BusyOnDisk();
  // The sector checksums of the root page and the changed pages as this
  // update leaves them, in the entry's order.
  std::vector<uint8_t> AfterSums() const;
  Status OpenHeldJournal(off_t* size);
  void ClearJournal();

  std::string path_;
  FileOptions options_;
  int fd_ = -1;
  bool failed_ = false;
  int readDepth_ = 0;
  int writeDepth_ = 0;
  bool lockedShared_ = false;
  uint64_t lockOffset_ = kLockOffset;
  io::LockTurns turns_;

  uint8_t rootImage_[kPageSize] = {};  // page 0 as last read or written
  RootHeader root_;
  std::vector<TagHeader> tags_;
  uint64_t generation_ = 1;

  // The cached pages; page objects given up by the cache stay in it as
  // spare ones, reused by the next pages read so that reading a page
  // allocates nothing once the cache is full.
  PageTable<CachedPage> cache_;
  PageClock<CachedPage> used_;        // the cached pages, by use
  // Decoded leaves: those pages hold, by last use, and spare ones.
  PageOrder<DecodedLeaf> leavesUsed_;
  size_t leafCount_ = 0;
  std::vector<std::unique_ptr<DecodedLeaf>> spareLeaves_;
  std::vector<uint64_t> dirty_;       // offsets of changed cached pages
  uint64_t committedSize_ = 0;        // file length when the update began
  std::vector<uint8_t> behind_;       // final new pages not yet written
  std::vector<uint8_t> headWindow_;   // ReadPageHeads' and ReadAhead's reads
  std::vector<uint32_t> headOrder_;
  std::vector<uint64_t> ahead_;       // ReadAhead's pages to read
  uint64_t behindStart_ = 0;
  bool wroteBehind_ = false;
  bool allocatedOrFreed_ = false;
  bool tagTableChanged_ = false;
  bool aborted_ = false;
  uint64_t reservedSize_ = 0;         // length given to the file by Reserve
  // Journal (see above); empty path: none.
  std::string journalPath_;
  int journalFd_ = -1;
  bool journaled_ = false;            // this update's entry is written and current
  bool changedSinceJournal_ = false;  // a page or the root changed after the entry was written
  bool journalHolds_ = false;         // the journal file holds an entry
  std::vector<std::pair<uint64_t, std::vector<uint8_t>>> before_;  // pages as they were
  std::vector<uint8_t> companion_;
  std::vector<uint8_t> journaledAfter_;  // the sums the written entry holds
  bool wholeEntry_ = false;           // the entry is taken back whole (pages went out ahead)
  bool marked_ = false;               // the busy flag is on the disk
  bool recordWrite_ = false;          // between BeginRecordWrite and EndRecordWrite
  bool recordMarked_ = false;         // MarkRecordWrite wrote the flag
  uint8_t recordFlagsBefore_ = 0;     // the flags byte it found
  bool markHeld_ = false;             // a batch's pages are written, its mark kept until EndBatch
  uint8_t flagsBefore_ = 0;           // the root's flags byte before it
  bool recovering_ = false;           // keys being repaired inside a recovery
  bool mendAfter_ = false;            // the settle under way leaves the mark for MendBusyIndex
  std::vector<uint8_t> repairCompanion_;  // the record whose keys are being repaired
  Settled settled_ = Settled::kNone;
  std::vector<std::string> notices_;
  // The index file and the journal open at journalIdFd_, as entries name
  // them (looked at once).
  mutable io::FileIdentity indexId_;
  mutable io::FileIdentity journalId_;
  mutable int journalIdFd_ = -1;
  std::vector<int> syncWith_;         // synced with the file at the end of the update
  // Batch (see above).
  bool batch_ = false;
  uint64_t batchNext_ = 0;            // where the batch's next entry goes
  uint64_t batchLink_ = 0;            // the first entry's checksum
};

// RAII bracket for reading operations.
class ReadScope {
 public:
  explicit ReadScope(NsxFile& f) : f_(f), status_(f.BeginRead()) {}
  ~ReadScope() {
    if (status_.ok()) f_.EndRead();
  }
  const Status& status() const { return status_; }

 private:
  NsxFile& f_;
  Status status_;
};

}  // namespace dbf::nsx
