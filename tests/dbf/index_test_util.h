// Helpers of the index tests: fixture tables read straight from their bytes
// (layout and raw records), a small FOR evaluator for "FIELD op number"
// conditions, and index files made from fixtures.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "dbf/Field.h"
#include "dbf/FileName.h"
#include "dbf/index/KeyEncoding.h"
#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxIndex.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/Table.h"

namespace nsxtest {

// The first bytes of an update's entry in an index journal, which its
// wipe zeroes: a test that keeps the journal as a lost wipe leaves it puts
// them back.
inline constexpr char kUpdateEntryMagic[9] = "NSXJRN3U";

// A fixture table held in memory: layout and raw records (flag byte first).
struct FixtureTable {
  dbf::RecordLayout layout;
  uint32_t count = 0;
  std::vector<std::vector<uint8_t>> records;  // records[recno - 1]

  const uint8_t* Record(uint32_t recno) const { return records[recno - 1].data(); }
  dbf::RecordWalk Walk() const {
    return [this](const dbf::RecordVisitor& visit) {
      for (uint32_t r = 1; r <= count; ++r)
        if (!visit(r, Record(r))) break;
      return dbf::Status::Ok();
    };
  }
};

inline FixtureTable LoadTable(const std::string& dbfPath) {
  const std::vector<uint8_t> b = dbftest::ReadBytes(dbfPath);
  FixtureTable t;
  auto u16 = [&](size_t o) { return uint32_t(b[o] | (b[o + 1] << 8)); };
  t.count = u16(4) | (u16(6) << 16);
  const uint32_t headerLength = u16(8);
  t.layout.recordLength = u16(10);
  uint32_t offset = 1;
  for (size_t d = 32; d + 32 <= headerLength && b[d] != 0x0D; d += 32) {
    dbf::FieldDesc f;
    f.name.assign(reinterpret_cast<const char*>(&b[d]), strnlen(reinterpret_cast<const char*>(&b[d]), 11));
    f.type = static_cast<char>(b[d + 11]);
    f.length = b[d + 16];
    if (f.type == 'C')
      f.length = static_cast<uint16_t>(b[d + 16] | (b[d + 17] << 8));
    else
      f.decimals = b[d + 17];
    f.offset = offset;
    offset += f.length;
    t.layout.fields.push_back(f);
  }
  for (uint32_t r = 0; r < t.count; ++r) {
    const size_t o = headerLength + size_t(r) * t.layout.recordLength;
    t.records.emplace_back(b.begin() + o, b.begin() + o + t.layout.recordLength);
  }
  return t;
}

// "FIELD > 0" style conditions on numeric fields: FIELD (>|>=|<|<=|=|<>) number.
inline dbf::ForCompiler SimpleForCompiler() {
  return [](std::string_view text, const dbf::RecordLayout& layout, dbf::ForPredicate* out) {
    std::string s(text);
    size_t i = 0;
    while (i < s.size() && (isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
    const int field = layout.Find(s.substr(0, i));
    while (i < s.size() && s[i] == ' ') ++i;
    size_t j = i;
    while (j < s.size() && std::strchr("<>=", s[j])) ++j;
    const std::string op = s.substr(i, j - i);
    const double rhs = std::atof(s.c_str() + j);
    if (field < 0 || op.empty()) return dbf::Status::Syntax("condition not understood: " + s);
    const dbf::FieldDesc f = layout.fields[field];
    *out = [f, op, rhs](const uint8_t* rec) {
      const double v = dbf::nsx::ParseNumericField(rec + f.offset, f.length);
      if (op == ">") return v > rhs;
      if (op == ">=") return v >= rhs;
      if (op == "<") return v < rhs;
      if (op == "<=") return v <= rhs;
      if (op == "=") return v == rhs;
      return v != rhs;
    };
    return dbf::Status::Ok();
  };
}

// One key as the manifest prints it: text with trailing blanks dropped.
inline std::string Trimmed(std::string_view key) {
  size_t n = key.size();
  while (n > 0 && key[n - 1] == ' ') --n;
  return std::string(key.substr(0, n));
}

inline dbf::TagDef Def(std::string name, std::string expr, std::string forExpr = "", bool descending = false) {
  dbf::TagDef d;
  d.name = std::move(name);
  d.keyExpr = std::move(expr);
  d.forExpr = std::move(forExpr);
  d.descending = descending;
  return d;
}

// A character tag of a given key length, for key-level tests.
inline dbf::TagInfo CharTag(std::string name, uint16_t keyLength, bool unique = false) {
  dbf::TagInfo t;
  t.name = name;
  t.keyExpr = std::move(name);
  t.keyLength = keyLength;
  t.unique = unique;
  return t;
}

inline dbf::IndexOptions Options(bool exclusive, bool readOnly = false) {
  dbf::IndexOptions o;
  o.exclusive = exclusive;
  o.readOnly = readOnly;
  return o;
}

// A new index at `path`, opened as `options` say, holding one empty
// character tag "K" of key length `keyLength`.
inline dbf::Status CreateWithEmptyTag(const std::string& path, const dbf::IndexOptions& options, uint16_t keyLength,
                                      std::unique_ptr<dbf::NsxIndex>* ix) {
  dbf::Status s = dbf::NsxIndex::Create(path, options, ix);
  if (!s.ok()) return s;
  dbf::KeyList none(keyLength);
  return (*ix)->AddTag(CharTag("K", keyLength), 0, &none);
}

inline dbf::TagDef DefOf(const dbf::TagInfo& t) {
  dbf::TagDef d;
  d.name = t.name;
  d.keyExpr = t.keyExpr;
  d.forExpr = t.forExpr;
  d.descending = t.descending;
  d.unique = t.unique;
  return d;
}

// Record numbers of the first n entries in navigation order.
inline std::vector<uint32_t> FirstRecnos(dbf::NsxCursor& c, int n) {
  std::vector<uint32_t> out;
  EXPECT_TRUE(c.First().ok());
  for (int i = 0; i < n && c.Valid(); ++i) {
    out.push_back(c.recno());
    EXPECT_TRUE(c.Next().ok());
  }
  return out;
}

inline std::vector<uint32_t> LastRecnos(dbf::NsxCursor& c, int n) {
  std::vector<uint32_t> out;
  EXPECT_TRUE(c.Last().ok());
  for (int i = 0; i < n && c.Valid(); ++i) {
    out.insert(out.begin(), c.recno());
    EXPECT_TRUE(c.Prev().ok());
  }
  return out;
}

// Byte offsets where two files differ (at most `limit`), and a size note.
inline std::string FirstDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int limit = 8) {
  std::string out;
  if (a.size() != b.size()) out += "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + "; ";
  int shown = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()) && shown < limit; ++i) {
    if (a[i] != b[i]) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "0x%zX: %02X vs %02X; ", i, a[i], b[i]);
      out += buf;
      ++shown;
    }
  }
  return out;
}

