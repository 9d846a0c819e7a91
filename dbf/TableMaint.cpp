// Pack, zap, whole-table scans and the index seam.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "dbf/FileName.h"
#include "dbf/Table.h"
#include "dbf/io/Leftovers.h"
#include "dbf/table/RecordScanner.h"

namespace dbf {

Status Table::MemoRunsFreeAndUsed(std::vector<SharedMemoRun>* out) {
  out->clear();
  if (!hasMemo_) return Status::Ok();
  std::vector<memo::FreeRun> runs;
  Status s = memo_.FreeRuns(&runs);
  if (!s.ok() || runs.empty()) return s;
  std::sort(runs.begin(), runs.end(), [](const memo::FreeRun& a, const memo::FreeRun& b) { return a.start < b.start; });
  std::vector<uint32_t> offsets;
  for (const FieldDesc& f : header_.layout.fields)
    if (f.type == 'M') offsets.push_back(f.offset);
  const uint64_t blockSize = memo_.blockSize();
  std::vector<bool> reported(runs.size(), false);
  s = ScanRecords([&](uint32_t recno, const uint8_t* rec) {
    for (uint32_t off : offsets) {
      const memo::MemoPointer p = memo::MemoPointer::Decode(rec + off);
      if (p.empty || p.type != 1) continue;
      const uint64_t first = p.block, end = first + (p.length + blockSize - 1) / blockSize;
      // The last run starting before the memo's end is the only one that
      // can overlap it (runs do not overlap one another).
      auto it = std::upper_bound(runs.begin(), runs.end(), end, [](uint64_t v, const memo::FreeRun& r) { return v <= r.start; });
      if (it == runs.begin()) continue;
      --it;
      const size_t i = static_cast<size_t>(it - runs.begin());
      if (static_cast<uint64_t>(it->start) + it->blocks <= first || reported[i]) continue;
      reported[i] = true;
      out->push_back(SharedMemoRun{*it, recno, static_cast<uint32_t>(std::max<uint64_t>(first, it->start))});
    }
    return true;
  });
  return s;
}

namespace {

constexpr size_t kCopyChunk = 1u << 20;

// Deletes the structural index file beside a table that is open without
// it, while nobody has the file open: its record numbers are about to
// change. kInUse when another program holds it.
Status RemoveUnattachedIndex(const std::string& tablePath) {
  const std::string path = FindPathNoCase(SiblingPath(tablePath, ".NSX"));
  if (path.empty()) return Status::Ok();
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Status::Ok() : Status::IOError(BaseName(path) + ": open failed: " + std::strerror(errno));
  Status s;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    s = Status::InUse(BaseName(path) + ": index file is in use by another program");
  else if (::unlink(path.c_str()) != 0)
    s = Status::IOError(BaseName(path) + ": cannot delete: " + std::strerror(errno));
  ::close(fd);
  if (s.ok()) s = io::SyncDirectoryOf(path);
  return s;
}

// A pack's temporary file: "<table>.~pack" and a number.
bool IsPackFileOf(const std::string& name, const std::string& prefix) {
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// A pack holds its temporary file's lock from the moment it makes it
// until the file has become the table (see Pack), so a file whose lock can
// be taken is a stopped pack's, whatever process or PC made it: the number
// in its name is a process of some PC and proves nothing on a shared
// folder. Such a file goes, under its lock; one a pack holds stays.
void Table::RemoveStoppedPackFiles() const {
  const std::string prefix = BaseName(path_) + ".~pack";
  io::RemoveUnlockedFiles(FolderOf(path_), [&prefix](const std::string& name) { return IsPackFileOf(name, prefix); });
}

Status Table::ScanRecords(const RecordVisitor& visit) {
  Status s = FlushPending();
  if (!s.ok()) return s;
  return ScanStoredRecords(visit);
}

Status Table::ScanStoredRecords(const RecordVisitor& visit) {
  const uint32_t n = RecCount();
  if (!scanner_)
    scanner_ = std::make_unique<RecordScanner>(&file_, header_.headerLength, recordLength(),
                                               cipher_ ? &*cipher_ : nullptr);
  return scanner_->Visit(1, n, false, [&](uint32_t r, const uint8_t* rec) { return visit(r, rec); });
}

Status Table::Pack() {
  if (!opts_.exclusive || opts_.readOnly)
    return Status::InvalidArgument(name_ + ": pack needs the table opened exclusively");
  if (!failed_.ok()) return failed_;
  Status s = FlushPending();
  if (!s.ok()) return s;
  RemoveStoppedPackFiles();

  // The packed table is written beside the old one, synced, and renamed over
  // it: a crash leaves either the old or the new table, never a mixture. The
  // new file carries our exclusive share lock from its making on: nobody
  // takes it for a stopped pack's, and it is the table's lock once renamed.
  const std::string temp = path_ + ".~pack" + std::to_string(::getpid());
  io::PosixFile out;
  s = out.CreateNewLocked(temp);
  if (!s.ok()) return s;
  bool discarded = false;
  auto cleanup = [&](Status st) {
    out.Close();
    ::unlink(temp.c_str());
    // The table stays as it was; a removed index is built again by the
    // next open.
    if (discarded && index_) AttachIndex(nullptr);
    return st;
  };
  table::DbfHeader h = header_;
  std::vector<uint8_t> head = table::BuildHeader(h);
  // Keep whatever the old header held between the descriptors and the data.
  if (header_.headerLength > head.size()) {
    std::vector<uint8_t> old(header_.headerLength);
    s = file_.ReadAt(0, old.data(), old.size());
    if (!s.ok()) return cleanup(s);
    head = old;
  }
  const uint32_t len = recordLength();
  std::vector<uint8_t> chunk;
  chunk.reserve(kCopyChunk + len);
  uint64_t writeAt = head.size();
  uint32_t kept = 0;
  std::vector<std::vector<uint8_t>> droppedMemos;
  std::vector<uint32_t> memoOffsets;
  for (const FieldDesc& f : header_.layout.fields)
    if (f.type == 'M') memoOffsets.push_back(f.offset);
  RecordScanner scan(&file_, header_.headerLength, len, cipher_ ? &*cipher_ : nullptr);
  Status writeStatus;
  s = scan.Visit(1, count_, true, [&](uint32_t, const uint8_t* rec) {
    const bool deleted = rec[0] == table::kFlagDeleted || rec[0] == table::kFlagEncryptedDeleted;
    if (deleted) {
      // Memo pointers of encrypted records are not readable; those tables
      // have no memo fields.
      if (rec[0] == table::kFlagDeleted)
        for (uint32_t off : memoOffsets) droppedMemos.emplace_back(rec + off, rec + off + 10);
      return true;
    }
    chunk.insert(chunk.end(), rec, rec + len);
    ++kept;
    if (chunk.size() >= kCopyChunk) {
      writeStatus = out.WriteAt(writeAt, chunk.data(), chunk.size());
      writeAt += chunk.size();
      chunk.clear();
      if (!writeStatus.ok()) return false;
    }
    return true;
  });
  if (!s.ok()) return cleanup(s);
  if (!writeStatus.ok()) return cleanup(writeStatus);
  chunk.push_back(table::kEndOfFile);
  s = out.WriteAt(writeAt, chunk.data(), chunk.size());
  h.recordCount = kept;
  table::StampToday(&h);
  uint8_t dc[7];
  table::EncodeDateAndCount(h, dc);
  std::memcpy(&head[1], dc, sizeof dc);
  if (s.ok()) s = out.WriteAt(0, head.data(), head.size());
  if (s.ok()) s = out.SyncData();
  // When records go, the others get new numbers: the index, which names
  // records by number, goes before the packed table takes the old one's
  // place, so that no crash leaves it over records it does not describe
  // (the next open builds it again).
  if (s.ok() && kept != count_) {
    cursor_.reset();
    discarded = true;
    s = index_ ? index_->DiscardFiles() : RemoveUnattachedIndex(path_);
  }
  if (s.ok() && ::rename(temp.c_str(), path_.c_str()) != 0)
    s = Status::IOError(name_ + ": cannot replace the table: " + std::strerror(errno));
  if (!s.ok()) return cleanup(s);
  io::SyncDirectoryOf(path_);

  // From here the packed table is the table. The old file's description is
  // closed; the new one already holds the exclusive share lock.
  scanner_.reset();
  out.Renamed(path_);
  file_ = std::move(out);
  // A new file: the journals' entries name it from now on.
  identity_.file = io::FileIdentity::Of(file_.fd());
  recordJournal_.SetOwner(identity_);
  header_.recordCount = kept;
  header_.year = h.year;
  header_.month = h.month;
  header_.day = h.day;
  count_ = kept;
  locks_.clear();
  fileLocked_ = false;
  changed_ = true;
  ClearQuery();
  Status result;
  for (const std::vector<uint8_t>& m : droppedMemos) {
    Status r = memo_.Release(m.data(), false);
    if (result.ok() && !r.ok()) result = r;
  }
  if (hasMemo_ && opts_.commit == CommitLevel::kFull) {
    Status r = memo_.Sync();
    if (result.ok() && !r.ok()) result = r;
  }
  if (index_) {
    cursor_.reset();
    Status r = index_->TableRewritten([this](const RecordVisitor& v) { return ScanRecords(v); });
    if (r.ok() && orderTag_ > 0) r = index_->OpenCursor(orderTag_, &cursor_);
    if (!r.ok()) AttachIndex(nullptr);
    if (result.ok() && !r.ok()) result = r;
  }
  Status r = GoTop();
  return result.ok() ? r : result;
}

Status Table::Zap() {
  if (!opts_.exclusive || opts_.readOnly)
    return Status::InvalidArgument(name_ + ": zap needs the table opened exclusively");
  if (!failed_.ok()) return failed_;
  DiscardChanges();
  keysPending_ = false;
  scanner_.reset();
  ClearQuery();
  // The index first (see Pack), then the table: a crash before the memo is
  // emptied leaves only unused memo blocks behind.
  cursor_.reset();
  Status s = index_ ? index_->DiscardFiles() : RemoveUnattachedIndex(path_);
  if (!s.ok()) {
    if (index_) AttachIndex(nullptr);
    return s;
  }
  // The count first, on the disk before the records go: a stop before the
  // cut leaves the records past a count of 0, which every open counts
  // again (nothing lost, the zap not done); then the cut, on the disk
  // before the end-of-file mark, which without the cut would stand where
  // the first record's flag is.
  s = WriteHeaderCount(0);
  if (s.ok()) s = Sync();
  if (s.ok()) s = file_.Truncate(header_.headerLength);
  if (s.ok()) s = Sync();
  if (s.ok()) s = EndFileAt(header_.headerLength);
  if (s.ok()) s = Sync();
  if (!s.ok()) {
    if (index_) AttachIndex(nullptr);
    return Fail(s);
  }
  count_ = 0;
  changed_ = true;
  locks_.clear();
  if (hasMemo_) {
    s = memo_.Reset(opts_.commit == CommitLevel::kFull);
    if (!s.ok()) return s;
  }
  if (index_) {
    cursor_.reset();
    s = index_->TableRewritten([](const RecordVisitor&) { return Status::Ok(); });
    if (s.ok() && orderTag_ > 0) s = index_->OpenCursor(orderTag_, &cursor_);
    if (!s.ok()) {
      AttachIndex(nullptr);
      return s;
    }
  }
  LoadPhantom();
  bof_ = true;
  return Status::Ok();
}

// ---- Index seam ----------------------------------------------------------------

void Table::AttachIndex(std::unique_ptr<IndexSet> index) {
  // A new record's keys still owed go to the index it was appended under.
  if (keysPending_ && index_) index_->RecordAppended(recno_, disk_.data());
  keysPending_ = false;
  cursor_.reset();
  orderTag_ = 0;
  index_ = std::move(index);
  if (index_ && syncsDeferred_) index_->DeferSyncs(true);
}

Status Table::SetOrder(int tag) {
  Status s = FlushPending();
  if (!s.ok()) return s;
  if (tag == 0) {
    cursor_.reset();
    orderTag_ = 0;
    return Status::Ok();
  }
  if (!index_ || tag < 0 || tag > index_->TagCount())
    return Status::NotFound(name_ + ": no index order " + std::to_string(tag));
  std::unique_ptr<OrderCursor> c;
  s = index_->OpenCursor(tag, &c);
  if (!s.ok()) return s;
  cursor_ = std::move(c);
  orderTag_ = tag;
  orderSynced_ = false;
  return Status::Ok();
}

Status Table::Seek(std::string_view key, bool* found) { return SeekIn(key, false, found); }

Status Table::SeekExact(std::string_view key, bool* found) { return SeekIn(key, true, found); }

Status Table::SeekIn(std::string_view key, bool exact, bool* found) {
  *found = false;
  if (!cursor_) return Status::InvalidArgument(name_ + ": seek needs an index order");
  Status s = FlushPending();
  if (!s.ok()) return s;
  uint32_t recno = 0;
  orderSynced_ = true;
  s = exact ? cursor_->SeekExact(key, opts_.engine.softSeek, &recno, found)
            : cursor_->Seek(key, opts_.engine.softSeek, &recno, found);
  if (!s.ok()) return s;
  // The key the seek matched, before hidden records are passed over.
  std::string matched;
  if (*found) {
    s = cursor_->CurrentKey(&matched);
    if (!s.ok()) return s;
  }
  // Hidden records (deleted, outside the query) are passed over; the record
  // reached that way still counts as found when its key matches as well.
  uint32_t candidate = recno;
  s = SkipNonHits(true, &candidate);
  if (!s.ok()) return s;
  s = SettleVisible(true, candidate);
  if (s.code() == Status::Code::kNotFound) {
    *found = false;
    LoadPhantom();
    bof_ = false;
    return Status::Ok();
  }
  if (!s.ok()) return s;
  bof_ = false;
  if (*found && recno_ != recno) {
    std::string reached;
    s = cursor_->CurrentKey(&reached);
    if (!s.ok()) return s;
    // Keys after the matched one in the order agree with it on the sought
    // bytes exactly when they begin with them (a whole key for exact seeks).
    const size_t n = exact ? matched.size() : std::min(key.size(), matched.size());
    *found = reached.size() >= n && reached.compare(0, n, matched, 0, n) == 0;
  }
  if (!*found && !opts_.engine.softSeek) LoadPhantom();
  return Status::Ok();
}

Status Table::SetScope(std::string_view top, std::string_view bottom) {
  if (!cursor_) return Status::InvalidArgument(name_ + ": a scope needs an index order");
  return cursor_->SetScope(top, bottom);
}

Status Table::ClearScope() {
  if (!cursor_) return Status::Ok();
  return cursor_->ClearScope();
}

}  // namespace dbf
