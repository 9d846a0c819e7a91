#include <string>

#include "dbf/Expression.h"

namespace dbf {

std::string QuoteLiteral(std::string_view bytes) {
  const bool hasDouble = bytes.find('"') != std::string_view::npos;
  const bool hasSingle = bytes.find('\'') != std::string_view::npos;
  if (!hasDouble) return "\"" + std::string(bytes) + "\"";
  if (!hasSingle) return "'" + std::string(bytes) + "'";
  // Both kinds: pieces that each avoid one kind of quote, joined with '+'.
  // (CP949 trail bytes are never quote characters, so cutting at a quote
  // never splits a character.)
  std::string out = "(";
  size_t i = 0;
  bool first = true;
  while (i < bytes.size()) {
    // Quote with '"' up to the next '"', else with '\'' up to the next '\''.
    const char delim = bytes[i] == '"' ? '\'' : '"';
    size_t end = bytes.find(delim, i);
    if (end == std::string_view::npos) end = bytes.size();
    if (!first) out += "+";
    out += delim;
    out.append(bytes.substr(i, end - i));
    out += delim;
    first = false;
    i = end;
  }
  out += ")";
  return out;
}

}  // namespace dbf
