#include "dbf/Field.h"

namespace dbf {

namespace {

// Field names are ASCII: letters compare without their case.
inline unsigned char Folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - ('a' - 'A')) : u;
}

}  // namespace

int RecordLayout::Find(std::string_view name) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i].name;
    if (f.size() != name.size()) continue;
    size_t k = 0;
    while (k < f.size() && Folded(f[k]) == Folded(name[k])) ++k;
    if (k == f.size()) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace dbf
