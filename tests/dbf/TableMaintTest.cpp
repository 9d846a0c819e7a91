// Pack, zap and the index seam (with an in-memory stand-in for an index).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "TestSupport.h"
#include "dbf/Table.h"

using dbf::OpenOptions;
using dbf::OrderCursor;
using dbf::Status;
using dbf::Table;
using dbftest::Cp949;
using dbftest::TempDir;

namespace {

// One tag over a character field, kept in a std::set: enough to show that
// the table keeps keys in step and walks, seeks and filters through a cursor.
class FakeIndex : public dbf::IndexSet {
 public:
  using Key = std::pair<std::string, uint32_t>;
  // The offset counts from the start of the record buffer, as KeyOf adds it straight to the record
  // pointer.
  FakeIndex(uint32_t offset, uint32_t length) : offset_(offset), length_(length) {}

  // A key is the field's raw bytes at full width, blanks included. Every key is therefore length_
  // bytes long, which is why SeekExact pads the text it is given.
  std::string KeyOf(const uint8_t* rec) const {
    return std::string(reinterpret_cast<const char*>(rec) + offset_, length_);
  }

  // The position is a copy of a (key, record number) pair, not a set iterator. RecordChanged may
  // erase the entry a cursor stands on, and the cursor can still step on from where that entry
  // was.
  class Cursor : public OrderCursor {
   public:
    explicit Cursor(FakeIndex* ix) : ix_(ix) {}
    Status First(uint32_t* r) override { return At(ix_->keys.begin(), r); }
    Status Last(uint32_t* r) override {
      return ix_->keys.empty() ? At(ix_->keys.end(), r) : At(std::prev(ix_->keys.end()), r);
    }
    // upper_bound looks for the first pair greater than pos_, so the step works even if that pair
    // has since been erased. A cursor without a valid position stays at the end and gives record
    // 0.
    Status Next(uint32_t* r) override {
      if (!valid_) return At(ix_->keys.end(), r);
      return At(ix_->keys.upper_bound(pos_), r);
    }
    // Without a valid position the step starts from the end, so it gives the last key. Stepping
    // back from the first key gives record 0 and drops the position.
    Status Prev(uint32_t* r) override {
      auto it = valid_ ? ix_->keys.lower_bound(pos_) : ix_->keys.end();
      if (it == ix_->keys.begin()) {
        valid_ = false;
        *r = 0;
        return Status::Ok();
      }
      return At(std::prev(it), r);
    }
    // Places the cursor from the record's own bytes. If the exact pair is not in the set, the
    // cursor has no valid position and a following Next reports the end.
    Status Sync(uint32_t recno, const uint8_t* rec, bool* in) override {
      pos_ = {ix_->KeyOf(rec), recno};
      valid_ = *in = ix_->keys.count(pos_) > 0;
      return Status::Ok();
    }
    Status Seek(std::string_view key, bool soft, uint32_t* r, bool* found) override {
      // Record numbers start at 1, so a pair with number 0 sorts before the real entries of the
      // same key and the search lands on its first holder. Comparing only key.size() bytes lets
      // "Kim" match "Kimura".
      auto it = ix_->keys.lower_bound({std::string(key), 0});
      *found = it != ix_->keys.end() && it->first.compare(0, key.size(), key) == 0;
      return At(*found || soft ? it : ix_->keys.end(), r);
    }
    // Matches the whole field. With a width of 10, "Ki" becomes "Ki" and eight blanks, lands on
    // "Kim" and is not found. resize also cuts longer text: "Kimura    x" would then equal the key
    // "Kimura", so the original text is checked for anything but blanks past the width. "Lee"
    // followed by ten blanks passes that check.
    Status SeekExact(std::string_view key, bool soft, uint32_t* r, bool* found) override {
      std::string whole(key);
      whole.resize(ix_->length_, ' ');
      auto it = ix_->keys.lower_bound({whole, 0});
      *found = it != ix_->keys.end() && it->first == whole &&
               (key.size() <= ix_->length_ || key.find_first_not_of(' ', ix_->length_) == key.npos);
      // On a miss a soft seek still leaves the cursor on the next greater key, while a hard one
      // goes to the end.
      return At(*found || soft ? it : ix_->keys.end(), r);
    }
    Status CurrentKey(std::string* key) override {
      *key = valid_ ? pos_.first : std::string();
      return Status::Ok();
    }
    // Scopes are accepted but have no effect: walks and KeyCount cover the whole set.
    Status SetScope(std::string_view, std::string_view) override { return Status::Ok(); }
    Status ClearScope() override { return Status::Ok(); }
    Status KeyCount(uint32_t* n) override {
      *n = static_cast<uint32_t>(ix_->keys.size());
      return Status::Ok();
    }

