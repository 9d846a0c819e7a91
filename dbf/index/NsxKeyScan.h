// Every key of a tag, read straight from the tag's pages without a cursor:
// for searches that must look at each key anyway (a text anywhere inside a
// key) and care about the keys found, not about their order.
//
// The tree is read a level at a time: the pages of a level are sorted by
// their place in the file and read in large reads of neighbouring pages,
// so a tag costs about what reading its pages costs, not a descent and a
// cache lookup per key. Branch keys are handed out as they are met (each is
// a key of the tag as much as the leaf keys are); leaves are decoded
// against the branch key before them, each into one block of its keys'
// bytes that a search runs over at once. Keys come out in file order of
// their pages, not in key order. The working arrays lie on huge pages.
//
// The pages are read from the file, not through the file's page cache:
// the scan runs under the file's read lock, outside any update of this
// process (the pages of an update not yet written would be missed), and
// keeps nothing of the pages it read. Its working memory (the read window,
// the levels' arrays) is kept for the process's later scans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "dbf/IndexHooks.h"
#include "dbf/Status.h"
#include "dbf/index/NsxFile.h"

namespace dbf::nsx {

// Hands every key of tag `tag` (0-based) of `file` to `visit`, the keys of
// a page together (a branch page's, a leaf's). Takes the file's read lock
// for the whole scan. kInvalidArgument inside an update or batch of this
// file; kCorruption (naming the page) for a tree that is no sound tree:
// bad page kinds, counts or entries, a page outside the file, a tree
// deeper than possible or with more pages than the file.
Status ScanTagKeyBlocks(NsxFile& file, int tag, const KeyBlockVisitor& visit);

// The same, a key at a time, each with its fill bytes.
Status ScanTagKeys(NsxFile& file, int tag, const KeyVisitor& visit);

// Work that readies the working memory of the scans of tag `tag` ahead of
// them, for a process that wants its first scan as quick as its later
// ones: it lays out the tag's levels down to its leaves as a scan does, in
// the memory the process keeps for its scans, and touches every page of
// it. It may run on any thread, also after the file is closed; it reads
// the branch pages (a tenth of the tag or less) without the file's lock.
// A scan that begins while it runs stops it, and goes on in what it
// readied.
// *work is null inside an update or batch of this file, or where the file
// cannot be opened again for the work (the scans then ready their memory
// themselves). The work holds none of the file's locks.
Status ScanMemoryWarmUp(NsxFile& file, int tag, std::function<void()>* work);

}  // namespace dbf::nsx
