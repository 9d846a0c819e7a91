// The journal of a table's index on arbitrary bytes: as they come, or laid
// over a real entry (an update's, or a batch's) and sealed again, so that
// the fuzzer reaches the checks past the checksum. Telling what the journal
// holds and the opens that settle it (read-only, writing; each with the
// index) must not crash, hang or read out of bounds, and no byte of the
// table's header (but its date) may change, nor its length.
//
// First input byte: bit 0 the input is the journal as it is, else laid
// over an entry (bit 1: the batch's, else the update's); bit 2 a read-only
// open. Then two bytes: where the input goes in the entry.
//
// The index module is compiled into this harness.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fuzz/FuzzFiles.h"
#include "JournalFuzz.h"
#include "dbf/index/KeyBuilder.cpp"
#include "dbf/index/KeyEncoding.cpp"
#include "dbf/index/KeyList.cpp"
#include "dbf/index/KeyRuns.cpp"
#include "dbf/index/NsxBuild.cpp"
#include "dbf/index/NsxCheck.cpp"
#include "dbf/index/NsxCursor.cpp"
#include "dbf/index/NsxFile.cpp"
#include "dbf/index/NsxFormat.cpp"
#include "dbf/index/NsxIndex.cpp"
#include "dbf/index/NsxIndexSet.cpp"
#include "dbf/index/NsxKeyScan.cpp"
#include "dbf/index/NsxRecords.cpp"
#include "dbf/index/NsxTree.cpp"
#include "dbf/index/NsxTreeUpdate.cpp"
#include "dbf/index/StoppedUpdate.cpp"

namespace {

using journalfuzz::Read;
using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;

struct Base {
  std::vector<uint8_t> table, memo, index;
  std::vector<uint8_t> update, batch;
  size_t header = 0;
};

Status OpenIndexed(const std::string& path, bool readOnly, std::unique_ptr<Table>* t) {
  dbf::OpenOptions o;
  o.readOnly = readOnly;
  o.engine.lockTimeout = std::chrono::milliseconds(0);
  Status s = Table::Open(path, o, t);
  if (s.ok()) s = NsxIndexSet::Attach(t->get());
  return s;
}

// A table with two tags, and the entries its index's journal holds in the
// middle of an update and of a batch.
Base MakeBase() {
  Base b;
  const std::string dir = fuzzfiles::ScratchDir() + "/base";
  ::mkdir(dir.c_str(), 0700);
  const std::string path = dir + "/T.DBF";
  if (!Table::Create(path, {{"NAME", 'C', 30}, {"CITY", 'C', 20}, {"NOTE", 'M', 10}}, {}).ok()) abort();
  {
    std::unique_ptr<Table> t;
    dbf::OpenOptions o;
    o.exclusive = true;
    if (!Table::Open(path, o, &t).ok()) abort();
    for (int r = 1; r <= 40; ++r)
      if (!t->AppendBlank().ok() || !t->SetText(0, "NAME " + std::to_string(r)).ok() ||
          !t->SetText(1, "CITY " + std::to_string(r % 7)).ok() || !t->Commit().ok())
        abort();
    if (!NsxIndexSet::Create(t.get(), {{"NAME", "NAME", "", false, false}, {"CITY", "CITY+NAME", "", false, false}})
             .ok())
      abort();
    b.header = t->identity().headerLength;
  }
  b.table = Read(path);
  b.memo = Read(dir + "/T.SMT");
  b.index = Read(dir + "/T.NSX");
  // Each entry in a journal of its own, so that the entry is the whole file.
  auto copy = [&](const std::string& sub) {
    const std::string folder = dir + "/" + sub;
    ::mkdir(folder.c_str(), 0700);
    fuzzfiles::WriteFile(folder + "/T.DBF", b.table.data(), b.table.size());
    fuzzfiles::WriteFile(folder + "/T.SMT", b.memo.data(), b.memo.size());
    fuzzfiles::WriteFile(folder + "/T.NSX", b.index.data(), b.index.size());
    return folder;
  };
  std::unique_ptr<Table> t;
  // An update's entry, as a lost wipe leaves it.
  std::string folder = copy("update");
  if (!OpenIndexed(folder + "/T.DBF", false, &t).ok()) abort();
  if (!t->GoTo(5).ok() || !t->Lock(5).ok() || !t->SetText(0, "CHANGED").ok() || !t->Commit().ok()) abort();
  b.update = Read(folder + "/T.NSJ");
  if (b.update.size() < 8) abort();
  std::memcpy(b.update.data(), "NSXJRN3U", 8);
  t.reset();
  // A batch's first entry, its records named.
  folder = copy("batch");
  if (!OpenIndexed(folder + "/T.DBF", false, &t).ok()) abort();
  if (!Table::BeginBatch({t.get()}).ok() || !Table::JournalBatch({{t.get(), {3, 9}}}).ok()) abort();
  b.batch = Read(folder + "/T.NSJ");
  if (!Table::EndBatch({t.get()}).ok()) abort();
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Base base = MakeBase();
  journalfuzz::Input in;
  if (!journalfuzz::Split(data, size, &in)) return 0;
  const uint8_t mode = in.mode;
  const std::string path = journalfuzz::WriteTable(base.table, base.memo);
  fuzzfiles::Write("T.NSX", base.index.data(), base.index.size());
  // An update's entry is summed with FastSum, a batch's with FNV-1a; the
  // entry is the whole file.
  const std::vector<uint8_t>& entry = mode & 2 ? base.batch : base.update;
  const std::vector<uint8_t> journal =
      mode & 1 ? std::vector<uint8_t>(in.data, in.data + in.size)
               : journalfuzz::Overlay(entry, in.data, in.size, in.where, entry.size(),
                                      mode & 2 ? dbf::io::Fnv1a : dbf::io::FastSum);
  fuzzfiles::Write("T.NSJ", journal.data(), journal.size());

  std::unique_ptr<Table> t = journalfuzz::Look(path);
  if (t) {
    for (const std::string& line : NsxIndexSet::DescribeJournal(t.get()))
      if (line.empty()) abort();
    t.reset();
  }
  if (OpenIndexed(path, mode & 4, &t).ok()) t.reset();
  journalfuzz::ExpectHeaderKept(path, base.table, base.header);
  return 0;
}
