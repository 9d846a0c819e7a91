/*
 * Maps the SGS section of SLTYPE.INI to TSGSet and to plain key/value maps. One table holds the
 * file name, the section and the default of each key, and every function here goes through it, so
 * loading, saving and defaults share the same list.
 */
#include "etax/tax/logic/TaxSettings.h"

#include "library/settings/IniFile.h"

namespace TaxSettings {

namespace {

// Built on the first call and kept until the program ends. A key added to TSGSet::Keys() needs an
// entry here too, since Defaults and LoadTaxSettings look each of those keys up in this table.
const LocalKeyTable& Table() {
  static const LocalKeyTable table(
      "SLTYPE.INI", "SGS",
      {{"SGS_SFORM", "1"},    {"SGS_SLINEOK", "N"},   {"SGS_SLINE", "하단여백"}, {"SGS_DANOK", "Y"},
       {"SGS_SEQOK", "N"},    {"SGS_SSPCOK", "N"},    {"SGS_DETOK", "Y"},        {"SGS_GFORM", "1"},
       {"SGS_GLINEOK", "N"},  {"SGS_GLINE", "하단여백"}, {"SGS_GDATE", "N"},      {"SGS_GSPCOK", "N"},
       {"SGS_GTrmOK", "N"},   {"SGS_GMISMODE", "0"},  {"SGS_HANName", "Y"},      {"SGS_HANSpec", "Y"},
       {"SGS_ZEROHIDE", "N"}, {"SGS_NODANS", "N"},    {"SGS_ZEROBUGA", "N"},     {"SGS_BUGAOK", "Y"},
       {"SGS_BUGAPER", "10"}, {"SGS_ChangeNo", "N"},  {"SGS_ORGDAN", "N"},       {"SGS_NEWDAN", "N"},
       {"SGS_FRNO", "000-00-00000"}, {"SGS_FRNOJONG", "000-00-00000"}, {"SGS_FRCOMP", "업체명"},
       {"SGS_FRNAME", "대표자명"}, {"SGS_FRADDR1", "주소(행정구역)"}, {"SGS_FRADDR2", "주소(상세주소)"},
       {"SGS_FRUP", "업태"}, {"SGS_FRJONG", "종목"}, {"SGS_FRTEL1", "전화번호1"}, {"SGS_FRTEL2", "전화번호2"},
       {"SGS_FRCONTACT", "담당자명"}, {"SGS_FRMOBILE", "휴대폰"}, {"SGS_FREMAIL", "이메일주소"}});
  return table;
}

}  // namespace

QString FileName() { return Table().FileName(); }
QString Section() { return Table().Section(); }
QString FilePath() { return Table().FilePath(); }
const QList<KeyDefault>& Keys() { return Table().Keys(); }
QString Default(const QString& key) { return Table().Default(key); }

TSGSet Defaults() {
  TSGSet set;
  // Each entry pairs a key with a pointer to a TSGSet member, so a new option needs no change in
  // this loop or in the one of LoadTaxSettings.
  for (const auto& [key, member] : TSGSet::Keys()) set.*member = Default(key);
  return set;
}

TSGSet LoadTaxSettings() {
  const IniFile ini = Table().Open();
  TSGSet set;
  for (const auto& [key, member] : TSGSet::Keys()) set.*member = Table().Read(ini, key);
  return set;
}

QHash<QString, QString> ReadAll() { return Table().ReadAll(); }

bool WriteAll(const QHash<QString, QString>& values, QString* error) { return Table().WriteAll(values, true, error); }

}  // namespace TaxSettings
