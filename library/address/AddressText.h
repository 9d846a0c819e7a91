// Korean addresses given as free text.
//
// An address is kept in two lines: the administrative part (province, city,
// district, town) and the rest (parcel or building number, building name,
// unit). xSplitAddress cuts a one-line address into those lines by the
// suffixes of its administrative words; the spreadsheet import of
// customers uses it when a sheet holds the whole address in one column.
//
// Pure functions, thread-safe.
#pragma once

#include <QString>

struct AddressLines {
  QString district;  // up to and including the administrative words
  QString rest;      // parcel or building number, building, unit
};

// The suffix patterns, tried in this order (each entry a syllable and a
// blank; a pattern matches when every entry occurs in the address):
//   시 구 동 | 구 동 | 시 구 가 | 구 가 | 도 시 읍 | 시 읍 | 도 시 군 | 시 군 |
//   시 동 | 시 면 | 군 읍 리 | 군 면 리
// With a pattern the address is cut three times, each time in the text left
// by the cut before, just after the first occurrence of the entry's
// syllable; where an entry is not found (the third of a two-entry pattern,
// or an entry that only occurred before the last cut) one character is cut
// instead (normally the blank after the last suffix). The administrative
// line is the three pieces joined, the rest what is left; both trimmed.
// Without a pattern: the first 40 CP949 bytes (never ending inside a Korean
// syllable) and the rest, both as cut (not trimmed).
AddressLines xSplitAddressLines(const QString& address);

// One line of xSplitAddressLines: part 1 the administrative line, any other
// part the rest.
QString xSplitAddress(const QString& address, int part);
