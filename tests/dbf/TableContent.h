// A table's records as a reader sees them, for tests that compare the
// states a crash leaves: per record its deleted flag and every field's
// bytes, memo fields by their text.
#pragma once

#include <string>
#include <vector>

#include "dbf/Table.h"

namespace dbftest {

using Content = std::vector<std::vector<std::string>>;

inline dbf::Status ReadContent(dbf::Table& t, Content* out) {
  out->clear();
  t.SetShowDeleted(true);
  const uint32_t n = t.RecCount();
  for (uint32_t r = 1; r <= n; ++r) {
    dbf::Status s = t.GoTo(r);
    if (!s.ok()) return dbf::Status::Corruption("record " + std::to_string(r) + ": " + s.ToString());
    std::vector<std::string> rec{t.Deleted() ? "*" : " "};
    for (int f = 0; f < t.FieldCount(); ++f) {
      if (t.field(f).type == 'M') {
        std::string text;
        s = t.Memo(f, &text);
        if (!s.ok()) return dbf::Status::Corruption("record " + std::to_string(r) + " memo: " + s.ToString());
        rec.push_back(text);
      } else {
        rec.emplace_back(t.Raw(f));
      }
    }
    out->push_back(std::move(rec));
  }
  return dbf::Status::Ok();
}

}  // namespace dbftest
