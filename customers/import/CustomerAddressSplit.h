// Cuts a one-line Korean address into the two address lines of a customer:
// the administrative part (province, city, district, town) and the rest.
// Used by the spreadsheet import when a sheet holds the whole address in one
// column. Pure function, thread-safe.
#pragma once

#include <QString>

struct AddressLines {
  QString district;  // up to and including the administrative words
  QString rest;      // parcel or building number, building, unit
};

// The suffix patterns ("시 구 동", "구 동", ..., "군 면 리") are tried in a
// fixed order; the first whose suffixes all occur decides the cuts. Without
// any, the first 40 bytes (never ending inside a Korean syllable) and the
// rest.
AddressLines SplitAddressLines(const QString& address);
