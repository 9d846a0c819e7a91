/*
 * Converts by counting days from the lunar new year. Years unpacks the table once into records,
 * Record finds one by its year, and both directions walk the month lengths: SolarToLunar takes
 * them off a day offset until the month is found, LunarToSolar adds them up to the wanted month.
 * ConvertDate wraps both for date texts and turns an empty answer into kNoLunarDate. The year
 * names need no table; they follow from the year's place in cycles of 10 and 12.
 */
#include "library/dates/LunarCalendar.h"

#include "library/dates/DateFields.h"
#include "library/dates/LunarTable.h"

#include <vector>

namespace LunarCalendar {
namespace {

// The unpacked table, built once.
const std::vector<TLunarYear>& Years() {
  // Initialised once even when several threads call, and const afterwards, so the pointers Record
  // returns stay valid.
  static const std::vector<TLunarYear> years = [] {
    std::vector<TLunarYear> out;
    const auto packed = detail::PackedYears();
    out.reserve(packed.size());
    // The words carry no year; their order alone gives it, the first being 1900.
    int year = kFirstLunarYear;
    for (const std::uint32_t word : packed) {
      TLunarYear rec;
      // Bits 0 to 11 hold the month lengths, bits 12 to 15 the leap month, bit 16 its length and
      // bits 17 to 22 the days from 1 January to the new year, where 30 means 31 January.
      for (int m = 0; m < 12; ++m) rec.MonthDays[m] = (word >> m) & 1u ? 30 : 29;
      rec.LeapMonth = static_cast<int>((word >> 12) & 0xFu);
      rec.LeapDays = rec.LeapMonth == 0 ? 0 : ((word >> 16) & 1u ? 30 : 29);
      rec.NewYear = QDate(year, 1, 1).addDays(static_cast<int>((word >> 17) & 0x3Fu));
      out.push_back(rec);
      ++year;
    }
    return out;
  }();
  return years;
}

const TLunarYear* Record(int year) {
  const auto& years = Years();
  const int index = year - kFirstLunarYear;
  if (index < 0 || index >= static_cast<int>(years.size())) return nullptr;
  return &years[index];
}

QString DateText(int year, int month, int day) {
  return QStringLiteral("%1.%2.%3")
      .arg(year, 4, 10, QLatin1Char('0'))
      .arg(month, 2, 10, QLatin1Char('0'))
      .arg(day, 2, 10, QLatin1Char('0'));
}

// The sixty names in cycle order; index 0 is the year 4 (and 1984).
constexpr const char16_t* kStemsHangul[10] = {u"갑", u"을", u"병", u"정", u"무",
                                              u"기", u"경", u"신", u"임", u"계"};
constexpr const char16_t* kBranchesHangul[12] = {u"자", u"축", u"인", u"묘", u"진", u"사",
                                                 u"오", u"미", u"신", u"유", u"술", u"해"};
constexpr const char16_t* kStemsHanja[10] = {u"甲", u"乙", u"丙", u"丁", u"戊",
                                             u"己", u"庚", u"辛", u"壬", u"癸"};
constexpr const char16_t* kBranchesHanja[12] = {u"子", u"丑", u"寅", u"卯", u"辰", u"巳",
                                                u"午", u"未", u"申", u"酉", u"戌", u"亥"};
constexpr const char16_t* kAnimals[12] = {u"쥐  ", u"소", u"호랑이", u"토끼", u"용", u"뱀  ",
                                          u"말  ", u"양", u"원숭이", u"닭  ", u"개", u"돼지"};

// Position of `year` in a cycle of `length` years that starts with the year 4.
int CycleIndex(int year, int length) {
  // The remainder keeps the sign of the dividend: year 0 with length 10 gives -4, which becomes 6.
  // 1984 gives 0 for lengths 10 and 12.
  const int r = (year - 4) % length;
  return r < 0 ? r + length : r;
}

int YearOfText(const QString& date) {
  return DateFields::FieldAt(DateFields::Bytes(date), 1, 4);
}

}  // namespace

int TLunarYear::TotalDays() const {
  int days = LeapDays;
  for (const int d : MonthDays) days += d;
  return days;
}

std::optional<TLunarYear> YearRecord(int year) {
  const TLunarYear* rec = Record(year);
  if (rec == nullptr) return std::nullopt;
  return *rec;
}

std::optional<LunarDate> SolarToLunar(const QDate& solar) {
  if (!solar.isValid() || solar.year() < kFirstYear || solar.year() > kLastYear) {
    return std::nullopt;
  }
  int year = solar.year();
  const TLunarYear* rec = Record(year);
  // Stepping back stays inside the table, since the first solar year accepted, 1901, is one above
  // the first lunar year.
  if (solar < rec->NewYear) rec = Record(--year);  // before new year: the previous lunar year
  qint64 offset = rec->NewYear.daysTo(solar);      // 0-based day within the lunar year
  for (int month = 1; month <= 12; ++month) {
    const int regular = rec->MonthDays[month - 1];
    // Offset 35 with a first month of 30 days leaves 5, which is day 6 of month 2.
    if (offset < regular) return LunarDate{year, month, static_cast<int>(offset) + 1, false};
    offset -= regular;
    // The leap month shares the number of the regular month before it; the flag alone tells them
    // apart.
    if (rec->LeapMonth == month) {
      if (offset < rec->LeapDays) {
        return LunarDate{year, month, static_cast<int>(offset) + 1, true};
      }
      offset -= rec->LeapDays;
    }
  }
  return std::nullopt;  // unreachable: the next record's new year ends the year
}

std::optional<QDate> LunarToSolar(int year, int month, int day, bool leap) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 30) {
    return std::nullopt;
  }
  const TLunarYear* rec = Record(year);
  int offset = day - 1;
  for (int m = 1; m < month; ++m) offset += rec->MonthDays[m - 1];
  // With leap month 4, a date in month 5 has to pass it, while regular month 4 lies before it. A
  // date in the leap month itself passes regular month 4 instead, which the next line adds.
  if (rec->LeapMonth > 0 && rec->LeapMonth < month) offset += rec->LeapDays;
  if (leap && rec->LeapMonth == month) offset += rec->MonthDays[month - 1];
  return rec->NewYear.addDays(offset);
}

