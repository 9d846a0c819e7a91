// Long random runs of appends, key changes, deletions, recalls, moves, seeks
// and order changes on a table with its structural index, checked step by
// step against a plain model of the records. Cursors read keys ahead and put
// themselves on the current record only when a step needs it; these runs
// catch a cursor that serves a stale key or stands on the wrong record.
// A second opener of the same files writes in between, as another PC would.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

struct Row {
  std::string name;  // right-trimmed, as Text() gives it
  int64_t n = 0;
  bool deleted = false;
};

// Tags in the index file: 1 NAME, 2 NAMED (descending), 3 N (numeric).
enum Order { kRecord = 0, kName = 1, kNameDesc = 2, kNumber = 3 };

// Stands in for the table: a record's number is its position plus one. Rows are appended and
// flagged but not removed, so a number keeps its meaning for the whole run.
class Model {
 public:
  std::vector<Row> rows;  // rows[recno - 1]

  // The visible records in the walk order of `order`.
  std::vector<uint32_t> Walk(int order) const {
    std::vector<uint32_t> v;
    for (uint32_t r = 1; r <= rows.size(); ++r)
      if (!rows[r - 1].deleted) v.push_back(r);
    // Equal names fall back to the lower record number, which makes the order total. With so many
    // duplicate names, the expected walk would otherwise be ambiguous.
    auto byName = [&](uint32_t a, uint32_t b) {
      const std::string ka = Padded(rows[a - 1].name), kb = Padded(rows[b - 1].name);
      return ka != kb ? ka < kb : a < b;
    };
    if (order == kName || order == kNameDesc) std::sort(v.begin(), v.end(), byName);
    // Reversing the whole list also reverses the ties: if records 4 and 9 are both "AB", the
    // ascending walk gives 4, 9 and the descending one 9, 4.
    if (order == kNameDesc) std::reverse(v.begin(), v.end());
    if (order == kNumber)
      std::sort(v.begin(), v.end(), [&](uint32_t a, uint32_t b) {
        return rows[a - 1].n != rows[b - 1].n ? rows[a - 1].n < rows[b - 1].n : a < b;
      });
    return v;
  }
  static std::string Padded(std::string s) {
    s.resize(6, ' ');
    return s;
  }
};

class ModelRun {
 public:
  ModelRun(bool exclusive, uint32_t seed) : exclusive_(exclusive), rng_(seed) {}

  void SetUp() {
    path_ = dir_.File("ORD.DBF");
    ASSERT_TRUE(Table::Create(path_, {dbf::FieldDesc{"NAME", 'C', 6, 0, 0}, dbf::FieldDesc{"N", 'N', 5, 0, 0}}, {}).ok());
    {
      // The table is built through an exclusive handle in both modes. It is closed before main_
      // opens the files, as an exclusive opener must not meet another one.
      std::unique_ptr<Table> t;
      ASSERT_TRUE(Table::Open(path_, Options(true), &t).ok());
      for (int i = 0; i < 600; ++i) AppendTo(*t);
      // The 600 rows exist before the index, so Create builds the tags from a filled table, while
      // later changes must keep them up to date. The tags are listed in the sequence of the Order
      // values, because SetOrder is given those numbers.
      ASSERT_TRUE(NsxIndexSet::Create(t.get(), {{"NAME", "NAME", "", false, false},
                                               {"NAMED", "NAME", "", true, false},
                                               {"N", "N", "", false, false}})
                      .ok());
      ASSERT_TRUE(t->Close().ok());
    }
    main_ = Open();
    ASSERT_TRUE(main_);
    if (!exclusive_) {
      other_ = Open();
      ASSERT_TRUE(other_);
      // The second opener stays in name order for the whole run; order_ describes main_ alone.
      ASSERT_TRUE(other_->SetOrder(kName).ok());
    }
  }

  // Draws one operation by weight: 12 % appends, 15 % key changes, 5 % deletions or recalls, 5 %
  // order changes, 33 % skips, 10 % top or bottom, 15 % seeks and 5 % full walks. Writes are not
  // checked on the spot; a later reading step finds what they upset.
  void Step(int i) {
    SCOPED_TRACE("step " + std::to_string(i) + ", order " + std::to_string(order_));
    const int op = Pick(0, 99);
    if (op < 12) {
      AppendTo(writer());
    } else if (op < 27) {
      ChangeKey(writer());
    } else if (op < 32) {
      DeleteOrRecall(writer());
    } else if (op < 37) {
      order_ = Pick(0, 3);
      ASSERT_TRUE(main_->SetOrder(order_).ok());
      CheckStillOnRecord();
    } else if (op < 70) {
      GoToAndSkip();
    } else if (op < 80) {
      TopOrBottom();
    } else if (op < 95) {
      SeekName();
    } else {
      WalkAll();
    }
  }

