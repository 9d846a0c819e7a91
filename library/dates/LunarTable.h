// The packed table behind LunarCalendar (internal to library/dates).
//
// One 32-bit word per lunar year from LunarCalendar::kFirstLunarYear to
// LunarCalendar::kLastYear:
//   bits  0-11  month m (1-12) has 30 days when bit m-1 is set, else 29
//   bits 12-15  the leap month follows this regular month (0: no leap month)
//   bit  16     the leap month has 30 days, else 29
//   bits 17-22  solar date of lunar new year, as days after 1 January
//               of the same solar year
#pragma once

#include <cstdint>
#include <span>

namespace LunarCalendar::detail {

// The words, lunar year kFirstLunarYear first.
std::span<const std::uint32_t> PackedYears();

}  // namespace LunarCalendar::detail
