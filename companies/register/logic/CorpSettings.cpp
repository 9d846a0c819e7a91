/*
 * Maps the settings record Values to the keys of section SET and back. The two static tables
 * behind LabelRows and DupeTests drive both directions: Read and Write loop over them and build
 * each key from a prefix and the row's number, so a new table row gets its keys on both sides.
 * LabelCaption then applies the CHK and FLD values of one row to a record that Read has filled.
 * Nothing is cached here between calls.
 */
#include "companies/register/logic/CorpSettings.h"

#include "library/settings/Folders.h"
#include "library/settings/IniEntries.h"
#include "library/settings/IniFile.h"

namespace CorpSettings {

namespace {

const QString kSection = QStringLiteral("SET");

// Derives both control names from the field name: "SLM07" gives "StaticTextSLM07" and
// "xEditSLM07". The two captions hold Korean text and are therefore decoded as UTF-8.
LabelRow Row(const char* no, const char* field, const char* fixed, const char* rowCaption, bool han) {
  LabelRow r;
  r.no = QLatin1String(no);
  r.label = QStringLiteral("StaticText") + QLatin1String(field);
  r.edit = QStringLiteral("xEdit") + QLatin1String(field);
  r.fixed = QString::fromUtf8(fixed);
  r.rowCaption = QString::fromUtf8(rowCaption);
  r.hasHan = han;
  return r;
}

// Takes off one leading star, so the FLD text is kept without it; LabelCaption puts the star back.
QString Bare(const QString& caption) {
  QString text = caption;
  if (text.startsWith(QLatin1Char('*'))) text.remove(0, 1);
  return text;
}

// The default goes in as "Y" or "N", so a missing key passes the same comparison as a stored one.
// The comparison is exact: a stored "y" reads as off, even where the default is on.
bool IsYes(const IniFile& ini, const QString& key, bool def) {
  return ini.readString(kSection, key, def ? QStringLiteral("Y") : QStringLiteral("N")) == QLatin1String("Y");
}

QString YesNo(bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); }

}  // namespace

// The numbers are not in rising order ("43" stands before "42"), so look rows up by `no` and never
// by position.
const QList<LabelRow>& LabelRows() {
  static const QList<LabelRow> rows = {
      Row("07", "SLM07", "*구분일자", "1. 구분일자", false), Row("04", "SLM04", "*고객분류", "2. 고객분류", false),
      Row("01", "SLM01", "업 체 명", "3. 업 체 명", false),  Row("09", "SLC09", "개업일자", "4. 개업일자", true),
      Row("12", "SLC12", "년매출액", "5. 년매출액", true),    Row("13", "SLC13", "종업원수", "6. 종업원수", true),
      Row("20", "SLC20", "비고 - 1", " 7. 비고 - 1", true),   Row("14", "SLC14", "비고 - 2", " 8. 비고 - 2", true),
      Row("15", "SLC15", "비고 - 3", " 9. 비고 - 3", true),   Row("41", "SLC41", "기타 - 1", "10. 기타 - 1", true),
      Row("43", "SLC43", "기타 - 2", "11. 기타 - 2", true),   Row("42", "SLC42", "기타 - 3", "12. 기타 - 3", true),
      Row("44", "SLC44", "기타 - 4", "13. 기타 - 4", true),
  };
  return rows;
}

// Tests 27 and 34 cover two edits each under a single DUP flag and a single label.
const QList<DupeTest>& DupeTests() {
  static const QList<DupeTest> tests = {
      {"01", QStringLiteral("1. 업체명"), {"StaticTextSLM01"}, {"xEditSLM01"}},
      {"13", QStringLiteral("2. 대표자 휴대폰"), {"StaticTextSLM13"}, {"xEditSLM13"}},
      {"12", QStringLiteral("3. 담당자 휴대폰"), {"StaticTextSLM12"}, {"xEditSLM12"}},
      {"27", QStringLiteral("4. 사업부전화번호"), {"StaticTextSLM27"}, {"xEditSLM27", "xEditSLM29"}},
      {"28", QStringLiteral("5. 사업부팩스번호"), {"StaticTextSLM28"}, {"xEditSLM28"}},
      {"34", QStringLiteral("6. 본사전화번호"), {"StaticTextSLM34"}, {"xEditSLM34", "xEditSLM36"}},
      {"35", QStringLiteral("7. 본사팩스번호"), {"StaticTextSLM35"}, {"xEditSLM35"}},
  };
  return tests;
}

