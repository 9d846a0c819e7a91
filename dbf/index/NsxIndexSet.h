// A table's structural index: the one NSX file "<base>.NSX" beside the table,
// wired into the table through the index seam (IndexHooks.h).
//
// Once attached, the table keeps every tag in step with its appends, record
// writes (memo-only writes change no key), pack and zap; deleted records keep
// their keys. Orders walk, seek and scope through NsxCursor.
//
// Sharing. The index file is opened in the table's share mode: shared opens
// take the index read lock for every cursor move and the write lock for every
// key update, and re-read the file when another process changed it, so a
// commit of one process is seen by the next seek or move of every other.
//
// Trust. An index file is checked when it is attached: the root and tag
// headers (signature, tag table, file length; a truncated file fails here)
// and every tag's key expression against the table's fields. A file that
// fails is reported as kCorruption naming the file, never used; the caller
// then deletes it and creates the tags again. Damage deeper in the tree
// shows as kCorruption when the page concerned is read.
//
// The set is owned by its table (Table::AttachIndex); one thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/IndexHooks.h"
#include "dbf/Status.h"
#include "dbf/index/NsxIndex.h"

namespace dbf {

class NsxCursor;
class Table;

struct IndexAttachOptions {
  // Sync the index file after every update (with a full commit level).
  bool syncWrites = false;
  // Create: told the records read so far and the record count while the
  // table is read; returning false stops the build and leaves the index
  // file as it was.
  std::function<bool(uint32_t done, uint32_t total)> progress;
  // Create: when set, given the number of keys of every tag built, tag 1
  // first.
  std::vector<uint64_t>* keyCounts = nullptr;
  // Create: the index file the build replaces, when it is no longer under
  // the index's name (SetAsideIndex); null: the present file, if any.
  NsxIndex* previous = nullptr;
  // Create: the records a pack removed since the index file being replaced
  // was written (ascending), so that its keys are taken under the records'
  // numbers of now (see Create).
  const std::vector<uint32_t>* previousGone = nullptr;
  // Create: when set, given the tags kept as another program computed them.
  std::vector<KeptTag>* kept = nullptr;
};

// The structural index of a table set aside for a rebuild after a pack: a
// pack that drops records drops the index over them, and Create needs the
// old file to keep what it must of its tags (IndexAttachOptions::previous,
// with the records the pack removed). The file is held open (locked), then
// renamed to a build file of the folder: the pack finds no index to drop,
// and the cleanup of stopped builds leaves a file in use alone (it removes
// one a crash left). PutBack() gives it its name again when the records
// did not move; otherwise it is removed when this goes.
class SetAsideIndex {
 public:
  // Null *out when the table has no index file this program can read.
  // REQUIRES: the table held exclusively, no index attached.
  static Status Take(Table* table, std::unique_ptr<SetAsideIndex>* out);
  ~SetAsideIndex();
  SetAsideIndex(const SetAsideIndex&) = delete;
  SetAsideIndex& operator=(const SetAsideIndex&) = delete;

  NsxIndex& index() { return *index_; }
  // Renamed back to the index's name (unless a file has that name now).
  Status PutBack();

 private:
  SetAsideIndex() = default;
  std::unique_ptr<NsxIndex> index_;
  std::string path_;   // the index's name
  std::string aside_;  // the name it has meanwhile
};

class NsxIndexSet final : public IndexSet {
 public:
  ~NsxIndexSet() override;

  // The structural index of a table file: "<base>.NSX" as it exists on disk
  // (found whatever its letter case); when none exists, the name to create
  // (the extension's case follows the table's) and *exists is false.
  static std::string PathFor(const std::string& tablePath, bool* exists = nullptr);

  // Opens the structural index of an open table and attaches it (record
  // order stays selected). Errors: kNotFound (no index file), kInUse
  // (opened exclusively elsewhere), kCorruption (damaged, truncated or
  // belonging to another table). On error nothing is attached. An open
  // that may write removes what stopped index builds left in the folder;
  // a read-only one leaves it.
  static Status Attach(Table* table, const IndexAttachOptions& options = {});

