#include "library/address/ZipFromAddress.h"

#include <QStringList>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"

namespace {

constexpr int kMaxWords = 8;

struct Province {
  const char* word;
  const char* table;
};

const Province kProvinces[] = {
    {"서울", "ZIPSW.DBF"},     {"부산", "ZIPBS.DBF"},     {"대구", "ZIPDG.DBF"},     {"인천", "ZIPIC.DBF"},
    {"광주", "ZIPKJ.DBF"},     {"대전", "ZIPDJ.DBF"},     {"울산", "ZIPUS.DBF"},     {"경기", "ZIPGG.DBF"},
    {"강원", "ZIPKW.DBF"},     {"충북", "ZIPCB.DBF"},     {"충청북도", "ZIPCB.DBF"}, {"충청남도", "ZIPCN.DBF"},
    {"전북", "ZIPJB.DBF"},     {"전라북도", "ZIPJB.DBF"}, {"전남", "ZIPJN.DBF"},     {"전라남도", "ZIPJN.DBF"},
    {"경북", "ZIPKB.DBF"},     {"경상북도", "ZIPKB.DBF"}, {"경남", "ZIPKN.DBF"},     {"경상남도", "ZIPKN.DBF"},
    {"제주", "ZIPJJ.DBF"},     {"충남", "ZIPCN.DBF"},
};

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Takes the next word (up to the next blank) off the front of *rest; runs
// of blanks separate like one. The last allowed word keeps the whole rest.
QString TakeWord(QString* rest, bool last) {
  QString word;
  if (last) {
    word = rest->trimmed();
    rest->clear();
    return word;
  }
  const qsizetype blank = rest->indexOf(QLatin1Char(' '));
  word = blank < 0 ? *rest : rest->left(blank);
  *rest = blank < 0 ? QString() : rest->mid(blank).trimmed();
  return word;
}

// Plain words at blanks, at most kMaxWords.
QStringList Words(const QString& text) {
  QStringList words;
  QString rest = text.trimmed();
  while (!rest.isEmpty()) words << TakeWord(&rest, words.size() == kMaxWords - 1);
  return words;
}

// The words of the parcel key: the first word that begins with a digit is
// the main number, split from its sub-number at "-", or followed by "0"
// when another word follows it without a "-".
QStringList ParcelWords(const QString& text) {
  QStringList words;
  QString rest = text.trimmed();
  bool numberSeen = false;
  while (!rest.isEmpty() && words.size() < kMaxWords) {
    const bool last = words.size() == kMaxWords - 1;
    if (!numberSeen && !last && IsDigit(rest.at(0))) {
      numberSeen = true;
      const qsizetype blank = rest.indexOf(QLatin1Char(' '));
      const qsizetype dash = rest.indexOf(QLatin1Char('-'));
      if (dash >= 0 && (blank < 0 || dash < blank)) {
        words << rest.left(dash);
        rest = rest.mid(dash + 1).trimmed();
        continue;
      }
      if (blank >= 0) {
        words << rest.left(blank);
        if (words.size() < kMaxWords) words << QStringLiteral("0");
        rest = rest.mid(blank).trimmed();
        continue;
      }
    }
    words << TakeWord(&rest, last);
  }
  return words;
}

QString JoinWords(const QStringList& words, int from, int to) {  // 0-based, inclusive
  QStringList part;
  for (int i = from; i <= to && i < words.size(); ++i) part << words[i];
  return part.join(QLatin1Char(' ')).trimmed();
}

// True when the row key `etc` is `key` itself or continues it after a blank.
bool KeyMatches(const QString& etc, const QString& key) {
  return etc == key || etc.startsWith(key + QLatin1Char(' '));
}

ZipAddress ResultFrom(const Dataset& row, const QString& detail) {
  const auto f = [&](const char* field) { return row.text(QString::fromLatin1(field)).trimmed(); };
  ZipAddress r;
  const QString sub = f("KBU");
  r.roadAddress1 = f("SIDO") + QLatin1Char(' ') + f("GUGUN") + QLatin1Char(' ') + f("DNAME") + QLatin1Char(' ') + f("KBON");
  if (sub != QLatin1String("0")) r.roadAddress1 += QLatin1Char('-') + sub;
  QString town = f("DONG");
  if (!f("KNAME").isEmpty()) town += QLatin1Char(',') + f("KNAME");
  r.roadAddress2 = detail + QStringLiteral(" (") + town + QLatin1Char(')');
  const QString zip = f("ZIPCODE");
  r.zipCode = zip.left(3) + QLatin1Char('-') + zip.mid(3, 3);
  return r;
}

// Walks the rows from the first key not below `key` while they begin with
// it; the first row that `accept` takes is the answer.
template <class Accept>
bool FindRow(Dataset& table, const QString& key, Accept accept) {
  bool found = false;
  if (key.isEmpty() || !table.seek(key, &found) || !found) return false;
  for (; !table.eof(); table.next()) {
    const QString etc = table.text(QStringLiteral("ETC"));
    if (!etc.startsWith(key)) return false;
    if (KeyMatches(etc, key) && accept(table)) return true;
  }
  return false;
}

}  // namespace

