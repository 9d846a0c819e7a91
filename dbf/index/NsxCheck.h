// Consistency check of an NSX file, for the system check and `dbfutil check`.
//
// A tag is sound when its tree is well-formed (page kinds, all leaves at one
// depth, leaf keys decode, keys strictly ascending across the whole walk,
// branch key counts within limits) and, when the table's keys are given,
// holds exactly one key per record that belongs in it (for a UNIQUE tag:
// no key value twice, each carried by one of the records that have it; a
// value may lack its key, as after its holder moved to another value).
// A file is sound when every tag is, the free list holds only free pages,
// and every page is the root header, a tag header, a tree page or free.
//
// Problems go into the report; the returned Status only fails when the check
// itself could not run (lock or read errors).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dbf/Status.h"
#include "dbf/index/KeyList.h"

namespace dbf {

class NsxIndex;

struct CheckReport {
  std::vector<std::string> problems;  // empty when sound
  uint64_t keys = 0;                  // keys walked
  uint64_t pages = 0;                 // pages visited
  int depth = 0;                      // levels of the deepest tree
  uint64_t missing = 0;               // expected keys not in the tag
  uint64_t extra = 0;                 // tag keys no record has
  bool ok() const { return problems.empty(); }
};

// `expected`: the key of every record that belongs in the tag (any order,
// see NsxIndex::CollectKeys), or null to check the tree alone.
Status CheckTag(NsxIndex& index, int tag, const KeyList* expected, CheckReport* out);
// Every tag's tree, the free list and the page accounting.
Status CheckFile(NsxIndex& index, CheckReport* out);

}  // namespace dbf
