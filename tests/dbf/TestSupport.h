// Helpers shared by the table engine tests: fixture copies in a private
// temporary folder, UTF-8 to CP949 conversion, file bytes.
#pragma once

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "dbf/Options.h"

namespace dbftest {

namespace fs = std::filesystem;

inline std::string FixturePath(const std::string& name) {
  return std::string(ORVANE_FIXTURES_DIR) + "/" + name;
}

// The names of the files in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh folder under the system temp folder, removed at the end. With
// inMemory, in memory (/dev/shm) where there is one: for tests that write
// and sync many folders, where a sync there costs nothing.
class TempDir {
 public:
  explicit TempDir(bool inMemory = false) {
    const bool shm = inMemory && fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0;
    std::string tmpl = ((shm ? fs::path("/dev/shm") : fs::temp_directory_path()) / "orvane-dbf-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Copies a fixture (for example "CUST.DBF" or "encrypted/SLPASS21.DBF")
  // into the folder under the given name (default: its own file name).
  std::string Copy(const std::string& fixture, std::string as = "") const {
    if (as.empty()) as = fs::path(fixture).filename().string();
    fs::copy_file(FixturePath(fixture), File(as), fs::copy_options::overwrite_existing);
    fs::permissions(File(as), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
    return File(as);
  }
  // Copies a table with its memo and index files.
  std::string CopyTable(const std::string& base) const {
    for (const char* ext : {".DBF", ".SMT", ".NSX"})
      if (fs::exists(FixturePath(base + ext))) Copy(base + ext);
    return File(base + ".DBF");
  }

 private:
  std::string path_;
};

// A TempDir in memory where there is one.
class ScratchDir : public TempDir {
 public:
  ScratchDir() : TempDir(true) {}
};

// A writer that takes every write to the disk before reporting it done,
// waiting up to `lockWait` for a lock another user holds; without the
// journal (`journal` false) it writes as the other dBASE programs of a
// shop do.
inline dbf::OpenOptions FullCommit(std::chrono::milliseconds lockWait, bool journal = true) {
  dbf::OpenOptions o;
  o.engine.lockTimeout = lockWait;
  o.commit = dbf::CommitLevel::kFull;
  o.journal = journal;
  return o;
}

// A number from the environment (a longer run by hand), else `fallback`.
inline int EnvNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A table file's bytes with the date of its last update (header bytes 1-3)
// blanked: a write stamps today's date, whatever day the file was made.
inline std::vector<uint8_t> WithoutDate(std::vector<uint8_t> b) {
  if (b.size() > 3) b[1] = b[2] = b[3] = 0;
  return b;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// UTF-8 text to CP949 bytes (tests write Korean as UTF-8 literals).
inline std::string Cp949(const std::string& utf8) {
  iconv_t cd = iconv_open("CP949", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("not CP949: " + utf8);
  out.resize(out.size() - outLeft);
  return out;
}

inline std::string Hex(std::string_view bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (unsigned char c : bytes) {
    if (!s.empty()) s += ' ';
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

}  // namespace dbftest
