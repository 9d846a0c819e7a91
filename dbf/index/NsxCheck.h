// Consistency check of an NSX file, for the system check and `dbfutil check`.
//
// A tag is sound when its tree is well-formed (page kinds, all leaves at one
// depth, leaf keys decode, keys strictly ascending across the whole walk,
// branch key counts within limits) and, when the table's keys are given,
// holds exactly one key per record that belongs in it (for a UNIQUE tag:
// no key value twice, each carried by one of the records that have it; a
// value may lack its key, as after its holder moved to another value).
// A key that is not the one this program computes for its record may be
// the other engine's (CheckOptions::foreignKeys); a tag whose keys cannot
// be computed here is checked by its record numbers (CheckOptions::records).
// A file is sound when every tag is, the free list holds only free pages,
// and every page is the root header, a tag header, a tree page or free.
//
// Problems go into the report; the returned Status only fails when the check
// itself could not run (lock or read errors).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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
  // CheckOptions::foreignKeys: records whose one key in the tag is not the
  // expected one, taken for another program's computation (ascending).
  std::vector<uint32_t> foreign;
  bool ok() const { return problems.empty(); }
};

struct CheckOptions {
  // With expected keys: a record whose key is not the expected one while
  // the tag holds exactly one key for it, that key the one the other
  // engine gives the record (told by this function, given the record
  // number and the key the tag holds), is not a problem but goes to
  // CheckReport::foreign: the tag is sound for that engine. Otherwise such
  // a record is a key missing and a key no record gives.
  std::function<bool(uint32_t recno, std::string_view key)> foreignKeys;
  // Without expected keys (a tag whose keys cannot be computed here): the
  // record numbers its keys must have. Each key names a record from 1 to
  // `records`, no record twice, and with `everyRecord` (no FOR condition,
  // not UNIQUE) every record but those of `exempt` has one.
  bool checkRecords = false;
  uint32_t records = 0;
  bool everyRecord = false;
  std::vector<uint32_t> exempt;
};

// `expected`: the key of every record that belongs in the tag (any order,
// see NsxIndex::CollectKeys), or null to check the tree alone.
Status CheckTag(NsxIndex& index, int tag, const KeyList* expected, CheckReport* out,
                const CheckOptions& options = {});
// Every tag's tree, the free list and the page accounting.
Status CheckFile(NsxIndex& index, CheckReport* out);

}  // namespace dbf
