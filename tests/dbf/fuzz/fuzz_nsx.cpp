// NSX index files on arbitrary bytes: the leaf decoder with its encoder as
// the oracle, then whole files opened, walked, sought, counted, checked and
// updated. Nothing may crash, hang or read out of bounds.
//
// The index module is compiled into this harness directly, so the runner's
// engine source list need not include it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/fuzz/FuzzFiles.h"
#include "dbf/index/KeyBuilder.cpp"
#include "dbf/index/KeyEncoding.cpp"
#include "dbf/index/KeyList.cpp"
#include "dbf/index/KeyRuns.cpp"
#include "dbf/index/NsxBuild.cpp"
#include "dbf/index/NsxCheck.cpp"
#include "dbf/index/NsxCursor.cpp"
#include "dbf/index/NsxFile.cpp"
#include "dbf/index/NsxFormat.cpp"
#include "dbf/index/NsxIndex.cpp"
#include "dbf/index/NsxKeyScan.cpp"
#include "dbf/index/NsxRecords.cpp"
#include "dbf/index/NsxTree.cpp"
#include "dbf/index/NsxTreeUpdate.cpp"

namespace {

using namespace dbf;

// Decoding a page either fails cleanly or gives keys that encode and decode
// back to themselves.
void FuzzLeaf(const uint8_t* data, size_t size) {
  if (size < nsx::kPageSize + 2) return;
  const int L = 1 + data[0] % nsx::kMaxKeyLength;
  const uint8_t trail = data[1] & 1 ? 0x20 : 0x00;
  const uint8_t* page = data + 2;
  std::vector<uint8_t> prev(data + 2 + nsx::kPageSize, data + std::min(size, 2 + nsx::kPageSize + L));
  prev.resize(L, trail);
  const bool withPrev = data[1] & 2;
  nsx::LeafKeys lk;
  if (!nsx::DecodeLeaf(page, L, trail, withPrev ? prev.data() : nullptr, "F", &lk).ok()) return;
  uint8_t again[nsx::kPageSize * 4] = {nsx::kNodeLeaf, static_cast<uint8_t>(lk.r)};
  size_t pos = nsx::kLeafHeader;
  for (int i = 0; i < lk.count; ++i) {
    const uint8_t* p = i == 0 ? (withPrev ? prev.data() : nullptr) : lk.Key(i - 1);
    pos += nsx::EncodeLeafEntry(lk.recnos[i], lk.r, lk.Key(i), p, L, trail, again + pos);
    if (pos > nsx::kPageSize) return;  // re-encoding may be longer than a foreign encoding
  }
  nsx::Put16(again + 2, static_cast<uint16_t>(lk.count));
  nsx::Put16(again + 4, static_cast<uint16_t>(pos));
  nsx::LeafKeys back;
  if (!nsx::DecodeLeaf(again, L, trail, withPrev ? prev.data() : nullptr, "F", &back).ok()) abort();
  if (back.keys != lk.keys || back.recnos != lk.recnos) abort();
}

void FuzzFile(const uint8_t* data, size_t size) {
  size -= size % nsx::kPageSize;
  if (size < nsx::kPageSize) return;
  std::vector<uint8_t> bytes(data, data + size);
  // Keep the size field true so that the pages get looked at.
  const bool pages = bytes[0] == nsx::kSignaturePages;
  nsx::Put32(bytes.data() + 10, static_cast<uint32_t>(pages ? size / nsx::kPageSize : size));
  const std::string path = fuzzfiles::ScratchDir() + "/F.NSX";
  fuzzfiles::WriteFile(path, bytes.data(), bytes.size());
  // Exclusive: no byte locks, so the time goes into the pages.
  IndexOptions options;
  options.exclusive = true;
  std::unique_ptr<NsxIndex> ix;
  if (!NsxIndex::Open(path, options, &ix).ok()) return;
  CheckReport file;
  (void)CheckFile(*ix, &file);
  for (int t = 0; t < ix->TagCount(); ++t) {
    uint64_t n = 0;
    (void)ix->KeyCount(t, &n);
    auto cur = ix->NewCursor(t);
    Status st = cur->First();
    for (int i = 0; i < 1000 && st.ok() && cur->Valid(); ++i) st = cur->Next();
    st = cur->Last();
    for (int i = 0; i < 1000 && st.ok() && cur->Valid(); ++i) st = cur->Prev();
    bool found = false;
    const std::string probe(reinterpret_cast<const char*>(data), std::min<size_t>(size, 3));
    (void)cur->Seek(probe, &found);
    uint64_t pos = 0;
    (void)cur->Position(&pos);
    cur->SetScope(std::string("\x20"), probe);
    (void)cur->Count(&n);
    CheckReport rep;
    (void)CheckTag(*ix, t, nullptr, &rep);
    // The key scan reads the same pages without the cursor: it fails
    // cleanly on a tree that is no tree, and never hands out a key longer
    // than the tag's.
    const size_t keyLength = ix->Tag(t).keyLength;
    (void)nsx::ScanTagKeys(ix->file(), t, [&](const uint8_t*, size_t len, uint32_t) {
      if (len > keyLength) abort();
      return true;
    });
    // Updates on whatever tree is there must fail cleanly or succeed.
    std::vector<uint8_t> key(ix->Tag(t).keyLength, 'A');
    if (ix->Insert(t, key.data(), 7).ok()) (void)ix->Delete(t, key.data(), 7);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzLeaf(data, size);
  FuzzFile(data, size);
  return 0;
}
