// A table's compound index file (.NSX): its tags, key maintenance and
// cursors.
//
// Two levels of use:
//  - key level: AddTag() builds a tag in one pass from a KeyList, Insert() and
//    Delete() change single (key, record) pairs;
//  - record level: after BindRecords(), CreateTags(), AppendRecord() and
//    UpdateRecord() compute every tag's key (and FOR condition) from raw
//    records, so the table only hands over record bytes.
// Every change runs as one update (exclusive index lock, pages written, then
// the root header with version + 1); BeginUpdate()/EndUpdate() group several
// changes (all tags of one record) into one update. A failed update leaves
// the file as it was before it.
//
// Damaged, truncated or foreign files are reported as kCorruption naming the
// file and the problem, at open or when a bad page is met; the caller then
// rebuilds the index (delete the file, create the tags again).
//
// One thread at a time. Cursors keep a pointer to their index, which must
// outlive them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/Field.h"
#include "dbf/IndexHooks.h"
#include "dbf/Status.h"
#include "dbf/index/KeyBuilder.h"
#include "dbf/index/KeyList.h"
#include "dbf/index/NsxFile.h"

namespace dbf {

namespace nsx {
class KeySource;
}
class NsxCursor;

struct IndexOptions {
  bool exclusive = false;   // the table is open exclusively: no locks, no re-reads
  bool readOnly = false;
  bool syncWrites = false;  // sync the file at the end of every update
  bool journal = true;      // off: no journal, as other programs keep none
  // Off: lock waits know nothing of our users' turns, as other programs'.
  bool takeTurns = true;
  // How long the index's locks are waited for (see nsx::FileOptions).
  std::chrono::milliseconds lockTimeout{60000};
  // The table record of a stopped update (see NsxFile.h).
  nsx::CompanionRestore restoreCompanion;
  nsx::CompanionJudge judgeCompanion;
  nsx::CompanionSync syncCompanion;
  nsx::CompanionKeys repairKeys;
  nsx::CompanionHold holdCompanion;
  // An index marked busy, mended from the records (see NsxFile::MendBusyIndex).
  nsx::TagsRebuild rebuildTags;
  // The table the index belongs to, named by every journal entry (see
  // NsxFile.h), and the companion's check.
  std::function<table::TableIdentity()> owner;
  nsx::CompanionFits companionFits;
  std::function<std::string(const uint8_t* bytes, size_t n)> describeCompanion;
  std::function<void(std::string)> notice;
};

// What a tag is.
struct TagInfo {
  std::string name;          // upper case, 1-11 characters
  std::string keyExpr;       // as written
  std::string forExpr;       // empty: every record
  nsx::KeyType type = nsx::KeyType::kCharacter;
  uint16_t keyLength = 0;
  bool descending = false;
  bool unique = false;
  uint8_t updateFlags = 0;   // other engines' special tags; 0 for ours
};

// A tag to create from the table's records.
struct TagDef {
  std::string name;
  std::string keyExpr;
  std::string forExpr;
  bool descending = false;
  bool unique = false;
};

// A tag of another program that a build kept as that program computed it.
struct KeptTag {
  std::string name;
  std::string why;  // how this program's keys differ
};

class NsxIndex;

// How CreateTags builds.
struct TagBuildOptions {
  // Memory for the keys of all tags together; more keys go through a
  // temporary file in `tempFolder` (empty: the index file's folder).
  size_t memory = size_t{64} << 20;
  std::string tempFolder;
  // Told the records read so far and the table's record count now and then
  // while the table is read; returning false stops the build (kInvalidArgument
  // "cancelled"), and nothing of it is kept.
  std::function<bool(uint32_t done, uint32_t total)> progress;
  // When set, given the number of keys of every built tag, in the order of
  // the definitions (the keys are counted as they are written).
  std::vector<uint64_t>* keyCounts = nullptr;
  // The index file this build replaces (another file; null: none). A new
  // tag that has the name and expressions of one of its tags must not come
  // out as one the program that made that tag reads as wrong. One this
  // program does not compute as that program (stored keys of another type
  // or length, an expression that does not compile here) is that
  // program's: its keys are copied as they are (its header too), and it
  // is named in `kept`. When such a tag's tree is damaged, nothing can be
  // built for it: kNotSupported, Cause::kUncomputableTag naming it. In the
  // build's own file (no `previous`), where a tag is replaced as it is
  // built, such a tag is refused the same way. A tag this program computes
  // is built from the records, every other key taken for damage, except
  // where the tag holds for a record the key the other engine gives it
  // where the two knowingly differ (NsxIndex::OtherEngineKey): that key is
  // kept, and the tag named in `kept`.
  NsxIndex* previous = nullptr;
  // Records of the table `previous` described that are gone since (a pack;
  // ascending): the other records' keys are taken under their numbers of
  // now.
  const std::vector<uint32_t>* previousGone = nullptr;
  // When set, given the tags kept from `previous` and why.
  std::vector<KeptTag>* kept = nullptr;
};

// FOR conditions are evaluated by the table's expression engine.
using ForPredicate = std::function<bool(const uint8_t* record)>;
using ForCompiler = std::function<Status(std::string_view expression, const RecordLayout& layout, ForPredicate* out)>;

class NsxIndex {
 public:
  // Opens an existing index. On error *out stays null.
  static Status Open(const std::string& path, const IndexOptions& options, std::unique_ptr<NsxIndex>* out);
  // Creates an empty index (no tags), replacing any file of that name that
  // nobody else has open.
  static Status Create(const std::string& path, const IndexOptions& options, std::unique_ptr<NsxIndex>* out);
  ~NsxIndex();