   private:
    // First, Last, Next, Prev and both seeks set their position here, so the end of the set is
    // reported in one way: record 0 and no valid position.
    Status At(std::set<Key>::iterator it, uint32_t* r) {
      valid_ = it != ix_->keys.end();
      if (valid_) pos_ = *it;
      *r = valid_ ? it->second : 0;
      return Status::Ok();
    }
    // Not owned; the index must outlive its cursors.
    FakeIndex* ix_;
    Key pos_;
    bool valid_ = false;
  };

  int TagCount() const override { return 1; }
  std::string TagName(int) const override { return "NAME"; }
  Status OpenCursor(int, std::unique_ptr<OrderCursor>* out) override {
    *out = std::make_unique<Cursor>(this);
    return Status::Ok();
  }
  Status RecordAppended(uint32_t recno, const uint8_t* rec) override {
    ++appended;
    keys.insert({KeyOf(rec), recno});
    return Status::Ok();
  }
  // The old pair goes out before the new one comes in, so a write that leaves the key alone ends
  // with the same single entry. The counter counts calls, not moved keys.
  Status RecordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) override {
    ++changed;
    keys.erase({KeyOf(before), recno});
    keys.insert({KeyOf(after), recno});
    return Status::Ok();
  }
  // Old entries are dropped first because a rewrite can renumber records, and pairs kept from
  // before would name the wrong ones.
  Status TableRewritten(const dbf::RecordWalk& walk) override {
    ++rewritten;
    keys.clear();
    return walk([&](uint32_t recno, const uint8_t* rec) {
      keys.insert({KeyOf(rec), recno});
      return true;
    });
  }

  // Ordered by key, then record number, so records with equal keys each keep an entry and are
  // walked in record order.
  std::set<Key> keys;
  // Calls received from the table, public so that the tests can tell when it updates the index and
  // how often.
  int appended = 0, changed = 0, rewritten = 0;

 private:
  uint32_t offset_, length_;
};

// Attaches a FakeIndex over NAME holding every record's key.
FakeIndex* AttachNameIndex(Table* t) {
  const dbf::FieldDesc& f = t->field(t->FieldIndex("NAME"));
  auto ix = std::make_unique<FakeIndex>(f.offset, f.length);
  // Taken before the move: the table owns the index from then on, and this pointer is good only as
  // long as the table keeps it.
  FakeIndex* raw = ix.get();
  // Filling the set this way already counts as one rewrite, which tests reading the counter must
  // allow for. The scan hands over deleted records too: CUST gives 300 keys though only 287 of its
  // records are live.
  EXPECT_TRUE(ix->TableRewritten([t](const dbf::RecordVisitor& v) { return t->ScanRecords(v); }).ok());
  t->AttachIndex(std::move(ix));
  return raw;
}

// Pack and Zap refuse a table opened shared, as the encrypted test below checks.
OpenOptions Exclusive() {
  OpenOptions o;
  o.exclusive = true;
  return o;
}

}  // namespace

