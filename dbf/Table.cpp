// Opening, creating and closing tables; the header on disk.
#include "dbf/Table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "dbf/FileName.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/lock/LockRanges.h"
#include "dbf/table/RecordScanner.h"

namespace dbf {

namespace {

std::atomic<unsigned> g_tempCounter{0};
std::atomic<StoppedUpdateSettler> g_settler{nullptr};
std::atomic<IndexMarkProbe> g_markProbe{nullptr};

bool IndexMarked(const std::string& tablePath) {
  const IndexMarkProbe probe = g_markProbe.load();
  return probe && probe(tablePath);
}

std::string TempPathFor(const std::string& path) {
  return path + ".~" + std::to_string(::getpid()) + "-" + std::to_string(g_tempCounter++);
}

// Writes a whole new file under a temporary name and syncs it.
Status WriteTempFile(const std::string& temp, const std::vector<uint8_t>& bytes) {
  io::PosixFile f;
  Status s = f.CreateNew(temp);
  if (!s.ok()) return s;
  s = f.WriteAt(0, bytes.data(), bytes.size());
  if (s.ok()) s = f.SyncData();
  return s;
}

}  // namespace

Table::~Table() { Close(); }

void Table::SetStoppedUpdateSettler(StoppedUpdateSettler settler) { g_settler = settler; }

void Table::SetIndexMarkProbe(IndexMarkProbe probe) { g_markProbe = probe; }

Status Table::Open(const std::string& path, const OpenOptions& opts, std::unique_ptr<Table>* out) {
  out->reset();
  std::unique_ptr<Table> t(new Table());
  t->opts_ = opts;
  Status s = t->OpenFiles(path);
  if (s.ok() && t->hasMemo_ && opts.repair && opts.exclusive && !opts.readOnly) {
    // A free list that would hand out blocks a record reads loses them.
    std::vector<SharedMemoRun> shared;
    s = t->MemoRunsFreeAndUsed(&shared);
    std::vector<memo::FreeRun> runs;
    for (const SharedMemoRun& r : shared) runs.push_back(r.run);
    if (s.ok() && !runs.empty()) s = t->memo_.DropFreeRuns(runs);
  }
  if (!s.ok()) {
    t->closed_ = true;
    return s;
  }
  s = t->GoTop();
  if (!s.ok()) {
    t->closed_ = true;
    return s;
  }
  *out = std::move(t);
  return Status::Ok();
}

Status Table::OpenFiles(const std::string& path) {
  path_ = FindPathNoCase(path);
  name_ = BaseName(path);
  if (path_.empty()) return Status::NotFound(name_ + ": table does not exist");
  name_ = BaseName(path_);
  // No open reads an update a stopped writer left half done: it is settled
  // first. A read-only open that cannot settle it refuses the table; a
  // writing open goes on (its index, when attached, tells what is wrong,
  // and an index built again lets go of the journal).
  const bool settle = opts_.settleStoppedWrites || !opts_.readOnly;
  if (const StoppedUpdateSettler settler = settle ? g_settler.load() : nullptr) {
    std::vector<std::string> notices;
    Status settled = settler(path_, opts_, &stoppedUpdate_, &notices);
    AddJournalNotices(std::move(notices));
    // In use: another user's update holds the index through the lock
    // time-out; an open would only wait for it again.
    if (!settled.ok() && (opts_.readOnly || settled.cause() == Status::Cause::kLockTimeout)) return settled;
  }
  Status s = file_.Open(path_, !opts_.readOnly);
  if (!s.ok()) return s;
  s = file_.ShareLock(opts_.exclusive);
  if (!s.ok()) return s;
  // A stopped pack's copy of the table goes with the next open that may
  // write the folder.
  if (!opts_.readOnly) RemoveStoppedPackFiles();

  // The header is read before the size: others append a record before they
  // count it in the header, so the size read afterwards covers the count.
  uint8_t fixed[table::kFixedHeaderSize];
  size_t got = 0;
  s = file_.ReadSomeAt(0, fixed, sizeof fixed, &got);
  if (!s.ok()) return s;
  size_t want = table::DeclaredHeaderLength(fixed, got);
  std::vector<uint8_t> head(std::max<size_t>(want, got));
  if (got > 0) std::memcpy(head.data(), fixed, got);
  if (want > got) {
    size_t more = 0;
    s = file_.ReadSomeAt(0, head.data(), want, &more);
    if (!s.ok()) return s;
    head.resize(std::max(more, got));
  }
  uint64_t size = 0;
  s = file_.Size(&size);
  if (!s.ok()) return s;
  s = table::ParseHeader(head.data(), head.size(), size, name_, &header_);
  if (!s.ok()) return s;
  // A write a stopped writer left in the record journal is settled before
  // any record is read; a read-only open settles it through a writable
  // descriptor of its own. A record another user holds meanwhile is left
  // (its entry with it) for the lock that user gives back.
  identity_ = table::TableIdentity::Of(path_, header_.headerLength, header_.layout, file_.fd());
  recordJournal_.SetPath(table::RecordJournal::PathFor(path_));
  recordJournal_.SetShape(table::RecordShape::Of(header_.headerLength, header_.layout));
  recordJournal_.SetOwner(identity_);
  recordJournal_.SetIndexMarked([path = path_] { return IndexMarked(path); });
  if (opts_.journal && settle) {
    bool found = false;
    if (!opts_.readOnly) {
      s = recordJournal_.SettleStopped(file_, &found, RecordLockFor(file_, false));
    } else if (table::RecordJournal::HoldsEntry(recordJournal_.path())) {
      io::PosixFile writable;
      s = writable.Open(path_, true);
      if (s.ok()) s = recordJournal_.SettleStopped(writable, &found, RecordLockFor(writable, false));
      recordJournal_.Close();
    }
    AddJournalNotices(recordJournal_.TakeNotices());
    if (!s.ok() && s.code() != Status::Code::kLocked) return s;
  }
  s = CheckCount(size);
  if (!s.ok()) return s;

  if (header_.EncryptedMark() && opts_.password.empty())
    return Status::Encrypted(name_ + ": table is protected by a password");
  if (!opts_.password.empty())
    cipher_.emplace(table::TableCipher::DeriveKey(opts_.password), recordLength() - 1);

  if (header_.HasMemoField()) {
    std::string wanted = SiblingPath(path_, ".SMT");
    memoPath_ = FindPathNoCase(wanted);
    if (memoPath_.empty())
      return Status::NotFound(name_ + ": memo file " + BaseName(wanted) + " is missing");
    s = memo_.Open(memoPath_, !opts_.readOnly, opts_.exclusive, opts_.engine.lockTimeout);
    if (!s.ok()) return s;
    hasMemo_ = true;
  }
  buf_.assign(recordLength(), ' ');
  disk_ = buf_;
  return Status::Ok();
}

std::vector<std::string> Table::DescribeRecordJournal() const {
  return table::RecordJournal::Describe(recordJournal_.path(), identity_,
                                       table::RecordShape::Of(header_.headerLength, header_.layout), file_,
                                       IndexMarked(path_));
}

void Table::AddJournalNotices(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    if (opts_.engine.journalNotice) opts_.engine.journalNotice(line);
    journalNotices_.push_back(std::move(line));
  }
}