// Every tag of a table's attached index holds exactly the keys of the
// table's records (none missing, none stale).
// The problems of every tag of a table's index: keys missing, keys the
// records do not give (for checks that gather what they find).
inline std::vector<std::string> TagProblems(dbf::Table& t) {
  std::vector<std::string> out;
  dbf::NsxIndexSet* set = dbf::NsxIndexSet::Of(t);
  if (!set) return {"no index attached"};
  dbf::NsxIndex& index = set->index();
  const dbf::RecordWalk walk = [&t](const dbf::RecordVisitor& v) { return t.ScanRecords(v); };
  for (int tag = 0; tag < index.TagCount(); ++tag) {
    dbf::KeyList keys(index.Tag(tag).keyLength);
    dbf::Status s = index.CollectKeys(tag, walk, &keys);
    dbf::CheckReport rep;
    if (s.ok()) s = dbf::CheckTag(index, tag, &keys, &rep);
    if (!s.ok()) out.push_back(index.Tag(tag).name + ": " + s.ToString());
    for (const std::string& p : rep.problems) out.push_back(p);
  }
  return out;
}

inline void ExpectEveryTagHoldsItsRecords(dbf::Table& t) {
  dbf::NsxIndexSet* set = dbf::NsxIndexSet::Of(t);
  ASSERT_NE(set, nullptr);
  dbf::NsxIndex& index = set->index();
  const dbf::RecordWalk walk = [&t](const dbf::RecordVisitor& v) { return t.ScanRecords(v); };
  for (int tag = 0; tag < index.TagCount(); ++tag) {
    dbf::KeyList keys(index.Tag(tag).keyLength);
    ASSERT_TRUE(index.CollectKeys(tag, walk, &keys).ok());
    dbf::CheckReport rep;
    ASSERT_TRUE(dbf::CheckTag(index, tag, &keys, &rep).ok());
    EXPECT_TRUE(rep.problems.empty()) << index.Tag(tag).name << ": " << rep.problems.front();
  }
}

// A writer of another process stopped in a batch on `records` of the table
// at path (with its index when there is one), each record named `name` and
// written, the batch never ended: the process exits there.
inline void StopBatch(const std::string& path, std::vector<uint32_t> records, const std::string& name = "STOPPED BATCH") {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::Open(path, dbftest::FullCommit(std::chrono::milliseconds(2000)), &t);
    if (s.ok() && std::filesystem::exists(dbf::SiblingPath(path, ".NSX"))) {
      dbf::IndexAttachOptions ia;
      ia.syncWrites = true;
      s = dbf::NsxIndexSet::Attach(t.get(), ia);
    }
    if (s.ok()) s = dbf::Table::BeginBatch({t.get()});
    if (s.ok()) s = dbf::Table::JournalBatch({{t.get(), records}});
    for (uint32_t r : records) {
      if (s.ok()) s = t->GoTo(r);
      if (s.ok()) s = t->Lock(r);
      if (s.ok()) s = t->SetText(t->FieldIndex("NAME"), name);
      if (s.ok()) s = t->Commit();
    }
    ::_exit(s.ok() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace nsxtest
