// Header and field descriptor parsing on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "dbf/table/DbfHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dbf::table::DbfHeader h;
  dbf::Status s = dbf::table::ParseHeader(data, size, size, "FUZZ.DBF", &h);
  if (!s.ok()) return 0;
  // What parses must rebuild to a header that parses the same way.
  std::vector<dbf::FieldDesc> fields = h.layout.fields;
  dbf::table::DbfHeader again;
  if (!dbf::table::ComputeLayout(fields, &again.layout).ok()) abort();
  if (again.layout.recordLength != h.layout.recordLength) abort();
  again.version = h.version;
  std::vector<uint8_t> bytes = dbf::table::BuildHeader(again);
  dbf::table::DbfHeader back;
  if (!dbf::table::ParseHeader(bytes.data(), bytes.size(), bytes.size(), "FUZZ.DBF", &back).ok())
    abort();
  if (back.layout.fields.size() != fields.size()) abort();
  return 0;
}
