/*
 * Keeps the ticks and values of the selection conditions in an INI file and turns the ticked ones
 * into an xBase filter text. Stored() brings typed values into the form that Save() writes and
 * Expression() expects; neither of those trims or aligns anything itself. Load() reads the same
 * keys back, and the Condition order links each array slot to its field.
 */
#include "companies/register/logic/CorpScope.h"

#include "library/data/Dataset.h"
#include "library/settings/Folders.h"
#include "library/settings/IniEntries.h"
#include "library/settings/IniFile.h"
#include "library/text/TextFill.h"

namespace CorpScope {

namespace {

const QString kSection = QStringLiteral("CORPSCOPE");
const QString kMissing = QStringLiteral("_");

QString Range(const QString& field, const QString& from, const QString& to) {
  // arg() with several strings fills all places in one pass, so a typed "%1" stays plain text;
  // chained calls would replace it.
  return QStringLiteral(" .and. ( %1 >= %2 ) .and. ( %1 <= %3)").arg(field, xQuote(from), xQuote(to));
}

}  // namespace

QString FieldOf(Condition c) {
  // The positions must follow the Condition enum. The names also form the INI keys: kDate gives
  // CSLM07, FSLM07 and TSLM07.
  static const char* const fields[kCount] = {"SLM05", "SLM01", "SLM04", "SLC06", "SLM07", "SLM22", "SLM32"};
  return QLatin1String(fields[c]);
}

bool HasRange(Condition c) { return c == kNumber || c == kDate; }

QString SettingsFile() { return xLocalSettingsFile(QStringLiteral("SLSCOPE.INI")); }

// Limits are compared as text, so they need equal width: bare "9" sorts after "20", padded it
// sorts before.
QString PaddedNumber(const QString& text) { return xPadLeft(text.trimmed(), 10); }

Conditions Load() {
  Conditions c;
  const IniFile ini(SettingsFile());
  for (int i = 0; i < kCount; ++i) {
    const auto k = Condition(i);
    c.ticked[i] = ini.readString(kSection, QLatin1Char('C') + FieldOf(k), QStringLiteral("N")) == QLatin1String("Y");
    c.from[i] = ini.readString(kSection, QLatin1Char('F') + FieldOf(k), kMissing);
    if (HasRange(k)) c.to[i] = ini.readString(kSection, QLatin1Char('T') + FieldOf(k), kMissing);
  }
  // A missing limit becomes nine blanks and "_" here.
  c.from[kNumber] = PaddedNumber(c.from[kNumber]);
  c.to[kNumber] = PaddedNumber(c.to[kNumber]);
  return c;
}

bool Save(const Conditions& stored, QString* error) {
  xEnsureLocalSettingsFolder();
  IniEntries entries;
  for (int i = 0; i < kCount; ++i) {
    const auto k = Condition(i);
    entries.append({QLatin1Char('C') + FieldOf(k), stored.ticked[i] ? QStringLiteral("Y") : QStringLiteral("N")});
    entries.append({QLatin1Char('F') + FieldOf(k), stored.from[i]});
    if (HasRange(k)) entries.append({QLatin1Char('T') + FieldOf(k), stored.to[i]});
  }
  return xWriteIniEntries(SettingsFile(), kSection, entries, error);
}

Conditions Stored(const Conditions& typed) {
  Conditions c = typed;
  // Right-aligned also when the dialog closes before the edit was left.
  c.from[kNumber] = PaddedNumber(typed.from[kNumber]);
  c.to[kNumber] = PaddedNumber(typed.to[kNumber]);
  for (Condition k : {kName, kAddress, kHeadAddress}) c.from[k] = typed.from[k].trimmed();
  return c;
}

QString Expression(const Conditions& s) {
  // The seed lets every clause start with the same " .and.". The cut of 9 characters below is 3
  // for ".T." plus 6 for " .and.", so the joiner and that count must change together.
  QString e = QStringLiteral(".T.");
  const auto contains = [](const QString& text, const QString& field) {
    return QStringLiteral(" .and. ( %1 $ %2 )").arg(xQuote(text), field);
  };
  const auto equals = [](const QString& field, const QString& text) {
    return QStringLiteral(" .and. ( %1 = %2 )").arg(field, xQuote(text));
  };
  if (s.ticked[kNumber]) e += Range(QStringLiteral("SLM05"), s.from[kNumber], s.to[kNumber]);
  if (s.ticked[kName]) e += contains(s.from[kName], QStringLiteral("SLM01"));
  if (s.ticked[kClass]) e += equals(QStringLiteral("SLM04"), s.from[kClass]);
  if (s.ticked[kCode]) e += equals(QStringLiteral("SLC06"), s.from[kCode]);
  if (s.ticked[kDate]) e += Range(QStringLiteral("SLM07"), s.from[kDate], s.to[kDate]);
  if (s.ticked[kAddress]) e += contains(s.from[kAddress], QStringLiteral("SLM22"));
  if (s.ticked[kHeadAddress]) e += contains(s.from[kHeadAddress], QStringLiteral("SLM32"));
  // ".T." and the first " .and." go; the first clause keeps its blank.
  if (e.size() > 3) e = e.mid(9);
  return e;
}

}  // namespace CorpScope
