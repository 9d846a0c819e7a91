// Navigation and field reads.
#include <algorithm>
#include <cstring>

#include "dbf/Number.h"
#include "dbf/Table.h"
#include "dbf/table/RecordScanner.h"

namespace dbf {

namespace {

// Moves through a table and reads the fields of its current record. FirstInOrder and Step choose a
// candidate number from the selected order, the query's hits or plain record order, with 0 for
// none; SettleVisible loads candidates until one may be shown. The loaded record lives in buf_,
// with disk_ as the copy last read or written. Navigation flushes pending changes first, since a
// load discards them. orderSynced_ tells whether the order's cursor stands on the current record;
// GoTo and the bulk walks clear it.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string_view TrimBoth(std::string_view s) {
  s = TrimRight(s);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

std::string HexByte(uint8_t b) {
  static const char* d = "0123456789ABCDEF";
  return std::string("0x") + d[b >> 4] + d[b & 15];
}

}  // namespace

// ---- Record I/O --------------------------------------------------------------

Status Table::DecodeRecord(uint32_t recno, uint8_t* rec) const {
  const uint8_t flag = rec[0];
  if (flag == table::kFlagLive || flag == table::kFlagDeleted) return Status::Ok();
  if (flag == table::kFlagEncryptedLive || flag == table::kFlagEncryptedDeleted) {
    if (!cipher_)
      return Status::Encrypted(name_ + ": record " + std::to_string(recno) +
                               " is encrypted and no password was given");
    // The flag byte stays outside the cipher. It is set to its plain form afterwards, so later
    // code compares with two values only.
    cipher_->Decrypt(rec + 1, recordLength() - 1);
    rec[0] = flag == table::kFlagEncryptedLive ? table::kFlagLive : table::kFlagDeleted;
    return Status::Ok();
  }
  return Status::Corruption(name_ + ": record " + std::to_string(recno) +
                            " has an invalid deleted flag " + HexByte(flag));
}

Status Table::ReadRecord(uint32_t recno, uint8_t* rec, bool walking) {
  // A walk reads each record as a single load does: a mapping of the file
  // would keep every page the walk met resident, the whole table by the
  // end of a walk through an order.
  (void)walking;
  Status s = file_.ReadAt(RecordOffset(recno), rec, recordLength());
  if (!s.ok()) return s;
  return DecodeRecord(recno, rec);
}

// Call it only when nothing is pending: it discards changes and memo texts, and on failure
// restores disk_ from buf_, which is right only while the two agree. orderSynced_ is left to the
// caller.
Status Table::LoadRecord(uint32_t recno, bool walking) {
  // Read into disk_ (the buffer keeps its old value on error).
  Status s = ReadRecord(recno, disk_.data(), walking);
  if (!s.ok()) {
    disk_ = buf_;
    return s;
  }
  buf_ = disk_;
  // blankAppend_ names an appended record still waiting for its first write, which FlushPending
  // does through WriteAppendedRecord. Reloading that same record keeps the mark.
  if (recno != recno_) blankAppend_ = 0;
  recno_ = recno;
  eof_ = false;
  dirty_ = false;
  pendingMemos_.clear();
  return Status::Ok();
}

// Stands the table past its last record, numbered count_ + 1, so count_ must be up to date. bof_
// is left to the caller.
void Table::LoadPhantom() {
  buf_.assign(recordLength(), ' ');
  disk_ = buf_;
  recno_ = count_ + 1;
  eof_ = true;
  dirty_ = false;
  pendingMemos_.clear();
}

// The count comes from the file's length, not from the header's count. With a header of 97 bytes
// and records of 20, a file of 158 bytes gives 61 / 20 = 3 records; the odd byte, such as an end
// mark, is dropped.
Status Table::CountFromFile(uint32_t* count, uint64_t* fileSize) const {
  uint64_t size = 0;
  Status s = file_.Size(&size);
  if (!s.ok()) return s;
  if (fileSize) *fileSize = size;
  if (size < header_.headerLength) {
    *count = 0;
    return Status::Corruption(name_ + ": file is shorter than its header");
  }
  *count = static_cast<uint32_t>((size - header_.headerLength) / recordLength());
  if (foreignFrom_ != 0 && *count >= foreignFrom_) *count = foreignFrom_ - 1;
  if (tornAppendFrom_ != 0 && *count >= tornAppendFrom_) *count = tornAppendFrom_ - 1;
  return Status::Ok();
}

// Other users may append to a shared table, so the file is asked each time; if that fails, the
// last count stands and no error is reported.
uint32_t Table::RecCount() {
  if (!opts_.exclusive) {
    uint32_t n = 0;
    if (CountFromFile(&n).ok()) count_ = n;
  }
  return count_;
}

// ---- Orders ---------------------------------------------------------------------

bool Table::InQuery(uint32_t recno) const {
  if (!queryActive_) return true;
  return recno < hitSet_.size() && hitSet_[recno];
}

bool Table::Visible() {
  if (opts_.engine.hideDeleted && !showDeleted_ && buf_[0] == table::kFlagDeleted) return false;
  return InQuery(recno_);
}

Status Table::FirstInOrder(bool top, uint32_t* to) {
  *to = 0;
  if (cursor_) {
    // The cursor itself moves to the candidate, so the next Step goes on from it without
    // SyncOrder.
    orderSynced_ = true;
    if (queryActive_ && hits_.empty()) return Status::Ok();
    Status s = top ? cursor_->First(to) : cursor_->Last(to);
    if (!s.ok()) return s;
    return SkipNonHits(top, to);
  }
  if (queryActive_) {
    if (!hits_.empty()) *to = top ? hits_.front() : hits_.back();
    return Status::Ok();
  }
  RecCount();
  if (count_ > 0) *to = top ? 1 : count_;
  return Status::Ok();
}

// Gives the neighbour of a record without loading it, or 0 at the end. With an order the cursor's
// own place decides and from is not looked at.
Status Table::Step(bool forward, uint32_t from, uint32_t* to) {
  *to = 0;
  if (cursor_) {
    if (queryActive_ && hits_.empty()) return Status::Ok();
    // The order's cursor is put on the current record only when a step
    // needs it there (go to, appends and order changes leave it behind).
    if (!orderSynced_) {
      Status s = SyncOrder();
      if (!s.ok()) return s;
    }
    Status s = forward ? cursor_->Next(to) : cursor_->Prev(to);
    if (!s.ok()) return s;
    return SkipNonHits(forward, to);
  }
  if (queryActive_) {
    if (forward) {
      // The hits are ascending, and from need not be one of them. With hits 3, 7 and 9, a step
      // from 5 gives 7 forward and 3 backward; from 7 it gives 9 and 3.
      auto it = std::upper_bound(hits_.begin(), hits_.end(), from);
      if (it != hits_.end()) *to = *it;
    } else {
      auto it = std::lower_bound(hits_.begin(), hits_.end(), from);
      if (it != hits_.begin()) *to = *(it - 1);
    }
    return Status::Ok();
  }
  if (forward) {
    // The file's length is asked only at the last known record: that spares a long walk, yet finds
    // records appended meanwhile.
    if (from >= count_) RecCount();
    if (from < count_) *to = from + 1;
  } else {
    // The count may have dropped since: from 11 with 8 records left gives 8, an emptied table 0.
    if (from > 1) *to = std::min(from - 1, RecCount());
  }
  return Status::Ok();
}

Status Table::Steps(bool forward, uint32_t from, uint32_t* out, size_t max, size_t* n) {
  *n = 0;
  // With a query each key has to be tested against the hits, so only a plain order hands the whole
  // batch over.
  if (cursor_ && !queryActive_ && max > 0) {
    if (!orderSynced_) {
      Status s = SyncOrder();
      if (!s.ok()) return s;
    }
    return cursor_->Steps(forward, out, max, n);
  }
  while (*n < max) {
    Status s = Step(forward, from, &from);
    if (!s.ok() || from == 0) return s;
    out[(*n)++] = from;
  }
  return Status::Ok();
}

// In an order with a query, the keys of records that are no hits are
// passed over on the key alone: their records are never read.
Status Table::SkipNonHits(bool forward, uint32_t* to) {
  if (!queryActive_) return Status::Ok();
  if (hits_.empty()) *to = 0;
  while (*to != 0 && !InQuery(*to)) {
    Status s = forward ? cursor_->Next(to) : cursor_->Prev(to);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

// Loads start, then keeps stepping while the record is hidden. Leaves the
// table on the first visible record in that direction; *none when there is
// no such record (nothing loaded).
Status Table::SettleVisible(bool forward, uint32_t start, bool walking) {
  uint32_t cand = start;
  while (cand != 0) {
    Status s = LoadRecord(cand, walking);
    if (!s.ok()) return s;
    if (Visible()) return Status::Ok();
    s = Step(forward, cand, &cand);
    if (!s.ok()) return s;
    walking = true;
  }
  // An answer for GoEnd and Skip rather than a failure. Hidden records may have been loaded on the
  // way, so the caller must place the table itself.
  return Status::NotFound("");
}

// known points at a flag byte the caller already has; with null, that one byte is read from the
// file. Encrypted flags count as well, since the byte may come undecoded.
Status Table::LiveFlag(uint32_t recno, const uint8_t* known, bool* live) {
  *live = true;
  if (!opts_.engine.hideDeleted || showDeleted_) return Status::Ok();
  uint8_t flag = 0;
  if (known) {
    flag = *known;
  } else {
    Status read = file_.ReadAt(RecordOffset(recno), &flag, 1);
    if (!read.ok()) return read;
  }
  *live = flag == table::kFlagLive || flag == table::kFlagEncryptedLive;
  if (*live || flag == table::kFlagDeleted || flag == table::kFlagEncryptedDeleted) return Status::Ok();
  return Status::Corruption(name_ + ": record " + std::to_string(recno) + " has an invalid deleted flag " +
                            HexByte(flag));
}

// Lists the records navigation would stop at, in the same sequence, without moving the current
// record. The flush comes first because the flags are taken from the file.
Status Table::VisibleRecNos(std::vector<uint32_t>* out) {
  out->clear();
  Status s = FlushPending();
  if (!s.ok()) return s;
  const bool hide = opts_.engine.hideDeleted && !showDeleted_;
  if (hide && !scanner_)
    scanner_ = std::make_unique<RecordScanner>(&file_, header_.headerLength, recordLength(),
                                               cipher_ ? &*cipher_ : nullptr);
  const uint32_t count = RecCount();
  if (!cursor_ && !queryActive_) {
    // Record order: the flags are read in one pass through the file.
    out->reserve(count);
    if (!hide) {
      for (uint32_t r = 1; r <= count; ++r) out->push_back(r);
      return Status::Ok();
    }
    Status bad = Status::Ok();
    s = scanner_->Visit(1, count, true, [&](uint32_t recno, const uint8_t* rec) {
      bool live = false;
      bad = LiveFlag(recno, rec, &live);
      if (live) out->push_back(recno);
      return bad.ok();
    });
    return s.ok() ? bad : s;
  }
  // A walk through an order or a query's hits: when the walk meets many
  // of the records, their deleted flags are gathered first in record order
  // through the file (one pass, no jumps about the file), then the walk
  // keeps the live records. The flag of a record the pass did not see (few
  // hits, or appended meanwhile) is read on its own.
  const bool pass = hide && count > 0 && (!queryActive_ || hits_.size() >= count / 32);
  std::vector<uint8_t> flags;
  // With 3200 records a query needs 100 hits for the pass; with 99, each flag is read by itself.
  if (pass) {
    flags.resize(static_cast<size_t>(count) + 1);
    s = scanner_->Visit(1, count, true, [&](uint32_t recno, const uint8_t* rec) {
      flags[recno] = rec[0];
      return true;
    });
    if (!s.ok()) return s;
  }
  Status bad = Status::Ok();
  const auto keep = [&](uint32_t recno) {
    bool live = false;
    Status c = LiveFlag(recno, pass && recno <= count ? &flags[recno] : nullptr, &live);
    if (!c.ok()) bad = c;
    return live;
  };
  if (cursor_) {
    if (!queryActive_ || !hits_.empty()) {
      out->reserve(queryActive_ ? hits_.size() : count);
      uint32_t r = 0;
      s = cursor_->First(&r);
      for (; s.ok() && r != 0; s = cursor_->Next(&r)) {
        if (InQuery(r) && keep(r)) out->push_back(r);
        if (!bad.ok()) break;
      }
      // Noted before the error return: a walk that failed has moved the cursor too.
      orderSynced_ = false;  // the cursor stands elsewhere now
      if (!s.ok()) return s;
    }
    return bad;
  }
  out->reserve(hits_.size());
  for (uint32_t r : hits_) {
    if (keep(r)) out->push_back(r);
    if (!bad.ok()) break;
  }
  return bad;
}

// Does no scanning itself but hands back a job that does. The job has its own copy of path, sizes
// and count and opens the file itself, so it holds no pointer to the table.
Status Table::DeletedRecNos(DeletedRecNosJob* job) {
  Status s = FlushPending();
  if (!s.ok()) return s;
  const std::string path = path_;
  const uint64_t first = header_.headerLength;
  const uint32_t length = recordLength();
  const uint32_t count = RecCount();
  *job = [path, first, length, count](std::vector<uint32_t>* out) -> Status {
    out->clear();
    if (count == 0 || length == 0) return Status::Ok();
    io::PosixFile file;
    Status s = file.Open(path, false);
    if (!s.ok()) return s;
    // Whole records a read, about a megabyte each.
    const uint64_t perRead = std::max<uint64_t>(1, (1u << 20) / length);
    std::vector<uint8_t> buf(static_cast<size_t>(perRead * length));
    for (uint64_t r = 0; r < count; r += perRead) {
      const uint64_t want = std::min<uint64_t>(perRead, count - r) * length;
      size_t got = 0;
      s = file.ReadSomeAt(first + r * length, buf.data(), static_cast<size_t>(want), &got);
      if (!s.ok()) return s;
      // The division drops a record only partly read. r and i count from 0, record numbers from 1.
      for (uint64_t i = 0; i < got / length; ++i) {
        const uint8_t flag = buf[static_cast<size_t>(i * length)];
        if (flag == table::kFlagDeleted || flag == table::kFlagEncryptedDeleted)
          out->push_back(static_cast<uint32_t>(r + i + 1));
      }
      // A file shorter than its count (cut short elsewhere): the records
      // it holds.
      if (got < want) break;
    }
    return Status::Ok();
  };
  return Status::Ok();
}

// count limits the keys walked, not the records shown: shown leaves out those outside the query or
// hidden as deleted, so it may be shorter.
Status Table::OrderSlice(uint64_t from, uint32_t count, std::vector<uint32_t>* keys, std::vector<uint32_t>* shown) {
  keys->clear();
  shown->clear();
  if (!cursor_) return Status::InvalidArgument(name_ + ": no order selected");
  Status s = FlushPending();
  if (!s.ok()) return s;
  uint32_t r = 0;
  s = cursor_->GoToPosition(from, &r);
  orderSynced_ = false;  // the cursor stands elsewhere now
  for (; s.ok() && r != 0 && keys->size() < count; s = cursor_->Next(&r)) {
    keys->push_back(r);
    bool live = false;
    if (!InQuery(r)) continue;
    s = LiveFlag(r, nullptr, &live);
    if (!s.ok()) return s;
    if (live) shown->push_back(r);
  }
  return s;
}

Status Table::SyncOrder() {
  orderSynced_ = true;
  if (!cursor_ || eof_) return Status::Ok();
  bool inOrder = false;
  return cursor_->Sync(recno_, buf_.data(), &inOrder);
}

// ---- Navigation ------------------------------------------------------------------

Status Table::GoTop() { return GoEnd(true); }

Status Table::GoBottom() { return GoEnd(false); }

Status Table::GoEnd(bool top) {
  Status s = FlushPending();
  if (!s.ok()) return s;
  uint32_t start = 0;
  s = FirstInOrder(top, &start);
  if (!s.ok()) return s;
  s = SettleVisible(top, start);
  if (s.code() == Status::Code::kNotFound) {
    LoadPhantom();
    // LoadPhantom has set eof_ too: both together mean there is nothing to show.
    bof_ = true;
    return Status::Ok();
  }
  if (!s.ok()) return s;
  bof_ = false;
  return Status::Ok();
}

// Hidden records passed on the way do not count as steps. Backward from the phantom, the first
// step lands on the last visible record. Running out is not an error: 10 forward with 3 left ends
// on the phantom.
Status Table::Skip(int64_t n) {
  Status s = FlushPending();
  if (!s.ok()) return s;
  if (n == 0) return Refresh();
  const bool forward = n > 0;
  int64_t steps = forward ? n : -n;
  for (int64_t i = 0; i < steps; ++i) {
    uint32_t cand = 0;
    if (forward) {
      if (eof_) break;
      s = Step(true, recno_, &cand);
    } else if (eof_) {
      s = FirstInOrder(false, &cand);
    } else {
      s = Step(false, recno_, &cand);
    }
    if (!s.ok()) return s;
    // Kept now because SettleVisible changes recno_ and eof_ with each hidden record it loads.
    const uint32_t from = recno_;
    const bool wasEof = eof_;
    s = SettleVisible(forward, cand, true);
    if (s.code() != Status::Code::kNotFound) {
      if (!s.ok()) return s;
      bof_ = false;
      continue;
    }
    if (forward) {
      LoadPhantom();
      bof_ = false;
      return Status::Ok();
    }
    // Nothing before: stay on the first visible record with BOF set.
    if (wasEof) {
      LoadPhantom();
      bof_ = true;
      return Status::Ok();
    }
    s = LoadRecord(from);
    if (!s.ok()) return s;
    // Reloading the record did not bring back the cursor, which the search moved away.
    orderSynced_ = false;
    bof_ = true;
    return Status::Ok();
  }
  return Status::Ok();
}

// Goes by number alone: a record outside the query or hidden as deleted is loaded too. A number
// out of range gives the phantom and an OK status.
Status Table::GoTo(uint32_t recno) {
  Status s = FlushPending();
  if (!s.ok()) return s;
  // Shared tables only grow while open: the file is asked only beyond the
  // count already seen.
  if (recno > count_) RecCount();
  bof_ = false;
  if (recno < 1 || recno > count_) {
    LoadPhantom();
    return Status::Ok();
  }
  s = LoadRecord(recno);
  if (!s.ok()) return s;
  orderSynced_ = false;
  return Status::Ok();
}

Status Table::Refresh() {
  RecCount();
  if (dirty_) return Status::Ok();
  if (eof_) {
    // The phantom follows the count: when 10 records become 12, it moves from 11 to 13.
    recno_ = count_ + 1;
    return Status::Ok();
  }
  return LoadRecord(recno_);
}

// ---- Field reads ------------------------------------------------------------------

Status Table::CheckFieldIndex(int field) const {
  if (field < 0 || field >= FieldCount())
    return Status::InvalidArgument(name_ + ": no field number " + std::to_string(field));
  return Status::Ok();
}

bool Table::Deleted() const { return buf_[0] == table::kFlagDeleted; }

// The view points into buf_ and changes under its holder when another record is loaded, so copy
// what must last.
std::string_view Table::Raw(int field) const {
  if (field < 0 || field >= FieldCount()) return {};
  const FieldDesc& f = header_.layout.fields[static_cast<size_t>(field)];
  return {reinterpret_cast<const char*>(buf_.data()) + f.offset, f.length};
}

std::string Table::Text(int field) const {
  if (field < 0 || field >= FieldCount()) return {};
  const FieldDesc& f = header_.layout.fields[static_cast<size_t>(field)];
  std::string_view raw = Raw(field);
  switch (f.type) {
    case 'C': return std::string(TrimRight(raw));
    case 'M': return {};
    default: return std::string(TrimBoth(raw));
  }
}

Status Table::Int(int field, int64_t* out) const {
  Status s = CheckFieldIndex(field);
  if (!s.ok()) return s;
  if (!ParseInteger(Raw(field), out))
    return Status::InvalidArgument(name_ + ": field " + this->field(field).name + " of record " +
                                   std::to_string(recno_) + " does not hold a whole number");
  return Status::Ok();
}

Status Table::Double(int field, double* out) const {
  Status s = CheckFieldIndex(field);
  if (!s.ok()) return s;
  if (!ParseNumber(Raw(field), out))
    return Status::InvalidArgument(name_ + ": field " + this->field(field).name + " of record " +
                                   std::to_string(recno_) + " does not hold a number");
  return Status::Ok();
}

// A blank, an unknown letter and a wrong field number all read as false, with no error returned.
bool Table::Logical(int field) const {
  std::string_view raw = Raw(field);
  if (raw.empty()) return false;
  char c = raw[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

Status Table::Memo(int field, std::string* out) const {
  out->clear();
  Status s = CheckFieldIndex(field);
  if (!s.ok()) return s;
  const FieldDesc& f = this->field(field);
  if (f.type != 'M') return Status::InvalidArgument(name_ + ": field " + f.name + " is not a memo");
  // A pending text comes first: until the flush, the pointer in buf_ still leads to the old one.
  auto pending = pendingMemos_.find(field);
  if (pending != pendingMemos_.end()) {
    *out = pending->second;
    return Status::Ok();
  }
  if (!hasMemo_) return Status::NotFound(name_ + ": table has no memo file");
  if (cipher_ || header_.EncryptedMark())
    return Status::NotSupported(name_ + ": memo texts of encrypted tables are not supported");
  return memo_.Read(buf_.data() + f.offset, out);
}

// Searches with a cursor and record buffer of its own, so neither the selected order nor the
// current record moves. Changes still pending are not flushed first.
Status Table::KeyHolder(int tag, std::string_view key, uint32_t* recno) {
  *recno = 0;
  if (!index_) return Status::InvalidArgument(name_ + ": no index");
  std::unique_ptr<OrderCursor> cursor;
  Status s = index_->OpenCursor(tag, &cursor);
  if (!s.ok()) return s;
  uint32_t at = 0;
  bool found = false;
  s = cursor->SeekExact(key, false, &at, &found);
  std::vector<uint8_t> rec(recordLength());
  std::string current;
  while (s.ok() && found && at != 0) {
    s = ReadRecord(at, rec.data(), false);
    if (!s.ok()) return s;
    if (rec[0] != table::kFlagDeleted) {
      *recno = at;
      return Status::Ok();
    }
    s = cursor->Next(&at);
    if (s.ok() && at != 0) s = cursor->CurrentKey(&current);
    // Keys match when only blanks follow: AB matches AB with padding but not ABC. at is tested
    // first, as current is stale once the walk has ended.
    found = at != 0 && current.size() >= key.size() && current.compare(0, key.size(), key) == 0 &&
            current.find_first_not_of(' ', key.size()) == std::string::npos;
  }
  return s;
}

}  // namespace dbf
