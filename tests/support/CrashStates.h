// The states a crash can leave a folder in, rebuilt from the log of the
// file-call recorder (FileCallLog.h) of a process that changed it.
//
// A killed process leaves every call it made: the state after the first k
// calls of the log, and inside a write that spans pages, the pages the
// kernel had copied (those before some page boundary). A power cut loses what was not on the disk yet, in any
// order: per file, the writes (and size changes) made since that file's
// last completed sync may each be lost or kept, and a kept write may be
// torn at 512-byte sectors (some of its sectors on the disk, the others
// not); a name made, changed or removed (create, rename, link, unlink)
// lasts only once a sync of its folder has returned, and the changes of
// names since then last as a prefix, in the order they were made (as a
// journalling file system keeps them).
//
// Plain values; one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace crashstates {

struct Call {
  uint32_t kind = 0;  // FclKind
  int fd = -1;
  int64_t a = 0, b = 0, c = 0;
  std::string path;
  std::string data;
};

// The calls of a recorder log, in order. Empty when the file is missing.
std::vector<Call> ReadLog(const std::string& path);

// A folder's files by name (relative to the folder).
using Folder = std::map<std::string, std::string>;

// Reads the regular files of a folder (not recursing).
Folder ReadFolder(const std::string& path);
// Reads the regular files of a folder and of every folder inside it, by
// their path relative to it ("COIN/DB202401.DBF"); links are not followed.
Folder ReadTree(const std::string& path);
// Writes every file of `files` into the (empty) folder at path.
void WriteFolder(const Folder& files, const std::string& path);
// A short fingerprint of a folder's names and bytes, to count distinct states.
uint64_t Fingerprint(const Folder& files);
// The states a test opens and what broke in them. Check(files, how, check)
// runs check on a state not met before (the same files with another
// `variant`, such as the number of operations reported done, count as
// another state); the states that gave problems are counted by their first
// problem, with the first state that showed it.
class Tally {
 public:
  void Check(const Folder& files, const std::string& how,
             const std::function<std::vector<std::string>(const Folder&)>& check, int variant = 0);
  int states() const { return states_; }
  int broken() const { return broken_; }
  // "  <count>x <problem>\n    e.g. <state>\n" for each first problem.
  std::string Report() const;

 private:
  std::set<std::pair<uint64_t, int>> seen_;
  std::map<std::string, std::pair<int, std::string>> findings_;  // first problem: count, state
  int states_ = 0, broken_ = 0;
};
// The inode of each file of `files` in the folder at path, by name (the
// recorder logs files by inode). Empty when one cannot be read.
std::map<std::string, uint64_t> InodesOf(const Folder& files, const std::string& path);

// Runs args[0] with its arguments under the file-call recorder (the shared
// object at `recorder`), which logs the calls on the files of `folder` to
// `logPath`, and waits for it. "" when it exited with 0, else how it ended
// and what it wrote to its standard error (kept at errPath).
std::string RunRecorded(const std::vector<std::string>& args, const std::string& recorder, const std::string& folder,
                        const std::string& logPath, const std::string& errPath);

class History {
 public:
  // `before`: the folder before the recorded run, with each file's inode
  // (as the recorder logs it).
  History(const Folder& before, const std::map<std::string, uint64_t>& inodes, std::vector<Call> calls);

  size_t size() const { return calls_.size(); }
  const Call& call(size_t i) const { return calls_[i]; }
  // The indexes of the calls that mark an operation reported done.
  const std::vector<size_t>& marks() const { return marks_; }
  // How many operations were reported done in the first k calls.
  int MarksIn(size_t k) const;

  // The folder as a process killed after its first k calls leaves it.
  // With partialUpTo, the kill fell inside call k, a write the kernel was
  // copying page by page: its bytes before file offset partialUpTo are in.
  Folder AfterKill(size_t k, int64_t partialUpTo = -1) const;
  // Every state a kill leaves: after each call, and inside each write
  // that spans pages of memory (the pages copied so far). `k` is the
  // number of calls whose effects are whole; `where` says where it fell.
  using KillVisitor = std::function<void(const Folder& files, size_t k, const std::string& where)>;
  void ForEachKill(const KillVisitor& visit) const;
  // A folder as a power cut after the first k calls may leave it, chosen
  // with rng; *how says which of the unsynced changes were lost or torn.
  Folder AfterPowerCut(size_t k, std::mt19937& rng, std::string* how) const;
  // `cuts` states a power cut may leave, chosen with rng: half of them just
  // before a sync returns (when the most writes wait for the disk), the
  // others after any call. `k` is the number of calls made before the cut,
  // `where` says which changes it lost or tore.
  void SamplePowerCuts(int cuts, std::mt19937& rng, const KillVisitor& visit) const;
  // Every state a kill leaves (ForEachKill), then `powerCuts` states a power
  // cut leaves, chosen with a generator seeded with `seed`: half the cuts
  // fall just before a sync returns, when the most writes wait for the disk.
  void ForEachCrash(int powerCuts, uint32_t seed, const KillVisitor& visit) const;

  // One line per call, for reproducers.
  std::string Describe(size_t i) const;

 private:
  struct FileOp {
    size_t call;
    enum Kind { kWrite, kTruncate, kAllocate } kind;
    int64_t offset, length;  // kTruncate: offset = new size
    const std::string* data;
  };
  struct NameOp {
    size_t call;
    enum Kind { kCreate, kRename, kLink, kUnlink } kind;
    std::string from, to;
    int file;  // kCreate
  };
  struct File {
    std::string initial;
    std::vector<FileOp> ops;
    std::vector<size_t> syncs;  // calls that synced it
  };
  // The last sync of file f among the first k calls: the index of the
  // first op not covered by it.
  size_t DurableOps(const File& f, size_t k) const;
  static void Apply(const FileOp& op, std::string* bytes, const std::vector<bool>* sectors);
  std::map<std::string, int> NamesAfter(const std::vector<const NameOp*>& ops) const;

  std::vector<Call> calls_;
  std::vector<size_t> marks_;
  std::vector<File> files_;
  std::map<std::string, int> initialNames_;
  std::vector<NameOp> nameOps_;
  std::vector<size_t> folderSyncs_;
  std::vector<int> fileOfCall_;  // per call: the file it changed, or -1
};

}  // namespace crashstates