Status Table::CheckCount(uint64_t fileSize) {
  // One rule for every open: the whole records in the file count. Records
  // past the header's count (left by a writer stopped between the record
  // and the header, or appended by another program) are the table's. A
  // count ahead of the records is an append a power cut stopped: the new
  // count reached the disk, its record did not (the two are synced
  // together only by the record's first write, so the record was never
  // reported written); the records that are there count. A writing open
  // puts the header right (SettleHeaderCount).
  const uint64_t data = fileSize - header_.headerLength;
  const uint64_t inFile = data / recordLength();
  headerCount_ = header_.recordCount;
  if (inFile > 0xFFFFFFFEull)
    return Status::Corruption(name_ + ": file holds more records than a table can count");
  count_ = static_cast<uint32_t>(inFile);
  // Bytes after the last whole record other than the end-of-file mark: a
  // record cut off part-way (the next append writes over them).
  Status s = TornTail(fileSize, &tailBytes_);
  if (!s.ok()) return s;
  uint32_t torn = 0;
  s = FindTornAppend(&torn);
  if (s.ok() && torn != 0) s = CutTornAppend(torn);
  if (!s.ok()) return s;
  // Whole records past the count are adopted only when they are records:
  // every deleted flag blank or '*'. Anything else (a torn copy, another
  // program's bytes) is never counted, and a writer would go over it.
  for (uint32_t r = header_.recordCount + 1; r <= count_; ++r) {
    uint8_t flag = 0;
    s = file_.ReadAt(RecordOffset(r), &flag, 1);
    if (!s.ok()) return s;
    if (IsRecordFlag(flag)) continue;
    foreignFrom_ = r;
    break;
  }
  if (foreignFrom_ != 0) {
    const uint32_t kept = foreignFrom_ - 1;
    if (opts_.repair && opts_.exclusive && !opts_.readOnly) {
      s = EndFileAt(RecordOffset(foreignFrom_));
      if (s.ok()) s = WriteHeaderCount(kept);
      if (s.ok()) s = file_.SyncData();
      if (!s.ok()) return s;
      foreignFrom_ = 0;
      tailBytes_ = 0;
    } else if (!opts_.readOnly) {
      return Status::Corruption(name_ + ": bytes after record " + std::to_string(kept) +
                                " are no records (deleted flag neither blank nor '*')")
          .With(Status::Cause::kForeignTail);
    }
    count_ = kept;
  }
  if (tailBytes_ != 0 && foreignFrom_ == 0 && !opts_.readOnly) {
    s = CutTornTail();
    if (!s.ok()) return s;
  }
  if (count_ != header_.recordCount && !opts_.readOnly) return SettleHeaderCount();
  return Status::Ok();
}

