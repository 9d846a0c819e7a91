// Record-level key maintenance of NsxIndex: keys computed from raw records.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "dbf/Expression.h"
#include "dbf/FieldText.h"

#include "dbf/index/KeyRuns.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxIndex.h"
#include "dbf/index/NsxTree.h"

namespace dbf {

namespace {

// Supplies the plural nouns CompileTag puts in its message about mismatched key types; any type
// not listed is worded as text.
const char* KeyTypeName(nsx::KeyType type) {
  switch (type) {
    case nsx::KeyType::kNumeric:
      return "numbers";
    case nsx::KeyType::kDate:
      return "dates";
    case nsx::KeyType::kLogical:
      return "logical values";
    default:
      return "texts";
  }
}

// The fields a key expression joins with "+", or nothing when it is more
// than field names.
std::vector<int> JoinedFields(std::string_view expr, const RecordLayout& layout) {
  // Splits at each plus sign, trims blanks and looks each part up. With "NAME + CITY" the first
  // plus is at 5, so the parts become NAME and CITY.
  std::vector<int> out;
  size_t at = 0;
  // The bound includes size() itself, so an empty expression or one ending in "+" still yields a
  // last, empty part, which makes the result empty.
  while (at <= expr.size()) {
    size_t plus = expr.find('+', at);
    if (plus == std::string_view::npos) plus = expr.size();
    std::string_view part = expr.substr(at, plus - at);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // Only letters, digits and underscores pass, so UPPER(NAME) fails on its parentheses and is
    // never looked up as a field.
    const bool name = !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
    const int f = name ? layout.Find(part) : -1;
    // One part that is no field discards those already found: callers take a non-empty result to
    // mean that the whole expression is plain fields.
    if (f < 0) return {};
    out.push_back(f);
    at = plus + 1;
  }
  return out;
}

// Counts the keys a source gives.
class CountingSource final : public nsx::KeySource {
 public:
  // Holds only a reference, so the wrapped source must outlive this object.
  explicit CountingSource(nsx::KeySource& in) : in_(in) {}
  uint16_t keyLength() const override { return in_.keyLength(); }
  bool Next(const uint8_t** key, uint32_t* recno) override {
    if (!in_.Next(key, recno)) return false;
    // Counted after the inner source has delivered, so the final failing call adds nothing. The
    // total is complete only once the consumer has drained the source.
    ++count_;
    return true;
  }
  Status status() const override { return in_.status(); }
  uint64_t count() const { return count_; }

 private:
  nsx::KeySource& in_;
  uint64_t count_ = 0;
};

// The keys of a tag of the index a build replaces, in the tree's own
// (ascending) order, under the records' numbers of now: keys of records
// gone since are passed over.
class OldKeys final : public nsx::KeySource {
 public:
  // The first key is fetched here, so on(), key() and recno() can be asked before any Next. A
  // descending cursor is walked from its last key backwards, which yields ascending order either
  // way.
  OldKeys(NsxIndex& old, int tag, const std::vector<uint32_t>* gone)
      : cursor_(&old, tag), gone_(gone), L_(old.Tag(tag).keyLength) {
    forward_ = !cursor_.descending();
    Take(forward_ ? cursor_.First() : cursor_.Last());
  }
  uint16_t keyLength() const override { return static_cast<uint16_t>(L_); }
  bool Next(const uint8_t** key, uint32_t* recno) override {
    if (!on_) return false;
    // Take below overwrites key_ with the following entry, so the caller is handed a pointer into
    // held_, which stays good until the next call.
    held_ = key_;
    *key = held_.data();
    *recno = recno_;
    Take(forward_ ? cursor_.Next() : cursor_.Prev());
    return true;
  }
  // Next returns false both at the end and after a read error, so a consumer must look here
  // afterwards to tell the two apart.
  Status status() const override { return status_; }

  // The key the next call gives, when there is one.
  bool on() const { return on_; }
  const uint8_t* key() const { return key_.data(); }
  uint32_t recno() const { return recno_; }