  const std::string& path() const;
  int TagCount() const;
  // REQUIRES: 0 <= tag < TagCount().
  TagInfo Tag(int tag) const;
  // Tag number by name (any case), or -1.
  int FindTag(std::string_view name) const;

  // ---- Key level --------------------------------------------------------
  // Builds a tag from keys (sorted here, in place) in one pass. A tag of the
  // same name is replaced (its pages freed first, its header page kept);
  // otherwise the tag is added after the others (at most 50).
  // `recordCount` is the table's record count, deleted records included.
  Status AddTag(const TagInfo& info, uint32_t recordCount, KeyList* keys);
  // REQUIRES: key holds the tag's key length in bytes; recno >= 1.
  // Insert: kInvalidArgument if the pair is already there.
  Status Insert(int tag, const uint8_t* key, uint32_t recno);
  // kNotFound if the pair is not in the tag.
  Status Delete(int tag, const uint8_t* key, uint32_t recno);
  // Groups the changes up to EndUpdate into one update under one lock.
  // EndUpdate(false) drops them all.
  Status BeginUpdate();
  Status EndUpdate(bool commit = true);

  Status KeyCount(int tag, uint64_t* out);
  // A cursor on a tag, not positioned yet. REQUIRES: valid tag.
  std::unique_ptr<NsxCursor> NewCursor(int tag);

  // ---- Record level -----------------------------------------------------
  // Compiles every tag's key expression (and FOR condition, through
  // `forCompiler`) for records of this layout; kSyntax if an expression
  // names a field the layout lacks; kCorruption if a tag of fields as they
  // stand (character fields joined with "+", a lone field) holds keys of
  // another type or length than they give (it was made for other fields).
  // A tag this program cannot compute as the program that made it is left
  // uncomputable and blocks nothing: one whose expression does not compile
  // here (a function of another program), and one whose stored keys are of
  // another type or length than its expression gives here (that program
  // computes it by rules of its own). Its tree is read as it is, and a
  // write that may change its keys (an append, a
  // change of a field it names, a delete or recall when it has a FOR
  // condition) is refused as kNotSupported with Cause::kUncomputableTag
  // naming it.
  //
  // A computable tag may still hold, for some record, the key the other
  // engine gives it where the two knowingly differ (see OtherEngineKey). A
  // write that would move such a key is refused the same way, never taken
  // for damage: found when the key this program computes for the record
  // is not in the tag while the tag holds that engine's key for it.
  Status BindRecords(const RecordLayout& layout, ForCompiler forCompiler);
  // False for a tag BindRecords left uncomputable (*why: the reason).
  bool Computable(int tag, std::string* why = nullptr) const;
  // The key the other engine gives `record` in the tag where it differs
  // from this program's: only where the two knowingly read the record's
  // bytes otherwise (a number of more than 15 digits, see dbf/Expression.h,
  // "Knowingly different"). True, with that key in *key (the tag's key
  // length), when the record belongs in the tag and that engine's key is
  // another; false when every engine gives it this program's key, which
  // is then the only key the record may have there. REQUIRES:
  // BindRecords, a computable tag.
  bool OtherEngineKey(int tag, const uint8_t* record, std::string* key) const;
  // Whether the tag holds the entry (key, recno); `key` has the tag's key
  // length.
  Status HoldsEntry(int tag, std::string_view key, uint32_t recno, bool* held);
  // Ok when every tag can be built again from the records here; else the
  // refusal (kNotSupported, Cause::kUncomputableTag) naming the first tag
  // that only the program that made it computes.
  Status Rebuildable() const;
  // Whether a build of `defs` replacing this file would be refused (see
  // TagBuildOptions::previous), told from the tags' headers and trees
  // alone: before the records move (a pack), which would leave this
  // file's keys naming the wrong records. REQUIRES: BindRecords.
  Status ReplacementRefused(const std::vector<TagDef>& defs);
  // Some maintained tag's key or FOR condition depends on the deleted flag
  // (DELETED()): deletes and recalls must come here as updates.
  bool ReadsDeletedFlag() const;
  // Builds tags from all records, in the given order: one walk of the table
  // (deleted records included) gives every tag's keys, sorted within the
  // options' memory. The file comes out as if each tag had been added by
  // AddTag in turn. Key and FOR expressions are stored with full function
  // names; one longer than 255 characters so is refused (kSyntax). REQUIRES:
  // BindRecords.
  Status CreateTags(const std::vector<TagDef>& defs, uint32_t recordCount, const RecordWalk& walk,
                    const TagBuildOptions& options = {});
  // Adds the keys of a new record to every tag whose condition it meets.
  Status AppendRecord(uint32_t recno, const uint8_t* record);
  // Moves the keys of a changed record; tags whose key and condition are
  // unchanged are not touched. A change of the deleted flag alone is an
  // update too: FOR conditions are evaluated again.
  Status UpdateRecord(uint32_t recno, const uint8_t* oldRecord, const uint8_t* newRecord);
  // Whether UpdateRecord of these records would change any tag, or could
  // for a record holding some of the changed fields as before and the
  // others as after: a write whose keys stay but that changes two or more
  // of the fields (or the deleted flag) one tag reads. Such a write cannot
  // be left partly applied, field by field, with the tags untouched.
  Status KeysDiffer(const uint8_t* oldRecord, const uint8_t* newRecord, bool* differ);
  // The key a record has in a tag (length = the tag's key length) and
  // whether the tag's condition admits it. REQUIRES: BindRecords.
  Status RecordKey(int tag, const uint8_t* record, uint8_t* key, bool* inTag);
  // The keys the records give for a tag, in record order (for the checker).
  Status CollectKeys(int tag, const RecordWalk& walk, KeyList* out);

