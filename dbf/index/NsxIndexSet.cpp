#include "dbf/index/NsxIndexSet.h"
#include "dbf/index/StoppedUpdate.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include <cctype>
#include <cstring>

#include <algorithm>
#include <optional>
#include <random>

#include "dbf/Expression.h"
#include "dbf/FileName.h"
#include "dbf/Table.h"
#include "dbf/index/KeyRuns.h"
#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxKeyScan.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/io/PosixFile.h"

namespace dbf {

namespace {

// FOR conditions of other engines' tags, evaluated by the expression engine.
Status CompileCondition(std::string_view text, const RecordLayout& layout, ForPredicate* out) {
  std::unique_ptr<Expression> e;
  // Evaluated as the other programs that keep the index evaluate it.
  Status s = Expression::Compile(text, layout, &e, {}, Expression::Rules::kIndex);
  if (!s.ok()) return s;
  if (e->type() != Expression::Type::kLogical)
    return Status::Syntax("FOR condition is not logical: " + std::string(text));
  std::shared_ptr<Expression> shared(std::move(e));
  *out = [shared](const uint8_t* record) { return shared->Test(record); };
  return Status::Ok();
}

Status SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::IOError(BaseName(path) + ": open failed: " + std::strerror(errno));
  const int rc = ::fdatasync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0) return Status::IOError(BaseName(path) + ": sync failed: " + std::strerror(err));
  return Status::Ok();
}

std::optional<std::string> Bound(std::string_view v) {
  if (v.empty()) return std::nullopt;
  return std::string(v);
}

}  // namespace

