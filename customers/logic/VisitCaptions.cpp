/*
 * Builds the visit captions from one table, kEntries, so that grids, reports and the entry form
 * share the same codes and user settings. Caption settles a single text from the DISP section;
 * ReadVisitCaptions expands the results into field and caption pairs in table order, and
 * EntryCaptions keys them by code. Both open the ini file anew, while EntryCodes needs no settings
 * and keeps its list.
 */
#include "customers/logic/VisitCaptions.h"

#include "customers/logic/GuestSettings.h"
#include "library/settings/IniFile.h"

namespace {

const QString kDisp = QStringLiteral("DISP");

// One captioned field group: its code, its built-in caption and the default
// of its caption key (grids and reports, then the entry's labels).
struct CaptionEntry {
  const char* code;
  const char* field;  // "ANS04", or the eye field stem "ANS_A_SP"
  const char* gridText;
  // Used only when the tick is on but the caption key is missing: an unticked S04 column reads
  // 찾은날자, a ticked one without FLDS04 reads 찾은날짜.
  const char* gridDefault;
  const char* entryText;
  const char* entryDefault;
};

const CaptionEntry kEntries[] = {
    {"S04", "ANS04", "찾은날자", "찾은날짜", "찾은날짜", "찾은날짜"},
    {"S23", "ANS23", "담당안경사", "담당안경사", "담당안경사", "담당청각사"},
    {"ASP", "ANS_A_SP", "SPH", "SPH", "SPH", "SPH"},
    {"ACY", "ANS_A_CY", "CYL", "CYL", "CYL", "CYL"},
    {"AAX", "ANS_A_AX", "AXIS", "AXIS", "AXIS", "AXIS"},
    {"APR", "ANS_A_PR", "PRSM", "PRSM", "PRISM", "PRISM"},
    {"ABA", "ANS_A_BA", "BASE", "BASE", "BASE", "BASE"},
    {"AAD", "ANS_A_AD", "ADD", "ADD", "ADD", "ADD"},
    {"APD", "ANS_A_PD", "P.D", "P.D", "P.D", "P.D"},
    {"CSP", "ANS_C_SP", "CSPH", "CSPH", "C/L SPH", "C/L SPH"},
    {"CCY", "ANS_C_CY", "CCYL", "CCYL", "CYL", "CYL"},
    {"CAX", "ANS_C_AX", "CAXIS", "CAXIS", "AXIS", "AXIS"},
    {"CBA", "ANS_C_BA", "CBASE", "CBASE", "BASE", "BASE"},
};

// The caption of one entry: the tick key decides between the built-in text
// and the caption key's value.
QString Caption(const IniFile& ini, const CaptionEntry& e, bool entry) {
  const QString code = QLatin1String(e.code);
  // The comparison is exact, so a lower-case y counts as unticked, and a stored FLD text is then
  // not read at all.
  if (ini.readString(kDisp, QStringLiteral("CHK") + code, QStringLiteral("N")) != QLatin1String("Y"))
    return QString::fromUtf8(entry ? e.entryText : e.gridText);
  return ini.readString(kDisp, QStringLiteral("FLD") + code, QString::fromUtf8(entry ? e.entryDefault : e.gridDefault));
}

}  // namespace

QString THeader2ANS::captionOf(const QString& field, const QString& fallback) const {
  for (const auto& [name, caption] : pairs)
    if (name == field) return caption;
  return fallback;
}

namespace VisitCaptions {

THeader2ANS ReadVisitCaptions() {
  const IniFile ini(GuestSettings::FilePath());
  THeader2ANS h;
  h.pairs.append({QStringLiteral("SEQ"), QStringLiteral("순번")});
  for (const CaptionEntry& e : kEntries) {
    const QString caption = Caption(ini, e, false);
    const QString field = QLatin1String(e.field);
    // The underscore right after ANS marks an eye stem: ANS_A_SP becomes ANS_A_SP_R and
    // ANS_A_SP_L, while ANS04 belongs to no eye and goes in once.
    if (field.startsWith(QLatin1String("ANS_"))) {
      for (const char* eye : {"R", "L"})
        h.pairs.append({field + QLatin1Char('_') + QLatin1String(eye), caption + QLatin1Char('"') + QLatin1String(eye)});
    } else {
      h.pairs.append({field, caption});
    }
  }
  return h;
}

QHash<QString, QString> EntryCaptions() {
  const IniFile ini(GuestSettings::FilePath());
  QHash<QString, QString> captions;
  for (const CaptionEntry& e : kEntries) captions.insert(QLatin1String(e.code), Caption(ini, e, true));
  return captions;
}

const QList<QString>& EntryCodes() {
  // Built once on the first call; the returned reference stays valid because the list is static.
  static const QList<QString> codes = [] {
    QList<QString> list;
    for (const CaptionEntry& e : kEntries) list << QLatin1String(e.code);
    return list;
  }();
  return codes;
}

}  // namespace VisitCaptions