// The header's count is made the records' count while no append is under
// way: an appender holds the header lock from its record to its count, so
// a count that differs when the lock is ours was left by a stopped writer.
// While another user holds the lock it stays: that user counts it.
Status Table::SettleHeaderCount() {
  if (!opts_.exclusive) {
    Status s = file_.LockRange(lock::kHeaderLockOffset, 1, true, std::chrono::milliseconds(0));
    if (!s.ok()) return Status::Ok();
  }
  uint8_t bytes[4];
  Status s = file_.ReadAt(4, bytes, sizeof bytes);
  uint32_t n = count_;
  if (s.ok() && !opts_.exclusive) s = CountFromFile(&n);
  if (s.ok() && io::GetLe(bytes, 4) != n) {
    s = WriteHeaderCount(n);
    if (s.ok()) s = file_.SyncData();
  }
  if (!opts_.exclusive) file_.UnlockRange(lock::kHeaderLockOffset, 1);
  return s;
}

// The kernel writes a file's pages out in any order, and a power cut can
// keep the later sectors of an append's writes and lose earlier ones: the
// file then reaches past a record whose start reads as the bytes the lost
// sectors had on the disk: zeros where the file ended (the end-of-file mark
// first where it ended with one) up to a sector boundary, as many sectors
// as were lost (a whole page of the kernel's, or more), and the kept sector
// after them. No record begins so (its flag is blank or '*'), and bytes of
// another program that reached the disk whole would not leave a run of
// zeros ending at a sector boundary with more written after it. Such a
// record was never reported written (an append's first write syncs the
// file, so every record before it, whole), so it and every record after it
// go; only the last records can be so.
Status Table::FindTornAppend(uint32_t* from) {
  *from = 0;
  if (count_ == 0) return Status::Ok();
  const uint32_t len = recordLength();
  uint64_t size = 0;
  Status s = file_.Size(&size);
  if (!s.ok()) return s;
  // The last records first; further back while the first of them lies
  // inside the run of zeros (a lost write longer than the look).
  for (uint64_t window = std::clamp<uint32_t>(16384 / len, 2, kRecoveryWindow);; window *= 4) {
    const uint32_t first = count_ > window ? static_cast<uint32_t>(count_ - window + 1) : 1;
    const uint64_t start = RecordOffset(first);
    if (size <= start) return Status::Ok();
    std::vector<uint8_t> bytes(static_cast<size_t>(size - start));
    s = file_.ReadAt(start, bytes.data(), bytes.size());
    if (!s.ok()) return s;
    size_t nonZero = 0;  // the first byte that is not zero at or after a place looked at
    bool further = false;
    for (uint32_t r = first; r <= count_ && !further; ++r) {
      const size_t at = static_cast<size_t>(RecordOffset(r) - start);
      if (bytes[at] != 0 && bytes[at] != table::kEndOfFile) continue;
      if (nonZero <= at) nonZero = at + 1;
      while (nonZero < bytes.size() && bytes[nonZero] == 0) ++nonZero;
      if (nonZero == bytes.size()) break;  // nothing kept after the zeros
      // The zeros run to the start of the sector that holds the first byte
      // kept, past the end of the record's first sector.
      const uint64_t kept = (start + nonZero) / io::kSectorSize * io::kSectorSize;
      if (kept < (RecordOffset(r) / io::kSectorSize + 1) * io::kSectorSize) continue;
      further = r == first && first > 1;  // the run may begin further back
      if (!further) {
        *from = r;
        return Status::Ok();
      }
    }
    if (!further) return Status::Ok();
  }
}