 private:
  // Settles on the entry the cursor reached with status st, stepping past entries of gone records
  // until one remains, the cursor ends or a step fails.
  void Take(Status st) {
    for (;;) {
      on_ = st.ok() && cursor_.Valid();
      if (!st.ok()) status_ = st;
      if (!on_) return;
      uint32_t r = cursor_.recno();
      if (gone_) {
        // gone_ must be ascending without duplicates: the position found is then the number of
        // gone records below r. With gone records 3 and 7, record 5 becomes 4, record 9 becomes 7,
        // and record 7 itself is skipped.
        const auto at = std::lower_bound(gone_->begin(), gone_->end(), r);
        if (at != gone_->end() && *at == r) {
          st = forward_ ? cursor_.Next() : cursor_.Prev();
          continue;
        }
        r -= static_cast<uint32_t>(at - gone_->begin());
      }
      recno_ = r;
      const std::string_view k = cursor_.key();
      key_.assign(reinterpret_cast<const uint8_t*>(k.data()), reinterpret_cast<const uint8_t*>(k.data()) + k.size());
      return;
    }
  }

  NsxCursor cursor_;
  const std::vector<uint32_t>* gone_;
  int L_;
  bool forward_ = true;
  bool on_ = false;
  Status status_;
  std::vector<uint8_t> key_, held_;
  uint32_t recno_ = 0;
};

}  // namespace

// bound_ is set before the tags are compiled. If that fails the bindings are left empty, and a
// later EnsureBound tries again instead of complaining of a missing layout.
Status NsxIndex::BindRecords(const RecordLayout& layout, ForCompiler forCompiler) {
  layout_ = layout;
  forCompiler_ = std::move(forCompiler);
  bound_ = true;
  return Rebind();
}

// Works out how a tag's keys are computed and which record bytes they depend on. With tolerate, a
// tag whose keys cannot be reproduced here is marked uncomputable and the call succeeds; missing
// fields, plain-field tags that no longer fit and an absent FOR evaluator are errors in both
// modes.
Status NsxIndex::CompileTag(const TagInfo& info, BoundTag* out, bool tolerate) const {
  *out = BoundTag();
  // A set 0x08 bit makes RecordChange and KeysDiffer pass over the tag altogether.
  out->maintained = (info.updateFlags & 0x08) == 0;
  // An expression naming a field this table lacks was written for another
  // table: the index is not this table's.
  std::string missing;
  for (const std::string* text : {&info.keyExpr, &info.forExpr})
    if (NamesMissingField(*text, layout_, &missing))
      return Status::Syntax(path() + ": tag " + info.name + ": [" + *text + "] names field " + missing +
                            " that the table lacks");
  for (const std::string* text : {&info.keyExpr, &info.forExpr})
    for (int f : FieldsNamed(*text, layout_)) {
      // Each byte range is listed once even when key and condition both name the field; otherwise
      // PartsChanged would count one changed field as two.
      const std::pair<uint32_t, uint32_t> read(layout_.fields[f].offset, layout_.fields[f].length);
      if (std::find(out->reads.begin(), out->reads.end(), read) == out->reads.end()) out->reads.push_back(read);
    }
  // The byte ranges in reads survive this, as Touches needs them to tell whether a write may alter
  // a tag that cannot be computed. The builder and condition are emptied so that no half-compiled
  // state is used.
  auto uncomputable = [&](const Status& why) {
    if (!tolerate) return why;
    out->computable = false;
    out->why = why.detail();
    out->builder = KeyBuilder();
    out->condition = nullptr;
    // A FOR condition it cannot evaluate may read the deleted flag.
    out->readsFlag = !info.forExpr.empty();
    return Status::Ok();
  };
  Status st = KeyBuilder::Compile(info.keyExpr, layout_, &out->builder);
  if (!st.ok()) return uncomputable(st);
  const std::vector<int> joined = JoinedFields(info.keyExpr, layout_);
  const auto character = [&](int f) { return layout_.fields[f].type == 'C'; };
  // all_of is true for an empty list, so the emptiness test keeps expressions that are more than
  // field names from being classed as field bytes.
  if (!joined.empty() && std::all_of(joined.begin(), joined.end(), character)) {
    out->rule = KeyRule::kFieldBytes;
  } else if (joined.size() == 1 && layout_.fields[joined[0]].type == 'L') {
    out->rule = KeyRule::kFieldBytes;
  } else if (joined.size() == 1) {
    out->rule = KeyRule::kOneField;
  }
  // Keys of another type or length than the expression gives here. Fields
  // as they stand give every program the same keys: the tag was made for
  // other fields. Any other expression: the program that made the tag
  // computes it by other rules.
  if (out->builder.type() != info.type || out->builder.length() != info.keyLength) {
    if (out->rule != KeyRule::kAny)
      return Status::Corruption(path() + ": tag " + info.name + " holds keys of " + std::to_string(info.keyLength) +
                                " bytes that its expression [" + info.keyExpr + "] no longer gives");
    // The type is compared before the length so that the reason names the more basic difference
    // when both disagree.
    if (out->builder.type() != info.type)
      return uncomputable(Status::NotSupported("its keys are " + std::string(KeyTypeName(info.type)) + " where [" +
                                               info.keyExpr + "] gives " + KeyTypeName(out->builder.type()) +
                                               " here"));
    return uncomputable(Status::NotSupported("its keys are " + std::to_string(info.keyLength) +
                                             " bytes long where [" + info.keyExpr + "] gives " +
                                             std::to_string(out->builder.length()) + " bytes here"));
  }
  out->readsFlag = out->builder.ReadsDeletedFlag();
  if (!info.forExpr.empty()) {
    if (!forCompiler_)
      return Status::NotSupported(path() + ": tag " + info.name + " has a FOR condition and no evaluator was given");
    std::unique_ptr<Expression> e;
    // The condition is compiled twice: this Expression shows that it is logical and whether it
    // reads the deleted flag, while forCompiler_ supplies the callable that is run on records.
    st = Expression::Compile(info.forExpr, layout_, &e, {}, Expression::Rules::kIndex);
    if (st.ok() && e->type() != Expression::Type::kLogical)
      st = Status::Syntax("FOR condition is not logical: " + info.forExpr);
    if (st.ok()) st = forCompiler_(info.forExpr, layout_, &out->condition);
    if (!st.ok()) return uncomputable(st);
    out->readsFlag = out->readsFlag || e->ReadsDeletedFlag();
  }
  return Status::Ok();
}

// Compiles into a local vector and swaps it in only when every tag succeeded. After a failure
// bindings_ is empty, which no longer matches the tag count, so EnsureBound compiles again on the
// next use.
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
  // Room for two keys of the greatest length: RecordChange and KeysDiffer put the old record's key
  // in the first half and the new one's in the second.
  scratch_.assign(2 * nsx::kMaxKeyLength, 0);
  return Status::Ok();
}