QString ConvertDate(const QString& date, bool* leap, const QString& mode) {
  const QByteArray bytes = DateFields::Bytes(date);
  const int year = DateFields::FieldAt(bytes, 1, 4);
  const int month = DateFields::FieldAt(bytes, 6, 2);
  const int day = DateFields::FieldAt(bytes, 9, 2);
  if (mode == QLatin1String("N")) {
    const auto lunar = SolarToLunar(QDate(year, month, day));
    if (!lunar) return QString::fromLatin1(kNoLunarDate);
    if (leap != nullptr) *leap = lunar->leap;
    return DateText(lunar->year, lunar->month, lunar->day);
  }
  // No leap argument is given, so a leap-month date written by "N" and fed back lands in the
  // regular month of that number.
  const auto solar = LunarToSolar(year, month, day);
  if (!solar) return QString::fromLatin1(kNoLunarDate);
  return DateText(solar->year(), solar->month(), solar->day());
}

// 2024 gives stem 2020 % 10 = 0 and branch 2020 % 12 = 4, so "갑진(甲辰)년".
QString YearName(const QString& date) {
  const int year = YearOfText(date);
  const int stem = CycleIndex(year, 10);
  const int branch = CycleIndex(year, 12);
  return QString::fromUtf16(kStemsHangul[stem]) + QString::fromUtf16(kBranchesHangul[branch]) +
         u'(' + QString::fromUtf16(kStemsHanja[stem]) + QString::fromUtf16(kBranchesHanja[branch]) +
         QStringLiteral(")년");
}

QString AnimalName(const QString& date) {
  return QString::fromUtf16(kAnimals[CycleIndex(YearOfText(date), 12)]);
}

}  // namespace LunarCalendar