namespace {

std::mutex g_openMutex;

// The journal's companion bytes: one record (number, plain bytes, then the
// memo file's image when its write changed memo texts), or a batch's:
// kBatchMark, a value of its own (so that no entry of another batch is
// taken for one of it), then such records, each after its length.
constexpr uint32_t kBatchMark = 0xFFFFFFFFu;
// A single write's companion: kUpdateMark, record number, record length,
// the record as the file held it, the record as the write leaves it.
constexpr uint32_t kUpdateMark = 0xFFFFFFFEu;

uint32_t Get32Le(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put32Le(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The companion of the batch under way, or the start of one.
std::vector<uint8_t> BatchCompanion(const nsx::NsxFile& file) {
  std::vector<uint8_t> companion = file.batchCompanion();
  if (companion.empty()) {
    std::random_device rd;
    for (uint32_t v : {kBatchMark, static_cast<uint32_t>(rd()), static_cast<uint32_t>(rd())}) Put32Le(companion, v);
  }
  return companion;
}

Status RestoreOne(Table* table, const uint8_t* bytes, size_t n) {
  const uint32_t len = table->layout().recordLength;
  if (n != 4 + static_cast<size_t>(len)) return Status::Corruption(table->path() + ": journal entry of another table");
  return table->RestoreRecord(Get32Le(bytes), bytes + 4);
}

// A single write's companion: the record number and both images.
struct UpdateCompanion {
  uint32_t recno = 0;
  const uint8_t* before = nullptr;
  const uint8_t* after = nullptr;
  const uint8_t* memos = nullptr;  // Table::MemoChecks
  size_t memoBytes = 0;
};

Status ParseUpdate(Table* table, const uint8_t* bytes, size_t n, UpdateCompanion* out) {
  const uint32_t len = table->layout().recordLength;
  if (n < 12 + 2 * static_cast<size_t>(len) || (n - 12 - 2 * static_cast<size_t>(len)) % 12 != 0 ||
      Get32Le(bytes) != kUpdateMark || Get32Le(bytes + 8) != len)
    return Status::Corruption(table->path() + ": journal entry of another table");
  out->recno = Get32Le(bytes + 4);
  out->before = bytes + 12;
  out->after = bytes + 12 + len;
  out->memos = bytes + 12 + 2 * static_cast<size_t>(len);
  out->memoBytes = n - 12 - 2 * static_cast<size_t>(len);
  return Status::Ok();
}

// An update rolled back from the journal takes its records back with it;
// those of a batch the last first, so that each ends as the batch found it.
// A single write's record goes back only where it still holds the write.
Status RestoreCompanion(Table* table, const uint8_t* bytes, size_t n) {
  if (n >= 4 && Get32Le(bytes) == kUpdateMark) {
    UpdateCompanion u;
    Status s = ParseUpdate(table, bytes, n, &u);
    return s.ok() ? table->TakeBackRecordWrite(u.recno, u.before, u.after) : s;
  }
  if (n < 12 || Get32Le(bytes) != kBatchMark) return RestoreOne(table, bytes, n);
  std::vector<std::pair<const uint8_t*, size_t>> records;
  for (size_t at = 12; at < n;) {
    if (n - at < 4 || Get32Le(bytes + at) > n - at - 4)
      return Status::Corruption(table->path() + ": journal entry of another table");
    records.emplace_back(bytes + at + 4, Get32Le(bytes + at));
    at += 4 + records.back().second;
  }
  for (auto it = records.rbegin(); it != records.rend(); ++it) {
    Status s = RestoreOne(table, it->first, it->second);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

// Why companion bytes cannot be records of `table` (see RestoreCompanion),
// or empty when they can. A record an update appended may be gone with
// the end of the file a power cut took, one for each record it names;
// none lies further on.
std::string CompanionMismatch(Table* table, const uint8_t* bytes, size_t n) {
  const size_t len = table->layout().recordLength;
  const std::string wrongLength = "its record is not " + std::to_string(len) + " bytes long, as the table's are";
  std::vector<uint32_t> recnos;
  if (n >= 4 && Get32Le(bytes) == kUpdateMark) {
    if (n < 12 + 2 * len || (n - 12 - 2 * len) % 12 != 0 || Get32Le(bytes + 8) != len) return wrongLength;
    recnos.push_back(Get32Le(bytes + 4));
  } else if (n < 12 || Get32Le(bytes) != kBatchMark) {
    if (n != 4 + len) return wrongLength;
    recnos.push_back(Get32Le(bytes));
  } else {
    for (size_t at = 12; at < n;) {
      if (n - at < 4 || Get32Le(bytes + at) > n - at - 4) return "its records run past its end";
      if (Get32Le(bytes + at) != 4 + len) return wrongLength;
      recnos.push_back(Get32Le(bytes + at + 4));
      at += 4 + Get32Le(bytes + at);
    }
  }
  const uint64_t last = uint64_t{table->RecCount()} + recnos.size();
  for (uint32_t recno : recnos) {
    if (recno == 0) return "its record number is 0, which names the table's header";
    if (recno > last)
      return "its record " + std::to_string(recno) + " lies past the " + std::to_string(table->RecCount()) +
             " records the table holds";
  }
  return std::string();
}

// "record 20", "records 20, 40": the records companion bytes name.
std::string CompanionRecords(const uint8_t* bytes, size_t n) {
  std::vector<uint32_t> recnos;
  if (n >= 8 && Get32Le(bytes) == kUpdateMark) {
    recnos.push_back(Get32Le(bytes + 4));
  } else if (n >= 12 && Get32Le(bytes) == kBatchMark) {
    for (size_t at = 12; at + 8 <= n && Get32Le(bytes + at) <= n - at - 4; at += 4 + Get32Le(bytes + at))
      recnos.push_back(Get32Le(bytes + at + 4));
  } else if (n >= 4) {
    recnos.push_back(Get32Le(bytes));
  }
  std::string list;
  for (uint32_t r : recnos) list += (list.empty() ? "" : ", ") + std::to_string(r);
  return (recnos.size() == 1 ? "record " : "records ") + list;
}

// What the journal's entries name of the table (see NsxFile.h).
template <typename Options>
void NameTable(Table* table, Options* o) {
  o->owner = [table] { return table->identity(); };
  o->companionFits = [table](const uint8_t* bytes, size_t n) { return CompanionMismatch(table, bytes, n); };
  o->describeCompanion = CompanionRecords;
}

std::map<std::pair<uint64_t, uint64_t>, int> g_openTables;  // tables with an index attached here

}  // namespace

// ---- Cursor adapter ------------------------------------------------------------

class NsxIndexSet::Cursor final : public OrderCursor {
 public:
  Cursor(NsxIndexSet* set, int tag0) : set_(set), tag0_(tag0), c_(set->index_->NewCursor(tag0)) {
    set_->cursors_.push_back(this);
  }
  ~Cursor() override {
    auto& v = set_->cursors_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }

  Status First(uint32_t* recno) override { return Report(c_->First(), recno); }
  Status Last(uint32_t* recno) override { return Report(c_->Last(), recno); }
  Status Next(uint32_t* recno) override { return Report(c_->Next(), recno); }
  Status Prev(uint32_t* recno) override { return Report(c_->Prev(), recno); }
  Status Steps(bool forward, uint32_t* out, size_t max, size_t* n) override {
    return c_->Steps(forward, out, max, n);
  }

  Status Sync(uint32_t recno, const uint8_t* record, bool* inOrder) override {
    *inOrder = false;
    NsxIndex& index = *set_->index_;
    if (index.Computable(tag0_)) {
      std::string key;
      bool inTag = false;
      Status s = set_->KeyOf(tag0_ + 1, record, &key, &inTag);
      if (!s.ok() || !inTag) return s;
      bool found = false;
      s = c_->GoTo(key, recno, &found);
      // Else the key the other engine gives the record, where the two
      // knowingly differ, may be its key.
      std::string other;
      if (s.ok() && !found && index.OtherEngineKey(tag0_, record, &other)) {
        s = c_->GoTo(other, recno, &found);
        // Neither: where this program's key would stand.
        if (s.ok() && !found) s = c_->GoTo(key, recno, &found);
      }
      *inOrder = s.ok() && found;
      return s;
    }
    // A tag only the program that made it computes: the record is looked
    // for key by key.
    Status s;
    for (s = c_->First(); s.ok() && c_->Valid(); s = c_->Next())
      if (c_->recno() == recno) {
        *inOrder = true;
        return Status::Ok();
      }
    return s;
  }

  Status Seek(std::string_view key, bool soft, uint32_t* recno, bool* found) override {
    *found = false;
    Status s = c_->Seek(key, found);
    if (!s.ok()) return s;
    *recno = c_->Valid() ? c_->recno() : 0;
    return Status::Ok();
  }

  Status SeekExact(std::string_view key, bool soft, uint32_t* recno, bool* found) override {
    *found = false;
    Status s = c_->SeekExact(key, found);
    if (!s.ok()) return s;
    // Bytes beyond the key's width keep the value apart from every key,
    // unless they are only the blanks a key would end in anyway.
    if (key.size() > c_->keyLength() &&
        key.find_first_not_of(' ', c_->keyLength()) != std::string_view::npos)
      *found = false;
    *recno = c_->Valid() ? c_->recno() : 0;
    return Status::Ok();
  }

  Status CurrentKey(std::string* key) override {
    if (c_->Valid())
      key->assign(c_->key());
    else
      key->clear();
    return Status::Ok();
  }

  Status SetScope(std::string_view top, std::string_view bottom) override {
    c_->SetScope(Bound(top), Bound(bottom));
    return Status::Ok();
  }
  Status ClearScope() override {
    c_->ClearScope();
    return Status::Ok();
  }
  Status GoToPosition(uint64_t position, uint32_t* recno) override {
    return Report(c_->GoToPosition(position), recno);
  }
  Status KeyCount(uint32_t* count) override {
    uint64_t n = 0;
    Status s = c_->Count(&n);
    *count = static_cast<uint32_t>(std::min<uint64_t>(n, UINT32_MAX));
    return s;
  }

  int tag0() const { return tag0_; }
  NsxCursor* cursor() { return c_.get(); }

 private:
  Status Report(Status s, uint32_t* recno) {
    *recno = s.ok() && c_->Valid() ? c_->recno() : 0;
    return s;
  }

  NsxIndexSet* set_;
  int tag0_;
  std::unique_ptr<NsxCursor> c_;
};

// ---- Opening and creating -----------------------------------------------------

NsxIndexSet::NsxIndexSet(Table* table, std::unique_ptr<NsxIndex> index)
    : table_(table), index_(std::move(index)) {}

NsxIndexSet::~NsxIndexSet() {
  if (!isRegistered_) return;
  std::lock_guard<std::mutex> lock(g_openMutex);
  auto it = g_openTables.find(registered_);
  if (it != g_openTables.end() && --it->second <= 0) g_openTables.erase(it);
}

std::string NsxIndexSet::PathFor(const std::string& tablePath, bool* exists) {
  const std::string wanted = SiblingPath(tablePath, ".NSX");
  std::string found = FindPathNoCase(wanted);
  if (exists) *exists = !found.empty();
  return found.empty() ? wanted : found;
}

Status NsxIndexSet::Remove(const std::string& tablePath) {
  bool exists = false;
  const std::string path = PathFor(tablePath, &exists);
  if (!exists) return Status::NotFound(BaseName(path) + ": index file does not exist");
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return Status::IOError(BaseName(path) + ": open failed: " + std::strerror(errno));
  Status s;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    s = errno == EWOULDBLOCK ? Status::InUse(BaseName(path) + ": index file is in use by another program")
                             : Status::IOError(BaseName(path) + ": flock failed: " + std::strerror(errno));
    break;
  }
  if (s.ok() && ::unlink(path.c_str()) != 0)
    s = Status::IOError(BaseName(path) + ": cannot delete: " + std::strerror(errno));
  ::close(fd);
  // Gone for good before the table changes: no power cut brings it back
  // over records it does not describe.
  if (s.ok()) s = io::SyncDirectoryOf(path);
  return s;
}

Status NsxIndexSet::ReadTagDefs(const std::string& tablePath, std::vector<TagDef>* out) {
  out->clear();
  bool exists = false;
  const std::string path = PathFor(tablePath, &exists);
  if (!exists) return Status::NotFound(BaseName(path) + ": index file does not exist");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::IOError(BaseName(path) + ": open failed: " + std::strerror(errno));
  auto readPage = [fd](uint64_t at, uint8_t* page) {
    return ::pread(fd, page, nsx::kPageSize, static_cast<off_t>(at)) == static_cast<ssize_t>(nsx::kPageSize);
  };
  uint8_t page[nsx::kPageSize];
  Status s;
  nsx::RootHeader root;
  if (!readPage(0, page)) {
    s = Status::Corruption(BaseName(path) + ": file is shorter than one index page");
  } else {
    page[1] = 0;  // a half-written update does not hide the tag table
    s = nsx::DecodeRootHeader(page, BaseName(path), &root);
  }
  for (size_t t = 0; s.ok() && t < root.tags.size(); ++t) {
    const nsx::TagEntry& e = root.tags[t];
    nsx::TagHeader th;
    if (!readPage(e.header, page))
      s = Status::Corruption(BaseName(path) + ": header page of tag " + e.name + " cannot be read");
    else
      s = nsx::DecodeTagHeader(page, root.mode(), BaseName(path) + " (tag " + e.name + ")", &th);
    if (s.ok()) out->push_back(TagDef{e.name, th.keyExpr, th.forExpr, th.descending, th.unique});
  }
  ::close(fd);
  if (!s.ok()) out->clear();
  return s;
}

// Every open of a table of a program that uses indexes settles what a
// stopped writer left in the index's journal before it reads anything.
const bool g_settlesStoppedUpdates = (Table::SetStoppedUpdateSettler(&SettleStoppedUpdate), true);
// And the settle of a write the table's record journal holds reads the
// index's busy mark (see table/RecordJournal.h).
const bool g_probesMarks = (Table::SetIndexMarkProbe([](const std::string& tablePath) {
                              bool exists = false;
                              const std::string index = NsxIndexSet::PathFor(tablePath, &exists);
                              return exists && nsx::NsxFile::MarkedBusy(index);
                            }),
                            true);

std::vector<std::string> NsxIndexSet::DescribeJournal(Table* table) {
  bool exists = false;
  const std::string path = PathFor(table->path(), &exists);
  if (!exists) return {};
  nsx::FileOptions o;
  NameTable(table, &o);
  return nsx::NsxFile::DescribeJournal(path, o);
}

NsxIndexSet* NsxIndexSet::Of(const Table& table) { return dynamic_cast<NsxIndexSet*>(table.index()); }

Status NsxIndexSet::Bind() { return index_->BindRecords(table_->layout(), CompileCondition); }

Status NsxIndexSet::Attach(Table* table, const IndexAttachOptions& options) {
  bool exists = false;
  const std::string path = PathFor(table->path(), &exists);
  // A read-only open writes nothing, not even the removal of what a
  // stopped build left.
  if (!table->readOnly()) nsx::RemoveStaleBuildFiles(FolderOf(path));
  if (!exists) return Status::NotFound(BaseName(path) + ": index file does not exist");
  IndexOptions o;
  o.exclusive = table->exclusive();
  o.readOnly = table->readOnly();
  o.syncWrites = options.syncWrites;
  o.lockTimeout = table->engine().lockTimeout;
  // An update rolled back from the journal takes its record back with it.
  o.journal = table->journal();
  o.restoreCompanion = [table](const uint8_t* bytes, size_t n) { return RestoreCompanion(table, bytes, n); };
  o.judgeCompanion = [table](const uint8_t* bytes, size_t n, io::Held* held) {
    UpdateCompanion u;
    Status s = ParseUpdate(table, bytes, n, &u);
    return s.ok() ? table->JudgeRecordWrite(u.recno, u.before, u.after, u.memos, u.memoBytes, held) : s;
  };
  // Only the files: a change of this handle waiting to be written (the
  // one whose update found the entry) is not written from inside it.
  o.syncCompanion = [table](const uint8_t*, size_t) {
    const int err = io::SyncDataOfAll(table->FileDescriptors());
    return err == 0 ? Status::Ok() : Status::IOError(table->path() + ": sync failed: " + std::strerror(err));
  };
  o.repairKeys = [table](const uint8_t* bytes, size_t n) {
    // Only once the records are bound to the index (see NsxFile.h).
    NsxIndexSet* set = NsxIndexSet::Of(*table);
    if (!set) return Status::NotSupported("records not bound yet");
    UpdateCompanion u;
    Status s = ParseUpdate(table, bytes, n, &u);
    std::vector<uint8_t> now;
    if (s.ok()) s = table->ReadStoredRecord(u.recno, &now);
    if (!s.ok()) return s;
    s = set->index_->BeginUpdate();
    if (!s.ok()) return s;
    s = set->ChangeKeys(u.recno, u.before, now.data());
    const Status end = set->index_->EndUpdate(s.ok());
    return s.ok() ? end : s;
  };
  // The record's lock while its stopped write is settled: a live user
  // holding it may have read the record as the write left it.
  // Before the records are bound to the index (the settle of this open)
  // the keys of what the record holds cannot be given: locked (see
  // NsxFile::SettleEntry), to be settled once they are.
  NameTable(table, &o);
  o.notice = [table](std::string line) { table->AddJournalNotices({std::move(line)}); };
  o.holdCompanion = [table](const uint8_t* bytes, size_t n, bool take, bool* got) {
    UpdateCompanion u;
    *got = true;
    if (!ParseUpdate(table, bytes, n, &u).ok()) return Status::Ok();
    const bool bound = NsxIndexSet::Of(*table) != nullptr;
    Status s = table->HoldForSettle(u.recno, take, got);
    if (s.ok() && !*got && !bound)
      s = Status::Locked(table->path() + ": record " + std::to_string(u.recno) +
                         " is locked by another user while a stopped write on it waits to be settled");
    return s;
  };
  // An index marked busy is built again from the records as the file
  // holds them (this handle's pending change is written after, with its
  // keys), the record this handle appended and has yet to give keys left
  // out; see NsxFile::MendBusyIndex.
  o.rebuildTags = [table](const std::vector<nsx::MendTag>& tags,
                          const std::function<bool(const nsx::MendHolders&)>& mayGoAround,
                          const std::function<Status(const std::string&)>& install) {
    std::vector<uint32_t> held;
    Status s = table->HoldRecordsForMend(true, &held);
    if (!s.ok()) return s;
    // The records other users hold, as they stand now.
    auto holders = [&] {
      nsx::MendHolders out;
      std::vector<uint8_t> record;
      for (uint32_t r : held) {
        const bool read = table->ReadStoredRecord(r, &record).ok();
        out.emplace_back(r, read ? io::Fnv1a(record.data(), record.size()) : 0);
      }
      return out;
    };
    const nsx::MendHolders seen = holders();
    const Status waitFor = Status::Locked(table->path() + ": records are locked by another user");
    if (!mayGoAround(seen)) {
      (void)table->HoldRecordsForMend(false);
      return waitFor;
    }
    // A write the record journal holds with the mark this mend takes away
    // is settled first (the records other users hold left as they stand).
    s = table->SettleRecordJournalBeforeMend(held);
    if (!s.ok()) {
      (void)table->HoldRecordsForMend(false);
      return s;
    }
    std::vector<TagDef> defs;
    for (const nsx::MendTag& t : tags)
      defs.push_back(TagDef{t.name, t.header.keyExpr, t.header.forExpr, t.header.descending, t.header.unique});
    const std::string folder = FolderOf(table->path());
    const std::string building = nsx::NewBuildFileName(folder);
    IndexOptions bo;
    bo.exclusive = true;
    bo.journal = false;
    std::unique_ptr<NsxIndex> built;
    s = NsxIndex::Create(building, bo, &built);
    if (s.ok()) s = built->BindRecords(table->layout(), CompileCondition);
    if (s.ok()) {
      const uint32_t pending = table->AppendAwaitingKeys();
      TagBuildOptions b;
      b.memory = table->engine().indexBuildMemory;
      b.tempFolder = folder;
      // A record another user holds that is deleted and blank is an append
      // under way, whose keys its first write gives: left out too.
      const uint32_t length = table->layout().recordLength;
      s = built->CreateTags(defs, table->RecCount(), [&](const RecordVisitor& v) {
        return table->ScanStoredRecords([&](uint32_t recno, const uint8_t* record) {
          const bool appending = recno == pending || (std::find(held.begin(), held.end(), recno) != held.end() &&
                                                      table::BlankRecord(record, length, table::kFlagDeleted));
          return appending || v(recno, record);
        });
      }, b);
    }
    // A holder that wrote its record while the build read it comes to the
    // index next with the keys of what it held before: the build would
    // hold its new ones already.
    if (s.ok() && holders() != seen) s = waitFor;
    // Open, and so locked against the cleanup of stopped builds, until put in place.
    if (s.ok()) s = install(building);
    built.reset();
    ::unlink(building.c_str());
    const Status let = table->HoldRecordsForMend(false);
    return s.ok() ? let : s;
  };
  std::unique_ptr<NsxIndex> ix;
  Status s = NsxIndex::Open(path, o, &ix);
  if (!s.ok()) return s;
  std::unique_ptr<NsxIndexSet> set(new NsxIndexSet(table, std::move(ix)));
  set->syncWrites_ = options.syncWrites;
  s = set->Bind();
  if (!s.ok()) {
    // An index whose keys this table cannot give belongs to another table
    // (or another version of this one): never use it.
    if (s.code() == Status::Code::kCorruption) return s;
    return Status::Corruption(BaseName(path) + ": does not fit table " + BaseName(table->path()) + ": " +
                              s.detail());
  }
  NsxIndexSet* attached = set.get();
  table->AttachIndex(std::move(set));
  // An entry the open left for a user that can give its record keys (the
  // record was held by another user) is settled now.
  s = attached->index_->file().RecoverPending();
  // Records a stopped writer left without their keys get them now: once
  // while this process has the table open with its index (a second handle
  // finds them mended by the first).
  if (s.ok() && attached->Register()) s = table->CompleteInterruptedAppends();
  if (!s.ok()) {
    table->AttachIndex(nullptr);
    // The index held by another user's update through the lock time-out:
    // in use, as the open found it.
    if (s.cause() == Status::Cause::kLockTimeout) return Status::InUse(s.detail()).With(s.cause());
    return s;
  }
  return Status::Ok();
}

bool NsxIndexSet::Register() {
  struct stat sb;
  if (::stat(table_->path().c_str(), &sb) != 0) return true;
  std::lock_guard<std::mutex> lock(g_openMutex);
  registered_ = {sb.st_dev, sb.st_ino};
  isRegistered_ = true;
  return g_openTables[registered_]++ == 0;
}

namespace {

// The structural index file at `path` as a build that replaces it reads
// it (see TagBuildOptions::previous); null when there is none, or it
// cannot be read.
std::unique_ptr<NsxIndex> OpenPrevious(Table* table, const std::string& path) {
  std::unique_ptr<NsxIndex> previous;
  if (::access(path.c_str(), F_OK) != 0) return previous;
  IndexOptions o;
  o.exclusive = true;
  o.readOnly = true;
  o.journal = false;
  if (!NsxIndex::Open(path, o, &previous).ok() || !previous->BindRecords(table->layout(), CompileCondition).ok())
    previous.reset();
  return previous;
}

}  // namespace

Status SetAsideIndex::Take(Table* table, std::unique_ptr<SetAsideIndex>* out) {
  out->reset();
  if (!table->exclusive() || table->index())
    return Status::InvalidArgument(BaseName(table->path()) + ": an index is set aside in an exclusive open without it");
  std::unique_ptr<SetAsideIndex> a(new SetAsideIndex());
  a->path_ = NsxIndexSet::PathFor(table->path());
  a->index_ = OpenPrevious(table, a->path_);
  if (!a->index_) return Status::Ok();
  // Locked before it is renamed: no cleanup of stopped builds takes it.
  a->aside_ = nsx::NewBuildFileName(FolderOf(a->path_));
  if (::rename(a->path_.c_str(), a->aside_.c_str()) != 0)
    return Status::IOError(BaseName(a->path_) + ": cannot set the index aside: " + std::strerror(errno));
  *out = std::move(a);
  return Status::Ok();
}

Status SetAsideIndex::PutBack() {
  if (aside_.empty()) return Status::Ok();
  Status s;
  if (::access(path_.c_str(), F_OK) != 0 && ::rename(aside_.c_str(), path_.c_str()) != 0)
    s = Status::IOError(BaseName(path_) + ": cannot put the index back: " + std::strerror(errno));
  if (s.ok()) aside_.clear();
  return s;
}

SetAsideIndex::~SetAsideIndex() {
  index_.reset();
  if (!aside_.empty()) ::unlink(aside_.c_str());
}

Status NsxIndexSet::ReplacementRefused(Table* table, const std::vector<TagDef>& tags) {
  if (table->index())
    return Status::InvalidArgument(BaseName(table->path()) + ": the index is looked at before it is attached");
  std::unique_ptr<NsxIndex> previous = OpenPrevious(table, PathFor(table->path()));
  return previous ? previous->ReplacementRefused(tags) : Status::Ok();
}

Status NsxIndexSet::Create(Table* table, const std::vector<TagDef>& tags, const IndexAttachOptions& options) {
  if (!table->exclusive() || table->readOnly())
    return Status::InvalidArgument(BaseName(table->path()) + ": tags are created only in an exclusive open");
  const std::string path = PathFor(table->path());
  const std::string folder = FolderOf(path);
  nsx::RemoveStaleBuildFiles(folder);
  // The old index (if attached) is released before its file is replaced.
  table->AttachIndex(nullptr);
  IndexOptions o;
  o.exclusive = true;
  // The new file is synced once, whole, before it takes the old one's place.
  o.syncWrites = false;
  o.owner = [table] { return table->identity(); };
  const std::string building = nsx::NewBuildFileName(folder);
  std::unique_ptr<NsxIndex> ix;
  Status s = NsxIndex::Create(building, o, &ix);
  if (!s.ok()) return s;
  std::unique_ptr<NsxIndexSet> set(new NsxIndexSet(table, std::move(ix)));
  s = set->Bind();
  // The file replaced, when it can be read, tells which tags another
  // program computes otherwise (TagBuildOptions::previous).
  std::unique_ptr<NsxIndex> previous;
  if (s.ok() && !options.previous) previous = OpenPrevious(table, path);
  if (s.ok()) {
    TagBuildOptions b;
    b.memory = table->engine().indexBuildMemory;
    b.tempFolder = folder;
    b.progress = options.progress;
    b.keyCounts = options.keyCounts;
    b.previous = options.previous ? options.previous : previous.get();
    b.previousGone = options.previousGone;
    b.kept = options.kept;
    s = set->index_->CreateTags(tags, table->RecCount(),
                                [table](const RecordVisitor& v) { return table->ScanRecords(v); }, b);
  }
  previous.reset();
  // Whole on the disk before it takes the old one's place.
  if (s.ok()) s = SyncFile(building);
  // The old file goes only while nobody has it open.
  int old = -1;
  if (s.ok()) {
    old = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // A cleanup's look at a build file that became this index holds its
    // lock for a moment.
    if (old >= 0 && !io::FlockBriefly(old, LOCK_EX))
      s = Status::InUse(BaseName(path) + ": index file is in use by another program");
  }
  // An update the old file's journal still holds (one its open could not
  // settle) describes pages of a file that goes: never applied to the new.
  if (s.ok()) (void)::unlink(nsx::NsxFile::JournalPathFor(path).c_str());
  // The new file stays open, and so locked, until it has its name: the
  // cleanup of stopped builds that every open runs leaves it alone.
  if (s.ok() && ::rename(building.c_str(), path.c_str()) != 0)
    s = Status::IOError(BaseName(path) + ": cannot replace: " + std::strerror(errno));
  set.reset();
  if (old >= 0) ::close(old);
  if (!s.ok()) {
    ::unlink(building.c_str());
    return s;
  }
  // The new file's name on the disk before the table is used with it.
  s = io::SyncDirectoryOf(path);
  if (!s.ok()) return s;
  if (!table->hasStructuralIndexFlag()) s = table->SetStructuralIndexFlag(true);
  if (s.ok()) s = Attach(table, options);
  return s;
}

// ---- IndexSet -----------------------------------------------------------------------

int NsxIndexSet::TagCount() const { return index_->TagCount(); }

std::string NsxIndexSet::TagName(int tag) const {
  if (tag < 1 || tag > TagCount()) return {};
  return index_->Tag(tag - 1).name;
}

Status NsxIndexSet::OpenCursor(int tag, std::unique_ptr<OrderCursor>* out) {
  if (tag < 1 || tag > TagCount())
    return Status::NotFound(BaseName(index_->path()) + ": no tag number " + std::to_string(tag));
  *out = std::make_unique<Cursor>(this, tag - 1);
  return Status::Ok();
}

bool NsxIndexSet::KeysReadDeletedFlag() const { return index_ && index_->ReadsDeletedFlag(); }

Status NsxIndexSet::RecordAppended(uint32_t recno, const uint8_t* record) {
  return index_->AppendRecord(recno, record);
}

Status NsxIndexSet::PrepareChange(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  Status s = index_->BeginUpdate();
  if (!s.ok()) return s;
  const uint32_t len = table_->layout().recordLength;
  // A new record is in the file already, deleted and blank.
  std::vector<uint8_t> hidden(len, ' ');
  hidden[0] = '*';
  const uint8_t* stored = before ? before : hidden.data();
  nsx::NsxFile& file = index_->file();
  if (!file.inBatch()) {
    std::vector<uint8_t> companion;
    s = UpdateCompanionOf(recno, stored, after, &companion);
    if (!s.ok()) {
      index_->EndUpdate(false);
      return s;
    }
    file.SetCompanion(std::move(companion));
  } else {
    // An appended record is held as it stands, deleted and blank, so that
    // a batch taken back leaves it so, with its text and keys gone with
    // the rest.
    s = HoldForBatch(recno, stored);
    if (!s.ok()) {
      index_->EndUpdate(false);
      return s;
    }
  }
  if (s.ok()) s = ChangeKeys(recno, before, after);
  // The room the new keys need is taken now, while nothing of the change
  // is written anywhere: a full disk refuses the change here. A single
  // write's journal entry waits for ChangeReady, when the record it holds
  // is final (its memo pointers placed), unless the index file grows now
  // (its entry explains the length): one entry per write, as a rule.
  if (s.ok()) s = file.inBatch() ? file.Reserve() : file.ReserveGrowth();
  if (!s.ok()) index_->EndUpdate(false);
  return s;
}

Status NsxIndexSet::ChangeKeys(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  if (!before) return index_->AppendRecord(recno, after);
  // A blank record without its keys was left by a writer stopped after
  // appending it (or by an append taken back after others appended): it
  // gets them first, so that it leaves them as any record does.
  if (table::BlankRecord(before, table_->layout().recordLength)) {
    std::vector<std::pair<int, std::string>> missing;
    Status s = KeysToHold(recno, before, false, &missing);
    for (size_t i = 0; s.ok() && i < missing.size(); ++i)
      s = index_->Insert(missing[i].first, reinterpret_cast<const uint8_t*>(missing[i].second.data()), recno);
    if (!s.ok()) return s;
  }
  return index_->UpdateRecord(recno, before, after);
}

// The record as the file holds it and as the write leaves it, with the
// memo texts it points at: a stopped write is judged, and taken back, by
// them (see NsxFile.h).
Status NsxIndexSet::UpdateCompanionOf(uint32_t recno, const uint8_t* stored, const uint8_t* after,
                                      std::vector<uint8_t>* out) {
  const uint32_t len = table_->layout().recordLength;
  out->clear();
  out->reserve(12 + 2 * static_cast<size_t>(len));
  Put32Le(*out, kUpdateMark);
  Put32Le(*out, recno);
  Put32Le(*out, len);
  out->insert(out->end(), stored, stored + len);
  out->insert(out->end(), after, after + len);
  std::vector<uint8_t> memos;
  Status s = table_->MemoChecks(stored, after, &memos);
  out->insert(out->end(), memos.begin(), memos.end());
  return s;
}

Status NsxIndexSet::ChangeReady(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  nsx::NsxFile& file = index_->file();
  if (file.inBatch()) return Status::Ok();
  const uint32_t len = table_->layout().recordLength;
  std::vector<uint8_t> hidden(len, ' ');
  hidden[0] = '*';
  std::vector<uint8_t> companion;
  Status s = UpdateCompanionOf(recno, before ? before : hidden.data(), after, &companion);
  if (!s.ok()) return s;
  // Memo pointers placed since an entry was written: it is written again.
  if (companion != file.companion()) file.SetCompanion(std::move(companion));
  // The journal entry (synced with full commit), then the busy mark,
  // before the record is written.
  return file.MarkBusy();
}

bool NsxIndexSet::SyncAlongWithChange(const std::vector<int>& fds) {
  // The journal entry written by ChangeReady is synced (syncWrites) and
  // takes record and memo texts back with the keys.
  return syncWrites_ && !syncsDeferred_ && index_->file().SyncWith(fds);
}

Status NsxIndexSet::KeysDiffer(uint32_t recno, const uint8_t* before, const uint8_t* after, size_t length,
                               bool* differ) {
  Status s = index_->KeysDiffer(before, after, differ);
  if (!s.ok() || *differ || !table::BlankRecord(before, length)) return s;
  // A blank record without its keys gets them with this write (ChangeKeys).
  bool all = true;
  s = HasAllKeys(recno, before, &all);
  *differ = s.ok() && !all;
  return s;
}

Status NsxIndexSet::BeginRecordWrite(bool* marks) {
  *marks = false;
  nsx::NsxFile& file = index_->file();
  if (!table_->journal() || file.inBatch()) return Status::Ok();
  Status s = file.BeginRecordWrite();
  *marks = s.ok();
  return s;
}

Status NsxIndexSet::MarkRecordWrite(bool sync) { return index_->file().MarkRecordWrite(sync); }

Status NsxIndexSet::EndRecordWrite(bool keepMark) { return index_->file().EndRecordWrite(keepMark); }

void NsxIndexSet::DeferSyncs(bool on) {
  syncsDeferred_ = on;
  if (index_) index_->file().SetSyncWrites(syncWrites_ && !on);
}

void NsxIndexSet::AddFileDescriptors(std::vector<int>* fds) const {
  if (index_) fds->push_back(index_->file().fd());
}

Status NsxIndexSet::BeginBatch() {
  batchRecords_.clear();
  return index_->file().BeginBatch();
}

Status NsxIndexSet::JournalBatch(const std::vector<std::pair<uint32_t, const uint8_t*>>& records, int* journal) {
  *journal = -1;
  const uint32_t len = table_->layout().recordLength;
  std::vector<uint8_t> companion = BatchCompanion(index_->file());
  for (const auto& [recno, bytes] : records) {
    if (!batchRecords_.insert(recno).second) continue;
    Put32Le(companion, 4 + len);
    Put32Le(companion, recno);
    companion.insert(companion.end(), bytes, bytes + len);
  }
  Status s = index_->file().ExtendBatch(std::move(companion), false);
  if (s.ok()) *journal = index_->file().JournalFd();
  return s;
}

Status NsxIndexSet::HoldForBatch(uint32_t recno, const uint8_t* record) {
  nsx::NsxFile& file = index_->file();
  // A record the batch's journal does not hold yet: held, on the disk,
  // before it is written.
  if (!file.inBatch() || batchRecords_.count(recno) != 0) return Status::Ok();
  const uint32_t len = table_->layout().recordLength;
  std::vector<uint8_t> grown = BatchCompanion(file);
  Put32Le(grown, 4 + len);
  Put32Le(grown, recno);
  grown.insert(grown.end(), record, record + len);
  Status s = file.ExtendBatch(std::move(grown));
  if (s.ok()) batchRecords_.insert(recno);
  return s;
}

Status NsxIndexSet::BatchRecordReady() { return index_->file().MarkBatchBusy(); }

Status NsxIndexSet::EndBatchStep(BatchStep step, bool commit, int* journal) {
  nsx::NsxFile& file = index_->file();
  *journal = file.JournalFd();
  if (!file.inBatch()) return Status::Ok();
  switch (step) {
    case BatchStep::kJournal:
      return file.WriteBatchJournal();
    case BatchStep::kWrite:
      return file.FinishBatchWrites();
    case BatchStep::kEnd:
      break;
  }
  batchRecords_.clear();
  return file.EndBatch(commit);
}

Status NsxIndexSet::FinishChange(bool commit, uint32_t recno, const uint8_t* before, const uint8_t* after) {
  // Cursors on the record follow it to its new keys while the update still
  // holds the index (no read lock of their own). A cursor that cannot
  // follow only loses its place (the table puts it back on the record when
  // it next steps), and so do all when the update fails to land.
  if (commit && before) (void)FollowRecord(recno, before, after);
  return index_->EndUpdate(commit);
}

Status NsxIndexSet::RecordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  Status s = index_->UpdateRecord(recno, before, after);
  if (!s.ok()) return s;
  return FollowRecord(recno, before, after);
}

Status NsxIndexSet::FollowRecord(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  Status s;
  // A cursor standing on the changed record moves with it to its new key,
  // so that skipping goes on from the record's new place in the order.
  for (Cursor* c : cursors_) {
    NsxCursor* nc = c->cursor();
    // A tag this program cannot compute was left as it was by the change.
    if (!nc->Valid() || nc->recno() != recno || !index_->Computable(c->tag0())) continue;
    std::string oldKey, newKey;
    bool oldIn = false, newIn = false;
    s = KeyOf(c->tag0() + 1, before, &oldKey, &oldIn);
    if (s.ok()) s = KeyOf(c->tag0() + 1, after, &newKey, &newIn);
    if (!s.ok()) return s;
    if (oldIn == newIn && oldKey == newKey) continue;
    if (!newIn) continue;
    bool found = false;
    s = nc->GoTo(newKey, recno, &found);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

// Tags whose keys a record needs: maintained, not unique (a unique tag
// keeps one record per key value; recovery leaves those to the system
// check), and the record inside the tag's condition. With firstOnly the
// look ends at the first such tag: the keys of a record are written to
// every tag in one update, so a record that has its key in one has them
// in all.
Status NsxIndexSet::KeysToHold(uint32_t recno, const uint8_t* record, bool firstOnly,
                               std::vector<std::pair<int, std::string>>* out) {
  out->clear();
  if (probes_.size() != static_cast<size_t>(TagCount())) probes_.resize(TagCount());
  for (int t = 0; t < TagCount(); ++t) {
    const TagInfo info = index_->Tag(t);
    if ((info.updateFlags & 0x08) != 0 || info.unique || !index_->Computable(t)) continue;
    std::string key;
    bool inTag = false;
    Status s = KeyOf(t + 1, record, &key, &inTag);
    if (!s.ok()) return s;
    if (!inTag) continue;
    if (!probes_[t]) probes_[t] = index_->NewCursor(t);
    bool found = false;
    s = probes_[t]->GoTo(key, recno, &found);
    // The key the other engine gives the record, where the two knowingly
    // differ, is its key there too: the record lacks none.
    std::string other;
    if (s.ok() && !found && index_->OtherEngineKey(t, record, &other)) s = probes_[t]->GoTo(other, recno, &found);
    if (!s.ok()) return s;
    if (!found) out->emplace_back(t, std::move(key));
    if (firstOnly) break;
  }
  return Status::Ok();
}

Status NsxIndexSet::HasAllKeys(uint32_t recno, const uint8_t* record, bool* all) {
  std::vector<std::pair<int, std::string>> missing;
  Status s = KeysToHold(recno, record, false, &missing);
  *all = s.ok() && missing.empty();
  return s;
}

Status NsxIndexSet::StoppedAppends(std::vector<uint32_t>* out) {
  out->clear();
  // Wherever they are: writers that had the table open before may have
  // appended after a stopped one.
  std::vector<uint32_t> lacking;
  Status s = RecordsLackingKeys(table_->RecCount(), Table::kRecoveryWindow, &lacking);
  if (!s.ok()) return s;
  if (probes_.size() != static_cast<size_t>(TagCount())) probes_.resize(TagCount());
  std::vector<uint8_t> rec;
  for (uint32_t r : lacking) {
    s = table_->ReadStoredRecord(r, &rec);
    if (!s.ok()) return s;
    if (!table::BlankRecord(rec.data(), rec.size(), table::kFlagDeleted)) continue;
    bool held = false;
    for (int t = 0; t < TagCount() && !held; ++t) {
      if (!index_->Computable(t)) continue;
      std::string key;
      bool inTag = false;
      s = KeyOf(t + 1, rec.data(), &key, &inTag);
      if (s.ok() && inTag) {
        if (!probes_[t]) probes_[t] = index_->NewCursor(t);
        s = probes_[t]->GoTo(key, r, &held);
      }
      if (!s.ok()) return s;
    }
    if (!held) out->push_back(r);
  }
  return Status::Ok();
}

Status NsxIndexSet::RecordsLackingKeys(uint32_t count, uint32_t window, std::vector<uint32_t>* out) {
  out->clear();
  int full = -1;
  for (int t = 0; t < TagCount() && full < 0; ++t) {
    const TagInfo info = index_->Tag(t);
    if ((info.updateFlags & 0x08) == 0 && !info.unique && info.forExpr.empty()) full = t;
  }
  if (full < 0) return IndexSet::RecordsLackingKeys(count, window, out);
  uint64_t keys = 0;
  Status s = index_->KeyCount(full, &keys);
  if (!s.ok() || keys >= count) return s;
  std::vector<bool> held(static_cast<size_t>(count) + 1, false);
  std::unique_ptr<NsxCursor> c = index_->NewCursor(full);
  for (s = c->First(); s.ok() && c->Valid(); s = c->Next())
    if (c->recno() <= count) held[c->recno()] = true;
  if (!s.ok()) return s;
  for (uint32_t r = count; r > 0; --r)
    if (!held[r]) out->push_back(r);
  return Status::Ok();
}

int NsxIndexSet::FieldKeysTag(std::string_view field, uint32_t width) const {
  for (int t = 0; t < index_->TagCount(); ++t) {
    const TagInfo info = index_->Tag(t);
    if (info.type != nsx::KeyType::kCharacter || info.keyLength != width || info.updateFlags != 0 || info.unique ||
        !info.forExpr.empty() || !index_->Computable(t))
      continue;
    // The key is the field itself: its name alone, whatever the case and
    // the blanks around it.
    std::string_view expr = info.keyExpr;
    while (!expr.empty() && expr.front() == ' ') expr.remove_prefix(1);
    while (!expr.empty() && expr.back() == ' ') expr.remove_suffix(1);
    if (expr.size() != field.size() ||
        !std::equal(expr.begin(), expr.end(), field.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      continue;
    return t;
  }
  return -1;
}

bool NsxIndexSet::HoldsFieldKeys(std::string_view field, uint32_t width) const {
  return FieldKeysTag(field, width) >= 0;
}

Status NsxIndexSet::VisitFieldKeys(std::string_view field, uint32_t width, const KeyBlockVisitor& visit,
                                   bool* found) {
  *found = false;
  nsx::NsxFile& f = index_->file();
  if (f.writing() || f.inBatch()) return Status::Ok();
  const int t = FieldKeysTag(field, width);
  if (t < 0) return Status::Ok();
  *found = true;
  return nsx::ScanTagKeyBlocks(f, t, visit);
}

Status NsxIndexSet::FieldKeysWarmUp(std::string_view field, uint32_t width, std::function<void()>* work) {
  *work = nullptr;
  const int t = FieldKeysTag(field, width);
  if (t < 0) return Status::Ok();
  return nsx::ScanMemoryWarmUp(index_->file(), t, work);
}

Status NsxIndexSet::RollBackInterruptedUpdate() { return index_->file().RecoverPending(); }

Status NsxIndexSet::AddMissingKeys(uint32_t recno, const uint8_t* record) {
  // A mend of what a stopped writer left: synced whatever the commit level
  // (its journal entry before its pages, the pages before it returns).
  nsx::NsxFile& file = index_->file();
  file.SetSyncWrites(true);
  Status s = index_->BeginUpdate();
  if (s.ok()) {
    // Looked at again inside the update: another process may have mended
    // the record meanwhile.
    std::vector<std::pair<int, std::string>> missing;
    s = KeysToHold(recno, record, false, &missing);
    for (size_t i = 0; s.ok() && i < missing.size(); ++i)
      s = index_->Insert(missing[i].first, reinterpret_cast<const uint8_t*>(missing[i].second.data()), recno);
    Status end = index_->EndUpdate(s.ok());
    if (s.ok()) s = end;
  }
  file.SetSyncWrites(syncWrites_ && !syncsDeferred_);
  return s;
}

std::vector<TagDef> NsxIndexSet::Defs() const {
  std::vector<TagDef> defs;
  for (int t = 0; t < index_->TagCount(); ++t) {
    TagInfo info = index_->Tag(t);
    TagDef d;
    d.name = info.name;
    d.keyExpr = info.keyExpr;
    d.forExpr = info.forExpr;
    d.descending = info.descending;
    d.unique = info.unique;
    defs.push_back(std::move(d));
  }
  return defs;
}

Status NsxIndexSet::DiscardFiles() {
  if (!index_) return Status::Ok();
  // The tags are built again from the records once the table is
  // rewritten: not those another program computes otherwise.
  Status s = index_->Rebuildable();
  if (!s.ok()) return s;
  probes_.clear();
  discardedDefs_ = Defs();
  discardedPath_ = index_->path();
  index_.reset();
  if (::unlink(discardedPath_.c_str()) != 0 && errno != ENOENT)
    return Status::IOError(BaseName(discardedPath_) + ": cannot delete: " + std::strerror(errno));
  return io::SyncDirectoryOf(discardedPath_);
}

Status NsxIndexSet::TableRewritten(const RecordWalk& walk) {
  probes_.clear();
  if (discardedPath_.empty()) {
    // The records kept their numbers: a tag only the program that made it
    // computes stays as it is.
    std::vector<TagDef> defs;
    const std::vector<TagDef> all = Defs();
    for (int t = 0; t < index_->TagCount(); ++t)
      if (index_->Computable(t)) defs.push_back(all[static_cast<size_t>(t)]);
    if (defs.empty()) return Status::Ok();
    TagBuildOptions b;
    b.memory = table_->engine().indexBuildMemory;
    return index_->CreateTags(defs, table_->RecCount(), walk, b);
  }
  // Built under a temporary name and put in place when whole: a crash
  // leaves no index (built again by the next open), never a wrong one.
  const std::string path = discardedPath_;
  const std::string folder = FolderOf(path);
  const std::string building = nsx::NewBuildFileName(folder);
  IndexOptions o;
  o.exclusive = true;
  o.syncWrites = syncWrites_ && !syncsDeferred_;
  const Table* table = table_;
  o.owner = [table] { return table->identity(); };
  Status s = NsxIndex::Create(building, o, &index_);
  if (s.ok()) s = Bind();
  if (s.ok() && !discardedDefs_.empty()) {
    TagBuildOptions b;
    b.memory = table_->engine().indexBuildMemory;
    b.tempFolder = folder;
    s = index_->CreateTags(discardedDefs_, table_->RecCount(), walk, b);
  }
  if (s.ok()) s = SyncFile(building);
  // Open, and so locked against the cleanup of stopped builds, until named.
  if (s.ok() && ::rename(building.c_str(), path.c_str()) != 0)
    s = Status::IOError(BaseName(path) + ": cannot put the new index in place: " + std::strerror(errno));
  index_.reset();
  if (!s.ok()) {
    ::unlink(building.c_str());
    return s;
  }
  (void)io::SyncDirectoryOf(path);
  discardedPath_.clear();
  discardedDefs_.clear();
  s = NsxIndex::Open(path, o, &index_);
  if (s.ok()) s = Bind();
  return s;
}

// ---- Tags -----------------------------------------------------------------------------

int NsxIndexSet::FindTag(std::string_view name) const { return index_->FindTag(name) + 1; }

TagInfo NsxIndexSet::Tag(int tag) const { return index_->Tag(tag - 1); }

Status NsxIndexSet::KeyOf(int tag, const uint8_t* record, std::string* key, bool* inTag) {
  if (tag < 1 || tag > TagCount())
    return Status::NotFound(BaseName(index_->path()) + ": no tag number " + std::to_string(tag));
  uint8_t buf[nsx::kMaxKeyLength];
  Status s = index_->RecordKey(tag - 1, record, buf, inTag);
  if (!s.ok()) return s;
  key->assign(reinterpret_cast<const char*>(buf), index_->Tag(tag - 1).keyLength);
  return Status::Ok();
}

NsxCursor* NsxIndexSet::ActiveCursor() { return cursors_.empty() ? nullptr : cursors_.back()->cursor(); }

}  // namespace dbf