// Writing opens cut a torn append off under the header lock, which every
// appender holds from its record to its count, so nobody is writing there.
// While another user holds the lock (they will have gone over it by the
// time they let go) this open only stops before it. Records after it (a
// blank or '*' deleted flag) were appended since the power cut by another
// program that counted it (a program of ours would have cut it): they
// stay, and the torn records before them become deleted blank records,
// nobody's, as an append stopped before its first write leaves one.
Status Table::CutTornAppend(uint32_t from) {
  uint32_t later = 0;
  for (uint32_t r = from + 1; r <= count_ && later == 0; ++r) {
    uint8_t flag = 0;
    Status s = file_.ReadAt(RecordOffset(r), &flag, 1);
    if (!s.ok()) return s;
    if (IsRecordFlag(flag)) later = r;
  }
  const uint32_t whole = count_;
  count_ = from - 1;
  if (opts_.readOnly) {
    tornAppendFrom_ = from;
    return Status::Ok();
  }
  if (!opts_.exclusive) {
    Status s = file_.LockRange(lock::kHeaderLockOffset, 1, true, std::chrono::milliseconds(0));
    if (!s.ok()) {
      tornAppendFrom_ = from;
      return Status::Ok();
    }
  }
  if (later != 0) {
    std::vector<uint8_t> blank(recordLength(), ' ');
    blank[0] = table::kFlagDeleted;
    Status s;
    for (uint32_t r = from; r < later && s.ok(); ++r) s = WriteRecord(r, blank.data());
    if (s.ok()) s = file_.SyncData();
    if (!opts_.exclusive) file_.UnlockRange(lock::kHeaderLockOffset, 1);
    if (s.ok()) count_ = whole;
    return s;
  }
  // Cut first, then the end-of-file mark, each on the disk before the
  // next: a mark without the cut would be a record no open could read.
  Status s = file_.Truncate(RecordOffset(from));
  if (s.ok()) s = file_.SyncData();
  const uint8_t eof = table::kEndOfFile;
  if (s.ok()) s = file_.WriteAt(RecordOffset(from), &eof, 1);
  if (s.ok()) s = file_.SyncData();
  if (!opts_.exclusive) file_.UnlockRange(lock::kHeaderLockOffset, 1);
  if (s.ok()) tailBytes_ = 0;
  return s;
}

bool Table::IsRecordFlag(uint8_t flag) const {
  return flag == table::kFlagLive || flag == table::kFlagDeleted ||
         (header_.EncryptedMark() && (flag == table::kFlagEncryptedLive || flag == table::kFlagEncryptedDeleted));
}

Status Table::TornTail(uint64_t fileSize, uint32_t* bytes) {
  *bytes = static_cast<uint32_t>((fileSize - header_.headerLength) % recordLength());
  if (*bytes != 1) return Status::Ok();
  uint8_t last = 0;
  Status s = file_.ReadAt(fileSize - 1, &last, 1);
  if (s.ok() && last == table::kEndOfFile) *bytes = 0;
  return s;
}

