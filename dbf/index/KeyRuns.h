// The keys of several tags gathered in one pass over a table, sorted in
// bounded memory.
//
// Keys are added record by record. They are kept in memory up to a byte
// budget shared by all tags; when it is reached, every tag's keys are sorted
// and written as one run to a temporary file in the given folder (on the
// same file system as the index, never the system's temporary folder), and
// gathering starts again. Each tag's keys then come out in key order, from
// memory when no run was written, else merged from its runs.
//
// The tags' runs are sorted and written by two threads at once (the
// caller's and a helper), each with its own sort room, which the budget
// counts; every run has room in the file for its longest coding, so the
// two write side by side without waiting for each other.
//
// Runs are written front-coded without trailing blanks, which shrinks the
// temporary file to well under the keys' size.
//
// The temporary file has no name where the file system allows it, so it
// cannot outlive the process; elsewhere it is named like the other build
// files (IsBuildFileName) and removed when the KeyRuns ends.
//
// One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbf/Status.h"
#include "dbf/io/ReadBuffer.h"
#include "dbf/index/KeyList.h"
#include "dbf/index/NsxBuild.h"

namespace dbf::nsx {

class KeyRuns {
 public:
  // `keyLengths`: one entry per tag. `expected`: records the pass will give
  // (room is taken for no more of them than the budget holds).
  KeyRuns(std::vector<uint16_t> keyLengths, uint32_t expected, size_t budget, std::string folder);
  ~KeyRuns();
  KeyRuns(const KeyRuns&) = delete;
  KeyRuns& operator=(const KeyRuns&) = delete;

  // Takes a key (the tag's key length in bytes) of a record.
  Status Add(size_t tag, uint32_t recno, const uint8_t* key) {
    KeyList& list = lists_[tag];
    if (list.size() >= capacity_) {
      Status st = SpillAll();
      if (!st.ok()) return st;
    }
    list.Add(recno, key);
    return Status::Ok();
  }

  // After the last Add: the keys of `tag` in (key, record) order; with
  // `unique` only the first record of every key value. Sources are taken
  // one after the other, each used up before the next is asked for.
  Status Sorted(size_t tag, bool unique, std::unique_ptr<KeySource>* out);

  // How many runs were written (for tests and figures).
  size_t RunCount() const { return runCount_; }

 private:
  // Run entries are front-coded: bytes shared with the entry before,
  // bytes that follow up to the trailing blanks, those bytes, and the
  // record number (4 bytes).
  struct Run {
    uint64_t offset;
    uint64_t bytes;
    uint64_t count;
  };
  class MemorySource;
  class MergeSource;
  // The room of one of the threads that sort and write runs.
  struct Lane {
    std::vector<uint32_t> order;
    io::ReadBuffer scratch;
    std::vector<uint8_t> buffer;
  };
  static constexpr size_t kLanes = 2;

  Status SpillAll();
  // Sorts tag `tag`'s keys and writes them as a run at `start`.
  Status SpillTag(size_t tag, uint64_t start, Lane& lane);
  Status OpenFile();

  std::vector<uint16_t> lengths_;
  size_t budget_;
  std::string folder_;
  size_t capacity_ = 0;  // keys per tag kept in memory
  std::vector<KeyList> lists_;
  std::vector<std::vector<Run>> runs_;
  Lane lanes_[kLanes];
  std::vector<io::ReadBuffer> mergeBuffers_;  // one per run, reused by each tag's merge
  size_t runCount_ = 0;
  bool finished_ = false;

  int fd_ = -1;
  std::string namedFile_;  // when the file system gave no unnamed file
  uint64_t fileEnd_ = 0;
};

// Temporary files of index builds are named "~nsx<number>.tmp" in the
// folder of the index they serve.
bool IsBuildFileName(const std::string& name);
std::string NewBuildFileName(const std::string& folder);
// Removes the build files of a folder that no live build holds (a build
// keeps its files locked while it runs).
void RemoveStaleBuildFiles(const std::string& folder);

}  // namespace dbf::nsx
