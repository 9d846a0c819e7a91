// Whole tables from arbitrary bytes: open in both modes (with and without a
// password), walk every record both ways, read every field and memo, run a
// query. Any outcome but a crash or a sanitizer report is fine.
#include <cstdint>
#include <filesystem>

#include "tests/support/fuzz/FuzzFiles.h"
#include "dbf/Table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  const std::string dbfPath = fuzzfiles::ScratchDir() + "/FUZZ.DBF";
  const std::string smtPath = fuzzfiles::ScratchDir() + "/FUZZ.SMT";
  fuzzfiles::WriteFile(dbfPath, data + 1, size - 1);
  // A small valid memo file; the record bytes decide where pointers lead.
  static const std::vector<uint8_t> smt = [] {
    std::vector<uint8_t> b(512 + 200, 'm');
    const uint8_t head[] = {9, 0, 0, 0, 64, 0, 0, 0, 'S', 'I', 'x', 'M', 'e', 'm', 'o', 0, 0, 0, 0, 0};
    std::copy(std::begin(head), std::end(head), b.begin());
    std::fill(b.begin() + 20, b.begin() + 512, 0);
    return b;
  }();
  fuzzfiles::WriteFile(smtPath, smt.data(), smt.size());

  dbf::OpenOptions o;
  o.exclusive = mode & 1;
  o.engine.hideDeleted = mode & 2;
  o.engine.lockTimeout = std::chrono::milliseconds(0);
  if (mode & 4) o.password = "90210473";
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(dbfPath, o, &t).ok()) return 0;
  int steps = 0;
  for (t->GoTop(); !t->Eof() && steps < 2000; ++steps) {
    for (int f = 0; f < t->FieldCount(); ++f) {
      (void)t->Text(f);
      int64_t i;
      double d;
      (void)t->Int(f, &i);
      (void)t->Double(f, &d);
      (void)t->Logical(f);
      std::string m;
      if (t->field(f).type == 'M') (void)t->Memo(f, &m);
    }
    if (!t->Skip().ok()) break;
  }
  for (t->GoBottom(), steps = 0; !t->Bof() && !t->Eof() && steps < 2000; ++steps)
    if (!t->Skip(-1).ok()) break;
  (void)t->SetQuery(".T.");
  (void)t->GoTo(static_cast<uint32_t>(size));
  if (mode & 8) {
    // Writes on whatever opened: they must fail cleanly or succeed.
    if (t->AppendBlank().ok()) {
      for (int f = 0; f < t->FieldCount(); ++f) (void)t->SetText(f, "12");
      (void)t->Commit();
    }
    if (o.exclusive && (mode & 16)) (void)t->Pack();
  }
  return 0;
}