// A record's bytes reach the file page by page, so a writer killed in the
// middle of an append can leave the first part of a record at the end. No
// append is under way while the header lock is held (appenders write the
// record under it), so a part-record found then is a stopped writer's and
// is cut off, with the end-of-file mark put back: nothing is lost (the
// record was never counted nor indexed) and the file is whole again for
// copies and other programs. While another user holds the header lock the
// bytes may be the record being written: they stay, and that writer goes
// over them.
Status Table::CutTornTail() {
  if (!opts_.exclusive) {
    Status s = file_.LockRange(lock::kHeaderLockOffset, 1, true, std::chrono::milliseconds(0));
    if (!s.ok()) return Status::Ok();
  }
  uint64_t size = 0;
  Status s = file_.Size(&size);
  uint32_t torn = 0;
  if (s.ok()) s = TornTail(size, &torn);
  // Only the start of a record: anything else is no writer's and stays for
  // the system check to judge.
  uint8_t flag = 0;
  if (s.ok() && torn != 0) s = file_.ReadAt(size - torn, &flag, 1);
  const bool record = IsRecordFlag(flag);
  if (s.ok() && torn != 0 && record) {
    s = EndFileAt(size - torn);
    if (s.ok()) s = file_.SyncData();
  }
  if (!opts_.exclusive) file_.UnlockRange(lock::kHeaderLockOffset, 1);
  if (s.ok() && (torn == 0 || record)) tailBytes_ = 0;
  return s;
}

Status Table::EndFileAt(uint64_t offset) {
  const uint8_t eof = table::kEndOfFile;
  Status s = file_.Truncate(offset);
  if (s.ok()) s = file_.WriteAt(offset, &eof, 1);
  return s;
}

Status Table::Create(const std::string& path, const std::vector<FieldDesc>& fields,
                     const CreateOptions& opts) {
  const std::string name = BaseName(path);
  if (!FindPathNoCase(path).empty())
    return Status::InvalidArgument(name + ": table already exists");
  table::DbfHeader h;
  Status s = table::ComputeLayout(fields, &h.layout);
  if (!s.ok()) return Status::InvalidArgument(name + ": " + s.detail());
  const bool memo = h.HasMemoField();
  if (memo && !opts.password.empty())
    return Status::NotSupported(name + ": a table with memo fields cannot have a password");
  h.version = memo ? table::kVersionSmtMemo : table::kVersionPlain;
  if (!opts.password.empty()) h.version = static_cast<uint8_t>((h.version & 0xF0) | 0x06);
  table::StampToday(&h);
  h.tableFlags = opts.structuralIndex ? table::kFlagStructuralIndex : 0;
  std::vector<uint8_t> bytes = table::BuildHeader(h);
  bytes.push_back(table::kEndOfFile);

  std::string tempDbf = TempPathFor(path);
  std::string tempSmt;
  std::string smtPath;
  if (memo) {
    std::string existing = FindPathNoCase(SiblingPath(path, ".SMT"));
    // A memo file without its table belongs to nothing: the new one replaces it.
    smtPath = existing.empty() ? SiblingPath(path, ".SMT") : existing;
    tempSmt = TempPathFor(smtPath);
    s = memo::MemoFile::Create(tempSmt, opts.memoBlockSize);
  }
  if (s.ok()) s = WriteTempFile(tempDbf, bytes);
  if (s.ok() && memo && ::rename(tempSmt.c_str(), smtPath.c_str()) != 0)
    s = Status::IOError(BaseName(smtPath) + ": cannot create: " + std::strerror(errno));
  if (s.ok()) s = io::RenameNoReplace(tempDbf, path);
  if (s.ok()) s = io::SyncDirectoryOf(path);
  if (!s.ok()) {
    ::unlink(tempDbf.c_str());
    if (!tempSmt.empty()) ::unlink(tempSmt.c_str());
  }
  return s;
}

Status Table::CopyStructure(const std::string& path, const CreateOptions& opts) const {
  CreateOptions o = opts;
  if (hasMemo_) o.memoBlockSize = memo_.blockSize();
  return Create(path, header_.layout.fields, o);
}