TEST(TablePack, RemovesDeletedRecordsKeepsMemosAndFreesTheirBlocks) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, Exclusive(), &t).ok());
  FakeIndex* ix = AttachNameIndex(t.get());
  const int note = t->FieldIndex("NOTE");
  std::vector<std::pair<std::string, std::string>> live;  // record bytes without memo pointer, memo
  for (t->GoTop(); !t->Eof(); t->Skip()) {
    std::string memo;
    ASSERT_TRUE(t->Memo(note, &memo).ok());
    // A record is 76 bytes. The last 10 are left out because Pack may store a memo in another
    // place, so the pointer may change while the text must not.
    live.emplace_back(std::string(t->RecordBytes().substr(0, 66)), memo);
  }
  ASSERT_EQ(live.size(), 287u);
  ASSERT_TRUE(t->Pack().ok());
  EXPECT_EQ(t->RecCount(), 287u);
  // One rewrite from AttachNameIndex and one from Pack.
  EXPECT_EQ(ix->rewritten, 2);
  EXPECT_EQ(ix->keys.size(), 287u);
  ASSERT_TRUE(t->Close().ok());
  t.reset();

  // Header, 287 records of 76 bytes and the end-of-file byte: 290 + 21812 + 1 = 22103.
  EXPECT_EQ(std::filesystem::file_size(path), 290u + 287u * 76u + 1u);
  OpenOptions all;
  // With deleted records shown, one that survived the pack would turn up in the walk below instead
  // of being skipped.
  all.engine.hideDeleted = false;
  ASSERT_TRUE(Table::Open(path, all, &t).ok());
  size_t i = 0;
  for (t->GoTop(); !t->Eof(); t->Skip(), ++i) {
    ASSERT_LT(i, live.size());
    EXPECT_FALSE(t->Deleted());
    EXPECT_EQ(std::string(t->RecordBytes().substr(0, 66)), live[i].first) << "record " << t->RecNo();
    std::string memo;
    ASSERT_TRUE(t->Memo(note, &memo).ok());
    EXPECT_EQ(memo, live[i].second) << "record " << t->RecNo();
  }
  EXPECT_EQ(i, 287u);
  // Records 7 (blank memo) ... the deleted ones with memos gave their blocks back.
  auto smt = dbftest::ReadBytes(dir.File("CUST.SMT"));
  EXPECT_GT(smt[18] | (smt[19] << 8), 1);
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().string().find("~"), std::string::npos) << "temporary file left: " << e.path();
}

TEST(TablePack, EncryptedRecordsMoveUnchangedAndPackNeedsExclusiveUse) {
  TempDir dir;
  const std::string path = dir.Copy("encrypted/ENCDEL21.DBF");
  const auto before = dbftest::ReadBytes(path);
  OpenOptions o = Exclusive();
  o.password = "90210473";
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, o, &t).ok());
  ASSERT_TRUE(t->Pack().ok());
  ASSERT_TRUE(t->Close().ok());
  auto after = dbftest::ReadBytes(path);
  ASSERT_EQ(after.size(), 386u + 71u + 1u);
  // Compares the stored bytes, not decrypted text: the one record left is the one that stood
  // first, at the same offset and byte for byte as before.
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 386, after.begin() + 457),
            std::vector<uint8_t>(before.begin() + 386, before.begin() + 457));
  // Low byte of the record count in the DBF header.
  EXPECT_EQ(after[4], 1);

  OpenOptions shared;
  shared.password = "90210473";
  ASSERT_TRUE(Table::Open(path, shared, &t).ok());
  EXPECT_EQ(t->Pack().code(), Status::Code::kInvalidArgument);
  EXPECT_EQ(t->Zap().code(), Status::Code::kInvalidArgument);
}

TEST(TableZap, EmptiesTableAndMemo) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, Exclusive(), &t).ok());
  FakeIndex* ix = AttachNameIndex(t.get());
  ASSERT_TRUE(t->Zap().ok());
  EXPECT_TRUE(t->Eof());
  EXPECT_EQ(t->RecCount(), 0u);
  EXPECT_TRUE(ix->keys.empty());
  ASSERT_TRUE(t->AppendBlank().ok());
  // Writing after the zap shows that both files start afresh: the table holds one record (290 + 76
  // + 1 bytes), and the five bytes of "again" come right after the first 512 bytes of the memo
  // file.
  ASSERT_TRUE(t->SetMemo(t->FieldIndex("NOTE"), "again").ok());
  ASSERT_TRUE(t->Close().ok());
  EXPECT_EQ(std::filesystem::file_size(path), 290u + 76u + 1u);
  EXPECT_EQ(std::filesystem::file_size(dir.File("CUST.SMT")), 512u + 5u);
}