 private:
  dbf::OpenOptions Options(bool exclusive) const {
    dbf::OpenOptions o;
    o.exclusive = exclusive;
    o.engine.lockTimeout = std::chrono::milliseconds(2000);
    // SeekName counts on this: a key that is not there must leave the table on the next greater
    // one, not at the end of file.
    o.engine.softSeek = true;
    return o;
  }
  // Returns null when opening or attaching fails. The failure is recorded with EXPECT, since
  // ASSERT cannot leave a function that returns a value, and SetUp then stops on the null pointer.
  std::unique_ptr<Table> Open() {
    std::unique_ptr<Table> t;
    Status s = Table::Open(path_, Options(exclusive_), &t);
    EXPECT_TRUE(s.ok()) << s.ToString();
    if (!s.ok()) return nullptr;
    s = NsxIndexSet::Attach(t.get());
    EXPECT_TRUE(s.ok()) << s.ToString();
    return s.ok() ? std::move(t) : nullptr;
  }
  // Writes come from this table or, shared, now and then from the other opener.
  Table& writer() { return other_ && Pick(0, 2) == 0 ? *other_ : *main_; }

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::string RandomName() {
    // Few letters and short names, so that equal keys and prefixes abound.
    std::string s(static_cast<size_t>(Pick(1, 3)), 'A');
    // Three letters in one to three places give 3 + 9 + 27 = 39 names, so the first 600 rows must
    // already share keys.
    for (char& c : s) c = static_cast<char>('A' + Pick(0, 2));
    return s;
  }
  // May pick a deleted record, which GoTo still reaches. Needs at least one row, which SetUp
  // provides.
  uint32_t RandomRecord() { return static_cast<uint32_t>(Pick(1, static_cast<int>(model_.rows.size()))); }

  void Write(Table& t, const Row& row) {
    ASSERT_TRUE(t.SetText(0, row.name).ok());
    ASSERT_TRUE(t.SetInt(1, row.n).ok());
  }
  void AppendTo(Table& t) {
    Row row{RandomName(), Pick(-50, 500), false};
    ASSERT_TRUE(t.AppendBlank().ok());
    Write(t, row);
    // The append leaves the table on the new record, so RecNo() is the one to release.
    ASSERT_TRUE(t.Unlock(t.RecNo()).ok());
    ASSERT_TRUE(t.Commit().ok());
    // The new row's position must match the number the table gave the record. This holds for
    // appends by either opener, as both go into this one list.
    model_.rows.push_back(row);
  }
  void ChangeKey(Table& t) {
    const uint32_t r = RandomRecord();
    // When the writer is main_, this also moves the cursor under test, and the key then changes
    // beneath it.
    ASSERT_TRUE(t.GoTo(r).ok());
    ASSERT_TRUE(t.Lock(r).ok());
    Row& row = model_.rows[r - 1];
    if (Pick(0, 1)) row.name = RandomName();
    else row.n = Pick(-50, 500);
    // Both fields are written although one was drawn anew, so the other is stored again with its
    // old value.
    Write(t, row);
    ASSERT_TRUE(t.Unlock(r).ok());
    ASSERT_TRUE(t.Commit().ok());
  }
  void DeleteOrRecall(Table& t) {
    const uint32_t r = RandomRecord();
    ASSERT_TRUE(t.GoTo(r).ok());
    ASSERT_TRUE(t.Lock(r).ok());
    Row& row = model_.rows[r - 1];
    ASSERT_TRUE((row.deleted ? t.Recall() : t.Delete()).ok());
    row.deleted = !row.deleted;
    ASSERT_TRUE(t.Unlock(r).ok());
  }

  // Checks the contents as well as the number, so a cursor on the right record with outdated bytes
  // fails too.
  void ExpectOn(uint32_t recno) {
    ASSERT_FALSE(main_->Eof());
    ASSERT_EQ(main_->RecNo(), recno);
    const Row& row = model_.rows[recno - 1];
    EXPECT_EQ(main_->Text(0), row.name);
    int64_t n = 0;
    ASSERT_TRUE(main_->Int(1, &n).ok());
    EXPECT_EQ(n, row.n);
  }

  // An order change keeps the current record.
  void CheckStillOnRecord() {
    if (main_->Eof()) return;
    const uint32_t r = main_->RecNo();
    ASSERT_LE(r, model_.rows.size());
    ASSERT_TRUE(main_->Refresh().ok());  // the other opener may have changed it
    ExpectOn(r);
  }

  void GoToAndSkip() {
    const std::vector<uint32_t> walk = model_.Walk(order_);
    if (walk.empty()) return;
    // A position in the walk, not a record number; the skips below are counted in such positions.
    size_t at = static_cast<size_t>(Pick(0, static_cast<int>(walk.size()) - 1));
    ASSERT_TRUE(main_->GoTo(walk[at]).ok());
    ExpectOn(walk[at]);
    for (int k = Pick(1, 4); k > 0; --k) {
      const int n = Pick(-3, 3);
      if (n == 0) continue;
      ASSERT_TRUE(main_->Skip(n).ok());
      // Signed, because the target can lie before the start: from position 1 a skip of -3 gives
      // -2. The table must then report Bof and stand on the first visible record. From position
      // 598 of 600, a skip of 3 gives 601 and must end at Eof.
      const int64_t to = static_cast<int64_t>(at) + n;
      if (to >= static_cast<int64_t>(walk.size())) {
        EXPECT_TRUE(main_->Eof()) << "from " << walk[at] << " by " << n;
        return;
      }
      if (to < 0) {
        EXPECT_TRUE(main_->Bof()) << "from " << walk[at] << " by " << n;
        ExpectOn(walk.front());
        return;
      }
      at = static_cast<size_t>(to);
      ExpectOn(walk[at]);
    }
  }

