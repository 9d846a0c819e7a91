/*
 * Keeps the customer window's captions and two switches in ANTYPE.INI, driven by one fixed table:
 * a code from Codes() prefixed with FLD names the stored caption, and prefixed with CHK its tick.
 * The settings dialog reads both through ReadDialogValues and hands them back to
 * WriteDialogValues, while ReadWindowValues boils each pair down to the one caption to show.
 * Nothing but that table stays in memory, so each read builds a new IniFile on FilePath().
 */
#include "customers/logic/GuestSettings.h"

#include <QStringList>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"

namespace GuestSettings {

namespace {

const QString kForm = QStringLiteral("FORM");
const QString kDisp = QStringLiteral("DISP");

// Raises the length limit to the CP949 size of the dialog text when that is longer: S23 is given
// 8, but its five Hangul syllables take 10 bytes, so its maxLength becomes 10.
GuestCaptionCode Code(const char* code, const char* box, const char* text, int maxLength, const char* standard) {
  GuestCaptionCode c;
  c.code = QString::fromLatin1(code);
  c.boxCaption = QString::fromUtf8(box);
  c.dialogText = QString::fromUtf8(text);
  // The edit always holds its own default text.
  c.maxLength = std::max<int>(maxLength, Cp949::ByteLength(c.dialogText));
  c.standard = QString::fromUtf8(standard);
  return c;
}

// Only an exact "Y" counts; a missing key reads as "N", and a lower-case "y" is off too.
bool IsYes(const IniFile& ini, const QString& section, const QString& key) {
  return ini.readString(section, key, QStringLiteral("N")) == QLatin1String("Y");
}

}  // namespace

const QList<GuestCaptionCode>& Codes() {
  static const QList<GuestCaptionCode> codes = {
      Code("M07", "1.등록일자", "가입일자", 8, "등록일자"),
      Code("M01", "2.고객성명", "회원성명", 10, "고객성명"),
      Code("M04", "3.고객분류", "회원분류", 8, "고객분류"),
      Code("M02", "4.소 개 처", "소 개 처", 8, "소 개 처"),
      Code("S04", "5.찾은날짜", "찾은날짜", 10, ""),
      Code("S23", "6.담당안경사", "담당청각사", 8, "담당안경사"),
      Code("AAN", "11.우위안", "우위안", 6, "우위안"),
      Code("ASP", "12.SPH", "SPH", 6, "SPH"),
      Code("ACY", "13.CYL", "CYL", 6, "CYL"),
      Code("AAX", "14.AXIS", "AXIS", 6, "AXIS"),
      Code("APR", "15.PRISM", "PRISM", 6, "PRISM"),
      Code("ABA", "16.BASE", "BASE", 6, "BASE"),
      Code("AAD", "17.ADD", "ADD", 6, "ADD"),
      Code("APD", "18.P.D", "P.D", 6, "P.D"),
      Code("CSP", "19.C/L SPH", "C/L SPH", 7, "C/L SPH"),
      Code("CCY", "20.CYL", "CYL", 6, "CYL"),
      Code("CAX", "21.AXIS", "AXIS", 6, "AXIS"),
      Code("CBA", "22.BASE", "BASE", 6, "BASE"),
  };
  return codes;
}

// Each code listed here must also stand in Codes(), because ReadWindowValues dereferences what
// Find returns.
QStringList WindowCodes() {
  return {QStringLiteral("M07"), QStringLiteral("M04"), QStringLiteral("M02"), QStringLiteral("M01"),
          QStringLiteral("S23"), QStringLiteral("AAN"), QStringLiteral("ASP"), QStringLiteral("ACY"),
          QStringLiteral("AAX"), QStringLiteral("APR"), QStringLiteral("ABA"), QStringLiteral("AAD"),
          QStringLiteral("APD"), QStringLiteral("CSP"), QStringLiteral("CCY"), QStringLiteral("CAX"),
          QStringLiteral("CBA")};
}

// The pointer leads into the static list of Codes(), so it stays valid and must not be deleted.
const GuestCaptionCode* Find(const QString& code) {
  for (const GuestCaptionCode& c : Codes())
    if (c.code == code) return &c;
  return nullptr;
}

QString FilePath() {
  xEnsureLocalSettingsFolder();
  return xLocalSettingsFile(QStringLiteral("ANTYPE.INI"));
}

DialogValues ReadDialogValues() {
  const IniFile ini(FilePath());
  DialogValues v;
  v.goMemo = IsYes(ini, kForm, QStringLiteral("GoMemo"));
  v.addPic = IsYes(ini, kForm, QStringLiteral("AddPic"));
  for (const GuestCaptionCode& c : Codes()) {
    // The fallback differs from the window's: without a stored FLDM07 the dialog offers "가입일자",
    // while the window shows "등록일자".
    v.text.insert(c.code, ini.readString(kDisp, QStringLiteral("FLD") + c.code, c.dialogText));
    v.ticked.insert(c.code, IsYes(ini, kDisp, QStringLiteral("CHK") + c.code));
  }
  return v;
}

bool WriteDialogValues(const DialogValues& values, QString* error) {
  // Refuse before anything is written, so the file never holds half a save.
  for (const GuestCaptionCode& c : Codes()) {
    const QString text = values.text.value(c.code, c.dialogText);
    const qsizetype bad = Cp949::Unmappable(text);
    if (bad >= 0) {
      // A character beyond U+FFFF takes two QString units, so both are cut out to show it whole in
      // the message.
      if (error)
        *error = QStringLiteral("%1의 글자 '%2'은(는) 저장할 수 없는 문자입니다. 다른 글자로 바꾸어 입력하십시오.")
                     .arg(c.boxCaption, text.mid(bad, text.at(bad).isHighSurrogate() ? 2 : 1));
      return false;
    }
  }
  auto yn = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
  QList<IniFile::Entry> entries{{kForm, QStringLiteral("GoMemo"), yn(values.goMemo)},
                                {kForm, QStringLiteral("AddPic"), yn(values.addPic)}};
  // With the two switches this makes 2 + 18 * 2 = 38 entries, passed on in one call. A code absent
  // from `values` is written with its dialog text and "N".
  for (const GuestCaptionCode& c : Codes()) {
    entries.append({kDisp, QStringLiteral("FLD") + c.code, values.text.value(c.code, c.dialogText)});
    entries.append({kDisp, QStringLiteral("CHK") + c.code, yn(values.ticked.value(c.code))});
  }
  return IniFile(FilePath()).writeEntries(entries, error);
}

WindowValues ReadWindowValues() {
  const IniFile ini(FilePath());
  WindowValues v;
  v.memoAtTop = IsYes(ini, kForm, QStringLiteral("GoMemo"));
  v.showPictureWindow = IsYes(ini, kForm, QStringLiteral("AddPic"));
  for (const QString& code : WindowCodes()) {
    const GuestCaptionCode* c = Find(code);
    // The tick decides: a stored FLD caption is ignored without CHK "Y", and a ticked code without
    // a stored caption still gets the standard one.
    v.captions.insert(code, IsYes(ini, kDisp, QStringLiteral("CHK") + code)
                                ? ini.readString(kDisp, QStringLiteral("FLD") + code, c->standard)
                                : c->standard);
  }
  return v;
}

}  // namespace GuestSettings