// A tag number outside the bindings, as before BindRecords, counts as computable and leaves why
// untouched. Callers that need certainty must have bound the layout first.
bool NsxIndex::Computable(int tag, std::string* why) const {
  if (tag < 0 || static_cast<size_t>(tag) >= bindings_.size()) return true;
  if (why) *why = bindings_[tag].why;
  return bindings_[tag].computable;
}

// Gives the key the other engine would store, and true only when it differs from ours. False also
// covers a record outside the FOR condition and one without a long number; key may have been
// overwritten even then.
bool NsxIndex::OtherKey(const BoundTag& b, const uint8_t* record, std::string* key) {
  if (b.condition && !b.condition(record)) return false;
  const size_t L = b.builder.length();
  std::string ours(L, '\0');
  // Build has to run before ReadLongNumber, which takes no record and so can only speak of one
  // already built.
  b.builder.Build(record, reinterpret_cast<uint8_t*>(ours.data()));
  if (!b.builder.ReadLongNumber()) return false;
  key->assign(L, '\0');
  b.builder.BuildAsOtherEngine(record, reinterpret_cast<uint8_t*>(key->data()));
  return *key != ours;
}

bool NsxIndex::OtherEngineKey(int tag, const uint8_t* record, std::string* key) const {
  if (tag < 0 || static_cast<size_t>(tag) >= bindings_.size() || !bindings_[tag].computable) return false;
  return OtherKey(bindings_[tag], record, key);
}

// Looks for the exact pair of key and record number; held stays false when the tag check fails.
Status NsxIndex::HoldsEntry(int tag, std::string_view key, uint32_t recno, bool* held) {
  *held = false;
  Status st = CheckTagIndex(tag);
  if (!st.ok()) return st;
  NsxCursor c(this, tag);
  return c.GoTo(key, recno, held);
}

bool NsxIndex::ReadsDeletedFlag() const {
  for (const BoundTag& b : bindings_)
    if (b.maintained && b.readsFlag) return true;
  return false;
}