  // Creates the structural index with `tags` in this order (tag 1 first),
  // all built in one pass over the table's records within the engine's
  // index build memory, marks the table as having a structural index and
  // attaches the index. The new file is written beside the old one under a
  // temporary name and renamed over it only when whole, so a build that
  // fails, is cancelled or is killed leaves an existing index file as it
  // was (its temporary files go at the next open of a table of the folder).
  // A tag of the old file that another program computes otherwise (keys
  // of another length or type than its expression gives here, an
  // expression that does not compile here, or a key of some record that
  // this program does not compute from it) is never built into one that
  // program reads as wrong: its keys are kept as they are (options.kept
  // names it), or, when its tree is damaged, nothing is built:
  // kNotSupported with Cause::kUncomputableTag naming it, and the old file
  // stays (see TagBuildOptions::previous).
  // REQUIRES: table opened exclusively and writable.
  // Errors: kSyntax or kNotSupported for a key expression the table's fields
  // cannot give (the detail names the tag and key); kInUse when another
  // program holds the old index file; on any error nothing is attached.
  static Status Create(Table* table, const std::vector<TagDef>& tags,
                       const IndexAttachOptions& options = {});

  // Whether Create(table, tags) would be refused for a tag another program
  // computes otherwise, told from the present index file's headers and
  // trees alone: to be asked before a pack moves the records. Ok when
  // there is no readable index file. REQUIRES: no index attached.
  static Status ReplacementRefused(Table* table, const std::vector<TagDef>& tags);

  // Deletes the structural index file of a table file, but only while no
  // program has it open (the check and the deletion happen under the file's
  // exclusive share lock). kNotFound when there is none, kInUse when it is
  // open elsewhere (also in this process).
  static Status Remove(const std::string& tablePath);

  // The tag definitions of the structural index of a table file, read from
  // its root page and tag header pages only: enough to build the tags again
  // when the file cannot be used (an update left half written, a length
  // the header does not give, damaged key pages). kNotFound when there is
  // no index file; kCorruption when even the tag table is unreadable.
  static Status ReadTagDefs(const std::string& tablePath, std::vector<TagDef>* out);
  // What a stopped writer left in the journal of the table's index, and
  // what the next writing open would do with it, one line each (see
  // nsx::NsxFile::DescribeJournal); nothing when there is none. Reads only.
  static std::vector<std::string> DescribeJournal(Table* table);

  // The set attached to a table, or null.
  static NsxIndexSet* Of(const Table& table);

  // ---- IndexSet ----------------------------------------------------------
  int TagCount() const override;
  std::string TagName(int tag) const override;
  Status OpenCursor(int tag, std::unique_ptr<OrderCursor>* out) override;
  Status VisitFieldKeys(std::string_view field, uint32_t width, const KeyBlockVisitor& visit, bool* found) override;
  Status FieldKeysWarmUp(std::string_view field, uint32_t width, std::function<void()>* work) override;
  bool HoldsFieldKeys(std::string_view field, uint32_t width) const override;
  bool KeysReadDeletedFlag() const override;
  Status RecordAppended(uint32_t recno, const uint8_t* record) override;
  Status RecordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) override;
  Status PrepareChange(uint32_t recno, const uint8_t* before, const uint8_t* after) override;
  Status FinishChange(bool commit, uint32_t recno, const uint8_t* before, const uint8_t* after) override;
  bool SyncAlongWithChange(const std::vector<int>& fds) override;
  Status ChangeReady(uint32_t recno, const uint8_t* before, const uint8_t* after) override;
  Status KeysDiffer(uint32_t recno, const uint8_t* before, const uint8_t* after, size_t length,
                    bool* differ) override;
  Status BeginRecordWrite(bool* marks) override;
  Status MarkRecordWrite(bool sync) override;
  Status EndRecordWrite(bool keepMark) override;
  void DeferSyncs(bool on) override;
  void AddFileDescriptors(std::vector<int>* fds) const override;
  Status BeginBatch() override;
  Status JournalBatch(const std::vector<std::pair<uint32_t, const uint8_t*>>& records, int* journal) override;
  Status EndBatchStep(BatchStep step, bool commit, int* journal) override;
  Status HoldForBatch(uint32_t recno, const uint8_t* record) override;
  Status BatchRecordReady() override;
  Status HasAllKeys(uint32_t recno, const uint8_t* record, bool* all) override;
  Status AddMissingKeys(uint32_t recno, const uint8_t* record) override;
  Status RollBackInterruptedUpdate() override;
  Status UpdateCompanionOf(uint32_t recno, const uint8_t* stored, const uint8_t* after, std::vector<uint8_t>* out);
  // A tag that holds a key of every record (kept up to date, no FOR
  // condition, not unique) tells them: when it holds fewer keys than the
  // table has records, its walk names the records without one.
  Status RecordsLackingKeys(uint32_t count, uint32_t window, std::vector<uint32_t>* out) override;
  Status DiscardFiles() override;
  Status TableRewritten(const RecordWalk& walk) override;