QString xZipProvinceTable(const QString& address) {
  const QString trimmed = address.trimmed();
  for (const Province& p : kProvinces)
    if (trimmed.startsWith(QString::fromUtf8(p.word))) return QString::fromLatin1(p.table);
  return QString();
}

ParcelKey xParcelKey(const QString& address) {
  QString text = address.trimmed();
  text.replace(QStringLiteral("번지"), QStringLiteral(" "));
  QStringList words = ParcelWords(text);
  if (words.size() >= 3) words[2] = xLegalTown(words[2]);
  int k = 4;  // 1-based number of the word holding the main number
  bool number = false;
  for (int i = 1; i < words.size(); ++i) {
    if (!words[i].isEmpty() && IsDigit(words[i].at(0))) {
      k = i + 1;
      number = true;
      break;
    }
  }
  return {JoinWords(words, 1, k), JoinWords(words, k + 1, kMaxWords - 1), number};
}

bool xZipFromAddress(const QString& programFolder, const QString& address, ZipAddress* result, QString* error) {
  const QString tableName = xZipProvinceTable(address);
  if (tableName.isEmpty()) return false;
  Dataset table;
  table.setTableName(tableName);
  const DbResult opened = OpenZipProvinceTable(programFolder, table, false, false);
  if (!opened) {
    if (error) *error = opened.message;
    return false;
  }
  table.setOrder(QStringLiteral("ETC"));

  const ParcelKey parcel = xParcelKey(address);
  if (parcel.hasNumber && FindRow(table, parcel.key, [](const Dataset&) { return true; })) {
    *result = ResultFrom(table, parcel.detail);
    return true;
  }

  QString plain = address.trimmed();
  plain.remove(QStringLiteral("아파트"));
  const QStringList words = Words(plain);
  if (words.size() < 4) return false;
  const QString prefix = words[1].trimmed() + QLatin1Char(' ') + words[2].trimmed();
  const QString building = words[3];
  QString detail;
  for (int i = 4; i < words.size(); ++i) detail += QLatin1Char(' ') + words[i];
  if (FindRow(table, prefix, [&](const Dataset& row) { return row.text(QStringLiteral("KNAME")).contains(building); })) {
    *result = ResultFrom(table, detail);
    return true;
  }
  return false;
}

bool xZipFromAddress(const QString& programFolder, const QString& address, QString& roadAddress1,
                     QString& roadAddress2, QString& zipCode) {
  ZipAddress r;
  if (!xZipFromAddress(programFolder, address, &r)) return false;
  roadAddress1 = r.roadAddress1;
  roadAddress2 = r.roadAddress2;
  zipCode = r.zipCode;
  return true;
}

QString xParcelEtc(const QString& gugun, const QString& dong, const QString& ri, const QString& gbon,
                   const QString& gbu) {
  QString etc = gugun.trimmed();
  for (const QString& part : {dong.trimmed(), ri.trimmed(), gbon.trimmed(), gbu.trimmed()})
    if (!part.isEmpty()) etc += QLatin1Char(' ') + part;
  return etc;
}

QString xLegalTown(const QString& dong) {
  QString town = dong;
  town.removeIf([](QChar c) { return IsDigit(c); });
  return town;
}
