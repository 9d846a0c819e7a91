// Shared by every fuzz harness, the engine's and those above it: a private
// scratch folder (in memory when /dev/shm is there) and the input written to
// files in it. Plain C++ (the engine's harnesses have no Qt).
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzzfiles {

inline const std::string& ScratchDir() {
  static std::string dir = [] {
    std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/orvane-fuzz-XXXXXX";
    if (!mkdtemp(tmpl.data())) abort();
    return tmpl;
  }();
  return dir;
}

// Writes the bytes to `path`, replacing what was there.
inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Writes the bytes to `name` in the scratch folder; its path.
inline std::string Write(const char* name, const uint8_t* data, size_t size) {
  const std::string path = ScratchDir() + "/" + name;
  WriteFile(path, data, size);
  return path;
}

}  // namespace fuzzfiles
