// The record journal beside a table on arbitrary bytes: as they come, or
// laid over a real entry of the table (a single write's, or a batch's of
// two entries) and sealed again, so that the fuzzer reaches the checks past
// the checksum. Telling what the journal holds and the opens that settle it
// (read-only, writing) must not crash, hang or read out of bounds, and no
// byte of the table's header (but its date) may change, nor its length.
//
// First input byte: bit 0 the input is the journal as it is, else laid
// over an entry (bit 1: the batch's, else the single write's); bit 2 a
// read-only open. Then two bytes: where the input goes in the entry.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fuzz/FuzzFiles.h"
#include "JournalFuzz.h"
#include "dbf/Table.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/table/RecordJournal.h"

namespace {

using journalfuzz::Read;
using dbf::Status;
using dbf::Table;

struct Base {
  std::vector<uint8_t> table, memo;
  std::vector<uint8_t> write, batch;
  size_t batchFirst = 0;  // the batch's first entry's length
  size_t header = 0;
};

// A table whose 331-byte records lie across sectors, and entries the
// journal's own writer makes of it.
Base MakeBase() {
  Base b;
  const std::string dir = fuzzfiles::ScratchDir() + "/base";
  ::mkdir(dir.c_str(), 0700);
  const std::string path = dir + "/T.DBF";
  if (!Table::Create(path, {{"NAME", 'C', 300}, {"CITY", 'C', 20}, {"NOTE", 'M', 10}}, {}).ok()) abort();
  std::unique_ptr<Table> t;
  dbf::OpenOptions o;
  if (!Table::Open(path, o, &t).ok()) abort();
  for (int r = 1; r <= 12; ++r) {
    if (!t->AppendBlank().ok() || !t->SetText(0, "NAME " + std::to_string(r)).ok() || !t->Commit().ok()) abort();
  }
  const dbf::table::TableIdentity owner = t->identity();
  b.header = owner.headerLength;
  const uint64_t len = owner.recordLength;
  if (!t->Close().ok()) abort();
  b.table = Read(path);
  b.memo = Read(dir + "/T.SMT");
  dbf::io::PosixFile file;
  if (!file.Open(path, true).ok()) abort();
  const std::string journalPath = dbf::table::RecordJournal::PathFor(path);
  {
    dbf::table::RecordJournal j;
    j.SetPath(journalPath);
    j.SetOwner(owner);
    const uint64_t at = b.header + 4 * len + 100;
    std::vector<uint8_t> before(200, 'o'), after(200, 'n');
    if (!j.Hold(at, before.data(), after.data(), before.size(), false, {}, std::chrono::milliseconds(0), file, nullptr)
             .ok())
      abort();
    b.write = Read(journalPath);
    j.Close();
  }
  std::remove(journalPath.c_str());
  {
    dbf::table::RecordJournal j;
    j.SetPath(journalPath);
    j.SetOwner(owner);
    if (!j.BeginBatch(std::chrono::milliseconds(0), file, nullptr).ok()) abort();
    const std::vector<uint8_t> record(len, ' ');
    if (!j.AddToBatch({{b.header + 2 * len, record}, {b.header + 7 * len, record}}, false).ok()) abort();
    b.batchFirst = Read(journalPath).size();
    if (!j.AddToBatch({{b.header + 9 * len, record}}, false).ok()) abort();
    b.batch = Read(journalPath);
    j.Close();
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Base base = MakeBase();
  journalfuzz::Input in;
  if (!journalfuzz::Split(data, size, &in)) return 0;
  const uint8_t mode = in.mode;
  const std::string path = journalfuzz::WriteTable(base.table, base.memo);
  const std::vector<uint8_t> journal =
      mode & 1 ? std::vector<uint8_t>(in.data, in.data + in.size)
               : journalfuzz::Overlay(mode & 2 ? base.batch : base.write, in.data, in.size, in.where,
                                      mode & 2 ? base.batchFirst : base.write.size(), dbf::io::Fnv1a);
  fuzzfiles::Write("T.DBJ", journal.data(), journal.size());

  std::unique_ptr<Table> t = journalfuzz::Look(path);
  if (t) {
    for (const std::string& line : t->DescribeRecordJournal())
      if (line.empty()) abort();
    t.reset();
  }
  dbf::OpenOptions o;
  o.readOnly = mode & 4;
  o.engine.lockTimeout = std::chrono::milliseconds(0);
  if (Table::Open(path, o, &t).ok()) t.reset();
  journalfuzz::ExpectHeaderKept(path, base.table, base.header);
  return 0;
}