Status Table::SetStructuralIndexFlag(bool on) {
  if (!opts_.exclusive || opts_.readOnly)
    return Status::InvalidArgument(name_ + ": the index mark needs an exclusive, writable open");
  if (!failed_.ok()) return failed_;
  uint8_t flags = on ? (header_.tableFlags | table::kFlagStructuralIndex)
                     : (header_.tableFlags & ~table::kFlagStructuralIndex);
  Status s = file_.WriteAt(28, &flags, 1);
  if (!s.ok()) return Fail(s);
  header_.tableFlags = flags;
  changed_ = true;
  return Sync();
}

Status Table::WriteHeaderCount(uint32_t count) {
  table::StampToday(&header_);
  header_.recordCount = count;
  uint8_t bytes[7];
  table::EncodeDateAndCount(header_, bytes);
  return file_.WriteAt(1, bytes, sizeof bytes);
}

Status Table::Sync() {
  if (opts_.commit != CommitLevel::kFull || syncsDeferred_) return Status::Ok();
  return file_.SyncData();
}

void Table::DeferSyncs(bool on) {
  syncsDeferred_ = on;
  if (index_) index_->DeferSyncs(on);
}

std::vector<int> Table::FileDescriptors() const {
  std::vector<int> fds;
  if (file_.is_open()) fds.push_back(file_.fd());
  if (hasMemo_ && memo_.is_open()) fds.push_back(memo_.fd());
  if (index_) index_->AddFileDescriptors(&fds);
  return fds;
}

namespace {

Status SyncAll(const std::vector<int>& fds, const char* what) {
  const int err = io::SyncDataOfAll(fds);
  if (err == 0) return Status::Ok();
  return Status::IOError(std::string(what) + ": sync failed: " + std::strerror(err));
}

}  // namespace

Status Table::BeginBatch(std::vector<Table*> tables) {
  // One order for every process: by the table file's identity.
  auto identity = [](const Table* t) {
    struct stat sb {};
    ::fstat(t->file_.fd(), &sb);
    return std::pair<uint64_t, uint64_t>(sb.st_dev, sb.st_ino);
  };
  std::sort(tables.begin(), tables.end(), [&](const Table* a, const Table* b) { return identity(a) < identity(b); });
  std::vector<Table*> begun;
  Status s;
  for (Table* t : tables) {
    if (t->inBatch_) continue;
    s = t->FlushPending();
    if (s.ok() && t->index_) s = t->index_->BeginBatch();
    // A table without an index keeps its batch in the record journal.
    if (s.ok() && !t->index_ && t->opts_.journal)
      s = t->recordJournal_.BeginBatch(t->opts_.engine.lockTimeout, t->file_, t->RecordLockFor(t->file_, true));
    t->AddJournalNotices(t->recordJournal_.TakeNotices());
    if (!s.ok()) break;
    t->inBatch_ = true;
    t->DeferSyncs(true);
    begun.push_back(t);
  }
  if (!s.ok()) (void)EndBatch(begun);
  return s;
}

Status Table::JournalBatch(const std::vector<BatchTable>& tables) {
  std::vector<int> journals;
  Status s;
  for (const BatchTable& b : tables) {
    Table* t = b.table;
    if (!t->inBatch_) continue;
    const uint32_t count = t->RecCount();
    if (!t->index_) {
      if (!t->recordJournal_.inBatch()) continue;
      std::vector<std::pair<uint64_t, std::vector<uint8_t>>> regions;
      for (uint32_t recno : b.records) {
        if (recno < 1 || recno > count || t->recordJournal_.BatchHolds(t->RecordOffset(recno))) continue;
        std::vector<uint8_t> stored(t->recordLength());
        s = t->file_.ReadAt(t->RecordOffset(recno), stored.data(), stored.size());
        if (!s.ok()) return s;
        regions.emplace_back(t->RecordOffset(recno), std::move(stored));
      }
      s = t->recordJournal_.AddToBatch(regions, false);
      if (!s.ok()) return s;
      journals.push_back(t->recordJournal_.fd());
      continue;
    }
    std::vector<uint8_t> copies(b.records.size() * t->recordLength());
    std::vector<std::pair<uint32_t, const uint8_t*>> records;
    for (uint32_t recno : b.records) {
      if (recno < 1 || recno > count) continue;
      uint8_t* copy = copies.data() + records.size() * t->recordLength();
      s = t->ReadRecord(recno, copy, false);
      if (!s.ok()) return s;
      records.emplace_back(recno, copy);
    }
    int journal = -1;
    s = t->index_->JournalBatch(records, &journal);
    if (!s.ok()) return s;
    if (journal >= 0) journals.push_back(journal);
  }
  return SyncAll(journals, "batch journal");
}

