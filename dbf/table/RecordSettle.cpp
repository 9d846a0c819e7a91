#include "dbf/table/RecordSettle.h"

#include <algorithm>
#include <cstring>

#include "dbf/io/Sectors.h"

namespace dbf::table {

RecordShape RecordShape::Of(uint64_t headerLength, const RecordLayout& layout) {
  RecordShape s;
  s.first = headerLength;
  s.length = layout.recordLength;
  s.starts.push_back(0);
  for (const FieldDesc& f : layout.fields)
    if (f.length > 0 && f.offset > s.starts.back() && f.offset < s.length) s.starts.push_back(f.offset);
  return s;
}

namespace {

struct Part {
  size_t from = 0, to = 0;  // within the region
  uint64_t record = 0;      // parts of one record are judged together
};

bool Same(const uint8_t* a, const uint8_t* b, size_t from, size_t to) {
  return std::memcmp(a + from, b + from, to - from) == 0;
}

// Whether a part holds, sector by sector of the file, bytes from before
// and bytes of our writes, but none of them throughout.
bool Torn(uint64_t at, const uint8_t* now, const uint8_t* before, const std::vector<const uint8_t*>& afters,
          size_t from, size_t to) {
  if (Same(now, before, from, to)) return false;
  for (const uint8_t* a : afters)
    if (Same(now, a, from, to)) return false;
  for (size_t i = from; i < to;) {
    const size_t end = std::min(to, i + (io::kSectorSize - (at + i) % io::kSectorSize));
    bool known = Same(now, before, i, end);
    for (size_t k = 0; !known && k < afters.size(); ++k) known = Same(now, afters[k], i, end);
    if (!known) return false;  // another program's bytes
    i = end;
  }
  return true;
}

// The region cut into parts at every part boundary of the records it
// covers (one part where the records are not known).
std::vector<Part> PartsOf(const RecordShape& shape, uint64_t at, size_t n) {
  std::vector<Part> parts;
  for (size_t i = 0; i < n;) {
    Part p;
    p.from = i;
    p.to = n;
    const uint64_t offset = at + i;
    if (shape.length > 0 && !shape.starts.empty() && offset >= shape.first) {
      p.record = (offset - shape.first) / shape.length;
      const uint32_t inRecord = static_cast<uint32_t>((offset - shape.first) % shape.length);
      const auto next = std::upper_bound(shape.starts.begin(), shape.starts.end(), inRecord);
      const uint32_t end = next == shape.starts.end() ? shape.length : *next;
      p.to = std::min<size_t>(n, i + (end - inRecord));
    } else if (shape.length > 0) {
      p.record = UINT64_MAX;  // before the records: one part up to them
      p.to = std::min<size_t>(n, i + (shape.first - offset));
    }
    parts.push_back(p);
    i = p.to;
  }
  return parts;
}

}  // namespace

bool SettleRegion(const RecordShape& shape, uint64_t at, size_t n, const uint8_t* now, const uint8_t* before,
                  const std::vector<const uint8_t*>& afters, bool keepWhole, std::vector<uint8_t>* out) {
  out->assign(now, now + n);
  if (afters.empty()) return false;
  const std::vector<Part> parts = PartsOf(shape, at, n);
  bool changed = false;
  for (size_t first = 0; first < parts.size();) {
    size_t end = first;
    while (end < parts.size() && parts[end].record == parts[first].record) ++end;
    const size_t from = parts[first].from, to = parts[end - 1].to;
    // The record as one of our writes left it: ours.
    bool ours = false;
    for (size_t k = 0; !ours && k < afters.size(); ++k) ours = Same(now, afters[k], from, to);
    if (ours) {
      if (!keepWhole || !Same(now, afters.back(), from, to)) {
        std::memcpy(out->data() + from, before + from, to - from);
        changed = changed || !Same(now, before, from, to);
      }
    } else {
      for (size_t i = first; i < end; ++i) {
        if (!Torn(at, now, before, afters, parts[i].from, parts[i].to)) continue;
        std::memcpy(out->data() + parts[i].from, before + parts[i].from, parts[i].to - parts[i].from);
        changed = true;
      }
    }
    first = end;
  }
  return changed;
}

}  // namespace dbf::table
