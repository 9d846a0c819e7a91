#include "etax/logic/TaxSettings.h"

#include "library/settings/Folders.h"
#include "library/settings/IniEntries.h"
#include "library/settings/IniFile.h"

namespace TaxSettings {

QString FileName() { return QStringLiteral("SLTYPE.INI"); }
QString Section() { return QStringLiteral("SGS"); }
QString FilePath() { return xLocalSettingsFile(FileName()); }

const QList<KeyDefault>& Keys() {
  static const QList<KeyDefault> keys = {
      {QStringLiteral("SGS_SFORM"), QStringLiteral("1")},
      {QStringLiteral("SGS_SLINEOK"), QStringLiteral("N")},
      {QStringLiteral("SGS_SLINE"), QStringLiteral("하단여백")},
      {QStringLiteral("SGS_DANOK"), QStringLiteral("Y")},
      {QStringLiteral("SGS_SEQOK"), QStringLiteral("N")},
      {QStringLiteral("SGS_SSPCOK"), QStringLiteral("N")},
      {QStringLiteral("SGS_DETOK"), QStringLiteral("Y")},
      {QStringLiteral("SGS_GFORM"), QStringLiteral("1")},
      {QStringLiteral("SGS_GLINEOK"), QStringLiteral("N")},
      {QStringLiteral("SGS_GLINE"), QStringLiteral("하단여백")},
      {QStringLiteral("SGS_GDATE"), QStringLiteral("N")},
      {QStringLiteral("SGS_GSPCOK"), QStringLiteral("N")},
      {QStringLiteral("SGS_GTrmOK"), QStringLiteral("N")},
      {QStringLiteral("SGS_GMISMODE"), QStringLiteral("0")},
      {QStringLiteral("SGS_HANName"), QStringLiteral("Y")},
      {QStringLiteral("SGS_HANSpec"), QStringLiteral("Y")},
      {QStringLiteral("SGS_ZEROHIDE"), QStringLiteral("N")},
      {QStringLiteral("SGS_NODANS"), QStringLiteral("N")},
      {QStringLiteral("SGS_ZEROBUGA"), QStringLiteral("N")},
      {QStringLiteral("SGS_BUGAOK"), QStringLiteral("Y")},
      {QStringLiteral("SGS_BUGAPER"), QStringLiteral("10")},
      {QStringLiteral("SGS_ChangeNo"), QStringLiteral("N")},
      {QStringLiteral("SGS_ORGDAN"), QStringLiteral("N")},
      {QStringLiteral("SGS_NEWDAN"), QStringLiteral("N")},
      {QStringLiteral("SGS_FRNO"), QStringLiteral("000-00-00000")},
      {QStringLiteral("SGS_FRNOJONG"), QStringLiteral("000-00-00000")},
      {QStringLiteral("SGS_FRCOMP"), QStringLiteral("업체명")},
      {QStringLiteral("SGS_FRNAME"), QStringLiteral("대표자명")},
      {QStringLiteral("SGS_FRADDR1"), QStringLiteral("주소(행정구역)")},
      {QStringLiteral("SGS_FRADDR2"), QStringLiteral("주소(상세주소)")},
      {QStringLiteral("SGS_FRUP"), QStringLiteral("업태")},
      {QStringLiteral("SGS_FRJONG"), QStringLiteral("종목")},
      {QStringLiteral("SGS_FRTEL1"), QStringLiteral("전화번호1")},
      {QStringLiteral("SGS_FRTEL2"), QStringLiteral("전화번호2")},
      {QStringLiteral("SGS_FRCONTACT"), QStringLiteral("담당자명")},
      {QStringLiteral("SGS_FRMOBILE"), QStringLiteral("휴대폰")},
      {QStringLiteral("SGS_FREMAIL"), QStringLiteral("이메일주소")},
  };
  return keys;
}

QString Default(const QString& key) {
  for (const KeyDefault& k : Keys())
    if (k.key.compare(key, Qt::CaseInsensitive) == 0) return k.value;
  return QString();
}

TSGSet Defaults() {
  TSGSet set;
  for (const auto& [key, member] : TSGSet::Keys()) set.*member = Default(key);
  return set;
}

TSGSet LoadTaxSettings() {
  xEnsureLocalSettingsFolder();
  const IniFile ini(FilePath());
  TSGSet set;
  for (const auto& [key, member] : TSGSet::Keys()) set.*member = ini.readString(Section(), key, Default(key));
  return set;
}

QHash<QString, QString> ReadAll() {
  xEnsureLocalSettingsFolder();
  const IniFile ini(FilePath());
  QHash<QString, QString> values;
  for (const KeyDefault& k : Keys()) values.insert(k.key, ini.readString(Section(), k.key, k.value));
  return values;
}

bool WriteAll(const QHash<QString, QString>& values, QString* error) {
  if (!xEnsureLocalSettingsFolder()) {
    if (error) *error = QStringLiteral("설정 폴더(LOG)를 만들 수 없습니다.");
    return false;
  }
  // A text the file cannot hold stops the save before any key is written.
  IniEntries entries;
  for (const KeyDefault& k : Keys()) {
    const auto it = values.constFind(k.key);
    if (it != values.constEnd()) entries.append({k.key, *it});
  }
  return xWriteIniEntries(FilePath(), Section(), entries, error);
}

}  // namespace TaxSettings
