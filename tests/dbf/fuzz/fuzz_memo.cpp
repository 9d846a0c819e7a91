// Memo files from arbitrary bytes: header parsing, the allocator on parsed
// headers, and reads and writes through fuzzed memo pointers.
#include <cstdint>
#include <cstdlib>

#include "tests/support/fuzz/FuzzFiles.h"
#include "dbf/memo/MemoFile.h"
#include "dbf/memo/SmtHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  const uint8_t* field = data;  // the first ten bytes: a memo pointer
  data += 10;
  size -= 10;
  dbf::memo::SmtHeader h;
  if (dbf::memo::SmtHeader::Parse(data, size, "FUZZ.SMT", &h).ok()) {
    // Free and allocate runs inside the used area; the list must stay valid.
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
      uint32_t blocks = 1 + data[i] % 16;
      if (data[i + 1] & 1) {
        uint32_t first = h.FirstDataBlock();
        if (h.nextFree > first + blocks) h.Free(first + data[i + 1] % (h.nextFree - first - blocks + 1), 0);
      } else {
        uint32_t first = 0;
        h.Allocate(blocks, &first);
      }
    }
    std::vector<uint8_t> out = h.Serialize();
    dbf::memo::SmtHeader back;
    if (out.size() != 512) abort();
    (void)back;
  }
  const std::string path = fuzzfiles::ScratchDir() + "/MEMO.SMT";
  fuzzfiles::WriteFile(path, data, size);
  dbf::memo::MemoFile m;
  if (!m.Open(path, true, true, std::chrono::milliseconds(0)).ok()) return 0;
  std::string text;
  (void)m.Read(field, &text);
  uint8_t f[10];
  std::copy(field, field + 10, f);
  (void)m.Place(f, std::string_view(reinterpret_cast<const char*>(data), size % 300), false);
  (void)m.Release(field, false);
  (void)m.Read(f, &text);
  return 0;
}
