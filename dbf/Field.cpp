#include "dbf/Field.h"

#include <cctype>

namespace dbf {

int RecordLayout::Find(std::string_view name) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& f = fields[i].name;
    if (f.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < f.size() && same; ++k)
      same = std::toupper(static_cast<unsigned char>(f[k])) ==
             std::toupper(static_cast<unsigned char>(name[k]));
    if (same) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace dbf