// Decides by bytes read, not by keys, so it may say true where the key would come out the same. A
// null newRecord counts as no change, a null oldRecord as a change, since a new record may bring a
// key.
bool NsxIndex::Touches(const BoundTag& b, const uint8_t* oldRecord, const uint8_t* newRecord) {
  if (!newRecord) return false;
  if (!oldRecord) return true;
  // Byte 0 of a record is its deleted flag; it matters only to tags whose expressions read it.
  if (b.readsFlag && oldRecord[0] != newRecord[0]) return true;
  for (const auto& [offset, length] : b.reads)
    if (std::memcmp(oldRecord + offset, newRecord + offset, length) != 0) return true;
  return false;
}

// Counts the separate pieces of the record, the flag and each field range, that differ. A changed
// flag plus one changed field gives 2, where KeysDiffer no longer trusts a comparison of keys.
// Both records must be non-null.
int NsxIndex::PartsChanged(const BoundTag& b, const uint8_t* oldRecord, const uint8_t* newRecord) {
  int n = b.readsFlag && oldRecord[0] != newRecord[0] ? 1 : 0;
  for (const auto& [offset, length] : b.reads)
    if (std::memcmp(oldRecord + offset, newRecord + offset, length) != 0) ++n;
  return n;
}

// Compiles again when the number of bindings no longer matches the number of tags, as after tags
// were added or after a failed Rebind. Methods that index bindings_ by a tag number rely on this
// call.
Status NsxIndex::EnsureBound() {
  if (!bound_) return Status::InvalidArgument(path() + ": records used before the layout was bound");
  if (bindings_.size() != static_cast<size_t>(TagCount())) return Rebind();
  return Status::Ok();
}

