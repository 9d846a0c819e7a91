#include "companies/paper/PaperSettings.h"

#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"

namespace PaperSettings {

namespace {

// The keys of the paper prints, in the order of the record.
const char* const kRecordKeys[] = {"SGS_FRNO",    "SGS_FRCOMP", "SGS_FRNAME",   "SGS_FRADDR1",  "SGS_FRADDR2",
                                   "SGS_FRUP",    "SGS_FRJONG", "SGS_HANName",  "SGS_HANSpec",  "SGS_SFORM",
                                   "SGS_GFORM",   "SGS_ZEROHIDE", "SGS_ZEROBUGA", "SGS_GDATE",  "SGS_DANOK",
                                   "SGS_SEQOK",   "SGS_SLINEOK", "SGS_SLINE",   "SGS_GLINEOK", "SGS_GLINE"};

const LocalKeyTable& Table() {
  static const LocalKeyTable table(
      "SGMAIN.INI", "SGS",
      {{"SGS_HANName", "Y"},  {"SGS_HANSpec", "Y"}, {"SGS_SFORM", "0"}, {"SGS_GFORM", "0"},
       {"SGS_FRNO", "000-00-00000"}, {"SGS_FRCOMP", "업체명"}, {"SGS_FRNAME", "대표자명"},
       {"SGS_FRADDR1", "주소(행정구역)"}, {"SGS_FRADDR2", "주소(상세주소)"}, {"SGS_FRUP", "업태"},
       {"SGS_FRJONG", "종목"}, {"SGS_FRTEL1", "전화번호1"}, {"SGS_FRTEL2", "전화번호2"},
       {"SGS_ZEROHIDE", "N"}, {"SGS_ZEROBUGA", "N"}, {"SGS_GDATE", "N"}, {"SGS_DANOK", "Y"}, {"SGS_SEQOK", "N"},
       {"SGS_SLINEOK", "N"}, {"SGS_GLINEOK", "N"}, {"SGS_SLINE", "하단여백"}, {"SGS_GLINE", "하단여백"}});
  return table;
}

}  // namespace

QString FileName() { return Table().FileName(); }
QString Section() { return Table().Section(); }
QString FilePath() { return Table().FilePath(); }
const QList<KeyDefault>& Keys() { return Table().Keys(); }
QString Default(const QString& key) { return Table().Default(key); }

TSGSet Read() {
  const IniFile ini = Table().Open();
  TSGSet set;
  for (const char* key : kRecordKeys) {
    const QString k = QLatin1String(key);
    if (QString* field = set.field(k)) *field = Table().Read(ini, k);
  }
  return set;
}

QHash<QString, QString> ReadAll() { return Table().ReadAll(); }

bool WriteAll(const QHash<QString, QString>& values, QString* error) { return Table().WriteAll(values, false, error); }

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
