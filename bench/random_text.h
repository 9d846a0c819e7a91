// Random field texts for the benchmarks' generated customer tables, in the
// bytes the tables store (CP949).
#pragma once

#include <random>
#include <string>

// A Hangul syllable of KS X 1001 (CP949 bytes).
inline std::string Syllable(std::mt19937& rng) {
  std::string s(2, ' ');
  s[0] = static_cast<char>(0xB0 + rng() % 25);
  s[1] = static_cast<char>(0xA1 + rng() % 94);
  return s;
}

// `n` random decimal digits.
inline std::string Digits(std::mt19937& rng, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
  return s;
}