// The folder is created before the path is built, so that Write finds it on a PC without one.
QString FilePath() {
  xEnsureLocalSettingsFolder();
  return xLocalSettingsFile(QStringLiteral("CORPMAIN.INI"));
}

Values Read() {
  const IniFile ini(FilePath());
  Values v;
  v.noZip = IsYes(ini, QStringLiteral("NOZIP"), false);
  v.goMemo = IsYes(ini, QStringLiteral("GoMemo"), false);
  v.addPic = IsYes(ini, QStringLiteral("AddPic"), false);
  v.corpMode = IsYes(ini, QStringLiteral("CCorpMode"), false);
  v.corpWord = ini.readString(kSection, QStringLiteral("FCorpMode"), QStringLiteral("병원"));
  for (const LabelRow& r : LabelRows()) {
    // Rows without an input-mode key get no entry in `han`, so a plain value() on 07, 04 or 01
    // gives false.
    if (r.hasHan) v.han.insert(r.no, IsYes(ini, QStringLiteral("HAN") + r.no, true));
    v.chk.insert(r.no, IsYes(ini, QStringLiteral("CHK") + r.no, false));
    v.fld.insert(r.no, ini.readString(kSection, QStringLiteral("FLD") + r.no, Bare(r.fixed)));
  }
  for (const DupeTest& t : DupeTests()) v.dup.insert(t.no, IsYes(ini, QStringLiteral("DUP") + t.no, true));
  return v;
}

// Numbers absent from the hashes fall back to the defaults Read uses, so a freshly built Values
// writes a complete default file. The entries add up as 3 + 10 + 13 + 13 + 7 + 2 = 48.
bool Write(const Values& v, QString* error) {
  IniEntries entries;
  entries.append({QStringLiteral("NOZIP"), YesNo(v.noZip)});
  entries.append({QStringLiteral("GoMemo"), YesNo(v.goMemo)});
  entries.append({QStringLiteral("AddPic"), YesNo(v.addPic)});
  for (const LabelRow& r : LabelRows())
    if (r.hasHan) entries.append({QStringLiteral("HAN") + r.no, YesNo(v.han.value(r.no, true))});
  for (const LabelRow& r : LabelRows()) entries.append({QStringLiteral("FLD") + r.no, v.fld.value(r.no, Bare(r.fixed))});
  for (const LabelRow& r : LabelRows()) entries.append({QStringLiteral("CHK") + r.no, YesNo(v.chk.value(r.no))});
  for (const DupeTest& t : DupeTests()) entries.append({QStringLiteral("DUP") + t.no, YesNo(v.dup.value(t.no, true))});
  entries.append({QStringLiteral("CCorpMode"), YesNo(v.corpMode)});
  entries.append({QStringLiteral("FCorpMode"), v.corpWord});
  return xWriteIniEntries(FilePath(), kSection, entries, error);
}

// An unknown number gives an empty string.
QString LabelCaption(const Values& v, const QString& no) {
  for (const LabelRow& r : LabelRows()) {
    if (r.no != no) continue;
    if (!v.chk.value(no)) return r.fixed;
    // The fallback covers only an absent entry. A stored blank text stays blank, which leaves "*"
    // alone for 07 and 04 and an empty caption for the others.
    const QString text = v.fld.value(no, Bare(r.fixed)).trimmed();
    return r.fixed.startsWith(QLatin1Char('*')) ? QStringLiteral("*") + text : text;
  }
  return QString();
}

}  // namespace CorpSettings
