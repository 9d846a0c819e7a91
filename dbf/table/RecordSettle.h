// What the settle of a stopped write of ours may put back in a record.
//
// Another dBASE program may have written the record since our writer
// stopped (it knows nothing of our journals), and what it wrote can look
// like ours: a field it set to the value ours was writing, beside fields
// ours had not reached, looks exactly like our own write cut short by a
// power cut. So only what is provably still ours goes back:
//   - a record that holds exactly what one of our writes left in it (every
//     byte) is ours: a single write is whole and stays; a batch that did
//     not end puts it back as it was;
//   - a field (or the deleted flag) whose every sector holds what it held
//     before or what one of our writes put there, but not one of those
//     throughout, was left torn by our write (a power cut keeps any subset
//     of the sectors of unsynced writes; a kill can fall between two pages
//     of memory): it goes back as it was, whoever wrote the record since,
//     so that no field is ever left torn;
//   - every other field stays as it is, whole: as before, as ours, or
//     another program's. The stopped write may stay partly applied, field
//     by field.
// A region our writes never wrote is never touched.
//
// Pure functions over memory; no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dbf/Field.h"

namespace dbf::table {

// Where the records of a table file lie and where their fields begin.
struct RecordShape {
  uint64_t first = 0;            // file offset of record 1 (the header length)
  uint32_t length = 0;           // record length; 0: unknown (a region is one field)
  std::vector<uint32_t> starts;  // where each part begins in the record, ascending: 0 (the flag), the fields

  static RecordShape Of(uint64_t headerLength, const RecordLayout& layout);
};

// A region of the table file at `at`, n bytes: `now` as the file holds it,
// `before` as it was before the stopped write, `afters` as our writes left
// it, in order (none: never written). keepWhole: a record holding the last
// of them stays (a single write); else it goes back (a batch that did not
// end). Fills *out with the bytes the region must hold and returns whether
// they differ from now.
bool SettleRegion(const RecordShape& shape, uint64_t at, size_t n, const uint8_t* now, const uint8_t* before,
                  const std::vector<const uint8_t*>& afters, bool keepWhole, std::vector<uint8_t>* out);

}  // namespace dbf::table
