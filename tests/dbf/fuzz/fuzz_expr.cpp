// Expressions from arbitrary text, compiled against a customer-like layout
// and evaluated on records made of the same bytes.
#include <cstdint>
#include <vector>

#include "dbf/Expression.h"
#include "dbf/table/DbfHeader.h"

// Compiles the input as an expression, then runs the survivor through all three evaluators, twice
// over one record; text that does not compile ends the run as a normal outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const dbf::RecordLayout layout = [] {
    dbf::RecordLayout l;
    dbf::table::ComputeLayout({{"SLM01", 'C', 30, 0, 0}, {"SLM05", 'C', 10, 0, 0},
                               {"SLM65", 'C', 80, 0, 0}, {"ANM05", 'N', 6, 0, 0},
                               {"BALANCE", 'N', 12, 2, 0}, {"BIRTH", 'D', 8, 0, 0},
                               {"VIP", 'L', 1, 0, 0}, {"NOTE", 'M', 10, 0, 0}},
                              &l);
    return l;
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<dbf::Expression> e;
  if (!dbf::Expression::Compile(text, layout, &e).ok()) return 0;
  std::vector<uint8_t> rec(layout.recordLength, ' ');
  // Laid in backwards from the input's last byte, so "A+B" gives a record starting "B+A"; a short
  // input leaves the rest blank, a long one is cut at the record length.
  for (size_t i = 0; i < rec.size() && i < size; ++i) rec[i] = data[size - 1 - i];
  for (int round = 0; round < 2; ++round) {
    (void)e->Test(rec.data());
    (void)e->Text(rec.data());
    (void)e->Number(rec.data());
    // Byte 0 is the deletion flag, so the second round sees the same fields in a deleted record.
    rec[0] = '*';
  }
  return 0;
}
