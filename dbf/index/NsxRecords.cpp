// Record-level key maintenance of NsxIndex: keys computed from raw records.
#include <cctype>
#include <cstring>

#include "dbf/Expression.h"

#include "dbf/index/KeyRuns.h"
#include "dbf/index/NsxIndex.h"
#include "dbf/index/NsxTree.h"

namespace dbf {

namespace {

// Counts the keys a source gives.
class CountingSource final : public nsx::KeySource {
 public:
  explicit CountingSource(nsx::KeySource& in) : in_(in) {}
  uint16_t keyLength() const override { return in_.keyLength(); }
  bool Next(const uint8_t** key, uint32_t* recno) override {
    if (!in_.Next(key, recno)) return false;
    ++count_;
    return true;
  }
  Status status() const override { return in_.status(); }
  uint64_t count() const { return count_; }

 private:
  nsx::KeySource& in_;
  uint64_t count_ = 0;
};

}  // namespace

Status NsxIndex::BindRecords(const RecordLayout& layout, ForCompiler forCompiler) {
  layout_ = layout;
  forCompiler_ = std::move(forCompiler);
  bound_ = true;
  return Rebind();
}

Status NsxIndex::CompileTag(const TagInfo& info, BoundTag* out, bool tolerate) const {
  *out = BoundTag();
  out->maintained = (info.updateFlags & 0x08) == 0;
  // An expression naming a field this table lacks was written for another
  // table: the index is not this table's.
  std::string missing;
  for (const std::string* text : {&info.keyExpr, &info.forExpr})
    if (NamesMissingField(*text, layout_, &missing))
      return Status::Syntax(path() + ": tag " + info.name + ": [" + *text + "] names field " + missing +
                            " that the table lacks");
  auto uncomputable = [&](const Status& why) {
    if (!tolerate) return why;
    out->computable = false;
    out->why = why.detail();
    out->builder = KeyBuilder();
    out->condition = nullptr;
    for (const std::string* text : {&info.keyExpr, &info.forExpr})
      for (int f : FieldsNamed(*text, layout_))
        out->reads.emplace_back(layout_.fields[f].offset, layout_.fields[f].length);
    // A FOR condition it cannot evaluate may read the deleted flag.
    out->readsFlag = !info.forExpr.empty();
    return Status::Ok();
  };
  Status st = KeyBuilder::Compile(info.keyExpr, layout_, &out->builder);
  if (!st.ok()) return uncomputable(st);
  if (out->builder.type() != info.type || out->builder.length() != info.keyLength)
    return Status::Corruption(path() + ": tag " + info.name + " holds keys of " + std::to_string(info.keyLength) +
                              " bytes that its expression [" + info.keyExpr + "] no longer gives");
  out->readsFlag = out->builder.ReadsDeletedFlag();
  if (!info.forExpr.empty()) {
    if (!forCompiler_)
      return Status::NotSupported(path() + ": tag " + info.name + " has a FOR condition and no evaluator was given");
    std::unique_ptr<Expression> e;
    st = Expression::Compile(info.forExpr, layout_, &e, {}, Expression::Rules::kIndex);
    if (st.ok() && e->type() != Expression::Type::kLogical)
      st = Status::Syntax("FOR condition is not logical: " + info.forExpr);
    if (st.ok()) st = forCompiler_(info.forExpr, layout_, &out->condition);
    if (!st.ok()) return uncomputable(st);
    out->readsFlag = out->readsFlag || e->ReadsDeletedFlag();
  }
  return Status::Ok();
}

Status NsxIndex::Rebind() {
  std::vector<BoundTag> b(TagCount());
  for (int t = 0; t < TagCount(); ++t) {
    Status st = CompileTag(Tag(t), &b[t], true);
    if (!st.ok()) {
      bindings_.clear();
      return st;
    }
  }
  bindings_ = std::move(b);
  scratch_.assign(2 * nsx::kMaxKeyLength, 0);
  return Status::Ok();
}

bool NsxIndex::Computable(int tag, std::string* why) const {
  if (tag < 0 || static_cast<size_t>(tag) >= bindings_.size()) return true;
  if (why) *why = bindings_[tag].why;
  return bindings_[tag].computable;
}

bool NsxIndex::ReadsDeletedFlag() const {
  for (const BoundTag& b : bindings_)
    if (b.maintained && b.readsFlag) return true;
  return false;
}

bool NsxIndex::Touches(const BoundTag& b, const uint8_t* oldRecord, const uint8_t* newRecord) {
  if (!newRecord) return false;
  if (!oldRecord) return true;
  if (b.readsFlag && oldRecord[0] != newRecord[0]) return true;
  for (const auto& [offset, length] : b.reads)
    if (std::memcmp(oldRecord + offset, newRecord + offset, length) != 0) return true;
  return false;
}

Status NsxIndex::EnsureBound() {
  if (!bound_) return Status::InvalidArgument(path() + ": records used before the layout was bound");
  if (bindings_.size() != static_cast<size_t>(TagCount())) return Rebind();
  return Status::Ok();
}

Status NsxIndex::CreateTags(const std::vector<TagDef>& defs, uint32_t recordCount, const RecordWalk& walk,
                            const TagBuildOptions& options) {
  Status st = EnsureBound();
  if (!st.ok()) return st;
  std::vector<TagInfo> infos(defs.size());
  std::vector<BoundTag> tags(defs.size());
  std::vector<uint16_t> lengths;
  for (size_t i = 0; i < defs.size(); ++i) {
    TagInfo& info = infos[i];
    info.name = defs[i].name;
    for (char& c : info.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    info.keyExpr = defs[i].keyExpr;
    info.forExpr = defs[i].forExpr;
    info.descending = defs[i].descending;
    info.unique = defs[i].unique;
    st = KeyBuilder::Compile(info.keyExpr, layout_, &tags[i].builder);
    if (!st.ok()) return st;
    // Stored with full function names, so that every program reads them.
    info.keyExpr = tags[i].builder.fullExpression();
    if (info.keyExpr.size() > static_cast<size_t>(nsx::kMaxExpression))
      return Status::Syntax("Invalid index expression [" + defs[i].keyExpr + "] of tag " + info.name +
                            ": longer than " + std::to_string(nsx::kMaxExpression) +
                            " characters with full function names");
    info.type = tags[i].builder.type();
    info.keyLength = tags[i].builder.length();
    if (!info.forExpr.empty()) {
      std::unique_ptr<Expression> e;
      st = Expression::Compile(info.forExpr, layout_, &e, {}, Expression::Rules::kIndex);
      if (!st.ok()) return Status::Syntax("tag " + info.name + ": FOR condition: " + st.detail());
      info.forExpr = e->FullText();
      if (info.forExpr.size() > static_cast<size_t>(nsx::kMaxExpression))
        return Status::Syntax("tag " + info.name + ": FOR condition [" + info.forExpr + "] is longer than " +
                              std::to_string(nsx::kMaxExpression) + " characters with full function names");
    }
    st = CompileTag(info, &tags[i], false);
    if (!st.ok()) return st;
    lengths.push_back(info.keyLength);
  }
  std::string folder = options.tempFolder;
  if (folder.empty()) {
    const size_t slash = path().rfind('/');
    folder = slash == std::string::npos ? std::string(".") : path().substr(0, slash == 0 ? 1 : slash);
  }
  nsx::KeyRuns runs(lengths, recordCount, options.memory, folder);
  // The progress is told about every 16,384 records.
  constexpr uint32_t kProgressEvery = 1u << 14;
  bool cancelled = false;
  Status added;
  uint8_t key[nsx::kMaxKeyLength];
  st = walk([&](uint32_t recno, const uint8_t* record) {
    for (size_t i = 0; i < tags.size(); ++i) {
      if (tags[i].condition && !tags[i].condition(record)) continue;
      tags[i].builder.Build(record, key);
      added = runs.Add(i, recno, key);
      if (!added.ok()) return false;
    }
    if (options.progress && recno % kProgressEvery == 0 && !options.progress(recno, recordCount)) {
      cancelled = true;
      return false;
    }
    return true;
  });
  if (st.ok()) st = added;
  if (st.ok() && cancelled) st = Status::InvalidArgument(path() + ": index build cancelled");
  if (!st.ok()) return st;
  if (options.progress) options.progress(recordCount, recordCount);
  if (options.keyCounts) options.keyCounts->clear();
  for (size_t i = 0; i < defs.size(); ++i) {
    std::unique_ptr<nsx::KeySource> sorted;
    st = runs.Sorted(i, infos[i].unique, &sorted);
    if (!st.ok()) return st;
    CountingSource counted(*sorted);
    st = AddSortedTag(infos[i], recordCount, counted);
    if (!st.ok()) return st;
    if (options.keyCounts) options.keyCounts->push_back(counted.count());
  }
  return Status::Ok();
}

Status NsxIndex::KeyValueExists(int tag, const uint8_t* key, bool* exists) {
  nsx::TagTree tree(*file_, tag);
  nsx::Target t;
  t.bound.value = key;
  t.bound.length = tree.keyLength();
  nsx::TreePosition pos;
  bool ok = false;
  Status st = tree.SeekFirstNotBefore(t, &pos, &ok);
  if (!st.ok()) return st;
  *exists = false;
  if (!ok) return Status::Ok();
  const uint8_t* found = nullptr;
  uint32_t recno = 0;
  st = tree.Current(pos, &found, &recno);
  if (!st.ok()) return st;
  *exists = std::memcmp(found, key, tree.keyLength()) == 0;
  return Status::Ok();
}

Status NsxIndex::Uncomputable(int tag) const {
  const std::string& name = file_->root().tags[tag].name;
  return Status::NotSupported(path() + ": tag " + name + ": this program cannot compute its keys (" +
                              bindings_[tag].why + ")")
      .With(Status::Cause::kUncomputableTag, name);
}

Status NsxIndex::RecordChange(uint32_t recno, const uint8_t* oldRecord, const uint8_t* newRecord) {
  if (recno == 0) return Status::InvalidArgument(path() + ": record numbers start at 1");
  Status st = EnsureBound();
  if (!st.ok()) return st;
  // A tag only another program computes is never given a wrong key: a
  // write that may change it is refused before anything is written.
  for (int t = 0; t < TagCount(); ++t) {
    const BoundTag& b = bindings_[t];
    if (b.maintained && !b.computable && Touches(b, oldRecord, newRecord)) {
      const std::string& name = file_->root().tags[t].name;
      return Status::NotSupported(path() + ": record " + std::to_string(recno) + " cannot be written: tag " + name +
                                  " would change and this program cannot compute its keys (" + b.why +
                                  "); rebuild the index with the program that made the tag")
          .With(Status::Cause::kUncomputableTag, name);
    }
  }
  st = file_->BeginWrite();
  if (!st.ok()) return st;
  uint8_t* oldKey = scratch_.data();
  uint8_t* newKey = scratch_.data() + nsx::kMaxKeyLength;
  for (int t = 0; t < TagCount() && st.ok(); ++t) {
    const BoundTag& b = bindings_[t];
    if (!b.maintained || !b.computable) continue;
    const int L = b.builder.length();
    const bool unique = file_->tags()[t].unique;
    const bool oldIn = oldRecord && (!b.condition || b.condition(oldRecord));
    const bool newIn = newRecord && (!b.condition || b.condition(newRecord));
    if (oldIn) b.builder.Build(oldRecord, oldKey);
    if (newIn) b.builder.Build(newRecord, newKey);
    if (oldIn == newIn && (!oldIn || std::memcmp(oldKey, newKey, L) == 0)) continue;
    nsx::TagTree tree(*file_, t);
    const std::string& name = file_->root().tags[t].name;
    if (oldIn) {
      st = tree.Delete(oldKey, recno);
      if (st.code() == Status::Code::kNotFound)
        st = unique ? Status::Ok()
                    : Status::Corruption(path() + ": tag " + name + " lacks the key of record " + std::to_string(recno));
    }
    if (st.ok() && newIn) {
      bool exists = false;
      if (unique) st = KeyValueExists(t, newKey, &exists);
      if (st.ok() && !exists) {
        st = tree.Insert(newKey, recno);
        if (st.code() == Status::Code::kInvalidArgument)
          st = Status::Corruption(path() + ": tag " + name + " already holds record " + std::to_string(recno));
      }
    }
  }
  Status end = file_->EndWrite(st.ok());
  return st.ok() ? end : st;
}

Status NsxIndex::KeysDiffer(const uint8_t* oldRecord, const uint8_t* newRecord, bool* differ) {
  *differ = false;
  Status st = EnsureBound();
  if (!st.ok()) return st;
  uint8_t* oldKey = scratch_.data();
  uint8_t* newKey = scratch_.data() + nsx::kMaxKeyLength;
  for (int t = 0; t < TagCount(); ++t) {
    const BoundTag& b = bindings_[t];
    if (!b.maintained) continue;
    if (!b.computable) {
      // Its keys cannot be worked out: a write that may change them goes to
      // the index, which refuses it.
      if (Touches(b, oldRecord, newRecord)) {
        *differ = true;
        return Status::Ok();
      }
      continue;
    }
    const bool oldIn = !b.condition || b.condition(oldRecord);
    const bool newIn = !b.condition || b.condition(newRecord);
    if (oldIn != newIn) {
      *differ = true;
      return Status::Ok();
    }
    if (!oldIn) continue;
    b.builder.Build(oldRecord, oldKey);
    b.builder.Build(newRecord, newKey);
    if (std::memcmp(oldKey, newKey, b.builder.length()) != 0) {
      *differ = true;
      return Status::Ok();
    }
  }
  return Status::Ok();
}

Status NsxIndex::AppendRecord(uint32_t recno, const uint8_t* record) { return RecordChange(recno, nullptr, record); }

Status NsxIndex::UpdateRecord(uint32_t recno, const uint8_t* oldRecord, const uint8_t* newRecord) {
  return RecordChange(recno, oldRecord, newRecord);
}

Status NsxIndex::RecordKey(int tag, const uint8_t* record, uint8_t* key, bool* inTag) {
  Status st = CheckTagIndex(tag);
  if (!st.ok()) return st;
  st = EnsureBound();
  if (!st.ok()) return st;
  const BoundTag& b = bindings_[tag];
  if (!b.computable) return Uncomputable(tag);
  b.builder.Build(record, key);
  *inTag = !b.condition || b.condition(record);
  return Status::Ok();
}

Status NsxIndex::CollectKeys(int tag, const RecordWalk& walk, KeyList* out) {
  Status st = CheckTagIndex(tag);
  if (!st.ok()) return st;
  st = EnsureBound();
  if (!st.ok()) return st;
  const BoundTag& b = bindings_[tag];
  if (!b.computable) return Uncomputable(tag);
  *out = KeyList(b.builder.length());
  uint8_t key[nsx::kMaxKeyLength];
  return walk([&](uint32_t recno, const uint8_t* record) {
    if (!b.condition || b.condition(record)) {
      b.builder.Build(record, key);
      out->Add(recno, key);
    }
    return true;
  });
}

}  // namespace dbf
