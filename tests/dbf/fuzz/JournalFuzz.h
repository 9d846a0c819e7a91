// Shared by the harnesses of the two journals: the input laid over a real
// entry and sealed again, the look that tells what a journal holds without
// settling it, and what no settle may ever change of a table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fuzz/FuzzFiles.h"
#include "dbf/Table.h"
#include "dbf/io/LittleEndian.h"

namespace journalfuzz {

// The first input byte (the mode), the two after it (where the rest goes
// in an entry), the rest.
struct Input {
  uint8_t mode = 0;
  size_t where = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

inline bool Split(const uint8_t* data, size_t size, Input* in) {
  if (size < 3) return false;
  *in = Input{data[0], static_cast<size_t>(dbf::io::GetLe(data + 1, 2)), data + 3, size - 3};
  return true;
}

inline std::vector<uint8_t> Read(const std::string& path) {
  std::vector<uint8_t> b;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return b;
  uint8_t buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) b.insert(b.end(), buf, buf + n);
  std::fclose(f);
  return b;
}

// The entry `base` with the input's bytes laid over it from `where` on
// (wrapped into its length), the checksum that ends at `sealed` made
// again with `sum`, so that the parse goes past it.
inline std::vector<uint8_t> Overlay(std::vector<uint8_t> base, const uint8_t* data, size_t size, size_t where,
                                    size_t sealed, uint64_t (*sum)(const uint8_t*, size_t)) {
  const size_t at = where % base.size();
  for (size_t i = 0; i < size && at + i < base.size(); ++i) base[at + i] = data[i];
  std::vector<uint8_t> s;
  dbf::io::PutLe(s, sum(base.data(), sealed - 8), 8);
  std::memcpy(base.data() + sealed - 8, s.data(), 8);
  return base;
}

// Writes the table T.DBF and its memo T.SMT of a run; the table's path.
inline std::string WriteTable(const std::vector<uint8_t>& table, const std::vector<uint8_t>& memo) {
  const std::string path = fuzzfiles::Write("T.DBF", table.data(), table.size());
  fuzzfiles::Write("T.SMT", memo.data(), memo.size());
  return path;
}

// A read-only open that leaves what stopped writers left, as dbfutil check
// makes it; null when the table does not open.
inline std::unique_ptr<dbf::Table> Look(const std::string& path) {
  dbf::OpenOptions look;
  look.readOnly = true;
  look.settleStoppedWrites = false;
  look.engine.lockTimeout = std::chrono::milliseconds(0);
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(path, look, &t).ok()) t.reset();
  return t;
}

// Aborts unless the table file keeps its length and every byte of its
// header but the date of its last update.
inline void ExpectHeaderKept(const std::string& path, const std::vector<uint8_t>& table, size_t header) {
  const std::vector<uint8_t> now = Read(path);
  if (now.size() != table.size()) abort();
  for (size_t i = 0; i < header; ++i)
    if ((i < 1 || i > 3) && now[i] != table[i]) abort();
}

}  // namespace journalfuzz
