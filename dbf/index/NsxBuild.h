// One-pass build of a tag's tree from sorted keys, page for page as the
// other engines build it: leaves filled as far as they go, keys carried up
// as leaves and branches fill, pages numbered in the order they are written.
#pragma once

#include <cstdint>

#include "dbf/Status.h"
#include "dbf/index/KeyList.h"
#include "dbf/index/NsxFile.h"

namespace dbf::nsx {

// Writes the tree of `sorted` (already in key order) and returns its root
// page. `r` is the record-number width of the leaves. Pages come from the
// free list first, then from the end of the file.
// REQUIRES: the file is in an update; sorted.keyLength() is the tag's.
Status BuildTree(NsxFile& file, uint8_t trail, int r, const KeyList& sorted, uint64_t* root);

}  // namespace dbf::nsx