TEST(IndexSeam, KeysFollowWritesAndNavigationFollowsTheOrder) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, OpenOptions{}, &t).ok());
  FakeIndex* ix = AttachNameIndex(t.get());
  ASSERT_TRUE(t->SetOrder(1).ok());
  EXPECT_EQ(t->SetOrder(2).code(), Status::Code::kNotFound);

  // The walk is in key order and skips deleted records.
  std::vector<std::string> names;
  for (t->GoTop(); !t->Eof(); t->Skip()) {
    EXPECT_FALSE(t->Deleted());
    names.emplace_back(t->Raw(0));
  }
  EXPECT_EQ(names.size(), 287u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  ASSERT_TRUE(t->GoBottom().ok());
  EXPECT_EQ(std::string(t->Raw(0)), names.back());

  // Seek: a shorter text finds the first key beginning with it.
  bool found = false;
  ASSERT_TRUE(t->Seek(Cp949("황"), &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(t->Text(0).substr(0, 2), Cp949("황"));
  // No key begins with this byte or sorts after it, so even a soft seek would end at end of file.
  ASSERT_TRUE(t->Seek("\xFF", &found).ok());
  EXPECT_FALSE(found);
  EXPECT_TRUE(t->Eof());

  // Writes keep keys in step: a new record's keys go in with its first
  // write, in one update, with the values written; a field change moves
  // them; a delete changes no key.
  ASSERT_TRUE(t->AppendBlank().ok());
  EXPECT_EQ(ix->appended, 0);
  ASSERT_TRUE(t->SetText(0, "AAAA first").ok());
  // There is no Commit here: releasing the lock is what writes the new record and sends its key to
  // the index.
  ASSERT_TRUE(t->Unlock(301).ok());
  EXPECT_EQ(ix->appended, 1);
  EXPECT_EQ(ix->changed, 0);
  EXPECT_EQ(ix->keys.count({ix->KeyOf(reinterpret_cast<const uint8_t*>(t->RecordBytes().data())), 301u}), 1u);
  ASSERT_TRUE(t->Seek("AAAA", &found).ok());
  EXPECT_TRUE(found);
  EXPECT_EQ(t->RecNo(), 301u);
  ASSERT_TRUE(t->Lock(301).ok());
  ASSERT_TRUE(t->SetText(0, "AAAB first").ok());
  ASSERT_TRUE(t->Commit().ok());
  EXPECT_EQ(ix->changed, 1);
  ASSERT_TRUE(t->Delete().ok());
  EXPECT_EQ(ix->changed, 1);
  // The 300 records of CUST and the appended one; the deleted record keeps its key.
  EXPECT_EQ(ix->keys.size(), 301u);
  // A new record left blank still gets its keys, when it is left.
  ASSERT_TRUE(t->AppendBlank().ok());
  ASSERT_TRUE(t->GoTop().ok());
  EXPECT_EQ(ix->appended, 2);
  EXPECT_EQ(ix->keys.size(), 302u);

  // A query walks its hits in the order of the tag.
  ASSERT_TRUE(t->SetQuery("AGE > 90").ok());
  std::vector<std::string> hits;
  for (t->GoTop(); !t->Eof(); t->Skip()) hits.emplace_back(t->Raw(0));
  EXPECT_EQ(hits.size(), t->QueryCount());
  // Without a hit the sort check below would pass while showing nothing.
  EXPECT_GT(hits.size(), 0u);
  EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end()));

  // Back to record order.
  t->ClearQuery();
  ASSERT_TRUE(t->SetOrder(0).ok());
  ASSERT_TRUE(t->GoTop().ok());
  EXPECT_EQ(t->RecNo(), 1u);
}

// ---- Seeks past hidden records ---------------------------------------------------------

