// Numbers laid out by a picture of "#", "0", "," and ".", as the shop's
// screens show amounts and prices.
//
//   "#"  a digit when there is one      "0"  a digit always
//   ","  thousands separators           "."  the decimal point
//
// Before the point, the "0"s from the first one on give the least number of
// digits (so "###,###" shows nothing for 0 and "##0" shows "0"); after it,
// every "#" or "0" is a place the value is rounded to, and the places up to
// the last "0" are always shown ("###.##" gives "18.5" and "18", "###.#0"
// gives "18.50"). A negative value gets "-" in front.
//
// Examples: 12345 with "###,###,##0" -> "12,345"; 0 with "###,###" -> "";
// 18.456 with "###,###.##" -> "18.46".
// Pure function; thread-safe.
#pragma once

#include <QString>

QString xNumberPicture(double value, const QString& picture);
