/*
 * Reads and writes the two per-PC INI files and turns their text into values the program can use
 * directly. One key table, built once, drives the defaults, the read and the write of the [SET]
 * section, so a key added there takes part in all three. Account IDs and passwords go through a
 * reversible character shift on the way to and from the file. Values about to be written are
 * quoted where a plain read would trim them, and each save hands all its entries over in a single
 * call.
 */
#include "callerid/logic/CallerSettings.h"

#include <QFile>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

namespace {

const QString kSet = QStringLiteral("SET");
const QString kKt = QStringLiteral("KT");
const QString kLg = QStringLiteral("LGCEN");
const QString kY = QStringLiteral("Y");

// The order of the add() calls is the order in which WriteTo hands over the entries. Spelling and
// case go into the file as given here; look-ups use the upper-cased form, so two names must not
// differ in case alone.
QList<CallerSetKey> MakeKeys() {
  QList<CallerSetKey> keys;
  auto add = [&](const char* name, const QString& def) { keys.append({QString::fromLatin1(name), def}); };
  const QString n = QStringLiteral("N");
  // Tab 1.
  add("CIDNO", n);
  add("CIDSH", kY);
  add("SCRON", kY);
  add("AUTGO", n);
  add("BIGON", n);
  add("DDDNo", kY);
  add("CurGO", n);
  add("TopOn", n);
  // Tab 2.
  for (const char* k : {"PRTON", "ADDNO", "CLPON", "MOSON", "COPON", "MEMON", "MEMGO"}) add(k, n);
  add("COLON", kY);
  add("ENTON", kY);
  add("TIMON", n);
  add("DAYON", n);
  // Tabs 3 and 4.
  add("CIDIS", QStringLiteral("7"));
  for (int p = 1; p <= 5; ++p) keys.append({QStringLiteral("CIDP%1").arg(p), n});
  for (int p = 1; p <= 5; ++p)
    for (int l = 1; l <= 5; ++l)
      keys.append({QStringLiteral("CIDN%1%2").arg(p).arg(l), QStringLiteral("회선%1x%2").arg(p).arg(l)});
  for (int l = 6; l <= 20; ++l)
    keys.append({QStringLiteral("CIDx%1").arg(l, 2, 10, QLatin1Char('0')),
                 QStringLiteral("회선%1").arg(l, 2, 10, QLatin1Char('0'))});
  // Tabs 7 to 9.
  add("NOBAL", n);
  add("NOLEN", n);
  add("SpmOn", kY);
  add("OKCALL", n);
  add("MYCALL", QStringLiteral("010-"));
  add("CHKNA", n);
  add("CHKNB", n);
  add("FLDNA", QStringLiteral("신규A"));
  add("FLDNB", QStringLiteral("신규B"));
  add("SCRIS", QStringLiteral("1"));
  add("LINIS", QStringLiteral("11"));
  add("MEMOFF", n);
  return keys;
}

// Built from Keys() on first use and keyed by the upper-cased name. CallerSet starts as a copy of
// this hash, so each listed key has a value before any file is read.
const QHash<QString, QString>& Defaults() {
  static const QHash<QString, QString> defaults = [] {
    QHash<QString, QString> h;
    for (const CallerSetKey& k : CallerSet::Keys()) h.insert(k.name.toUpper(), k.defaultValue);
    return h;
  }();
  return defaults;
}

// A value as IniFile gives it back: blanks at either end and one pair of
// matching quotes would be lost, so such a value is written in quotes.
QString Protected(const QString& value) {
  // front() and back() need at least one character, so an empty value leaves here.
  if (value.isEmpty()) return value;
  const QChar a = value.front(), b = value.back();
  const bool quoteLike = a == QLatin1Char('"') || a == QLatin1Char('\'') || b == QLatin1Char('"') ||
                         b == QLatin1Char('\'');
  // One outer pair is added even when the value already has quotes: "a" is written as ""a"", and
  // reading takes off the outer pair only.
  if (quoteLike || a.isSpace() || b.isSpace()) return QLatin1Char('"') + value + QLatin1Char('"');
  return value;
}

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

constexpr int kShift = 3;
constexpr int kLow = 0x21, kHigh = 0x7E, kSpan = kHigh - kLow + 1;

// Works on offsets from 0x21 within 94 characters. '~' has offset 93; plus 3 is 96, modulo 94 is
// 2, which is '#'. Going back, 2 - 3 is -1, and C++ keeps that sign in the remainder, so kSpan is
// added before the second modulo to reach 93 again. A space (0x20) lies below the range and stays.
QString Shift(const QString& text, int by) {
  QString out = text;
  for (QChar& c : out) {
    const int u = c.unicode();
    if (u >= kLow && u <= kHigh) c = QChar(kLow + ((u - kLow + by) % kSpan + kSpan) % kSpan);
  }
  return out;
}

bool Fail(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

// ---- [SET] -------------------------------------------------------------------------

const QList<CallerSetKey>& CallerSet::Keys() {
  static const QList<CallerSetKey> keys = MakeKeys();
  return keys;
}

QString CallerSet::Default(const QString& key) { return Defaults().value(key.toUpper()); }

CallerSet::CallerSet() : values_(Defaults()) {}

QString CallerSet::FilePath() {
  xEnsureLocalSettingsFolder();
  return xLocalSettingsFile(QStringLiteral("SLCALLER.INI"));
}

CallerSet CallerSet::Read() { return ReadFrom(FilePath()); }

// Only the names in Keys() are asked for, so other entries of [SET] are not taken in.
CallerSet CallerSet::ReadFrom(const QString& path) {
  CallerSet set;
  IniFile ini(path);
  for (const CallerSetKey& k : Keys()) set.values_[k.name.toUpper()] = ini.readString(kSet, k.name, k.defaultValue);
  return set;
}

bool CallerSet::Write(QString* error) const { return WriteTo(FilePath(), error); }

// Goes through Keys() rather than values_: a value set under a name outside the table can be read
// back with text() but does not reach the file.
bool CallerSet::WriteTo(const QString& path, QString* error) const {
  QList<IniFile::Entry> entries;
  for (const CallerSetKey& k : Keys()) entries.append({kSet, k.name, Protected(text(k.name))});
  return IniFile(path).writeEntries(entries, error);
}

// An unknown key gives an empty text, so on() is false for it.
QString CallerSet::text(const QString& key) const {
  const auto it = values_.constFind(key.toUpper());
  return it == values_.constEnd() ? QString() : it.value();
}

void CallerSet::set(const QString& key, const QString& value) { values_[key.toUpper()] = value; }

QString CallerSet::portLineName(int port, int line) const {
  return text(QStringLiteral("CIDN%1%2").arg(port).arg(line));
}

// Upper-case X because values_ holds upper-cased names; text() would fold the case in any event.
QString CallerSet::extraLineName(int line) const { return text(QStringLiteral("CIDX") + Two(line)); }

// The tests run from the highest index down, so each needs only its lower limit. Port 2 with index
// 21 gives 회선2x21, and index 123 gives 회선2x12.
QString CallLineLabel(const CallerSet& set, int port, int lineIndex, const QString& sourceLabel) {
  if (lineIndex > 20) return QStringLiteral("회선%1x%2").arg(port).arg(QString::number(lineIndex).left(2));
  if (lineIndex >= 6) return set.extraLineName(lineIndex);
  if (lineIndex >= 1) return set.portLineName(port, lineIndex);
  return sourceLabel;
}

// ---- Accounts ------------------------------------------------------------------------

QString ScrambleAccountText(const QString& text) { return Shift(text, kShift); }
QString UnscrambleAccountText(const QString& text) { return Shift(text, -kShift); }

QStringList LgForwardModes() {
  return {QStringLiteral("해제"), QStringLiteral("무조건"), QStringLiteral("무응답"), QStringLiteral("통화중"),
          QStringLiteral("동시링")};
}

QString CallerAccounts::FilePath() {
  xEnsureLocalSettingsFolder();
  return xLocalSettingsFile(QStringLiteral("SLUSER.INI"));
}

CallerAccounts CallerAccounts::Read() { return ReadFrom(FilePath()); }

CallerAccounts CallerAccounts::ReadFrom(const QString& path) {
  IniFile ini(path);
  // A missing ID or password reads as "_", which is not scrambled.
  auto secret = [&](const QString& section, const QString& key) {
    const QString raw = ini.readString(section, key, QString());
    // "_" stands for "not set" and has to bypass the shift, which would turn it into another
    // character. WriteTo makes the same exception, so an unset field survives a save and a read.
    return raw.isEmpty() || raw == QLatin1String("_") ? QStringLiteral("_") : UnscrambleAccountText(raw);
  };
  CallerAccounts a;
  a.kt.use = ini.readString(kKt, QStringLiteral("UserOK"), QStringLiteral("N")) == kY;
  a.kt.id = secret(kKt, QStringLiteral("UserID"));
  a.kt.password = secret(kKt, QStringLiteral("UserPW"));
  a.lg.use = ini.readString(kLg, QStringLiteral("UserOK"), QStringLiteral("N")) == kY;
  // ownLine is used as an index into the nine lines, so a number outside 0..8 is pulled to the
  // nearer end: 12 becomes 8.
  a.lg.ownLine = qBound(0, ini.readInt(kLg, QStringLiteral("LINE"), 0), 8);
  for (int i = 0; i < 9; ++i) {
    // Keys count from 01 and the array from 0: lines[0] is stored under US01, ID01 and so on.
    const QString nn = Two(i + 1);
    LgLine& l = a.lg.lines[i];
    l.use = ini.readString(kLg, QStringLiteral("US") + nn, QStringLiteral("N")) == kY;
    l.id = secret(kLg, QStringLiteral("ID") + nn);
    l.password = secret(kLg, QStringLiteral("PW") + nn);
    l.forwardTo = ini.readString(kLg, QStringLiteral("FT") + nn, QStringLiteral("_"));
    l.forwardFrom = ini.readString(kLg, QStringLiteral("FD") + nn, QStringLiteral("_"));
    // The limit 4 is the last index of LgForwardModes(); a mode added there needs this bound
    // raised too.
    l.forwardMode = qBound(0, ini.readInt(kLg, QStringLiteral("FW") + nn, 0), 4);
  }
  return a;
}

bool CallerAccounts::Write(QString* error) const { return WriteTo(FilePath(), error); }

bool CallerAccounts::WriteTo(const QString& path, QString* error) const {
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  IniFile ini(path);
  // Narrowed before the entries go in (the file that replaces it keeps its
  // permissions), and again after (for a file made by this save). All the
  // entries go in one rewrite: a full disk leaves them all old or all new.
  if (QFile::exists(ini.path())) QFile::setPermissions(ini.path(), ownerOnly);
  auto yn = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
  QList<IniFile::Entry> entries;
  auto put = [&](const QString& section, const QString& key, const QString& value) {
    // Quoting comes after scrambling because the shift can itself produce a quote: '$' (0x24)
    // becomes an apostrophe (0x27) and '}' becomes a double quote. Unquoted, such a character at
    // either end could be lost on reading.
    entries.append({section, key, Protected(value)});
  };
  auto secret = [&](const QString& text) { return text == QLatin1String("_") ? text : ScrambleAccountText(text); };
  put(kKt, QStringLiteral("UserOK"), yn(kt.use));
  put(kKt, QStringLiteral("UserID"), secret(kt.id));
  put(kKt, QStringLiteral("UserPW"), secret(kt.password));
  put(kLg, QStringLiteral("UserOK"), yn(lg.use));
  put(kLg, QStringLiteral("LINE"), QString::number(lg.ownLine));
  for (int i = 0; i < 9; ++i) {
    const QString nn = Two(i + 1);
    const LgLine& l = lg.lines[i];
    put(kLg, QStringLiteral("US") + nn, yn(l.use));
    put(kLg, QStringLiteral("ID") + nn, secret(l.id));
    put(kLg, QStringLiteral("PW") + nn, secret(l.password));
    put(kLg, QStringLiteral("FT") + nn, l.forwardTo);
    put(kLg, QStringLiteral("FD") + nn, l.forwardFrom);
    put(kLg, QStringLiteral("FW") + nn, QString::number(l.forwardMode));
  }
  if (!ini.writeEntries(entries, error)) return false;
  // By now the entries are already in the file, so a false from this step means only that the
  // permissions could not be set.
  return QFile::setPermissions(ini.path(), ownerOnly) ||
         Fail(error, QStringLiteral("%1 파일의 권한을 바꿀 수 없습니다.").arg(QStringLiteral("SLUSER.INI")));
}