  nsx::NsxFile& file() { return *file_; }

 private:
  // What a tag's expression is, for keys of another type or length than
  // it gives here (see CompileTag).
  enum class KeyRule : uint8_t {
    kFieldBytes,  // character fields joined with "+", a logical field
    kOneField,    // a lone numeric or date field
    kAny,         // any other expression
  };
  struct BoundTag {
    KeyBuilder builder;
    KeyRule rule = KeyRule::kAny;
    ForPredicate condition;  // empty: every record
    bool maintained = true;  // other engines' custom tags are left alone
    bool readsFlag = false;  // the key or condition reads the deleted flag
    // Uncomputable tags: why. Every tag: the record bytes (offset, length)
    // of the fields its expressions name, whose change may change its keys.
    bool computable = true;
    std::string why;
    std::vector<std::pair<uint32_t, uint32_t>> reads;
  };
  // OtherEngineKey of a bound tag.
  static bool OtherKey(const BoundTag& b, const uint8_t* record, std::string* key);
  // Whether a write from oldRecord (null: an append) to newRecord may
  // change the keys of an uncomputable tag.
  static bool Touches(const BoundTag& b, const uint8_t* oldRecord, const uint8_t* newRecord);
  // How many of the parts a tag reads (its fields, the deleted flag) a
  // write from oldRecord to newRecord changes.
  static int PartsChanged(const BoundTag& b, const uint8_t* oldRecord, const uint8_t* newRecord);
  NsxIndex() = default;
  Status CheckTagIndex(int tag) const;
  Status Uncomputable(int tag) const;
  // The refusal of a write of record recno that would move a key of the
  // tag that another program computed otherwise.
  Status ForeignKey(int tag, uint32_t recno) const;
  // A tag of `ix` with the name of `def`, made from the same expressions
  // (as `def` writes them, or as `info`, its compiled form, gives them);
  // -1 if none.
  int SameTag(const NsxIndex& ix, const TagDef& def, const TagInfo* info) const;
  // What a build makes of the tag of the file it replaces (or of its own
  // file) that has the name and expressions of a tag it builds.
  enum class PreviousUse : uint8_t {
    kNone,     // none, or not needed: the tag is built from the records
    kCarry,    // built, each record keeping the other engine's key it had
    kKeep,     // another program's tag: its previous keys are copied
  };
  // CreateTags: what to make of def's tag in `previous` (`replacing`: a
  // file the build replaces; else the build's own file, whose tags are
  // replaced in place and cannot be kept); a refusal for a tag that only
  // the program that made it can build. *tag: that tag, *why: why it is
  // another program's.
  Status PreviousTag(NsxIndex& previous, bool replacing, const TagDef& def, const TagInfo* info, PreviousUse* use,
                     int* tag, std::string* why) const;
  static Status ComputedElsewhere(const NsxIndex& ix, const std::string& name, const std::string& why);
  Status CheckKey(int tag, const uint8_t* key, uint32_t recno) const;
  Status Rebind();
  Status EnsureBound();
  // tolerate: a tag whose expressions do not compile becomes uncomputable
  // instead of failing (existing tags; never new ones).
  Status CompileTag(const TagInfo& info, BoundTag* out, bool tolerate) const;
  Status FreeTree(int tag);
  Status AddSortedTag(const TagInfo& info, uint32_t recordCount, nsx::KeySource& keys);
  Status KeyValueExists(int tag, const uint8_t* key, bool* exists);
  Status RecordChange(uint32_t recno, const uint8_t* oldRecord, const uint8_t* newRecord);

  std::unique_ptr<nsx::NsxFile> file_;
  bool bound_ = false;
  RecordLayout layout_;
  ForCompiler forCompiler_;
  std::vector<BoundTag> bindings_;
  std::vector<uint8_t> scratch_;
};

}  // namespace dbf