namespace {

// An expression as written, for comparing two writings of it: upper case,
// without blanks.
std::string Squeezed(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

}  // namespace

// Finds the tag of the same name whose key and condition agree with def, or gives -1. The order
// and uniqueness of the two are not compared. Without info only the squeezed texts can match.
int NsxIndex::SameTag(const NsxIndex& ix, const TagDef& def, const TagInfo* info) const {
  const int t = ix.FindTag(def.name);
  if (t < 0) return -1;
  const TagInfo old = ix.Tag(t);
  bool sameKey = Squeezed(old.keyExpr) == Squeezed(def.keyExpr);
  if (!sameKey && info) {
    // Texts that differ may still be one expression, one of them with a shortened function name.
    // The old text is compiled so that its full form can be compared with the full form in info.
    KeyBuilder kb;
    sameKey = KeyBuilder::Compile(old.keyExpr, layout_, &kb).ok() && kb.fullExpression() == info->keyExpr;
  }
  bool sameFor = Squeezed(old.forExpr) == Squeezed(def.forExpr);
  // Requiring both conditions to be non-empty means that a filtered tag never matches an
  // unfiltered one.
  if (!sameFor && info && !old.forExpr.empty() && !info->forExpr.empty()) {
    std::unique_ptr<Expression> e;
    sameFor = Expression::Compile(old.forExpr, layout_, &e, {}, Expression::Rules::kIndex).ok() &&
              e->FullText() == info->forExpr;
  }
  return sameKey && sameFor ? t : -1;
}

// The cause and the tag name travel with the status, so a caller can recognise this refusal
// without parsing the message.
Status NsxIndex::ComputedElsewhere(const NsxIndex& ix, const std::string& name, const std::string& why) {
  return Status::NotSupported(ix.path() + ": tag " + name + " is computed otherwise by the program that made it (" +
                              why + "), and this program cannot build it as that program does; rebuild the index "
                              "with the program that made the tag")
      .With(Status::Cause::kUncomputableTag, name);
}

// Reports the first tag that cannot be computed; a single one is enough to refuse a rebuild of the
// whole index.
Status NsxIndex::Rebuildable() const {
  std::string why;
  for (int t = 0; t < TagCount(); ++t)
    if (!Computable(t, &why)) return ComputedElsewhere(*this, file_->root().tags[t].name, why);
  return Status::Ok();
}

// Decides what a new tag takes from the tag it replaces: nothing, single keys (kCarry) or all of
// them (kKeep). An error means that the old tag cannot be computed here and cannot be kept either.
// When a same tag exists its number is set, even if nothing is taken.
Status NsxIndex::PreviousTag(NsxIndex& previous, bool replacing, const TagDef& def, const TagInfo* info,
                             PreviousUse* use, int* tag, std::string* why) const {
  *use = PreviousUse::kNone;
  *tag = SameTag(previous, def, info);
  if (*tag < 0) return Status::Ok();
  if (previous.Computable(*tag, why)) {
    // Built from the records, each keeping the other engine's key it had
    // where the two knowingly differ. A tag built again in its own file
    // replaces its keys as it goes.
    if (replacing && info) *use = PreviousUse::kCarry;
    return Status::Ok();
  }
  // Only its own keys are its keys: they are kept, in a file that replaces
  // this one, when its tree is whole.
  CheckReport rep;
  // When the tag would replace itself in its own file the check is skipped and the refusal below
  // follows, because keeping the keys needs a second file to copy them from. A failed or
  // unfavourable check ends in the same refusal.
  Status st = replacing ? CheckTag(previous, *tag, nullptr, &rep) : Status::Ok();
  if (replacing && st.ok() && rep.ok()) {
    *use = PreviousUse::kKeep;
    return Status::Ok();
  }
  return ComputedElsewhere(previous, previous.Tag(*tag).name, *why);
}

// A rehearsal of the decision CreateTags makes when this index is its options.previous: the
// definitions are compared with this index's own tags and nothing is written.
Status NsxIndex::ReplacementRefused(const std::vector<TagDef>& defs) {
  Status st = EnsureBound();
  if (!st.ok()) return st;
  for (const TagDef& def : defs) {
    TagInfo info;
    const TagInfo* compiled = nullptr;
    KeyBuilder kb;
    // A definition that does not compile is no refusal in itself. It is passed on without info, so
    // it can match an old tag by text alone, and only an uncomputable match that is not whole is
    // refused.
    if (KeyBuilder::Compile(def.keyExpr, layout_, &kb).ok()) {
      info.keyExpr = kb.fullExpression();
      std::unique_ptr<Expression> e;
      if (def.forExpr.empty() ||
          Expression::Compile(def.forExpr, layout_, &e, {}, Expression::Rules::kIndex).ok()) {
        if (e) info.forExpr = e->FullText();
        compiled = &info;
      }
    }
    PreviousUse use;
    int tag = -1;
    std::string why;
    st = PreviousTag(*this, true, def, compiled, &use, &tag, &why);
    if (!st.ok()) return st;
  }
  return Status::Ok();
}

// Works in three stages: compile each definition and decide what it takes from the old tag, walk
// the records once while gathering keys for all built tags, then add the tags in the order of
// defs. A failure in the first two stages returns before any tag has been added.
Status NsxIndex::CreateTags(const std::vector<TagDef>& defs, uint32_t recordCount, const RecordWalk& walk,
                            const TagBuildOptions& options) {
  Status st = EnsureBound();
  if (!st.ok()) return st;
  // A tag that replaces one of the same name and expressions: in the file
  // the build replaces, or in this one.
  NsxIndex& previous = options.previous ? *options.previous : *this;
  const bool replacing = options.previous != nullptr;
  // These vectors run parallel to defs, one element per definition, and i means the same tag in
  // all of them.
  std::vector<TagInfo> infos(defs.size());
  std::vector<BoundTag> tags(defs.size());
  std::vector<PreviousUse> uses(defs.size(), PreviousUse::kNone);
  std::vector<int> olds(defs.size(), -1);
  std::vector<std::string> whys(defs.size());
  std::vector<uint16_t> lengths;
  // An expression that does not compile here, of a tag another program
  // made: that program's tag (kept, or refused), not a mistake of the
  // definition.
  auto foreign = [&](size_t i, const Status& why) {
    // No info is passed since nothing compiled, so the match is by text. A refusal from
    // PreviousTag takes precedence over the compile error, and the compile error stands unless the
    // old tag is kept.
    Status p = PreviousTag(previous, replacing, defs[i], nullptr, &uses[i], &olds[i], &whys[i]);
    if (!p.ok()) return p;
    return uses[i] == PreviousUse::kKeep ? Status::Ok() : why;
  };
  for (size_t i = 0; i < defs.size(); ++i) {
    TagInfo& info = infos[i];
    info.name = defs[i].name;
    for (char& c : info.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    info.keyExpr = defs[i].keyExpr;
    info.forExpr = defs[i].forExpr;
    info.descending = defs[i].descending;
    info.unique = defs[i].unique;
    st = KeyBuilder::Compile(info.keyExpr, layout_, &tags[i].builder);
    if (st.ok()) {
      // Stored with full function names, so that every program reads them.
      info.keyExpr = tags[i].builder.fullExpression();
      // The limit is tested on the full form, which can be longer than what the caller wrote.
      if (info.keyExpr.size() > static_cast<size_t>(nsx::kMaxExpression))
        return Status::Syntax("Invalid index expression [" + defs[i].keyExpr + "] of tag " + info.name +
                              ": longer than " + std::to_string(nsx::kMaxExpression) +
                              " characters with full function names");
      info.type = tags[i].builder.type();
      info.keyLength = tags[i].builder.length();
    }
    if (st.ok() && !info.forExpr.empty()) {
      std::unique_ptr<Expression> e;
      st = Expression::Compile(info.forExpr, layout_, &e, {}, Expression::Rules::kIndex);
      if (!st.ok()) {
        st = Status::Syntax("tag " + info.name + ": FOR condition: " + st.detail());
      } else {
        info.forExpr = e->FullText();
        if (info.forExpr.size() > static_cast<size_t>(nsx::kMaxExpression))
          return Status::Syntax("tag " + info.name + ": FOR condition [" + info.forExpr + "] is longer than " +
                                std::to_string(nsx::kMaxExpression) + " characters with full function names");
      }
    }
    // Starts tags[i] afresh and compiles the stored full form, so the builder used on the records
    // comes from the very text that goes into the file.
    if (st.ok()) st = CompileTag(info, &tags[i], false);
    if (st.ok()) {
      st = PreviousTag(previous, replacing, defs[i], &info, &uses[i], &olds[i], &whys[i]);
    } else {
      st = foreign(i, st);
    }
    if (!st.ok()) return st;
    if (uses[i] == PreviousUse::kKeep) {
      // Built from the keys the tag holds (no keys of the records).
      infos[i] = previous.Tag(olds[i]);
      tags[i] = BoundTag();
    }
    // Taken after a kept tag's description was swapped in. Kept tags need an entry too, or the
    // indexes into runs would no longer line up with defs.
    lengths.push_back(infos[i].keyLength);
  }
  std::vector<size_t> built;
  for (size_t i = 0; i < defs.size(); ++i)
    if (uses[i] != PreviousUse::kKeep) built.push_back(i);
  // A record that reads a number the other engine reads otherwise keeps,
  // in a tag carried over, the key that engine gave it (when the previous
  // tag holds it under the record's number there); `carried` lists them.
  std::vector<std::unique_ptr<NsxCursor>> previousCursors(defs.size());
  std::vector<std::vector<uint32_t>> carried(defs.size());
  std::string other;
  // Redirects *out to the other engine's key when the previous tag holds that key for this record.
  // The pointer leads into the shared string `other`, so it must be used before the next call.
  const auto carry = [&](size_t i, uint32_t recno, const uint8_t* record, const uint8_t** out) {
    if (uses[i] != PreviousUse::kCarry || !tags[i].builder.ReadLongNumber()) return;
    other.assign(tags[i].builder.length(), '\0');
    tags[i].builder.BuildAsOtherEngine(record, reinterpret_cast<uint8_t*>(other.data()));
    if (std::memcmp(other.data(), *out, other.size()) == 0) return;
    // The record's number in the previous file, before the records gone.
    uint32_t then = recno;
    // Undoes the renumbering of OldKeys and needs the same ascending list. With 3 and 7 gone,
    // record 7 of now goes to 8 for the first and 9 for the second, the number OldKeys turns back
    // into 7.
    if (options.previousGone)
      for (uint32_t gone : *options.previousGone) {
        if (gone > then) break;
        ++then;
      }
    // One cursor per tag, made at the first need, so tags without such numbers never open the
    // previous tree.
    if (!previousCursors[i]) previousCursors[i] = std::make_unique<NsxCursor>(&previous, olds[i]);
    // A previous tag that cannot be read there keeps nothing: the build
    // gives the record its key.
    bool held = false;
    if (!previousCursors[i]->GoTo(other, then, &held).ok() || !held) return;
    *out = reinterpret_cast<const uint8_t*>(other.data());
    carried[i].push_back(recno);
  };
  // Defaults to the folder of the index: "data/a" gives "data", "/a" gives "/" instead of an empty
  // string, and a bare name gives ".".
  std::string folder = options.tempFolder;
  if (folder.empty()) {
    const size_t slash = path().rfind('/');
    folder = slash == std::string::npos ? std::string(".") : path().substr(0, slash == 0 ? 1 : slash);
  }
  nsx::KeyRuns runs(lengths, recordCount, options.memory, folder);
  // The progress is told about every 16,384 records.
  constexpr uint32_t kProgressEvery = 1u << 14;
  bool cancelled = false;
  // The walk's callback can only answer true or false, so a failed Add is kept out here and read
  // after the walk.
  Status added;
  uint8_t key[nsx::kMaxKeyLength];
  st = walk([&](uint32_t recno, const uint8_t* record) {
    for (size_t i : built) {
      if (tags[i].condition && !tags[i].condition(record)) continue;
      tags[i].builder.Build(record, key);
      const uint8_t* k = key;
      carry(i, recno, record, &k);
      added = runs.Add(i, recno, k);
      if (!added.ok()) return false;
    }
    // Tested against the record number, not a count of calls, so it fires at 16,384, 32,768 and so
    // on. A false answer from the callback cancels the build.
    if (options.progress && recno % kProgressEvery == 0 && !options.progress(recno, recordCount)) {
      cancelled = true;
      return false;
    }
    return true;
  });
  // The walk's own error comes first, then that of Add, then a cancellation.
  if (st.ok()) st = added;
  if (st.ok() && cancelled) st = Status::InvalidArgument(path() + ": index build cancelled");
  if (!st.ok()) return st;
  // The answer to this last report is ignored: from here on the build can no longer be cancelled.
  if (options.progress) options.progress(recordCount, recordCount);
  // Cleared only now, so a build that fails earlier leaves the caller's lists as they were.
  if (options.keyCounts) options.keyCounts->clear();
  if (options.kept) options.kept->clear();
  for (size_t i = 0; i < defs.size(); ++i) {
    std::unique_ptr<nsx::KeySource> sorted;
    st = runs.Sorted(i, infos[i].unique, &sorted);
    if (!st.ok()) return st;
    CountingSource counted(*sorted);
    uint64_t count = 0;
    if (!carried[i].empty() && options.kept) {
      // One record 12 reads "record 12 holds", two read "record 12 and 1 other hold", and three
      // read "record 12 and 2 others hold".
      const std::vector<uint32_t>& c = carried[i];
      options.kept->push_back(
          {infos[i].name, "record " + std::to_string(c.front()) +
                              (c.size() > 1 ? " and " + std::to_string(c.size() - 1) +
                                                  (c.size() == 2 ? " other" : " others") + " hold"
                                            : std::string(" holds")) +
                              " the key the other engine gives, which reads a number of more than 15 digits "
                              "otherwise"});
    }
    if (uses[i] == PreviousUse::kKeep) {
      OldKeys old(previous, olds[i], options.previousGone);
      CountingSource copied(old);
      st = AddSortedTag(infos[i], recordCount, copied);
      count = copied.count();
      // A read error in the old tree looks like the end of its keys to the consumer. Without this
      // test a shortened tag would pass as complete.
      if (st.ok() && !old.status().ok()) st = old.status();
      if (st.ok() && options.kept) options.kept->push_back({infos[i].name, whys[i]});
    } else {
      st = AddSortedTag(infos[i], recordCount, counted);
      count = counted.count();
    }
    if (!st.ok()) return st;
    if (options.keyCounts) options.keyCounts->push_back(count);
  }
  return Status::Ok();
}

// Seeks the first entry not before the value and compares it, since that entry may already be a
// greater key. The target names no record, so any record holding the value counts. exists is set
// only when the call succeeds.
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
  return Status::NotSupported(path() + ": tag " + name +
                              ": this program does not compute its keys as the program that made it (" +
                              bindings_[tag].why + ")")
      .With(Status::Cause::kUncomputableTag, name);
}

// Used when the entry found for a record is the other engine's key, as opposed to a tag that
// cannot be computed at all.
Status NsxIndex::ForeignKey(int tag, uint32_t recno) const {
  const std::string& name = file_->root().tags[tag].name;
  return Status::NotSupported(path() + ": record " + std::to_string(recno) + " cannot be written: tag " + name +
                              " holds for it a key that this program does not compute from the record [" +
                              file_->tags()[tag].keyExpr +
                              "] (the program that made the tag computes it otherwise); rebuild the index with "
                              "the program that made the tag")
      .With(Status::Cause::kUncomputableTag, name);
}

// One routine for three changes: a null oldRecord adds a record, a null newRecord removes one, and
// two records replace one by the other. Each tag gets at most one deletion and one insertion.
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
                                  " would change and this program does not compute its keys as the program that "
                                  "made it (" + b.why + "); rebuild the index with the program that made the tag")
          .With(Status::Cause::kUncomputableTag, name);
    }
  }
  // From here to EndWrite there must be no early return: failures are kept in st, which ends the
  // loop and tells EndWrite whether the changes stand.
  st = file_->BeginWrite();
  if (!st.ok()) return st;
  uint8_t* oldKey = scratch_.data();
  uint8_t* newKey = scratch_.data() + nsx::kMaxKeyLength;
  for (int t = 0; t < TagCount() && st.ok(); ++t) {
    const BoundTag& b = bindings_[t];
    if (!b.maintained || !b.computable) continue;
    const int L = b.builder.length();
    const bool unique = file_->tags()[t].unique;
    // Membership is worked out for each side on its own, so an edit that only makes the FOR
    // condition true or false turns into a plain insertion or deletion.
    const bool oldIn = oldRecord && (!b.condition || b.condition(oldRecord));
    const bool newIn = newRecord && (!b.condition || b.condition(newRecord));
    if (oldIn) b.builder.Build(oldRecord, oldKey);
    if (newIn) b.builder.Build(newRecord, newKey);
    // Skips tags the change does not affect. The oldIn test guards the comparison: with both
    // records outside the tag, no key was built and scratch_ holds bytes of an earlier one.
    if (oldIn == newIn && (!oldIn || std::memcmp(oldKey, newKey, L) == 0)) continue;
    nsx::TagTree tree(*file_, t);
    const std::string& name = file_->root().tags[t].name;
    if (oldIn) {
      st = tree.Delete(oldKey, recno);
      if (st.code() == Status::Code::kNotFound) {
        // The key the other engine gives the record, where the two
        // knowingly differ, is that engine's: it is not moved (that engine
        // would no longer find it), and the write is refused.
        bool held = false;
        std::string other;
        // OtherKey builds into strings of its own, so newKey in scratch_ is still intact for the
        // insertion below.
        st = OtherKey(b, oldRecord, &other) ? HoldsEntry(t, other, recno, &held) : Status::Ok();
        if (held)
          st = ForeignKey(t, recno);
        else if (st.code() == Status::Code::kNotFound || st.ok())
          st = unique ? Status::Ok()
                      : Status::Corruption(path() + ": tag " + name + " lacks the key of record " +
                                           std::to_string(recno));
      }
    }
    if (st.ok() && newIn) {
      bool exists = false;
      // A unique tag keeps the entry already there, and a later record with the same value gets
      // none, without an error.
      if (unique) st = KeyValueExists(t, newKey, &exists);
      if (st.ok() && !exists) {
        st = tree.Insert(newKey, recno);
        // Insert's invalid argument here means that the same key and record number are already
        // present. That is a fault of the file and not of the caller, so it is reported as
        // corruption.
        if (st.code() == Status::Code::kInvalidArgument)
          st = Status::Corruption(path() + ": tag " + name + " already holds record " + std::to_string(recno));
      }
    }
  }
  // The first failure is the one returned; the result of EndWrite counts only when all tags
  // succeeded.
  Status end = file_->EndWrite(st.ok());
  return st.ok() ? end : st;
}

// Tells whether a write must go through the index, without writing anything. It leans towards
// true, as for several changed fields whose keys might still be equal. Both records must be
// non-null.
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
    // A stopped write may stay partly applied, field by field (see
    // table/RecordSettle.h): with two changed fields of one tag that may
    // give a key of neither record. Such a write goes through the index's
    // journal, which never leaves a record without its keys.
    if (PartsChanged(b, oldRecord, newRecord) > 1) {
      *differ = true;
      // With a key of two fields going from A, B to C, D, a stop between them leaves C, B, a key
      // that neither record gives.
      return Status::Ok();
    }
    // Membership is equal at this point, so a record outside before is outside after, and there
    // are no keys to compare.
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

// The key is written even when inTag comes back false. The buffer needs room for the tag's key
// length; kMaxKeyLength bytes are always enough.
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

// Gathers the keys in the order of the walk, unsorted, and only for records that meet the FOR
// condition. The previous content of out is replaced once the tag is known to be computable.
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