  void TopOrBottom() {
    const std::vector<uint32_t> walk = model_.Walk(order_);
    const bool top = Pick(0, 1);
    ASSERT_TRUE((top ? main_->GoTop() : main_->GoBottom()).ok());
    if (walk.empty()) {
      EXPECT_TRUE(main_->Eof());
      return;
    }
    ExpectOn(top ? walk.front() : walk.back());
  }

  void SeekName() {
    // The sought key is a name, so the seek needs the name order. order_ changes along with it,
    // and the following steps go on in that order.
    if (order_ != kName) {
      order_ = kName;
      ASSERT_TRUE(main_->SetOrder(kName).ok());
    }
    const std::string key = RandomName();
    bool found = false;
    ASSERT_TRUE(main_->Seek(key, &found).ok());
    const std::vector<uint32_t> walk = model_.Walk(kName);
    // The landing place is the first visible record whose name is not below the key. With names
    // "AB" and "B", the key "AC" lands on "B".
    auto it = std::find_if(walk.begin(), walk.end(),
                           [&](uint32_t r) { return Model::Padded(model_.rows[r - 1].name) >= key; });
    if (it == walk.end()) {
      EXPECT_FALSE(found) << key;
      EXPECT_TRUE(main_->Eof()) << key;
      return;
    }
    ExpectOn(*it);
    // A key that is a prefix counts as found: "A" landing on "AB" is a hit, "AC" landing on "B" is
    // not.
    EXPECT_EQ(found, model_.rows[*it - 1].name.rfind(key, 0) == 0) << key;
    // The walk goes on from the record sought.
    if (it + 1 != walk.end()) {
      ASSERT_TRUE(main_->Skip(1).ok());
      ExpectOn(*(it + 1));
    }
  }

  void WalkAll() {
    const std::vector<uint32_t> walk = model_.Walk(order_);
    const bool forward = Pick(0, 1);
    ASSERT_TRUE((forward ? main_->GoTop() : main_->GoBottom()).ok());
    std::vector<uint32_t> seen;
    // Allows one record more than expected, so a cursor that goes round in circles still ends the
    // loop and shows up as a difference.
    while (!main_->Eof() && seen.size() <= walk.size()) {
      seen.push_back(main_->RecNo());
      ASSERT_TRUE(main_->Skip(forward ? 1 : -1).ok());
      // Stepping back from the first record sets Bof but leaves that record current, so without
      // this it would be listed twice.
      if (main_->Bof()) break;
    }
    std::vector<uint32_t> expected = walk;
    if (!forward) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
  }

  bool exclusive_;
  std::mt19937 rng_;
  // Declared before the tables, so that they are destroyed first and the directory object outlives
  // their open files.
  TempDir dir_;
  std::string path_;
  Model model_;
  std::unique_ptr<Table> main_, other_;
  // The order main_ is in. It must change with each SetOrder on main_, as the model's walks are
  // computed from it.
  int order_ = kRecord;
};

struct RunCase {
  bool exclusive;
  uint32_t seed;
};

// GoogleTest calls this to show the parameter in its messages; without it the struct would appear
// as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << (c.exclusive ? "exclusive" : "shared") << ", seed " << c.seed; }

class TableOrderModel : public ::testing::TestWithParam<RunCase> {};

TEST_P(TableOrderModel, EveryStepAgreesWithTheModel) {
  ModelRun run(GetParam().exclusive, GetParam().seed);
  ASSERT_NO_FATAL_FAILURE(run.SetUp());
  // HasFailure also ends the run after a failed EXPECT, since later steps would only repeat the
  // first disagreement.
  for (int i = 0; i < 2500 && !HasFailure(); ++i) ASSERT_NO_FATAL_FAILURE(run.Step(i));
}

INSTANTIATE_TEST_SUITE_P(Runs, TableOrderModel,
                         ::testing::Values(RunCase{true, 1}, RunCase{true, 2}, RunCase{false, 3}, RunCase{false, 4},
                                           RunCase{false, 5}),
                         [](const auto& info) {
                           // The seed keeps the names apart, as GoogleTest requires, for example
                           // "Exclusive_1" and "Exclusive_2".
                           return std::string(info.param.exclusive ? "Exclusive" : "SharedWithASecondOpener") + "_" +
                                  std::to_string(info.param.seed);
                         });

}  // namespace