Status Table::EndBatch(const std::vector<Table*>& tables) {
  std::vector<Table*> held;
  for (Table* t : tables)
    if (t && t->inBatch_ && std::find(held.begin(), held.end(), t) == held.end()) held.push_back(t);
  Status result;
  for (Table* t : held) {
    Status s = t->FlushPending();
    if (result.ok() && !s.ok()) result = s;
  }
  // The journals with the pages' former contents, then the pages with the
  // records and memo texts, then the emptied journals: each on the disk
  // for every table before the next step begins.
  using Step = IndexSet::BatchStep;
  for (Step step : {Step::kJournal, Step::kWrite, Step::kEnd}) {
    if (step != Step::kEnd && !result.ok()) continue;  // taken back at the end
    std::vector<int> fds;
    for (Table* t : held) {
      int journal = -1;
      Status s = t->index_ ? t->index_->EndBatchStep(step, result.ok(), &journal) : Status::Ok();
      if (!t->index_ && step == Step::kEnd && t->recordJournal_.inBatch()) {
        // Emptied, or the batch taken back from it.
        const bool commit = result.ok();
        journal = t->recordJournal_.fd();
        s = t->recordJournal_.EndBatch(commit, t->file_, t->RecordLockFor(t->file_, true));
        if (!commit) journal = -1;
      }
      if (result.ok() && !s.ok()) result = s;
      if (step == Step::kWrite) {
        for (int fd : t->FileDescriptors()) fds.push_back(fd);
      } else if (journal >= 0) {
        fds.push_back(journal);
      }
    }
    Status s = SyncAll(fds, "batch");
    if (result.ok() && !s.ok()) result = s;
  }
  for (Table* t : held) {
    // The texts the batch replaced are nobody's once it is whole; taken
    // back, the records point at them again.
    if (result.ok())
      for (const auto& field : t->batchReleases_) (void)t->memo_.Release(field.data(), false);
    t->batchReleases_.clear();
    t->inBatch_ = false;
    t->DeferSyncs(false);
    t->orderSynced_ = false;
    if (!result.ok()) (void)t->Refresh();
  }
  return result;
}

Status Table::SyncFiles() {
  Status s = FlushPending();
  if (!s.ok()) return s;
  const int err = io::SyncDataOfAll(FileDescriptors());
  if (err != 0) return Fail(Status::IOError(name_ + ": sync failed: " + std::strerror(err)));
  return Status::Ok();
}

Status Table::Fail(Status s) {
  if (failed_.ok() && (s.code() == Status::Code::kIOError))
    failed_ = Status::IOError(s.detail() + " (table refuses further writes until reopened)");
  return s;
}

Status Table::Close() {
  if (closed_) return Status::Ok();
  Status result;
  if ((dirty_ || keysPending_) && failed_.ok()) result = FlushPending();
  if (!opts_.readOnly) {
    Status u = UnlockAll();
    if (result.ok() && !u.ok()) result = u;
  }
  if (changed_ && failed_.ok() && !opts_.readOnly) {
    // The header's date (and in shared mode the count others may have
    // grown) is rewritten under the header lock.
    Status s;
    if (opts_.exclusive) {
      s = WriteHeaderCount(count_);
    } else {
      s = file_.LockRange(lock::kHeaderLockOffset, 1, true, opts_.engine.lockTimeout);
      if (s.ok()) {
        uint32_t n = 0;
        s = CountFromFile(&n);
        if (s.ok()) s = WriteHeaderCount(n);
        file_.UnlockRange(lock::kHeaderLockOffset, 1);
      }
    }
    if (s.ok()) s = Sync();
    if (result.ok() && !s.ok()) result = s;
  }
  scanner_.reset();
  cursor_.reset();
  index_.reset();
  recordJournal_.Close();
  memo_.Close();
  file_.Close();
  closed_ = true;
  return result;
}

}  // namespace dbf
