/*
 * Counts a year's calls by merging two date-ordered logs: Count opens both walks on the same year,
 * takes the earlier current record each round and advances only the log it came from. The number
 * of the last record read decides whether the next one counts. Accepted calls go into a day cell
 * and into the month's column 32; total sums that column, and largest searches the day cells.
 */
#include "callerid/logic/CallVolume.h"

#include <string>

#include "dbf/Table.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/TextMask.h"

int YearCounts::total() const {
  int sum = 0;
  for (int m = 1; m <= 12; ++m) sum += at(m, 32);
  return sum;
}

std::pair<int, int> YearCounts::largest() const {
  std::pair<int, int> cell{0, 0};
  int best = 0;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 31; ++d)
      if (at(m, d) > best) {
        best = at(m, d);
        cell = {m, d};
      }
  return cell;
}

namespace CallVolume {

namespace {

// One log's calls of the year in date and time order.
struct YearWalk {
  Dataset log;
  int date = -1, time = -1, tele = -1;

  DbResult open(TableOpener opener, const QString& folder, const QString& year) {
    // Each step runs only if the one before succeeded; order and scope must be in place before
    // first(), which then lands on the year's first call.
    DbResult r = opener(folder, log, false, false);
    if (r) r = log.setOrder(QStringLiteral("CIDDATE"));
    if (r) r = log.setScope(year, year);
    if (r) r = log.first();
    if (!r) return r;
    date = log.table()->FieldIndex("CIDDATE");
    time = log.table()->FieldIndex("CIDTIME");
    tele = log.table()->FieldIndex("CIDTELE");
    return r;
  }
  bool atEnd() const { return log.eof(); }
  std::string key() const {
    std::string k(log.table()->Raw(date));
    k.append(log.table()->Raw(time));
    return k;
  }
};

// Reads two characters from `at`, skipping blanks: " 3" gives 3, while "1x" or a text too short
// gives 0, which the range check in Count refuses.
int TwoDigits(std::string_view s, size_t at) {
  if (s.size() < at + 2) return 0;
  int v = 0;
  for (size_t i = at; i < at + 2; ++i) {
    const char c = s[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

DbResult Count(const QString& dataFolder, int year, YearCounts* out, const Step& step) {
  *out = YearCounts{};
  const QString prefix = QStringLiteral("%1.").arg(year, 4, 10, QLatin1Char('0'));
  YearWalk archive, recent;
  DbResult r = archive.open(&OpenSLCIDTable, dataFolder, prefix);
  if (r) r = recent.open(&OpenSLCIDTTable, dataFolder, prefix);
  if (!r) return r;
  const qint64 total = step ? archive.log.keyCount() + recent.log.keyCount() : 0;
  std::string previous = "xxxxxx";
  qint64 read = 0;
  while (!archive.atEnd() || !recent.atEnd()) {
    // The earlier call of the two logs; the archive's on equal times.
    YearWalk& w = archive.atEnd() ? recent
                  : recent.atEnd() ? archive
                  : recent.key() < archive.key() ? recent
                                                 : archive;
    ++read;
    // A stop here leaves the call just read uncounted, and Count still returns Ok.
    if (step && !step(read, total)) break;
    const dbf::Table& t = *w.log.table();
    const std::string_view tele = t.Raw(w.tele);
    if (tele != previous) {
      // Remembered even when the date is refused below, so calls from A, A, B, A count at most
      // three times.
      previous.assign(tele);
      const std::string_view date = t.Raw(w.date);
      const int month = TwoDigits(date, 5), day = TwoDigits(date, 8);
      if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
        ++out->counts[static_cast<size_t>(month)][static_cast<size_t>(day)];
        ++out->counts[static_cast<size_t>(month)][32];
      }
    }
    r = w.log.next();
    if (!r) return r;
  }
  return DbResult::Ok();
}

QString CountText(int count) {
  return xFormatMask(QString::number(count),
                     count > 999999 ? QStringLiteral("999,999,999") : QStringLiteral("999,999"));
}

}  // namespace CallVolume