  // ---- Tags (numbers start at 1, as orders) ------------------------------
  // Tag number by name (any case), or 0.
  int FindTag(std::string_view name) const;
  // REQUIRES: 1 <= tag <= TagCount().
  TagInfo Tag(int tag) const;
  // The key a record has in a tag (the tag's full key length) and whether
  // the tag's condition admits the record.
  Status KeyOf(int tag, const uint8_t* record, std::string* key, bool* inTag);

  // The records an append left deleted and blank, with no key in any tag:
  // appends stopped before their first write (or under way), at the end of
  // the table or before the appends of writers that had it open already. A
  // writing open gives them their keys (see
  // Table::CompleteInterruptedAppends); until then, checks of the files
  // take them for that, not for keys missing. Highest first; where no tag
  // holds a key of every record, looks at the last Table::kRecoveryWindow
  // records only.
  Status StoppedAppends(std::vector<uint32_t>* out);

  // The cursor of the table's current order (the newest cursor still open),
  // or null in record order. Counts and positions of the order come from it.
  NsxCursor* ActiveCursor();

  NsxIndex& index() { return *index_; }

 private:
  // The tag whose keys are the field's bytes as they stand (see
  // VisitFieldKeys), or -1.
  int FieldKeysTag(std::string_view field, uint32_t width) const;
  class Cursor;
  NsxIndexSet(Table* table, std::unique_ptr<NsxIndex> index);
  // The keys of record recno from those of `before` (null: a new record)
  // to those of `after`. REQUIRES: an update under way.
  Status ChangeKeys(uint32_t recno, const uint8_t* before, const uint8_t* after);
  // Moves cursors standing on a changed record to its new key.
  Status FollowRecord(uint32_t recno, const uint8_t* before, const uint8_t* after);
  // The keys (tag number from 0, key bytes) record recno should have in
  // its tags and lacks; with firstOnly only the first tag that should hold
  // one is looked at.
  Status KeysToHold(uint32_t recno, const uint8_t* record, bool firstOnly,
                    std::vector<std::pair<int, std::string>>* out);
  Status Bind();
  std::vector<TagDef> Defs() const;
  // Counts this set among the process's open sets of its table; true for
  // the first (which mends what crashed writers left).
  bool Register();

  Table* table_;
  std::unique_ptr<NsxIndex> index_;
  bool syncWrites_ = false;
  bool syncsDeferred_ = false;
  bool isRegistered_ = false;
  std::pair<uint64_t, uint64_t> registered_;
  // Set by DiscardFiles: the file is gone and TableRewritten builds it anew
  // with these tags.
  std::string discardedPath_;
  std::vector<TagDef> discardedDefs_;
  // The records the journal of the batch under way holds as they were.
  std::set<uint32_t> batchRecords_;
  // Cursors of the recovery's look-ups, by tag (made when first needed).
  std::vector<std::unique_ptr<NsxCursor>> probes_;
  std::vector<Cursor*> cursors_;  // open cursors, oldest first
};

}  // namespace dbf
