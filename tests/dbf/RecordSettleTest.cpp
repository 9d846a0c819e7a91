// What a settle puts back of a stopped write, field by field: a field our
// write left torn goes back as it was; a record holding exactly a batch's
// write goes back; every other whole field stays, ours or another
// program's (which cannot be told apart); a region never written stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf/table/RecordSettle.h"

namespace {

using dbf::table::RecordShape;
using dbf::table::SettleRegion;

// One record at file offset 483: flag, NAME 16, CITY 12 (up to the sector
// boundary at 512), BALANCE 10, TEXT 601 (across the boundary at 1024).
constexpr uint64_t kAt = 483;
const RecordShape kShape{kAt, 640, {0, 1, 17, 29, 39}};

struct Fields {
  char name = 'n', city = 'o', balance = '0', text = 'p';
  // TEXT's bytes from the sector at 1024 on, when they differ.
  char textTail = 0;
  std::string Bytes() const {
    std::string r = " " + std::string(16, name) + std::string(12, city) + std::string(10, balance);
    const size_t head = 1024 - (kAt + 39);
    r += std::string(head, text) + std::string(601 - head, textTail ? textTail : text);
    return r;
  }
};

std::vector<uint8_t> U(const std::string& s) { return {s.begin(), s.end()}; }

TEST(RecordSettle, OnlyTornFieldsAndRecordsHoldingABatchsWriteGoBack) {
  const Fields before;
  Fields ours = before;  // CITY, BALANCE and TEXT changed
  ours.city = 'c', ours.balance = '1', ours.text = 'q';
  Fields again = ours;  // a batch's second write of the record: TEXT again
  again.text = 'r';
  auto with = [](Fields f, auto change) {
    change(f);
    return f;
  };
  struct Case {
    const char* name;
    std::vector<Fields> writes;  // our writes, in order (none: never written)
    bool batch;
    Fields now, expected;
  };
  const std::vector<Case> cases{
      {"single, as before", {ours}, false, before, before},
      {"single, whole", {ours}, false, ours, ours},
      {"single, TEXT torn", {ours}, false, with(ours, [](Fields& f) { f.textTail = 'p'; }), with(ours, [](Fields& f) { f.text = 'p'; })},
      // Another program added 1 to BALANCE as ours did; CITY and TEXT as
      // before: our write half done looks the same. Kept.
      {"single, BALANCE as ours, the rest as before", {ours}, false, with(before, [](Fields& f) { f.balance = '1'; }),
       with(before, [](Fields& f) { f.balance = '1'; })},
      {"single, another program's NAME over ours", {ours}, false, with(ours, [](Fields& f) { f.name = 'x'; }),
       with(ours, [](Fields& f) { f.name = 'x'; })},
      {"single, TEXT torn under another program's NAME", {ours}, false,
       with(ours, [](Fields& f) { f.name = 'x', f.textTail = 'p'; }),
       with(ours, [](Fields& f) { f.name = 'x', f.text = 'p'; })},
      {"batch, as its write left it", {ours}, true, ours, before},
      {"batch, as its second write left it", {ours, again}, true, again, before},
      {"batch, as its first write left it", {ours, again}, true, ours, before},
      {"batch, never written, another program's since", {}, true, with(before, [](Fields& f) { f.name = 'x'; }),
       with(before, [](Fields& f) { f.name = 'x'; })},
      {"batch, another program's NAME over its write", {ours}, true, with(ours, [](Fields& f) { f.name = 'x'; }),
       with(ours, [](Fields& f) { f.name = 'x'; })},
      {"batch, TEXT torn between its two writes", {ours, again}, true,
       with(ours, [](Fields& f) { f.text = 'r', f.textTail = 'q'; }), with(ours, [](Fields& f) { f.text = 'p'; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> now = U(c.now.Bytes()), b = U(before.Bytes());
    std::vector<std::vector<uint8_t>> images;
    for (const Fields& w : c.writes) images.push_back(U(w.Bytes()));
    std::vector<const uint8_t*> afters;
    for (const auto& i : images) afters.push_back(i.data());
    std::vector<uint8_t> out;
    const bool changed = SettleRegion(kShape, kAt, now.size(), now.data(), b.data(), afters, !c.batch, &out);
    EXPECT_EQ(std::string(out.begin(), out.end()), c.expected.Bytes());
    EXPECT_EQ(changed, c.expected.Bytes() != c.now.Bytes());
  }
}

}  // namespace
