/*
 * Implements the key level of a compound index: opening a file, describing its tags, adding or
 * replacing a tag from sorted keys, and changing single (key, record) pairs. Tree work goes to
 * nsx::TagTree and nsx::BuildTree, while pages, locks and the tag table stay with the shared file_
 * object. A change checks its arguments first, then runs between BeginWrite and EndWrite, whose
 * argument says whether the pages are kept. Replacing a tag frees its old tree inside the same
 * update that builds the new one.
 */
#include "dbf/index/NsxIndex.h"

#include <cctype>

#include "dbf/index/NsxBuild.h"
#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxTree.h"

namespace dbf {

namespace {

// Copies field by field, so an option added to IndexOptions reaches the file layer only when it
// gets a line here too.
nsx::FileOptions ToFileOptions(const IndexOptions& o) {
  nsx::FileOptions f;
  f.exclusive = o.exclusive;
  f.readOnly = o.readOnly;
  f.syncWrites = o.syncWrites;
  f.journal = o.journal;
  f.takeTurns = o.takeTurns;
  f.lockTimeout = o.lockTimeout;
  f.restoreCompanion = o.restoreCompanion;
  f.judgeCompanion = o.judgeCompanion;
  f.syncCompanion = o.syncCompanion;
  f.repairKeys = o.repairKeys;
  f.holdCompanion = o.holdCompanion;
  f.rebuildTags = o.rebuildTags;
  f.owner = o.owner;
  f.companionFits = o.companionFits;
  f.describeCompanion = o.describeCompanion;
  f.notice = o.notice;
  return f;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts to unsigned char matter: std::toupper is undefined for negative values, which bytes
  // from 0x80 up become where char is signed.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Expects the name already in upper case but does not check that; AddSortedTag converts it before
// calling.
Status CheckTagInfo(const TagInfo& info, const std::string& path) {
  if (info.name.empty() || info.name.size() > nsx::kMaxTagName)
    return Status::InvalidArgument(path + ": tag name \"" + info.name + "\" must have 1 to 11 characters");
  for (char c : info.name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return Status::InvalidArgument(path + ": tag name \"" + info.name + "\" may hold only letters, digits and _");
  if (info.keyExpr.empty() || info.keyExpr.size() > nsx::kMaxExpression ||
      static_cast<unsigned char>(info.keyExpr[0]) < 0x20)
    return Status::InvalidArgument(path + ": key expression of tag " + info.name + " is empty or too long");
  if (info.forExpr.size() > nsx::kMaxExpression)
    return Status::InvalidArgument(path + ": FOR expression of tag " + info.name + " is too long");
  const bool charKey = info.type == nsx::KeyType::kCharacter;
  // Character keys may take 1 to 250 bytes. The other types have one fixed width: 1 for logical, 8
  // for numeric and date.
  const bool ok = charKey ? info.keyLength >= 1 && info.keyLength <= nsx::kMaxKeyLength
                          : info.keyLength == (info.type == nsx::KeyType::kLogical ? 1 : 8);
  if (!ok) return Status::InvalidArgument(path + ": tag " + info.name + " has an impossible key length");
  return Status::Ok();
}

}  // namespace

NsxIndex::~NsxIndex() = default;

// *out is assigned only after the file has opened, so a failure discards the half-made index and
// leaves the caller's pointer untouched.
Status NsxIndex::Open(const std::string& path, const IndexOptions& options, std::unique_ptr<NsxIndex>* out) {
  std::unique_ptr<NsxIndex> ix(new NsxIndex());
  Status st = nsx::NsxFile::Open(path, ToFileOptions(options), &ix->file_);
  if (!st.ok()) return st;
  *out = std::move(ix);
  return Status::Ok();
}

Status NsxIndex::Create(const std::string& path, const IndexOptions& options, std::unique_ptr<NsxIndex>* out) {
  std::unique_ptr<NsxIndex> ix(new NsxIndex());
  Status st = nsx::NsxFile::Create(path, ToFileOptions(options), &ix->file_);
  if (!st.ok()) return st;
  *out = std::move(ix);
  return Status::Ok();
}

const std::string& NsxIndex::path() const { return file_->path(); }

int NsxIndex::TagCount() const { return static_cast<int>(file_->tags().size()); }

// Joins two parallel lists: the name comes from the root header's tag table, the rest from the
// tag's own header page. The number is not range-checked here.
TagInfo NsxIndex::Tag(int tag) const {
  const nsx::TagHeader& h = file_->tags()[tag];
  TagInfo t;
  t.name = file_->root().tags[tag].name;
  t.keyExpr = h.keyExpr;
  t.forExpr = h.forExpr;
  t.type = h.type;
  t.keyLength = h.keyLength;
  t.descending = h.descending;
  t.unique = h.unique;
  t.updateFlags = h.updateFlags;
  return t;
}

int NsxIndex::FindTag(std::string_view name) const {
  const auto& tags = file_->root().tags;
  for (size_t i = 0; i < tags.size(); ++i)
    if (SameName(tags[i].name, name)) return static_cast<int>(i);
  return -1;
}

Status NsxIndex::CheckTagIndex(int tag) const {
  // Messages count tags from 1, so index 5 is reported as tag number 6.
  if (tag < 0 || tag >= TagCount())
    return Status::InvalidArgument(path() + ": no tag number " + std::to_string(tag + 1));
  return Status::Ok();
}

// The key's length cannot be checked through a bare pointer: the caller must supply as many bytes
// as the tag's key length.
Status NsxIndex::CheckKey(int tag, const uint8_t* key, uint32_t recno) const {
  Status st = CheckTagIndex(tag);
  if (!st.ok()) return st;
  if (key == nullptr || recno == 0)
    return Status::InvalidArgument(path() + ": a key needs its bytes and a record number from 1 on");
  return Status::Ok();
}

// Works in two passes: the whole tree is walked and its page offsets gathered before the first
// page is freed, so a damaged tree is reported with nothing freed yet. Must run inside an update;
// if a Free fails midway, the caller drops that update.
Status NsxIndex::FreeTree(int tag) {
  nsx::TagTree tree(*file_, tag);
  const uint64_t pagesInFile = file_->root().fileSize / nsx::kPageSize;
  std::vector<uint64_t> pages;
  std::vector<std::pair<uint64_t, int>> todo{{file_->tags()[tag].root, 0}};
  while (!todo.empty()) {
    auto [off, depth] = todo.back();
    todo.pop_back();
    // The root has depth 0, so depth 49 is the first refused. The page count also stops a tree
    // whose branches share or repeat pages, where visits could multiply long before the depth
    // limit is reached.
    if (depth > nsx::kMaxDepth || pages.size() > pagesInFile)
      return Status::Corruption(file_->What(off) + ": tree deeper than possible (a loop)");
    nsx::CachedPage* p = nullptr;
    bool leaf = false;
    Status st = tree.Node(off, depth == 0, &p, &leaf);
    if (!st.ok()) return st;
    pages.push_back(off);
    if (leaf) continue;
    // A branch with n keys has n + 1 children, the leftmost numbered -1. With 2 keys the loop
    // pushes 1, 0, -1, so the leftmost is popped first and pages are listed parent first, then
    // left to right.
    for (int c = nsx::Get16(p->bytes + 2) - 1; c >= -1; --c) {
      uint64_t child = 0;
      st = tree.Child(p, c, &child);
      if (!st.ok()) return st;
      todo.push_back({child, depth + 1});
    }
  }
  // Pages are freed in tree order, so a rebuild takes them back in reverse.
  for (uint64_t off : pages) {
    Status st = file_->Free(off);
    if (!st.ok()) return st;
  }
  return Status::Ok();
}

// Sorts the caller's list in place, then streams it to AddSortedTag, which relies on its source
// being in order already.
Status NsxIndex::AddTag(const TagInfo& given, uint32_t recordCount, KeyList* keys) {
  if (keys->keyLength() != given.keyLength)
    return Status::InvalidArgument(path() + ": keys for tag " + given.name + " have the wrong length");
  keys->Sort(given.unique);
  nsx::KeyListSource source(*keys);
  return AddSortedTag(given, recordCount, source);
}

Status NsxIndex::AddSortedTag(const TagInfo& given, uint32_t recordCount, nsx::KeySource& keys) {
  TagInfo info = given;
  for (char& c : info.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  Status st = CheckTagInfo(info, path());
  if (!st.ok()) return st;
  if (keys.keyLength() != info.keyLength)
    return Status::InvalidArgument(path() + ": keys for tag " + info.name + " have the wrong length");
  // From here to EndWrite errors are carried in st instead of returned, so that an update once
  // begun is always ended.
  st = file_->BeginWrite();
  if (!st.ok()) return st;
  const int existing = FindTag(info.name);
  // A replaced tag keeps its slot; a new one goes just past the last, such as slot 3 in a file
  // with 3 tags. The limit of 50 therefore applies to new tags only.
  const int slot = existing >= 0 ? existing : TagCount();
  uint64_t header = 0;
  if (existing < 0 && TagCount() >= nsx::kMaxTags) {
    st = Status::InvalidArgument(path() + ": an index file holds at most 50 tags");
  } else if (existing >= 0) {
    // Keeping the header page leaves the tag's address in the root table unchanged. The old tree
    // is freed before the build, so its pages can be used again.
    header = file_->root().tags[existing].header;
    st = FreeTree(existing);
  } else {
    nsx::CachedPage* p = nullptr;
    st = file_->Allocate(false, &p);
    if (st.ok()) header = p->offset;
  }
  uint64_t root = 0;
  // The record-number width follows the table's size, not the number of keys: 65,535 records give
  // 2 bytes, 70,000 give 3.
  if (st.ok()) st = nsx::BuildTree(*file_, nsx::TrailByte(info.type), nsx::BulkRecnoBytes(recordCount), keys, &root);
  if (st.ok()) {
    nsx::TagHeader h;
    h.updateFlags = 0;
    h.root = root;
    h.type = info.type;
    h.keyLength = info.keyLength;
    h.unique = info.unique;
    h.descending = info.descending;
    h.keyExpr = info.keyExpr;
    h.forExpr = info.forExpr;
    st = file_->PutTag(slot, info.name, header, h);
  }
  Status end = file_->EndWrite(st.ok());
  // The first error explains the failure, so it takes precedence over whatever ending the update
  // returned.
  if (!st.ok()) return st;
  if (!end.ok()) return end;
  // The compiled bindings must match the tag table, which has just gained or changed a tag.
  if (bound_) return Rebind();
  return Status::Ok();
}

Status NsxIndex::Insert(int tag, const uint8_t* key, uint32_t recno) {
  Status st = CheckKey(tag, key, recno);
  if (!st.ok()) return st;
  st = file_->BeginWrite();
  if (!st.ok()) return st;
  st = nsx::TagTree(*file_, tag).Insert(key, recno);
  // A pair already there is refused before anything changes.
  const bool unchanged = st.code() == Status::Code::kInvalidArgument;
  // A duplicate pair changed nothing, so the update ends as a success, and earlier changes grouped
  // with it are not dropped. The caller still receives the refusal.
  Status end = file_->EndWrite(st.ok() || unchanged);
  return st.ok() ? end : st;
}

Status NsxIndex::Delete(int tag, const uint8_t* key, uint32_t recno) {
  Status st = CheckKey(tag, key, recno);
  if (!st.ok()) return st;
  st = file_->BeginWrite();
  if (!st.ok()) return st;
  st = nsx::TagTree(*file_, tag).Delete(key, recno);
  // A missing pair is treated like a duplicate in Insert: nothing was changed, so nothing needs
  // dropping, yet kNotFound is returned.
  const bool unchanged = st.code() == Status::Code::kNotFound;
  Status end = file_->EndWrite(st.ok() || unchanged);
  return st.ok() ? end : st;
}

Status NsxIndex::BeginUpdate() { return file_->BeginWrite(); }

Status NsxIndex::EndUpdate(bool commit) { return file_->EndWrite(commit); }

Status NsxIndex::KeyCount(int tag, uint64_t* out) {
  Status st = CheckTagIndex(tag);
  if (!st.ok()) return st;
  // The scope lives until the function returns, so it covers the whole count; its status must be
  // checked before the tree is read.
  nsx::ReadScope scope(*file_);
  if (!scope.status().ok()) return scope.status();
  return nsx::TagTree(*file_, tag).CountAll(out);
}

std::unique_ptr<NsxCursor> NsxIndex::NewCursor(int tag) { return std::make_unique<NsxCursor>(this, tag); }

}  // namespace dbf
