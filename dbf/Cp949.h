// CP949 byte rules the engine needs: where characters begin, cutting
// without splitting a double-byte character, upper-casing and substring
// search that never touch half a character.
//
// A byte 0x81-0xFE opens a two-byte character; every other byte is a
// character of its own. Plain functions; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dbf::cp949 {

inline bool IsLeadByte(uint8_t b) { return b >= 0x81 && b <= 0xFE; }

// The largest length <= max at which the text can be cut without splitting
// a double-byte character.
size_t CutLength(const uint8_t* p, size_t n, size_t max);

// True when a character begins at pos (pos == n counts as a boundary).
bool IsBoundary(const uint8_t* p, size_t n, size_t pos);

// ASCII a-z to A-Z, leaving both bytes of double-byte characters alone.
// (Index keys of other programs change bytes inside double-byte characters;
// query evaluation must not.)
void UpperInPlace(uint8_t* p, size_t n);

// Position of the first occurrence of needle in hay that begins on a
// character boundary, or npos. An empty needle is found at 0.
size_t Find(const uint8_t* hay, size_t n, const uint8_t* needle, size_t m);

constexpr size_t npos = static_cast<size_t>(-1);

}  // namespace dbf::cp949
