// Queries: an expression evaluated once over every record.
#include "dbf/Table.h"

namespace dbf {

Status Table::SetQuery(std::string_view expression) {
  return Status::NotSupported(name_ + ": queries are not available yet");
}

void Table::ClearQuery() {
  queryActive_ = false;
  hits_.clear();
  hitSet_.clear();
}

}  // namespace dbf
