// A tag as another dBASE program leaves it in a table's index: its header
// (expression, type, key length) and its keys as raw bytes that the test
// gives, never computed by this program's rules. For tests of what the
// programs do with a tag they do not compute as its maker does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

// Adds `tag` to the structural index of the table at `path` (made, empty,
// when there is none), with the key `keyOf` gives each record (deleted ones
// included) from its fields' bytes. The table must be free to open
// exclusively.
inline dbf::Status AddForeignTag(const std::string& path, const dbf::TagInfo& tag,
                                 const std::function<std::string(const dbf::Table&)>& keyOf) {
  std::unique_ptr<dbf::Table> t;
  dbf::OpenOptions o;
  o.exclusive = true;
  dbf::Status s = dbf::Table::Open(path, o, &t);
  if (!s.ok()) return s;
  bool exists = false;
  dbf::NsxIndexSet::PathFor(path, &exists);
  s = exists ? dbf::NsxIndexSet::Attach(t.get()) : dbf::NsxIndexSet::Create(t.get(), {});
  if (!s.ok()) return s;
  dbf::KeyList keys(tag.keyLength);
  t->SetShowDeleted(true);
  for (uint32_t r = 1; s.ok() && r <= t->RecCount(); ++r) {
    s = t->GoTo(r);
    std::string key = keyOf(*t);
    key.resize(tag.keyLength, ' ');
    keys.Add(r, reinterpret_cast<const uint8_t*>(key.data()));
  }
  if (s.ok()) s = dbf::NsxIndexSet::Of(*t)->index().AddTag(tag, t->RecCount(), &keys);
  const dbf::Status closed = t->Close();
  return s.ok() ? closed : s;
}

// A character tag of another program: PADL(field, width), which this
// program does not compute, its keys the field's text without trailing
// blanks, right-aligned in `width` bytes.
inline dbf::Status AddPaddedTag(const std::string& path, const std::string& name, const std::string& field,
                                uint16_t width) {
  dbf::TagInfo tag;
  tag.name = name;
  tag.keyExpr = "PADL(" + field + "," + std::to_string(width) + ")";
  tag.keyLength = width;
  return AddForeignTag(path, tag, [&](const dbf::Table& t) {
    std::string text(t.Raw(t.FieldIndex(field)));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > width) text.resize(width);
    return std::string(width - text.size(), ' ') + text;
  });
}
