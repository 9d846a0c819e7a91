/*
 * Works out from a log of file calls what a folder could hold after a crash. RunRecorded runs a
 * program with a preloaded recorder, ReadLog parses the log, and History sorts the calls into file
 * operations, name operations, syncs and marks. AfterKill and AfterPowerCut rebuild folders from
 * these, visitors receive the results, and Tally checks each distinct state once. A position k
 * means that the calls with an index below k have happened.
 */
#include "tests/support/CrashStates.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

extern "C" {
#include "tests/support/FileCallLog.h"
}

namespace crashstates {

namespace fs = std::filesystem;

namespace {

// The unit a torn write keeps or loses, aligned to file offsets and not to the start of the write.
constexpr int64_t kSector = 512;

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* KindName(uint32_t kind) {
  switch (kind) {
    case kFclOpen: return "open";
    case kFclOpenFolder: return "open folder";
    case kFclClose: return "close";
    case kFclWrite: return "write";
    case kFclTruncate: return "truncate";
    case kFclAllocate: return "allocate";
    case kFclSync: return "sync";
    case kFclRename: return "rename";
    case kFclLink: return "link";
    case kFclUnlink: return "unlink";
    case kFclMkdir: return "mkdir";
    case kFclMark: return "done";
  }
  return "?";
}

}  // namespace

// A record is a header followed directly by its path and data bytes. One cut short at the end of
// the log stops the loop and is dropped, while the calls before it are kept.
std::vector<Call> ReadLog(const std::string& path) {
  const std::string bytes = Slurp(path);
  std::vector<Call> calls;
  size_t at = 0;
  while (at + sizeof(FclHeader) <= bytes.size()) {
    FclHeader h;
    // Copied out because path and data lengths vary, so a header may start at an unaligned offset.
    std::memcpy(&h, bytes.data() + at, sizeof h);
    at += sizeof h;
    if (at + h.pathLength + h.dataLength > bytes.size()) break;
    Call c;
    c.kind = h.kind;
    c.fd = h.fd;
    c.a = h.a;
    c.b = h.b;
    c.c = h.c;
    c.path.assign(bytes, at, h.pathLength);
    at += h.pathLength;
    c.data.assign(bytes, at, h.dataLength);
    at += h.dataLength;
    calls.push_back(std::move(c));
  }
  return calls;
}

Folder ReadFolder(const std::string& path) {
  Folder files;
  for (const auto& e : fs::directory_iterator(path))
    if (e.is_regular_file()) files[e.path().filename().string()] = Slurp(e.path().string());
  return files;
}

// Keys are relative paths with forward slashes, so WriteFolder can lay the tree out elsewhere.
// Symbolic links need their own test, since is_regular_file() follows them.
Folder ReadTree(const std::string& path) {
  Folder files;
  for (const auto& e : fs::recursive_directory_iterator(path))
    if (e.is_regular_file() && !e.is_symlink())
      files[fs::relative(e.path(), path).generic_string()] = Slurp(e.path().string());
  return files;
}

// Replaces files of the same name and leaves others in place, so the target must start empty to
// hold exactly this state.
void WriteFolder(const Folder& files, const std::string& path) {
  for (const auto& [name, bytes] : files) {
    const fs::path p = fs::path(path) / name;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// Many crash points leave the same contents, so `check` runs once per contents and variant. A
// broken state is filed under its first problem only; the count grows with each such state, and
// `how` is kept from the first.
void Tally::Check(const Folder& files, const std::string& how,
                  const std::function<std::vector<std::string>(const Folder&)>& check, int variant) {
  if (!seen_.insert({Fingerprint(files), variant}).second) return;
  ++states_;
  const std::vector<std::string> problems = check(files);
  if (problems.empty()) return;
  ++broken_;
  auto& f = findings_[problems.front()];
  if (f.first++ == 0) f.second = how;
}

std::string Tally::Report() const {
  std::string r;
  for (const auto& [what, f] : findings_)
    r += "  " + std::to_string(f.first) + "x " + what + "\n    e.g. " + f.second + "\n";
  return r;
}

// Tally remembers this 64-bit value in place of the whole folder.
uint64_t Fingerprint(const Folder& files) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    // Ends each string with an extra step, so that name "ab" with contents "c" differs from name
    // "a" with contents "bc".
    h = (h ^ 0xFF) * 1099511628211ull;
  };
  for (const auto& [name, bytes] : files) {
    mix(name);
    mix(bytes);
  }
  return h;
}

// Walks the log once and gives each file a number that survives renames. Inodes tie the files in
// `before` to the opens in the log. Without its inode, a file's first open would start a separate
// entry, and its writes would not reach the named file.
History::History(const Folder& before, const std::map<std::string, uint64_t>& inodes, std::vector<Call> calls)
    : calls_(std::move(calls)) {
  std::map<uint64_t, int> byInode;
  for (const auto& [name, bytes] : before) {
    files_.push_back(File{bytes, {}, {}});
    const int id = static_cast<int>(files_.size()) - 1;
    initialNames_[name] = id;
    auto ino = inodes.find(name);
    if (ino != inodes.end()) byInode[ino->second] = id;
  }
  // Descriptor numbers are reused after a close, so these maps show what is open at the current
  // call, and an open removes its number from the other map.
  std::map<int, int> fileOfFd;  // open descriptors of files
  std::map<int, bool> folderFds;
  fileOfCall_.assign(calls_.size(), -1);
  for (size_t i = 0; i < calls_.size(); ++i) {
    const Call& c = calls_[i];
    switch (c.kind) {
      case kFclOpen: {
        int id;
        // A created file gets a new number even when its inode is known, because the system may
        // reuse the inode of a deleted file.
        const bool created = c.c == 1;
        auto known = byInode.find(static_cast<uint64_t>(c.b));
        if (created || known == byInode.end()) {
          files_.push_back(File{});
          id = static_cast<int>(files_.size()) - 1;
          byInode[static_cast<uint64_t>(c.b)] = id;
          if (created || c.c == 2) nameOps_.push_back(NameOp{i, NameOp::kCreate, "", c.path, id});
        } else {
          id = known->second;
        }
        // A created file is empty already, so only an existing one needs the cut to length 0 as an
        // operation.
        if (!created && (c.a & O_TRUNC)) {
          files_[id].ops.push_back(FileOp{i, FileOp::kTruncate, 0, 0, nullptr});
          fileOfCall_[i] = id;
        }
        fileOfFd[c.fd] = id;
        folderFds.erase(c.fd);
        break;
      }
      case kFclOpenFolder:
        folderFds[c.fd] = true;
        fileOfFd.erase(c.fd);
        break;
      case kFclClose:
        fileOfFd.erase(c.fd);
        folderFds.erase(c.fd);
        break;
      case kFclWrite:
      case kFclTruncate:
      case kFclAllocate: {
        // A descriptor with no known file is passed over, and fileOfCall_ stays -1 for the call.
        auto f = fileOfFd.find(c.fd);
        if (f == fileOfFd.end()) break;
        // Points at the data in calls_ instead of copying it, so calls_ must stay unchanged while
        // the operations are in use.
        FileOp op{i, FileOp::kWrite, c.a, static_cast<int64_t>(c.data.size()), &calls_[i].data};
        if (c.kind == kFclTruncate) op = FileOp{i, FileOp::kTruncate, c.a, 0, nullptr};
        if (c.kind == kFclAllocate) {
          if (c.c != 0) break;  // keeps the size: nothing a reader sees
          op = FileOp{i, FileOp::kAllocate, c.a, c.b, nullptr};
        }
        files_[f->second].ops.push_back(op);
        fileOfCall_[i] = f->second;
        break;
      }
      case kFclSync:
        // Folder syncs secure names and file syncs secure contents. They are kept apart because a
        // power cut can lose one without the other.
        if (folderFds.count(c.fd)) {
          folderSyncs_.push_back(i);
        } else if (auto f = fileOfFd.find(c.fd); f != fileOfFd.end()) {
          files_[f->second].syncs.push_back(i);
          fileOfCall_[i] = f->second;
        }
        break;
      case kFclRename:
        // The target name travels in the data field. The file is left at -1 and looked up by name
        // during replay.
        nameOps_.push_back(NameOp{i, NameOp::kRename, c.path, c.data, -1});
        break;
      case kFclLink:
        nameOps_.push_back(NameOp{i, NameOp::kLink, c.path, c.data, -1});
        break;
      case kFclUnlink:
        nameOps_.push_back(NameOp{i, NameOp::kUnlink, c.path, "", -1});
        break;
      case kFclMark:
        marks_.push_back(i);
        break;
      default:
        break;
    }
  }
}

// Marks are stored in call order, so a binary search can count those below k. With marks at calls
// 3 and 8, k = 8 gives 1 and k = 9 gives 2.
int History::MarksIn(size_t k) const {
  return static_cast<int>(std::lower_bound(marks_.begin(), marks_.end(), k) - marks_.begin());
}

// Counts the leading operations secured by the last sync before k. With operations at calls 2, 5
// and 7 and a sync at 6, k = 8 gives 2; k = 6 gives 0, as the sync has not run yet.
size_t History::DurableOps(const File& f, size_t k) const {
  size_t lastSync = 0;
  bool synced = false;
  for (size_t s : f.syncs)
    if (s < k) {
      lastSync = s;
      synced = true;
    }
  if (!synced) return 0;
  size_t n = 0;
  while (n < f.ops.size() && f.ops[n].call < lastSync) ++n;
  return n;
}

// Applies one operation to the contents. `sectors` picks the parts of a write that arrive, and
// null means the whole write. Growth is filled with zero bytes, as a gap in a file reads.
void History::Apply(const FileOp& op, std::string* bytes, const std::vector<bool>* sectors) {
  switch (op.kind) {
    case FileOp::kTruncate:
      bytes->resize(static_cast<size_t>(op.offset), '\0');
      return;
    case FileOp::kAllocate:
      if (static_cast<int64_t>(bytes->size()) < op.offset + op.length)
        bytes->resize(static_cast<size_t>(op.offset + op.length), '\0');
      return;
    case FileOp::kWrite: {
      const int64_t end = op.offset + op.length;
      for (int64_t from = op.offset; from < end;) {
        // A write of 600 bytes at offset 500 is split at 512 and 1024 into three pieces, numbered
        // 0, 1 and 2.
        const int64_t sectorEnd = std::min(end, (from / kSector + 1) * kSector);
        // A torn write's sectors are numbered from the first sector it touches.
        const size_t sector = static_cast<size_t>(from / kSector - op.offset / kSector);
        if (!sectors || (*sectors)[sector]) {
          // Only a kept sector grows the file: losing the last one leaves it shorter, while a lost
          // one before a kept one reads as zeros beyond the old end.
          if (static_cast<int64_t>(bytes->size()) < sectorEnd) bytes->resize(static_cast<size_t>(sectorEnd), '\0');
          std::memcpy(bytes->data() + from, op.data->data() + (from - op.offset), static_cast<size_t>(sectorEnd - from));
        }
        from = sectorEnd;
      }
      return;
    }
  }
}

// Replays name operations in the given order. A rename or link whose source is unknown does
// nothing. After a link, both names carry the same file number and so show the same contents.
std::map<std::string, int> History::NamesAfter(const std::vector<const NameOp*>& ops) const {
  std::map<std::string, int> names = initialNames_;
  for (const NameOp* op : ops) {
    switch (op->kind) {
      case NameOp::kCreate:
        names[op->to] = op->file;
        break;
      case NameOp::kRename: {
        auto f = names.find(op->from);
        if (f == names.end()) break;
        const int id = f->second;
        // The number is saved first, as erasing ends the iterator. A target name that already
        // exists then loses its old file.
        names.erase(f);
        names[op->to] = id;
        break;
      }
      case NameOp::kLink: {
        auto f = names.find(op->from);
        if (f != names.end()) names[op->to] = f->second;
        break;
      }
      case NameOp::kUnlink:
        names.erase(op->from);
        break;
    }
  }
  return names;
}

// A killed process loses no completed call, so syncs play no part here. `partialUpTo` is an offset
// in the file up to which write k is also applied: for 8000 bytes at offset 1000, the value 4096
// adds the first 3096 bytes.
Folder History::AfterKill(size_t k, int64_t partialUpTo) const {
  std::vector<const NameOp*> ops;
  for (const NameOp& op : nameOps_)
    if (op.call < k) ops.push_back(&op);
  Folder out;
  for (const auto& [name, id] : NamesAfter(ops)) {
    std::string bytes = files_[static_cast<size_t>(id)].initial;
    for (const FileOp& op : files_[static_cast<size_t>(id)].ops) {
      if (op.call < k) {
        Apply(op, &bytes, nullptr);
      } else if (op.call == k && partialUpTo > op.offset && op.kind == FileOp::kWrite) {
        FileOp part = op;
        part.length = std::min(op.length, partialUpTo - op.offset);
        Apply(part, &bytes, nullptr);
      }
    }
    out[name] = std::move(bytes);
  }
  return out;
}

// Draws one possible outcome from `rng`. Names and contents are drawn separately, so a file can
// appear under its new name without its new contents. The note lists each lost or torn call.
Folder History::AfterPowerCut(size_t k, std::mt19937& rng, std::string* how) const {
  std::string note = "power cut after call " + std::to_string(k) + " (" + std::to_string(MarksIn(k)) + " done)";
  // Names: those synced by the last folder sync, then a prefix of the rest.
  size_t lastFolderSync = 0;
  bool folderSynced = false;
  for (size_t s : folderSyncs_)
    if (s < k) {
      lastFolderSync = s;
      folderSynced = true;
    }
  std::vector<const NameOp*> durable, pending;
  // A sync of one folder counts for names in all folders, while a file sync secures no name.
  for (const NameOp& op : nameOps_) {
    if (op.call >= k) continue;
    (folderSynced && op.call < lastFolderSync ? durable : pending).push_back(&op);
  }
  // Both ends are included, so of three pending calls 0, 1, 2 or 3 survive. Name operations are
  // lost only from the end.
  const size_t kept = pending.empty() ? 0 : std::uniform_int_distribution<size_t>(0, pending.size())(rng);
  for (size_t i = kept; i < pending.size(); ++i) note += "; lost call " + std::to_string(pending[i]->call);
  durable.insert(durable.end(), pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(kept));
  // Per file: its synced ops, then a subset of the others, some torn.
  std::bernoulli_distribution keep(0.5), tear(0.25), sectorKept(0.5);
  Folder out;
  for (const auto& [name, id] : NamesAfter(durable)) {
    const File& f = files_[static_cast<size_t>(id)];
    std::string bytes = f.initial;
    const size_t synced = DurableOps(f, k);
    for (size_t i = 0; i < f.ops.size() && f.ops[i].call < k; ++i) {
      const FileOp& op = f.ops[i];
      if (i < synced) {
        Apply(op, &bytes, nullptr);
        continue;
      }
      // Each unsynced operation is drawn on its own, so a later write can survive an earlier one
      // that is lost.
      if (!keep(rng)) {
        note += "; lost call " + std::to_string(op.call);
        continue;
      }
      if (op.kind == FileOp::kWrite && op.length > 0 && tear(rng)) {
        // Length 0 is ruled out above because `last` could then fall before `first`. For 600 bytes
        // at offset 500 they are 0 and 2, which makes three sectors.
        const int64_t first = op.offset / kSector, last = (op.offset + op.length - 1) / kSector;
        std::vector<bool> sectors(static_cast<size_t>(last - first + 1));
        std::string kept = "";
        for (size_t s = 0; s < sectors.size(); ++s) {
          sectors[s] = sectorKept(rng);
          if (sectors[s]) kept += (kept.empty() ? "" : ",") + std::to_string(s);
        }
        note += "; tore call " + std::to_string(op.call) + " keeping sectors {" + kept + "}";
        Apply(op, &bytes, &sectors);
        continue;
      }
      Apply(op, &bytes, nullptr);
    }
    out[name] = std::move(bytes);
  }
  if (how) *how = note;
  return out;
}

// Visits each boundary between calls, from k = 0 with nothing done to k = size() with everything
// done, and then points inside longer writes.
void History::ForEachKill(const KillVisitor& visit) const {
  for (size_t k = 0; k <= size(); ++k)
    visit(AfterKill(k), k,
          "killed after call " + std::to_string(k) + " of " + std::to_string(size()) +
              (k > 0 ? " (" + Describe(k - 1) + ")" : std::string()));
  constexpr int64_t kPage = 4096;
  for (size_t i = 0; i < size(); ++i) {
    const Call& w = call(i);
    if (w.kind != kFclWrite) continue;
    // Starts at the first page end after the write's offset: 10000 bytes at offset 1000 are cut at
    // 4096 and 8192. The write's own end is left out, as that is the completed call.
    for (int64_t b = (w.a / kPage + 1) * kPage; b < w.a + static_cast<int64_t>(w.data.size()); b += kPage)
      visit(AfterKill(i, b), i,
            "killed inside call " + std::to_string(i) + " (" + Describe(i) + ") before byte " + std::to_string(b));
  }
}

void History::ForEachCrash(int powerCuts, uint32_t seed, const KillVisitor& visit) const {
  ForEachKill([&](const Folder& files, size_t k, const std::string& where) { visit(files, k, "killed " + where); });
  // The same seed and log give the same sequence of power cuts, so a finding can be repeated.
  std::mt19937 rng(seed);
  SamplePowerCuts(powerCuts, rng, visit);
}

// Gives text such as "#4 write fd 3 @0+512 [file 1]", where the last part appears only for calls
// tied to a file. `i` must be below the number of calls.
std::string History::Describe(size_t i) const {
  const Call& c = calls_[i];
  std::string s = "#" + std::to_string(i) + " " + KindName(c.kind);
  if (!c.path.empty()) s += " " + c.path;
  switch (c.kind) {
    case kFclWrite:
      s += " fd " + std::to_string(c.fd) + " @" + std::to_string(c.a) + "+" + std::to_string(c.data.size());
      break;
    case kFclTruncate:
      s += " fd " + std::to_string(c.fd) + " to " + std::to_string(c.a);
      break;
    case kFclAllocate:
      s += " fd " + std::to_string(c.fd) + " @" + std::to_string(c.a) + "+" + std::to_string(c.b);
      break;
    case kFclOpen:
      s += " fd " + std::to_string(c.fd) + (c.c == 1 ? " (created)" : "") + ((c.a & O_TRUNC) ? " (emptied)" : "");
      break;
    case kFclSync:
    case kFclClose:
    case kFclOpenFolder:
      s += " fd " + std::to_string(c.fd);
      break;
    case kFclRename:
    case kFclLink:
      s += " -> " + c.data;
      break;
    case kFclMark:
      s += " \"" + c.data + "\"";
      break;
    default:
      break;
  }
  if (fileOfCall_[i] >= 0) s += " [file " + std::to_string(fileOfCall_[i]) + "]";
  return s;
}

// Take these before the recorded run, since a replaced file has another inode afterwards. One
// failed stat empties the whole result, so a partial map is never returned.
std::map<std::string, uint64_t> InodesOf(const Folder& files, const std::string& path) {
  std::map<std::string, uint64_t> inodes;
  for (const auto& [name, bytes] : files) {
    struct stat st;
    if (::stat((fs::path(path) / name).c_str(), &st) != 0) return {};
    inodes[name] = st.st_ino;
  }
  return inodes;
}

// Returns an empty string when the program exits with 0, otherwise the raw wait status and its
// error output. args[0] must be a path, because execve does not search PATH.
std::string RunRecorded(const std::vector<std::string>& args, const std::string& recorder, const std::string& folder,
                        const std::string& logPath, const std::string& errPath) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("LD_PRELOAD=" + recorder);
  env.push_back("ORVANE_FILE_CALL_LOG=" + logPath);
  env.push_back("ORVANE_FILE_CALL_FOLDER=" + folder);
  // The pointer arrays refer into argStore and env, so neither may change once they are filled.
  // All of this is built before the fork, which leaves the child little to do.
  std::vector<std::string> argStore = args;
  std::vector<char*> argv, envp;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  // execve returns only on failure; the child then leaves with 127, which the parent reports like
  // other non-zero results.
  if (pid == 0) {
    FILE* err = std::freopen(errPath.c_str(), "w", stderr);
    (void)err;
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (pid < 0) return "fork failed";
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return "waitpid failed";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
  return "ended with status " + std::to_string(status) + ": " + Slurp(errPath);
}

// Visits `cuts` drawn states, or none when the log is empty. k starts at 1, so at least one call
// has happened unless a sync at index 0 is picked.
void History::SamplePowerCuts(int cuts, std::mt19937& rng, const KillVisitor& visit) const {
  std::vector<size_t> syncs;
  for (size_t i = 0; i < calls_.size(); ++i)
    if (calls_[i].kind == kFclSync) syncs.push_back(i);
  for (int tries = 0; tries < cuts && !calls_.empty(); ++tries) {
    size_t k = std::uniform_int_distribution<size_t>(1, calls_.size())(rng);
    // About half the draws go to a sync's own index, the moment just before it takes effect, when
    // the writes it would secure can still be lost.
    if (!syncs.empty() && rng() % 2) k = syncs[rng() % syncs.size()];
    std::string how;
    const Folder files = AfterPowerCut(k, rng, &how);
    visit(files, k, how);
  }
}

}  // namespace crashstates
