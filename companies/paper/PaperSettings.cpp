#include "companies/paper/PaperSettings.h"

#include "library/settings/Folders.h"
#include "library/settings/IniEntries.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"

namespace PaperSettings {

namespace {

// The keys of the paper prints, in the order of the record.
const char* const kRecordKeys[] = {"SGS_FRNO",    "SGS_FRCOMP", "SGS_FRNAME",   "SGS_FRADDR1",  "SGS_FRADDR2",
                                   "SGS_FRUP",    "SGS_FRJONG", "SGS_HANName",  "SGS_HANSpec",  "SGS_SFORM",
                                   "SGS_GFORM",   "SGS_ZEROHIDE", "SGS_ZEROBUGA", "SGS_GDATE",  "SGS_DANOK",
                                   "SGS_SEQOK",   "SGS_SLINEOK", "SGS_SLINE",   "SGS_GLINEOK", "SGS_GLINE"};

}  // namespace

QString FileName() { return QStringLiteral("SGMAIN.INI"); }
QString Section() { return QStringLiteral("SGS"); }
QString FilePath() { return xLocalSettingsFile(FileName()); }

const QList<KeyDefault>& Keys() {
  static const QList<KeyDefault> keys = {
      {QStringLiteral("SGS_HANName"), QStringLiteral("Y")},
      {QStringLiteral("SGS_HANSpec"), QStringLiteral("Y")},
      {QStringLiteral("SGS_SFORM"), QStringLiteral("0")},
      {QStringLiteral("SGS_GFORM"), QStringLiteral("0")},
      {QStringLiteral("SGS_FRNO"), QStringLiteral("000-00-00000")},
      {QStringLiteral("SGS_FRCOMP"), QStringLiteral("업체명")},
      {QStringLiteral("SGS_FRNAME"), QStringLiteral("대표자명")},
      {QStringLiteral("SGS_FRADDR1"), QStringLiteral("주소(행정구역)")},
      {QStringLiteral("SGS_FRADDR2"), QStringLiteral("주소(상세주소)")},
      {QStringLiteral("SGS_FRUP"), QStringLiteral("업태")},
      {QStringLiteral("SGS_FRJONG"), QStringLiteral("종목")},
      {QStringLiteral("SGS_FRTEL1"), QStringLiteral("전화번호1")},
      {QStringLiteral("SGS_FRTEL2"), QStringLiteral("전화번호2")},
      {QStringLiteral("SGS_ZEROHIDE"), QStringLiteral("N")},
      {QStringLiteral("SGS_ZEROBUGA"), QStringLiteral("N")},
      {QStringLiteral("SGS_GDATE"), QStringLiteral("N")},
      {QStringLiteral("SGS_DANOK"), QStringLiteral("Y")},
      {QStringLiteral("SGS_SEQOK"), QStringLiteral("N")},
      {QStringLiteral("SGS_SLINEOK"), QStringLiteral("N")},
      {QStringLiteral("SGS_GLINEOK"), QStringLiteral("N")},
      {QStringLiteral("SGS_SLINE"), QStringLiteral("하단여백")},
      {QStringLiteral("SGS_GLINE"), QStringLiteral("하단여백")},
  };
  return keys;
}

QString Default(const QString& key) {
  for (const KeyDefault& k : Keys())
    if (k.key.compare(key, Qt::CaseInsensitive) == 0) return k.value;
  return QString();
}

TSGSet Read() {
  xEnsureLocalSettingsFolder();
  const IniFile ini(FilePath());
  TSGSet set;
  for (const char* key : kRecordKeys) {
    const QString k = QLatin1String(key);
    if (QString* field = set.field(k)) *field = ini.readString(Section(), k, Default(k));
  }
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
  IniEntries entries;
  for (const KeyDefault& k : Keys()) entries.append({k.key, values.value(k.key)});
  return xWriteIniEntries(FilePath(), Section(), entries, error);
}

int TaxFormItem(const QString& value) {
  const int item = xToInt(value);
  return item >= 0 && item <= 3 ? item : -1;
}
QString TaxFormValue(int item) { return item >= 0 && item <= 2 ? QString::number(item) : QStringLiteral("3"); }
int StatementFormItem(const QString& value) {
  const int item = xToInt(value);
  return item >= 0 && item <= 1 ? item : -1;
}
QString StatementFormValue(int item) { return item == 0 ? QStringLiteral("0") : QStringLiteral("1"); }

}  // namespace PaperSettings
