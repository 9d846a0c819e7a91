// The yearly call volume: the calls of one calendar year per month and
// day, from both call logs (the archive SLCID.DBF and the recent log
// SLCIDT.DBF) walked together in date and time order.
//
// A call from the same number as the call just before it (whichever log
// either is in, whatever day it was) is not counted again; a call with a
// month outside 1-12 or a day outside 1-31 is read but not counted.
#pragma once

#include <QString>

#include <array>
#include <functional>

#include "library/data/DbResult.h"

struct YearCounts {
  // counts[month][day], months 1-12, days 1-31; counts[month][32] is the
  // month's total. Row and column 0 stay unused.
  std::array<std::array<int, 33>, 13> counts{};

  int at(int month, int day) const { return counts[static_cast<size_t>(month)][static_cast<size_t>(day)]; }
  int total() const;
  // The largest day count: the first strictly greater value met month by
  // month, day by day; {0, 0} when every count is 0.
  std::pair<int, int> largest() const;
};

namespace CallVolume {

// Told the calls read so far and the calls of the year; false stops the
// count (what was counted stays).
using Step = std::function<bool(qint64 read, qint64 total)>;

DbResult Count(const QString& dataFolder, int year, YearCounts* out, const Step& step = {});

// A count as the table shows and prints it ("999,999"); a larger one keeps
// all its digits rather than losing the leading ones to the mask.
QString CountText(int count);

}  // namespace CallVolume