namespace {

// NAME C(10): 1 "Kim", 2 "Kim", 3 "Kimura", 4 "Lee", 5 "Park".
std::unique_ptr<Table> NamesTable(const TempDir& dir, const OpenOptions& o) {
  const std::string path = dir.File("NAMES.DBF");
  EXPECT_TRUE(Table::Create(path, {dbf::FieldDesc{"NAME", 'C', 10, 0, 0}}, {}).ok());
  std::unique_ptr<Table> t;
  EXPECT_TRUE(Table::Open(path, o, &t).ok());
  if (!t) return nullptr;
  // Attached while the table is empty, so the keys arrive one by one through the commits below.
  AttachNameIndex(t.get());
  for (const char* n : {"Kim", "Kim", "Kimura", "Lee", "Park"}) {
    EXPECT_TRUE(t->AppendBlank().ok());
    EXPECT_TRUE(t->SetText(0, n).ok());
    EXPECT_TRUE(t->Commit().ok());
  }
  EXPECT_TRUE(t->SetOrder(1).ok());
  return t;
}

}  // namespace

// A seek can land on a hidden record and move on, so found must describe the record finally
// reached. With records 1 and 2 deleted, "Kim" moves on to record 3, "Kimura": a match for a
// prefix seek, none for an exact one. With record 3 deleted too, a soft seek stops at "Lee" with
// found false, and a hard one goes to end of file.
TEST(TableSeek, FoundTellsWhetherTheRecordReachedMatches) {
  struct Case {
    const char* what;
    std::vector<uint32_t> deleted;
    const char* query;  // "" none
    bool soft;
    bool exact;
    const char* key;
    bool found;
    uint32_t recno;  // 6 = end of file
  };
  const Case cases[] = {
      {"first equal key deleted, next one equal", {1}, "", true, false, "Kim", true, 2},
      {"prefix still matches after hidden keys", {1, 2}, "", true, false, "Kim", true, 3},
      {"exact: the longer key reached is another", {1, 2}, "", true, true, "Kim", false, 3},
      {"exact: next equal key is found", {1}, "", true, true, "Kim", true, 2},
      {"every matching key hidden", {1, 2, 3}, "", true, false, "Kim", false, 4},
      {"every matching key hidden, hard seek", {1, 2, 3}, "", false, false, "Kim", false, 6},
      {"outside the query, prefix", {}, "NAME = 'Kimura'", true, false, "Kim", true, 3},
      {"outside the query, exact", {}, "NAME = 'Kimura'", true, true, "Kim", false, 3},
      {"exact: a shorter value is not the key", {}, "", true, true, "Ki", false, 1},
      {"exact: blanks past the width still match", {}, "", true, true, "Lee          ", true, 4},
      {"exact: text past the width never matches", {}, "", true, true, "Kimura    x", false, 3},
      {"nothing hidden", {}, "", true, false, "Lee", true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case builds its own table, since its deletions would otherwise carry over into the
    // next.
    TempDir dir;
    OpenOptions o = Exclusive();
    o.engine.softSeek = c.soft;
    auto t = NamesTable(dir, o);
    ASSERT_TRUE(t);
    for (uint32_t r : c.deleted) {
      ASSERT_TRUE(t->GoTo(r).ok());
      ASSERT_TRUE(t->Delete().ok());
    }
    if (*c.query) {
      ASSERT_TRUE(t->SetQuery(c.query).ok());
    }
    // Starts as the opposite of what is expected, so a seek that never sets it fails the case.
    bool found = !c.found;
    ASSERT_TRUE((c.exact ? t->SeekExact(c.key, &found) : t->Seek(c.key, &found)).ok());
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(t->RecNo(), c.recno);
    EXPECT_EQ(t->Eof(), c.recno == 6);
  }
}

TEST(TableSeek, ExactSeekNeedsAnOrder) {
  TempDir dir;
  auto t = NamesTable(dir, Exclusive());
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->SetOrder(0).ok());
  // Starts true to show that the refused seek clears it.
  bool found = true;
  EXPECT_EQ(t->SeekExact("Kim", &found).code(), Status::Code::kInvalidArgument);
  EXPECT_FALSE(found);
}
