// Queries: an expression evaluated once over every record.
#include "dbf/Expression.h"
#include "dbf/Table.h"
#include "dbf/table/RecordScanner.h"

namespace dbf {

// Evaluates a logical expression on each record and keeps the matches in two forms: a list of
// record numbers for stepping, and flags by record number for testing one record. A failed
// compile, flush or scan returns before either is replaced, so the former query stays in force.
// Once the new hits are in, GoTop moves to the first visible one.
Status Table::SetQuery(std::string_view expression) {
  std::unique_ptr<Expression> e;
  // Memo fields read their texts from the memo file (the current record's
  // pending memos are written first, below).
  MemoReader memo;
  if (hasMemo_) memo = [this](const uint8_t* field, std::string* out) { return memo_.Read(field, out); };
  Status s = Expression::Compile(expression, header_.layout, &e, std::move(memo));
  if (!s.ok()) return Status::Syntax(name_ + ": " + s.detail());
  if (e->type() != Expression::Type::kLogical)
    return Status::Syntax(name_ + ": not a condition (its value is not logical): " +
                          std::string(expression));
  s = FlushPending();
  if (!s.ok()) return s;

  const uint32_t n = RecCount();
  if (!scanner_)
    scanner_ = std::make_unique<RecordScanner>(&file_, header_.headerLength, recordLength(),
                                               cipher_ ? &*cipher_ : nullptr);
  scanner_->SetHotOffsets(e->FieldOffsets());
  const bool hide = opts_.engine.hideDeleted && !showDeleted_;
  std::vector<uint32_t> hits;
  Expression* ex = e.get();
  s = scanner_->Visit(1, n, false, [&](uint32_t r, const uint8_t* rec) {
    if (hide && rec[0] == table::kFlagDeleted) return true;
    if (ex->Test(rec)) hits.push_back(r);
    return true;
  });
  if (!s.ok()) return s;

  hits_ = std::move(hits);
  // Record numbers start at 1, hence the extra slot: 5 records take slots 0 to 5. InQuery counts
  // numbers past the end as no hits.
  hitSet_.assign(static_cast<size_t>(n) + 1, false);
  for (uint32_t r : hits_) hitSet_[r] = true;
  queryActive_ = true;
  return GoTop();
}

void Table::ClearQuery() {
  queryActive_ = false;
  hits_.clear();
  hits_.shrink_to_fit();
  hitSet_.clear();
  hitSet_.shrink_to_fit();
}

}  // namespace dbf
