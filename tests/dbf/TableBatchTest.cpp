// A batch of writes (Table::BeginBatch .. EndBatch) reaches the disk whole
// or not at all: a writer killed in the middle of one leaves the next open
// the records as they were before it, those the batch's journal named and
// those it did not alike (one it appended deleted and blank), and every
// tag holding exactly the records' keys; a batch that ends is all there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "WideTable.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "index_test_util.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Table;

std::unique_ptr<Table> OpenShared(const std::string& path, bool indexed = true) {
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(2000);
  std::unique_ptr<Table> t;
  EXPECT_TRUE(Table::Open(path, o, &t).ok());
  if (t && indexed) EXPECT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  return t;
}

std::string Name(Table& t, uint32_t recno) {
  EXPECT_TRUE(t.GoTo(recno).ok());
  return t.Text(t.FieldIndex("NAME"));
}

// Renames records 1 and 2 (named to the journal) and 3 (not named), and
// appends one, in one batch; then ends it or is killed before its end.
[[noreturn]] void WriteBatch(const std::string& path, bool end) {
  std::unique_ptr<Table> t = OpenShared(path);
  if (!t || !Table::BeginBatch({t.get()}).ok() || !Table::JournalBatch({{t.get(), {1, 2}}}).ok()) ::_exit(3);
  const int name = t->FieldIndex("NAME");
  for (uint32_t r : {1u, 2u, 3u}) {
    if (!t->GoTo(r).ok() || !t->Lock(r).ok() || !t->SetText(name, "BATCH " + std::to_string(r)).ok() ||
        !t->Commit().ok() || !t->Unlock(r).ok())
      ::_exit(4);
  }
  if (!t->AppendBlank().ok() || !t->SetText(name, "BATCH NEW").ok() || !t->Commit().ok() || !t->UnlockAll().ok())
    ::_exit(5);
  if (!end) ::kill(::getpid(), SIGKILL);
  ::_exit(Table::EndBatch({t.get()}).ok() && t->Close().ok() ? 0 : 6);
}

TEST(TableBatch, AStoppedBatchIsTakenBackWholeAndAnEndedOneIsAllThere) {
  for (const bool end : {false, true}) {
    SCOPED_TRACE(end ? "ended" : "killed before its end");
    dbftest::TempDir dir;
    const std::string path = dir.CopyTable("CUST");
    std::vector<std::string> before;
    uint32_t count = 0;
    {
      std::unique_ptr<Table> t = OpenShared(path);
      ASSERT_TRUE(t);
      for (uint32_t r : {1u, 2u, 3u}) before.push_back(Name(*t, r));
      count = t->RecCount();
    }
    const pid_t child = ::fork();
    if (child == 0) WriteBatch(path, end);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WIFSIGNALED(status), !end);
    if (end) ASSERT_EQ(WEXITSTATUS(status), 0);

    std::unique_ptr<Table> t = OpenShared(path);
    ASSERT_TRUE(t);
    for (uint32_t r : {1u, 2u, 3u})
      EXPECT_EQ(Name(*t, r), end ? "BATCH " + std::to_string(r) : before[r - 1]) << r;
    if (end) {
      EXPECT_EQ(t->RecCount(), count + 1);
      EXPECT_EQ(Name(*t, count + 1), "BATCH NEW");
    } else if (t->RecCount() > count) {
      // The appended record goes with the rest: deleted and blank.
      EXPECT_EQ(Name(*t, count + 1), "");
      EXPECT_TRUE(t->Deleted());
    }
    nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  }
}

// Every kind of record a batch writes on a table of 647-byte records (each
// across a sector, record 7 across a page): named to the journal or not,
// with a change of its keys or without (its 598-byte TEXT alone), and one
// appended; killed once every write is done but before the batch's end,
// or ended. Indexed and not.
struct WideWrite {
  uint32_t recno;
  const char* field;
  bool named;
};
const WideWrite kWideWrites[] = {
    {3, "NAME", true},   // named, keys change
    {5, "TEXT", true},   // named, no key changes
    {7, "NAME", false},  // not named, keys change (across a page)
    {9, "TEXT", false},  // not named, no key changes
};

std::string WideValue(const WideWrite& w) {
  return std::string(w.field) == "TEXT" ? widetable::Text(w.recno, 'b') : "BATCH " + std::to_string(w.recno);
}

[[noreturn]] void WriteWideBatch(const std::string& path, bool indexed, bool end) {
  std::unique_ptr<Table> t = OpenShared(path, indexed);
  std::vector<uint32_t> named;
  for (const WideWrite& w : kWideWrites)
    if (w.named) named.push_back(w.recno);
  if (!t || !Table::BeginBatch({t.get()}).ok() || !Table::JournalBatch({{t.get(), named}}).ok()) ::_exit(3);
  for (const WideWrite& w : kWideWrites)
    if (!t->GoTo(w.recno).ok() || !t->Lock(w.recno).ok() || !t->SetText(t->FieldIndex(w.field), WideValue(w)).ok() ||
        !t->Commit().ok() || !t->Unlock(w.recno).ok())
      ::_exit(4);
  if (!t->AppendBlank().ok() || !t->SetText(t->FieldIndex("NAME"), "BATCH NEW").ok() || !t->Commit().ok() ||
      !t->UnlockAll().ok())
    ::_exit(5);
  if (!end) ::kill(::getpid(), SIGKILL);
  ::_exit(Table::EndBatch({t.get()}).ok() && t->Close().ok() ? 0 : 6);
}

TEST(TableBatch, EveryRecordOfAStoppedBatchIsTakenBackNamedOrNotKeysChangedOrNot) {
  for (const bool indexed : {true, false})
    for (const bool end : {false, true}) {
      SCOPED_TRACE(std::string(indexed ? "indexed, " : "no index, ") + (end ? "ended" : "killed before its end"));
      dbftest::TempDir dir;
      const std::string path = dir.File("WIDE.DBF");
      ASSERT_TRUE(widetable::Make(path, indexed).ok());
      const pid_t child = ::fork();
      if (child == 0) WriteWideBatch(path, indexed, end);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_EQ(WIFSIGNALED(status), !end);
      if (end) ASSERT_EQ(WEXITSTATUS(status), 0);

      std::unique_ptr<Table> t = OpenShared(path, indexed);
      ASSERT_TRUE(t);
      for (const WideWrite& w : kWideWrites) {
        ASSERT_TRUE(t->GoTo(w.recno).ok());
        const std::string before =
            std::string(w.field) == "TEXT" ? widetable::Text(w.recno) : widetable::Name(w.recno);
        EXPECT_EQ(t->Text(t->FieldIndex(w.field)), end ? WideValue(w) : before)
            << "record " << w.recno << (w.named ? ", named" : ", not named");
      }
      if (end) {
        EXPECT_EQ(t->RecCount(), widetable::kRecords + 1);
        EXPECT_EQ(Name(*t, widetable::kRecords + 1), "BATCH NEW");
      } else if (t->RecCount() > widetable::kRecords) {
        EXPECT_EQ(Name(*t, widetable::kRecords + 1), "");
        EXPECT_TRUE(t->Deleted());
      }
      if (indexed) nsxtest::ExpectEveryTagHoldsItsRecords(*t);
    }
}

}  // namespace
