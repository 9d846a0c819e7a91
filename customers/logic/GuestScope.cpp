#include "customers/logic/GuestScope.h"

#include "library/data/Dataset.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"

namespace GuestScope {

namespace {

const QString kSection = QStringLiteral("ANGuestScope");
const QString kMissing = QStringLiteral("_");

struct Info {
  const char* field;
  const char* caption;
  bool range;
  bool numeric;
};

const Info& InfoOf(Criterion c) {
  static const Info table[kCount] = {
      {"SLM05", "관리번호", true, false},   {"SLM07", "등록일자", true, false},   {"SLM01", "고객성명%", false, false},
      {"ANM08", "최근거래일", true, false}, {"SLM03", "성별*", false, false},     {"SLM04", "고객분류*", false, false},
      {"SLM31", "우편번호", true, false},   {"SLM32", "고객주소%", false, false}, {"ANM05", "판매횟수", true, true},
      {"ANM06", "총판매금액", true, true},  {"ANM09", "올해생일", true, false},   {"ANM10", "나이", true, true},
  };
  return table[c];
}

// A stored digits text as a number literal of the condition.
QString NumberLiteral(const QString& digits) { return QString::number(xToInt64(digits)); }

QString Range(const QString& field, const QString& from, const QString& to) {
  return QStringLiteral(" .and. ( %1 >= %2 ) .and. ( %1 <= %3)").arg(field, xQuote(from), xQuote(to));
}

QString NumberRange(const QString& field, const QString& from, const QString& to) {
  if (xToInt64(to) == 0) return QStringLiteral(" .and. ( %1 >= %2 )").arg(field, NumberLiteral(from));
  return QStringLiteral(" .and. ( %1 >= %2 ) .and. ( %1 <= %3)").arg(field, NumberLiteral(from), NumberLiteral(to));
}

}  // namespace

QString FieldOf(Criterion c) { return QLatin1String(InfoOf(c).field); }
QString CaptionOf(Criterion c) { return QString::fromUtf8(InfoOf(c).caption); }
bool HasRange(Criterion c) { return InfoOf(c).range; }
bool IsNumeric(Criterion c) { return InfoOf(c).numeric; }
QString TickKey(Criterion c) { return QLatin1Char('C') + FieldOf(c); }
QString FromKey(Criterion c) { return QLatin1Char('F') + FieldOf(c); }
QString ToKey(Criterion c) { return QLatin1Char('T') + FieldOf(c); }

QString SettingsFile() { return xLocalSettingsFile(QStringLiteral("ANSCOPE.INI")); }

QString PaddedNumber(const QString& text) { return xPadLeft(text.trimmed(), 10); }

QString NumberDigits(const QString& text) { return xDigitsOnly(text, true); }

Criteria Load() {
  Criteria c;
  const IniFile ini(SettingsFile());
  for (int i = 0; i < kCount; ++i) {
    const auto k = Criterion(i);
    c.ticked[i] = ini.readString(kSection, TickKey(k), QStringLiteral("N")) == QLatin1String("Y");
    c.from[i] = ini.readString(kSection, FromKey(k), kMissing);
    if (HasRange(k)) c.to[i] = ini.readString(kSection, ToKey(k), kMissing);
  }
  c.from[kNumber] = PaddedNumber(c.from[kNumber]);
  c.to[kNumber] = PaddedNumber(c.to[kNumber]);
  return c;
}

bool Save(const Criteria& stored, QString* error) {
  xEnsureLocalSettingsFolder();
  IniFile ini(SettingsFile());
  for (int i = 0; i < kCount; ++i) {
    const auto k = Criterion(i);
    if (!ini.writeString(kSection, TickKey(k), stored.ticked[i] ? QStringLiteral("Y") : QStringLiteral("N"), error) ||
        !ini.writeString(kSection, FromKey(k), stored.from[i], error))
      return false;
    if (HasRange(k) && !ini.writeString(kSection, ToKey(k), stored.to[i], error)) return false;
  }
  return true;
}

Criteria Stored(const Criteria& typed) {
  Criteria c = typed;
  c.from[kNumber] = PaddedNumber(typed.from[kNumber]);
  c.to[kNumber] = PaddedNumber(typed.to[kNumber]);
  c.from[kName] = typed.from[kName].trimmed();
  c.from[kAddress] = typed.from[kAddress].trimmed();
  for (Criterion k : {kVisitCount, kSales, kAge}) {
    c.from[k] = NumberDigits(typed.from[k]);
    c.to[k] = NumberDigits(typed.to[k]);
  }
  return c;
}

QString Filter(const Criteria& s, int year) {
  QString f = QStringLiteral(".T.");
  const auto on = [&](Criterion k) { return s.ticked[k]; };
  if (on(kNumber)) f += Range(QStringLiteral("SLM05"), s.from[kNumber], s.to[kNumber]);
  if (on(kRegDate)) f += Range(QStringLiteral("SLM07"), s.from[kRegDate], s.to[kRegDate]);
  if (on(kName)) f += QStringLiteral(" .and. ( %1 $ SLM01 )").arg(xQuote(s.from[kName]));
  if (on(kLastVisit)) f += Range(QStringLiteral("ANM08"), s.from[kLastVisit], s.to[kLastVisit]);
  if (on(kSex)) f += QStringLiteral(" .and. ( %1 = SLM03 )").arg(xQuote(s.from[kSex]));
  if (on(kClass)) f += QStringLiteral(" .and. ( SLM04 = %1 )").arg(xQuote(s.from[kClass]));
  if (on(kZip)) f += Range(QStringLiteral("SLM31"), s.from[kZip], s.to[kZip]);
  if (on(kAddress)) f += QStringLiteral(" .and. ( %1 $ SLM32 )").arg(xQuote(s.from[kAddress]));
  if (on(kVisitCount)) f += NumberRange(QStringLiteral("ANM05"), s.from[kVisitCount], s.to[kVisitCount]);
  if (on(kSales)) f += NumberRange(QStringLiteral("ANM06"), s.from[kSales], s.to[kSales]);
  if (on(kBirthday)) {
    const QString y = QString::number(year) + QLatin1Char('.');
    f += Range(QStringLiteral("ANM09"), y + s.from[kBirthday], y + s.to[kBirthday]);
  }
  if (on(kAge)) f += NumberRange(QStringLiteral("ANM10"), s.from[kAge], s.to[kAge]);
  // ".T." and the first " .and." go; the first clause keeps its blank.
  if (f.size() > 3) f = f.mid(9);
  return f;
}

}  // namespace GuestScope
