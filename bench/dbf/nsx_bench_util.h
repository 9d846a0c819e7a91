// Shared by the NSX benchmarks: synthetic keys and a scratch folder.
#pragma once

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "dbf/index/KeyEncoding.h"
#include "dbf/index/KeyList.h"
#include "dbf/index/NsxIndex.h"

namespace nsxbench {

// Supplies repeatable keys, tag descriptions and open options for index benchmarks. The scratch
// folder is made on first use and shared by the whole process; mkdtemp writes the unique name into
// the template string in place. Key lists number their records from 1 to n and come from fixed
// default seeds, so each run sorts the same data. The length given to Tag has to match the key
// width of the list it is built from.
inline const std::string& Scratch() {
  static std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvane-nsxbench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    return tmpl;
  }();
  return dir;
}

constexpr uint16_t kNameLength = 20;

// Name-like character keys: a surname-like head shared by many, then random.
inline dbf::KeyList NameKeys(uint32_t n, uint32_t seed = 1) {
  std::mt19937 rng(seed);
  dbf::KeyList keys(kNameLength);
  keys.Reserve(n);
  char k[kNameLength];
  for (uint32_t r = 1; r <= n; ++r) {
    std::memset(k, ' ', sizeof k);
    // Lengths run from 6 to 15, so at least five of the twenty bytes stay blank.
    const int len = 6 + rng() % 10;
    k[0] = static_cast<char>(0xB0 + rng() % 24);  // a Hangul lead byte
    // 24 lead bytes times 90 second bytes give 2,160 heads, so a million keys share each one about
    // 460 times.
    k[1] = static_cast<char>(0xA1 + rng() % 90);
    for (int i = 2; i < len; ++i) k[i] = static_cast<char>('A' + rng() % 26);
    keys.Add(r, reinterpret_cast<const uint8_t*>(k));
  }
  return keys;
}

inline dbf::KeyList NumberKeys(uint32_t n, uint32_t seed = 2) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-1e6, 1e7);
  dbf::KeyList keys(8);
  keys.Reserve(n);
  uint8_t k[8];
  for (uint32_t r = 1; r <= n; ++r) {
    // Rounds to two decimals: 1234.5678 becomes 1234.57. About one value in eleven is negative, so
    // both signs get sorted.
    dbf::nsx::EncodeNumberKey(std::round(d(rng) * 100) / 100, k);
    keys.Add(r, k);
  }
  return keys;
}

inline dbf::TagInfo Tag(const char* name, dbf::nsx::KeyType type, uint16_t length) {
  dbf::TagInfo t;
  t.name = name;
  t.keyExpr = name;
  t.type = type;
  t.keyLength = length;
  return t;
}

inline dbf::IndexOptions Exclusive() {
  dbf::IndexOptions o;
  o.exclusive = true;
  return o;
}

}  // namespace nsxbench
